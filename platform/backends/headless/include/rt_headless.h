// The headless backend, for tests: a virtual clock that advances by the
// frame period at each presentation (and by the poll period in waits) or,
// when asked, by a fixed step at every reading, or the real clock,
// scripted input, the framebuffer readable and savable as PNG, settable
// platform answers, and program ends handed to the test as an exception.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "rt_image.h"
#include "rt_input.h"
#include "rt_life.h"
#include "rt_str.h"

// Every program end under this backend throws RtProgramEnd (rt_life.h).

// What the test says the user is doing. Pointer and buttons are read at
// every query; keys at every dispatch, and rt_key_down answers the keys of
// the latest presentation. Writing the fields directly sends no press
// events: use the setters below for presses.
struct RtHeadlessInput {
  int32_t mx = 0;
  int32_t my = 0;
  bool left = false;
  bool right = false;
  std::array<bool, RT_KEY_CODES> keys{};
};

// Resets every runtime state (framebuffer, slots, channels, DATA, error code,
// font, clock), installs the headless backend and starts the runtime with
// the settings. Call at the start of every test that uses the runtime.
void rt_headless_start(const RtProjectSettings& settings = {});

// The input seen from now on; a test may change it at any time.
RtHeadlessInput& rt_headless_input();
// Moves the pointer and sets the buttons; a button that goes down sends its
// press, delivered at the next dispatch, as the window backend does.
void rt_headless_mouse(int32_t x, int32_t y, bool left = false, bool right = false);
// A mouse button pressed and released between two dispatches (a click as
// touchpads and scripted clicks send it): a query never sees it held, its
// press reaches the runtime at the next dispatch, and the presentation
// after that shows it held for one frame.
void rt_headless_button_tap(bool right = false);
// A key that goes down sends its keystroke, with Shift and Ctrl as held
// at that moment (as earlier calls set them; a modifier's own stroke has
// it held), and types what the window backend types for it: Enter (28) a
// line feed, Backspace (14) 8, Tab (15) 9; other keys type nothing (their
// characters come by rt_headless_type). Strokes of keys and characters keep
// the order of the calls, however many come between two frames; they reach
// the runtime at the next dispatch and the frame at the presentation after.
void rt_headless_key(int32_t scancode, bool down);
// A key pressed and released between two dispatches (a tap): its stroke
// reaches the runtime at the next dispatch, and the presentation after that
// shows it held for one frame.
void rt_headless_tap(int32_t scancode);
// Characters typed, one stroke each.
void rt_headless_type(const RtStr& latin1);
// The window is closed at the next dispatch.
void rt_headless_close_window();

// Called at every dispatch of window messages (each presentation, after the
// frame is shown, and each poll of an input wait), with the number of frames
// presented so far (1 after the first presentation). The script may change
// the input, type or close the window. An input wait that no script or input
// ever satisfies fails the test (RtProgramEnd with code -1) instead of hanging.
void rt_headless_on_dispatch(std::function<void(int64_t frames)> script);

// Work takes time on the virtual clock: every reading of it outside a wait
// first moves it on by ms (0, the default: it stands still between waits).
// With ms of a frame period or more, every frame is due whenever asked.
void rt_headless_set_work_ms(double ms);
// The real clock from now on, continuing from the virtual clock's reading,
// with real sleeps in the waits (for benchmarks); off goes back to the
// virtual clock where the real one stood.
void rt_headless_set_real_clock(bool on);

int64_t rt_headless_frames_presented();
// Of those, the frames presented unchanged: kept as they were on screen.
int64_t rt_headless_frames_unchanged();
// Moves the virtual clock on by ms (never back), as if the program had been
// idle that long: time far past start-up without presenting every frame.
void rt_headless_advance_clock(double ms);
// The last frame presented, black before the first (the frame under
// construction is rt_frame()).
const RtImage& rt_headless_presented();
// Writes an image as an RGB PNG; false on failure.
bool rt_headless_save_png(const RtImage& image, const RtStr& path);

// Platform answers.
void rt_headless_set_platform_name(const RtStr& name);
void rt_headless_set_locale(const RtStr& locale);
// With a debugger "attached", debug output is collected here.
void rt_headless_set_debugger(bool attached);
const RtStr& rt_headless_debug_output();
void rt_headless_clear_debug_output();
// Pointer warps and visibility asked of the window.
bool rt_headless_pointer_visible();
