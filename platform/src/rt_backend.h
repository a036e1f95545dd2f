// The seam between the runtime and what lies beneath it: a window with its
// events (SDL2), or a scripted stand-in for tests (headless). The runtime
// core draws into its own framebuffer and calls only this interface; the
// SDL backend is the only code that knows SDL.
#pragma once
#ifndef HEXQUILL_RUNTIME_INTERNALS
#error "runtime-internal header: the toolkit and the converter reach the runtime through rt.h"
#endif

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "rt_image.h"
#include "rt_input.h"
#include "rt_life.h"
#include "rt_str.h"

// The input state as the backend last saw it.
struct RtInputState {
  int32_t mx = 0;  // screen pixels (the runtime clamps them)
  int32_t my = 0;
  bool left = false;
  bool right = false;
  std::array<bool, RT_KEY_CODES> keys{};  // by set-1 scan code
};

// Buttons that went down, whether or not they are still held: a click
// shorter than a frame is seen here when the state no longer shows it.
struct RtPresses {
  bool left = false;
  bool right = false;

  RtPresses& operator|=(const RtPresses& other) {
    left = left || other.left;
    right = right || other.right;
    return *this;
  }
};

// What a dispatch of window messages reports beyond the state.
struct RtEvents {
  bool quit = false;                 // the window was closed
  bool escape_pressed = false;       // Escape went down since the last dispatch
  bool alt_f4_pressed = false;       // F4 went down while either Alt was held
  RtPresses pressed;                 // since the last dispatch
  std::vector<RtKeyStroke> strokes;  // since the last dispatch, in order
};

class RtBackend {
 public:
  virtual ~RtBackend() = default;

  // Window and drawing context for the settings; false when impossible.
  virtual bool open(const RtProjectSettings& settings) = 0;
  virtual void close() = 0;
  // unchanged: the frame is the one presented last, nothing drawn on it.
  virtual void present(const RtImage& frame, bool unchanged) = 0;
  // Dispatch window messages: update the state and add to the events.
  virtual void dispatch(RtInputState& state, RtEvents& events) = 0;
  // Refresh pointer, buttons and keys without acting on any message.
  virtual void sample(RtInputState& state) = 0;
  // The same for pointer and buttons only, leaving the keys as they are.
  virtual void sample_pointer(RtInputState& state) = 0;
  // Monotonic milliseconds from an arbitrary origin.
  virtual double now_ms() = 0;
  // Block until now_ms() >= ms.
  virtual void wait_until(double ms) = 0;
  virtual void warp_pointer(int32_t x, int32_t y) = 0;
  virtual void show_pointer(bool on) = 0;
  virtual RtStr platform_name() = 0;
  virtual RtStr locale() = 0;
  virtual bool debugger_attached() = 0;
  virtual void debug_output(const RtStr& text) = 0;
  // Leave the process (or, headless, hand the end to the test).
  [[noreturn]] virtual void exit(int32_t code) = 0;
};

// Chosen at start-up, before rt_startup.
void rt_set_backend(std::unique_ptr<RtBackend> backend);
RtBackend& rt_backend();
