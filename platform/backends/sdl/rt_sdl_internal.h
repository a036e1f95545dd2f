// The window backend's own parts, for its tests and the window benchmark
// (not for the toolkit or the converter): the backend itself, and its
// helpers that need no SDL types.
#pragma once
#ifndef HEXQUILL_RUNTIME_INTERNALS
#error "runtime-internal header: the toolkit and the converter reach the runtime through rt.h"
#endif

#include <array>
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

// Tells a key pressed again quickly from a held key's auto-repeat, which
// the window library's own flag cannot: SDL's X11 driver takes a key
// release followed within 2 ms by a press of the same key for auto-repeat,
// drops the release and flags the press repeated, so a letter typed twice
// by a quick tool or scanner would lose its second press. The raw window
// system events, each seen ahead of what SDL makes of it, still show the
// release. With detectable auto-repeat (XKB), a held key sends no releases,
// so a release before the press means a new press; without it, the server
// repeats a held key as a release and a press of one timestamp, so only a
// release of an earlier time does.
class RtKeyRepeatJudge {
 public:
  // Whether the window system repeats held keys without releases.
  void set_detectable(bool on) { detectable_ = on; }
  // A raw key event: the key's window-system code, the event's time in ms.
  void raw(bool press, uint32_t keycode, uint32_t time) {
    if (keycode >= released_.size()) return;
    if (!press) {
      released_[keycode] = true;
      release_time_[keycode] = time;
      return;
    }
    retyped_ = released_[keycode] && (detectable_ || time != release_time_[keycode]);
    released_[keycode] = false;
  }
  // SDL's key-down, flagged repeated or not, which follows the latest raw
  // press (or none at all, on another window system): true when it is
  // auto-repeat.
  bool repeated(bool flagged) {
    const bool repeat = flagged && !retyped_;
    retyped_ = false;
    return repeat;
  }

 private:
  std::array<bool, 256> released_{};  // by X keycode: released since its last press
  std::array<uint32_t, 256> release_time_{};
  bool detectable_ = false;
  bool retyped_ = false;  // the latest raw press followed a release of its key
};
