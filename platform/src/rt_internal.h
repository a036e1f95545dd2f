// Runtime-internal hooks between the runtime's own sources (not for the
// toolkit or the converter).
#pragma once
#ifndef HEXQUILL_RUNTIME_INTERNALS
#error "runtime-internal header: the toolkit and the converter reach the runtime through rt.h"
#endif

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "rt_image.h"
#include "rt_input.h"
#include "rt_str.h"

struct RtInputState;
struct RtPresses;

// Graphics: framebuffer sized from the project settings and cleared, every
// sprite slot emptied, transparent colour 0x8000FF, built-in font, full-screen
// viewport, opaque drawing.
void rt_gfx_reset();
// The frame just presented becomes what the screen shows, and a new frame
// starts as rt_frame_reset starts one, without counting as a change.
void rt_frame_flip();
// True while the frame under construction is the kept frame on screen
// (rt_frame_keep): presenting it shows nothing new.
bool rt_frame_kept();
// What the screen shows: the frame last presented (black before the first).
const RtImage& rt_frame_shown();
// DATA: no block selected.
void rt_data_reset();

// ---- files ----

// Writes out every channel's buffered lines; a failure on an unchecked
// channel ends the program (code 3) naming the channel's last write.
void rt_file_flush_all();

// ---- paths ----

// False for a path that names no file: an empty one, or one holding a zero
// byte (passed on, it would silently name a shorter path).
inline bool rt_path_usable(const RtStr& path) {
  return !path.empty() && path.view().find('\0') == std::string_view::npos;
}

// ---- life cycle, frame cycle and input ----
// Shared by the life-cycle, frame, input and backend sources.

// Path of the error log ("ErrorLog.txt" in TMPDIR, else /tmp): the end path
// appends to it, start-up in debug mode deletes it.
RtStr rt_error_log_path();
// The error code recorded so far (rt_set_error, or the code of a failure);
// the end path reports it. Tests read it.
int32_t rt_error();

// The one end path: end record, every file channel flushed and closed,
// window closed, backend exit with the code. `line` is the source line of the
// operation that ended the program, 0 when none.
[[noreturn]] void rt_end_with(int32_t code, uint32_t line);
// rt_fail with the source line given as a number (a failure met later than
// the call it belongs to).
[[noreturn]] void rt_fail_line(int32_t code, std::string_view reason, uint32_t line);
// The end path for a window system that has gone away, called from inside
// it (the SDL backend's Xlib I/O error handler): one line naming reason on
// standard error, every file channel flushed and closed (unfinished files
// removed), the end record, standard I/O flushed, and the process left at
// once with the code (_exit). It never calls the backend and never returns
// or throws. When an end was already under way, it finishes that end.
[[noreturn]] void rt_end_without_window(int32_t code, std::string_view reason);
// From now on SIGTERM, SIGINT and SIGHUP (each unless ignored when this is
// called) are only recorded; the frame cycle acts on one at its next
// dispatch of window messages, as on a closed window, and after the end path
// the process dies of that signal (default action restored and the signal
// raised again). SIGXFSZ is ignored: a write past the file size limit
// fails as any failed write does. For the program's own process
// (rt_install_window_backend); tests that want it opt in.
void rt_catch_end_signals();
// The end signal recorded and not yet acted on, 0 when none.
int rt_end_signal();
// Allows an end again (a new run under the headless backend).
void rt_end_guard_reset();
// Time origin := now; frame pacing restarts; pending events and typed
// characters are dropped.
void rt_frame_cycle_reset();
// The frame's input, renewed at each presentation from its dispatch: the
// keystrokes made since the presentation before, all of them, which
// rt_key_stroke and rt_key_char hand out; the keys rt_key_down answers (held
// at the dispatch or pressed since the presentation before); and the
// buttons pressed since then that no query saw down, which rt_mouse_state
// shows as held for the whole frame. A key's held state and its stroke so
// first appear in the same frame, and a tap shorter than a frame still
// gives one frame down. Strokes left in a frame in which some were taken
// (or deferred) are kept ahead of the new ones; otherwise they are dropped.
// Empties strokes.
void rt_input_refill(std::vector<RtKeyStroke>& strokes, const RtInputState& at_dispatch,
                     const RtPresses& pressed);
void rt_input_reset();
// True when this frame shows a button or key down only because it was
// tapped before the presentation, or holds strokes nobody has taken yet.
bool rt_input_tapped();
// True once a backend has been installed.
bool rt_backend_installed();
// Start-up makes the program's folder the current directory when on (the
// program's own process: rt_install_window_backend asks for it); off, the
// current directory stays (tests, benchmarks).
void rt_start_in_program_folder(bool on);

// ---- shared by the backends ----

// Appends the Latin-1 text as UTF-8 (the system's names, the window's caption).
void rt_utf8_append_latin1(std::string_view latin1, std::string& out);

// The stroke of a key press with the modifiers held at it; the character
// it types by itself, whatever the keyboard layout: Enter a line feed,
// Backspace 8, Tab 9, none for every other key.
RtKeyStroke rt_key_press_stroke(int32_t code, bool shift, bool ctrl);
