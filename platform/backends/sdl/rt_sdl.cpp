// The window backend on SDL2: the only source that knows SDL. One window
// whose surface takes the framebuffer whenever a frame differs from the one
// on screen (a streaming texture where the video driver has no surface),
// events turned into button states and keystrokes: set-1 key codes and
// Latin-1 typed text. A lost X display ends the program without another
// call to SDL or Xlib.
#include "rt_sdl.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rt_internal.h"
#include "rt_sdl_internal.h"

// Last: the X11 headers' macros (None, Bool, Status, ...) clash with names
// in the headers above. X11 beneath SDL shows the raw key events.
#include <SDL_syswm.h>
#include <X11/XKBlib.h>

// ---- key codes ----

namespace {

// SDL scan codes are USB usage numbers; set-1 codes follow the PC keyboard.
// Extended keys are 0x80 + their base code; right Ctrl, right Alt and keypad
// Enter count as their main-block keys, keypad keys keep keypad codes.
// clang-format off
constexpr std::pair<SDL_Scancode, int32_t> kKeyCodes[] = {
    {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_C, 46}, {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_F, 33}, {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_I, 23}, {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_R, 19}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4}, {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8}, {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15}, {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_NONUSHASH, 43}, {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53}, {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F2, 60}, {SDL_SCANCODE_F3, 61}, {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63}, {SDL_SCANCODE_F6, 64}, {SDL_SCANCODE_F7, 65}, {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67}, {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_PRINTSCREEN, 0x80 + 55}, {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_PAUSE, 0x80 + 69}, {SDL_SCANCODE_INSERT, 0x80 + 82},
    {SDL_SCANCODE_HOME, 0x80 + 71}, {SDL_SCANCODE_PAGEUP, 0x80 + 73},
    {SDL_SCANCODE_DELETE, 0x80 + 83}, {SDL_SCANCODE_END, 0x80 + 79},
    {SDL_SCANCODE_PAGEDOWN, 0x80 + 81}, {SDL_SCANCODE_RIGHT, 0x80 + 77},
    {SDL_SCANCODE_LEFT, 0x80 + 75}, {SDL_SCANCODE_DOWN, 0x80 + 80}, {SDL_SCANCODE_UP, 0x80 + 72},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_KP_DIVIDE, 0x80 + 53},
    {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_KP_MINUS, 74}, {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_ENTER, 28}, {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_APPLICATION, 0x80 + 93}, {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_LALT, 56}, {SDL_SCANCODE_LGUI, 0x80 + 91}, {SDL_SCANCODE_RCTRL, 29},
    {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_RALT, 56}, {SDL_SCANCODE_RGUI, 0x80 + 92},
    // clang-format on
};

const std::array<uint8_t, SDL_NUM_SCANCODES>& key_table() {
  static const auto table = [] {
    std::array<uint8_t, SDL_NUM_SCANCODES> t{};
    for (const auto& [sdl, code] : kKeyCodes) t[sdl] = static_cast<uint8_t>(code);
    return t;
  }();
  return table;
}

}  // namespace

int32_t rt_sdl_key_code(int32_t sdl_scancode) {
  if (sdl_scancode < 0 || sdl_scancode >= SDL_NUM_SCANCODES) return 0;
  return key_table()[static_cast<std::size_t>(sdl_scancode)];
}

void rt_latin1_append_utf8(std::string_view utf8, std::string& out) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = 0;
    std::size_t n = 0;
    if (b < 0x80) {
      cp = b;
      n = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1Fu;
      n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0Fu;
      n = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07u;
      n = 4;
    } else {
      ++i;  // stray continuation or invalid lead byte
      continue;
    }
    if (i + n > utf8.size()) break;
    bool valid = true;
    for (std::size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (!valid) {
      ++i;
      continue;
    }
    i += n;
    if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && cp <= 0xFF) {
      out += static_cast<char>(cp);
    }
  }
}

// ---- the pointer in a scaled window ----

int32_t rt_sdl_window_to_screen(int32_t v, int32_t window, int32_t screen) {
  if (window <= 0 || screen <= 0 || window == screen) return v;
  if (v < 0) return 0;
  if (v >= window) return screen - 1;
  // The surface's nearest-neighbour scaling: a 16.16 step of screen pixels
  // per window pixel, sampled from half a step in.
  const int64_t step = (int64_t{screen} << 16) / window;
  return static_cast<int32_t>(std::min<int64_t>((step / 2 + v * step) >> 16, screen - 1));
}

int32_t rt_sdl_screen_to_window(int32_t v, int32_t window, int32_t screen) {
  if (window <= 0 || screen <= 0 || window == screen) return v;
  const int32_t s = std::clamp(v, 0, screen - 1);
  // From the window pixel around the screen pixel's centre to the first
  // that shows it (or, where the window leaves it out, the next one shown).
  auto w = static_cast<int32_t>(
      std::min<int64_t>((int64_t{s} * 2 + 1) * window / (2 * int64_t{screen}), window - 1));
  while (w > 0 && rt_sdl_window_to_screen(w - 1, window, screen) >= s) --w;
  while (w < window - 1 && rt_sdl_window_to_screen(w, window, screen) < s) ++w;
  return w;
}

// ---- a lost display ----

namespace {

// Xlib's I/O error handler: the X server went away (the window killed, the
// server ended, a logout). Xlib exits if it returns, and that exit's
// destructors would call SDL, and so Xlib, on the dead connection again:
// the end path it runs leaves with _exit and never calls the backend.
int on_display_lost(Display* /*display*/) {
  rt_end_without_window(RT_ERR_DISPLAY, "the connection to the display was lost");
}

// The libX11 SDL's x11 driver uses is the one the program links.
void catch_display_loss() { XSetIOErrorHandler(on_display_lost); }

}  // namespace

// ---- the backend ----

namespace {

class SdlBackend final : public RtBackend {
 public:
  ~SdlBackend() override { close(); }

  bool open(const RtProjectSettings& settings) override {
    close();
    // Without a display SDL falls back to drivers that show nothing (the
    // program would run unseen, with no way to end it), and its probing
    // prints messages of its own; a driver asked for by name is tried.
    auto set = [](const char* name) {
      const char* v = std::getenv(name);
      return v && *v;
    };
    const bool asked = set("SDL_VIDEODRIVER");
    if (!asked && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) return false;
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // SIGINT and SIGTERM are the runtime's (rt_catch_end_signals).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail();
    started_ = true;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // the raw key events, for repeat_judge_
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (!asked && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) return fail();
    if (driver == "x11") catch_display_loss();
    // Hidden until its surface or renderer exists: a renderer may recreate
    // the window, and only the final one should ever appear.
    const Uint32 flags = SDL_WINDOW_HIDDEN | (settings.full_screen ? SDL_WINDOW_FULLSCREEN : 0);
    std::string caption;
    rt_utf8_append_latin1(settings.project_name.view(), caption);
    window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings.screen_width, settings.screen_height, flags);
    if (!window_) return fail();
    // Frames go to the window's own surface: no 3D context and none of its
    // threads. Without one (a video driver that has no framebuffer of its
    // own) they go through a renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window_)) {
      renderer_ = SDL_CreateRenderer(window_, -1, 0);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      if (!renderer_) return fail();
      if (!make_texture(settings.screen_width, settings.screen_height)) return fail();
    }
    stale_ = true;
    repeat_judge_ = RtKeyRepeatJudge{};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
      Bool supported = False;
      repeat_judge_.set_detectable(XkbGetDetectableAutoRepeat(info.info.x11.display, &supported) !=
                                   False);
    }
    SDL_ShowWindow(window_);
    SDL_StartTextInput();
    SDL_ShowCursor(SDL_ENABLE);
    pointer_visible_ = true;
    debugger_ = rt_tracer_attached();
    locale_ = rt_locale_from_environment();
    return true;
  }

  void close() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (started_) SDL_Quit();
    started_ = false;
  }

  void present(const RtImage& frame, bool unchanged) override {
    if (!window_ || frame.empty()) return;
    // A frame the same as the one on screen is not put there again; one
    // known to be unchanged is not even compared.
    if (unchanged && !stale_) return;
    const bool same = !stale_ && frame.w == shown_w_ && frame.h == shown_h_ &&
                      std::equal(frame.px.begin(), frame.px.end(), shown_.begin());
    if (same) return;
    if (!(renderer_ ? present_renderer(frame) : present_surface(frame))) return;
    shown_ = frame.px;  // same size each frame: the storage is reused
    shown_w_ = frame.w;
    shown_h_ = frame.h;
    stale_ = false;
  }

  bool present_renderer(const RtImage& frame) {
    if ((frame.w != tex_w_ || frame.h != tex_h_) && !make_texture(frame.w, frame.h)) return false;
    SDL_UpdateTexture(texture_, nullptr, frame.px.data(), frame.w * 4);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return true;
  }

  bool present_surface(const RtImage& frame) {
    SDL_Surface* screen = SDL_GetWindowSurface(window_);  // renewed by SDL after a resize
    if (!screen) return false;
    // The usual 32-bit screen: red and blue swap places, in one pass.
    if (screen->w == frame.w && screen->h == frame.h &&
        (screen->format->format == SDL_PIXELFORMAT_RGB888 ||
         screen->format->format == SDL_PIXELFORMAT_ARGB8888)) {
      if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return false;
      for (int32_t y = 0; y < frame.h; ++y) {
        const uint32_t* in = frame.px.data() + static_cast<std::size_t>(y) * frame.w;
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * screen->pitch);
        for (int32_t x = 0; x < frame.w; ++x) {
          const uint32_t p = in[x];
          out[x] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
        }
      }
      if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
      return SDL_UpdateWindowSurface(window_) == 0;
    }
    // Any other: converted, and scaled when the screen has another size.
    SDL_Surface* src =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame.px.data()), frame.w, frame.h,
                                           32, frame.w * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!src) return false;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    const int rc = (screen->w == frame.w && screen->h == frame.h)
                       ? SDL_BlitSurface(src, nullptr, screen, nullptr)
                       : SDL_BlitScaled(src, nullptr, screen, nullptr);
    SDL_FreeSurface(src);
    return rc == 0 && SDL_UpdateWindowSurface(window_) == 0;
  }

  void dispatch(RtInputState& state, RtEvents& events) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          events.quit = true;
          break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
              events.quit = true;
              break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              stale_ = true;  // what is on screen may be gone: show the next frame
              break;
            default:
              break;
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
          // Counted here as well: press and release may both be over by the
          // time the state is read.
          if (e.button.button == SDL_BUTTON_LEFT) events.pressed.left = true;
          if (e.button.button == SDL_BUTTON_RIGHT) events.pressed.right = true;
          break;
        case SDL_KEYDOWN:
          key_down(e.key, events);
          break;
        case SDL_KEYUP:
          typed_filter_.key(false, false, (e.key.keysym.mod & KMOD_CTRL) != 0);
          break;
        case SDL_TEXTINPUT:
          typed_.clear();  // keeps its capacity
          typed_filter_.text(e.text.text, typed_);
          for (const char c : typed_) {
            RtKeyStroke stroke;
            stroke.ch = static_cast<unsigned char>(c);
            events.strokes.push_back(stroke);
          }
          break;
        case SDL_SYSWMEVENT:
          raw_event(*e.syswm.msg);
          break;
        default:
          break;
      }
    }
    read_state(state);
  }

  void sample(RtInputState& state) override {
    SDL_PumpEvents();  // fresh device state; the events stay queued for dispatch
    read_state(state);
  }

  void sample_pointer(RtInputState& state) override {
    SDL_PumpEvents();
    read_pointer(state);
  }

  double now_ms() override {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
  }

  void wait_until(double ms) override {
    // An absolute deadline on the clock now_ms reads: the kernel wakes the
    // thread within microseconds of it, with no spinning, and a signal that
    // interrupts the sleep does not shift it.
    if (!(ms > now_ms())) return;
    const double whole = std::floor(ms / 1000.0);
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(whole);
    deadline.tv_nsec = std::min(static_cast<long>((ms - whole * 1000.0) * 1e6), 999999999L);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
  }

  void warp_pointer(int32_t x, int32_t y) override {
    if (!window_) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const RtProjectSettings& screen = rt_project_settings();
    SDL_WarpMouseInWindow(window_, rt_sdl_screen_to_window(x, ww, screen.screen_width),
                          rt_sdl_screen_to_window(y, wh, screen.screen_height));
  }

  void show_pointer(bool on) override {
    if (on == pointer_visible_) return;  // called several times a frame
    SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
    pointer_visible_ = on;
  }

  RtStr platform_name() override { return RtStr("LINUX"); }
  RtStr locale() override { return locale_; }
  bool debugger_attached() override { return debugger_; }

  void debug_output(const RtStr& text) override {
    std::fwrite(text.bytes().data(), 1, text.bytes().size(), stderr);
    std::fflush(stderr);
  }

  [[noreturn]] void exit(int32_t code) override {
    close();
    std::fflush(nullptr);
    std::exit(code);
  }

 private:
  // SDL's own reason goes to standard error.
  bool fail() {
    const std::string reason = SDL_GetError();
    close();
    if (!reason.empty()) std::fprintf(stderr, "SDL: %s\n", reason.c_str());
    return false;
  }

  bool make_texture(int32_t w, int32_t h) {
    if (texture_) SDL_DestroyTexture(texture_);
    // ABGR8888 is red in the low byte of each 32-bit pixel, as RtImage.
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    tex_w_ = texture_ ? w : 0;
    tex_h_ = texture_ ? h : 0;
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    return texture_ != nullptr;
  }

  void key_down(const SDL_KeyboardEvent& key, RtEvents& events) {
    const int32_t code = rt_sdl_key_code(key.keysym.scancode);
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0 || code == RT_KEY_CTRL;
    const bool repeat = repeat_judge_.repeated(key.repeat != 0);
    typed_filter_.key(true, repeat, ctrl);
    if (repeat || code == 0) return;
    // Ahead of the stroke of its character, which the text event adds.
    events.strokes.push_back(rt_key_press_stroke(code, (key.keysym.mod & KMOD_SHIFT) != 0, ctrl));
    if (code == RT_KEY_ESCAPE) events.escape_pressed = true;
    if (code == RT_KEY_F4 && (key.keysym.mod & KMOD_ALT) != 0) events.alt_f4_pressed = true;
  }

  // A window-system event as it came, ahead of SDL's own events for it.
  void raw_event(const SDL_SysWMmsg& msg) {
    if (msg.subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = msg.msg.x11.event;
    if (x.type == KeyPress || x.type == KeyRelease)
      repeat_judge_.raw(x.type == KeyPress, x.xkey.keycode, static_cast<uint32_t>(x.xkey.time));
  }

  // In screen pixels: a window of another size shows the frame scaled.
  void read_pointer(RtInputState& state) {
    int x = 0, y = 0;
    const Uint32 buttons = SDL_GetMouseState(&x, &y);
    int ww = 0, wh = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    const RtProjectSettings& screen = rt_project_settings();
    state.mx = rt_sdl_window_to_screen(x, ww, screen.screen_width);
    state.my = rt_sdl_window_to_screen(y, wh, screen.screen_height);
    state.left = (buttons & SDL_BUTTON_LMASK) != 0;
    state.right = (buttons & SDL_BUTTON_RMASK) != 0;
  }

  void read_state(RtInputState& state) {
    read_pointer(state);
    state.keys.fill(false);
    int n = 0;
    const Uint8* keys = SDL_GetKeyboardState(&n);
    const auto& table = key_table();
    for (int sc = 0; sc < n && sc < SDL_NUM_SCANCODES; ++sc) {
      const uint8_t code = table[static_cast<std::size_t>(sc)];
      if (keys[sc] && code) state.keys[code] = true;
    }
  }

  bool started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int32_t tex_w_ = 0;
  int32_t tex_h_ = 0;
  // The frame on screen, unless stale_ says the window lost it.
  std::vector<uint32_t> shown_;
  int32_t shown_w_ = 0;
  int32_t shown_h_ = 0;
  bool stale_ = true;
  bool pointer_visible_ = true;
  bool debugger_ = false;
  RtTypedFilter typed_filter_;
  RtKeyRepeatJudge repeat_judge_;
  std::string typed_;  // one text event's Latin-1 bytes
  RtStr locale_ = "us";
};

}  // namespace

std::unique_ptr<RtBackend> rt_make_sdl_backend() { return std::make_unique<SdlBackend>(); }

void rt_install_window_backend() {
  rt_set_backend(rt_make_sdl_backend());
  rt_start_in_program_folder(true);
  rt_catch_end_signals();
}
