// The window backend's own parts, for its tests and the window benchmark
// (not for the toolkit or the converter): the backend itself, and its
// helpers that need no SDL types.
#pragma once
#ifndef HEXQUILL_RUNTIME_INTERNALS
#error "runtime-internal header: the toolkit and the converter reach the runtime through rt.h"
#endif

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "rt_backend.h"
#include "rt_str.h"

// A new window backend, not installed (rt_set_backend installs it).
std::unique_ptr<RtBackend> rt_make_sdl_backend();

// ---- helpers (no SDL types; tested directly) ----

// "LOCALE" from LC_ALL, LC_MESSAGES or LANG (first non-empty): two
// lower-case letters, "us" for C, POSIX or anything else.
RtStr rt_locale_from_environment();
// True when /proc/self/status names a tracer.
bool rt_tracer_attached();
// Set-1 scan code of an SDL (USB usage) scan code, 0 for unmapped keys.
int32_t rt_sdl_key_code(int32_t sdl_scancode);
// Appends the UTF-8 text as Latin-1: characters above 0xFF and control
// characters are dropped.
void rt_latin1_append_utf8(std::string_view utf8, std::string& out);
// A frame of `screen` pixels shown in a window `window` pixels across (one
// axis), scaled as the window's surface scales it when the two differ. The
// screen pixel that window coordinate v shows, clamped to the screen; v
// itself when no scaling takes place.
int32_t rt_sdl_window_to_screen(int32_t v, int32_t window, int32_t screen);
// The other way, for warps: the first window coordinate showing screen
// pixel v (clamped to the screen), or the next screen pixel shown where the
// smaller window leaves v out; v itself when no scaling takes place.
int32_t rt_sdl_screen_to_window(int32_t v, int32_t window, int32_t screen);
// Typed text kept or dropped by the key events around it, taken in the
// order the window delivered them: text typed by an auto-repeated key, or
// while Ctrl was held as of the latest key event, types nothing. (The
// modifier state at the time text is processed may already include a Ctrl
// pressed after the character was typed.)
class RtTypedFilter {
 public:
  // A key went down (auto-repeated or not) or up; ctrl: Ctrl held after it.
  void key(bool down, bool repeat, bool ctrl) {
    repeated_ = down && repeat;
    ctrl_ = ctrl;
  }
  // Text arriving after the key events so far: appended as Latin-1 unless
  // filtered out.
  void text(std::string_view utf8, std::string& out) const {
    if (!repeated_ && !ctrl_) rt_latin1_append_utf8(utf8, out);
  }

 private:
  bool repeated_ = false;
  bool ctrl_ = false;
};
