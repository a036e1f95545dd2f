// The headless backend: a virtual clock, scripted input, the presented frame
// kept for the test, and program ends thrown as RtProgramEnd.
#include "rt_headless.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "rt_backend.h"
#include "rt_file.h"
#include "rt_internal.h"

namespace {

// An input wait still unsatisfied after this many polls without a
// presentation fails the test instead of hanging it.
constexpr int64_t kMaxPollsWithoutFrame = 100000;

struct Headless {
  RtHeadlessInput input;
  double clock = 0.0;
  double work_ms = 0.0;  // added to the virtual clock at every reading
  // Real clock: the virtual clock's value when it was switched on, plus the
  // steady time since then.
  bool real_clock = false;
  std::chrono::steady_clock::time_point real_since;
  std::function<void(int64_t)> script;
  bool script_replaced = false;  // set when the running script installs another
  int64_t frames = 0;
  int64_t unchanged = 0;
  int64_t polls = 0;  // dispatches since the last presentation
  RtStr platform = "LINUX";
  RtStr locale = "us";
  bool debugger = false;
  RtStr debug;
  bool pointer_visible = true;
  // Delivered at the next dispatch.
  bool close = false;
  std::vector<RtKeyStroke> strokes;  // key presses and typed characters, in order
  bool left_pressed = false;
  bool right_pressed = false;
};

Headless g;

bool valid_key(int32_t code) { return code >= 0 && code < RT_KEY_CODES; }

// A key goes down: its stroke, with the modifiers held and the character
// the window backend types for it.
void press(int32_t code) {
  const auto held = [](int32_t k) { return g.input.keys[static_cast<std::size_t>(k)]; };
  g.strokes.push_back(
      rt_key_press_stroke(code, held(RT_KEY_LSHIFT) || held(RT_KEY_RSHIFT), held(RT_KEY_CTRL)));
}

void run_script() {
  if (!g.script) return;
  // The script may install another script while it runs: keep the running
  // one alive until it returns, then keep whichever is current.
  struct Restore {
    std::function<void(int64_t)> running;
    ~Restore() {
      if (!g.script_replaced) g.script = std::move(running);
    }
  } restore{std::move(g.script)};
  g.script = nullptr;
  g.script_replaced = false;
  restore.running(g.frames);
}

class HeadlessBackend final : public RtBackend {
 public:
  bool open(const RtProjectSettings& /*settings*/) override { return true; }
  void close() override {}

  // The runtime keeps the presented frame (rt_frame_shown).
  void present(const RtImage& /*frame*/, bool unchanged) override {
    ++g.frames;
    if (unchanged) ++g.unchanged;
    g.polls = 0;
  }

  void dispatch(RtInputState& state, RtEvents& events) override {
    run_script();
    if (++g.polls > kMaxPollsWithoutFrame) {
      std::fputs("headless: an input wait was never satisfied by the script\n", stderr);
      rt_end_with(-1, 0);
    }
    if (g.close) events.quit = true;
    g.close = false;
    for (const RtKeyStroke& k : g.strokes) {
      if (k.code == RT_KEY_ESCAPE) events.escape_pressed = true;
      if (k.code == RT_KEY_F4 && g.input.keys[RT_KEY_ALT]) events.alt_f4_pressed = true;
      events.strokes.push_back(k);
    }
    g.strokes.clear();
    events.pressed.left = g.left_pressed;
    events.pressed.right = g.right_pressed;
    g.left_pressed = false;
    g.right_pressed = false;
    sample(state);
  }

  void sample(RtInputState& state) override {
    sample_pointer(state);
    state.keys = g.input.keys;
  }

  void sample_pointer(RtInputState& state) override {
    state.mx = g.input.mx;
    state.my = g.input.my;
    state.left = g.input.left;
    state.right = g.input.right;
  }

  double now_ms() override {
    if (g.real_clock) {
      const std::chrono::duration<double, std::milli> d =
          std::chrono::steady_clock::now() - g.real_since;
      return g.clock + d.count();
    }
    g.clock += g.work_ms;
    return g.clock;
  }
  void wait_until(double ms) override {
    if (g.real_clock) {
      for (double left = ms - now_ms(); left > 0; left = ms - now_ms()) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
      }
      return;
    }
    g.clock = std::max(g.clock, ms);
  }

  void warp_pointer(int32_t x, int32_t y) override {
    g.input.mx = x;
    g.input.my = y;
  }
  void show_pointer(bool on) override { g.pointer_visible = on; }

  RtStr platform_name() override { return g.platform; }
  RtStr locale() override { return g.locale; }
  bool debugger_attached() override { return g.debugger; }
  void debug_output(const RtStr& text) override { g.debug += text; }

  [[noreturn]] void exit(int32_t code) override { throw RtProgramEnd{code}; }
};

}  // namespace

// ---- start ----

void rt_headless_start(const RtProjectSettings& settings) {
  rt_end_guard_reset();
  rt_apply_project_settings(settings);
  g = Headless{};
  rt_set_backend(std::make_unique<HeadlessBackend>());
  rt_start_in_program_folder(false);
  rt_file_close_all();
  rt_data_reset();
  rt_set_error(RT_ERR_NONE);
  rt_startup();  // resets the graphics and the key queue
}

// ---- scripted input ----

RtHeadlessInput& rt_headless_input() { return g.input; }

void rt_headless_mouse(int32_t x, int32_t y, bool left, bool right) {
  g.left_pressed = g.left_pressed || (left && !g.input.left);
  g.right_pressed = g.right_pressed || (right && !g.input.right);
  g.input.mx = x;
  g.input.my = y;
  g.input.left = left;
  g.input.right = right;
}

void rt_headless_key(int32_t scancode, bool down) {
  if (!valid_key(scancode)) return;
  // Held before its stroke: a modifier's own stroke carries it, as SDL's do.
  bool& held = g.input.keys[static_cast<std::size_t>(scancode)];
  const bool pressed = down && !held;
  held = down;
  if (pressed) press(scancode);
}

void rt_headless_button_tap(bool right) { (right ? g.right_pressed : g.left_pressed) = true; }

void rt_headless_tap(int32_t scancode) {
  if (valid_key(scancode)) press(scancode);
}

void rt_headless_type(const RtStr& latin1) {
  for (const char c : latin1.bytes()) {
    RtKeyStroke s;
    s.ch = static_cast<unsigned char>(c);
    g.strokes.push_back(s);
  }
}

void rt_headless_close_window() { g.close = true; }

void rt_headless_on_dispatch(std::function<void(int64_t frames)> script) {
  g.script = std::move(script);
  g.script_replaced = true;
}

// ---- clock ----

void rt_headless_set_work_ms(double ms) { g.work_ms = std::max(ms, 0.0); }

void rt_headless_set_real_clock(bool on) {
  if (on == g.real_clock) return;
  if (on) {
    g.real_since = std::chrono::steady_clock::now();
  } else {
    const std::chrono::duration<double, std::milli> d =
        std::chrono::steady_clock::now() - g.real_since;
    g.clock += d.count();
  }
  g.real_clock = on;
}

// ---- frames ----

int64_t rt_headless_frames_presented() { return g.frames; }

int64_t rt_headless_frames_unchanged() { return g.unchanged; }

void rt_headless_advance_clock(double ms) { g.clock += std::max(0.0, ms); }

const RtImage& rt_headless_presented() { return rt_frame_shown(); }

bool rt_headless_save_png(const RtImage& image, const RtStr& path) {
  if (image.empty()) return false;
  std::vector<png_byte> rgb;
  rgb.reserve(image.px.size() * 3);
  for (const uint32_t p : image.px) {
    rgb.push_back(static_cast<png_byte>(p & 0xFF));
    rgb.push_back(static_cast<png_byte>((p >> 8) & 0xFF));
    rgb.push_back(static_cast<png_byte>((p >> 16) & 0xFF));
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.w);
  png.height = static_cast<png_uint_32>(image.h);
  png.format = PNG_FORMAT_RGB;
  const int ok =
      png_image_write_to_file(&png, path.bytes().c_str(), 0, rgb.data(), image.w * 3, nullptr);
  png_image_free(&png);
  return ok != 0;
}

// ---- platform answers ----

void rt_headless_set_platform_name(const RtStr& name) { g.platform = name; }

void rt_headless_set_locale(const RtStr& locale) { g.locale = locale; }

void rt_headless_set_debugger(bool attached) { g.debugger = attached; }

const RtStr& rt_headless_debug_output() { return g.debug; }

void rt_headless_clear_debug_output() { g.debug = RtStr(); }

bool rt_headless_pointer_visible() { return g.pointer_visible; }
