// Input queries: pointer and buttons answer the state at the moment of the
// call, with a button tapped before the latest presentation held for that
// frame; keys and keystrokes the state of the latest presentation.
#include "rt_input.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "rt_backend.h"
#include "rt_gfx.h"
#include "rt_internal.h"

namespace {

// Pointer and buttons as the latest query sampled them (its keys go unused).
RtInputState g_pointer;
// The keystrokes handed to this frame; those before g_taken are taken.
// g_deferred: a reader sent the rest on to the next frame.
std::vector<RtKeyStroke> g_strokes;
std::size_t g_taken = 0;
bool g_deferred = false;
// The keys held at the latest presentation, or pressed since the one
// before. Sampled fresh per query, a key would show as held a frame before
// its stroke arrives, and a text field would act on both.
std::array<bool, RT_KEY_CODES> g_keys{};
bool g_keys_tapped = false;  // some key of g_keys only by its press

// A button's press that no query saw down (a click quicker than the frames,
// as tapping touchpads and scripted clicks send) is shown as held for the
// whole next frame: the answer stays the same for every query of the frame.
// A press still held at the presentation shows as it is, unless it is over
// by the frame's first query. A press that queries saw go down and come up
// again within one frame gets that frame down as well: a dialog below may
// have read the press and the top one only the release.
struct Latch {
  bool latched = false;  // shown held this frame
  bool unseen = false;   // pressed, held at the presentation, not seen yet
  bool held = false;     // held at the latest presentation
  bool seen = false;     // a query since then saw a new press down
  bool came_up = false;  // and a later one saw it up again

  void see(bool down) {
    latched = latched || (unseen && !down);
    if (down && (!held || unseen)) seen = true;
    if (seen && !down) came_up = true;
    unseen = false;
  }
  void renew(bool pressed, bool held_now) {
    // A button held at the presentation before may have gone up and down
    // again since: a query seeing it down proves nothing about the new press.
    latched = !held_now && ((pressed && !seen) || (seen && came_up));
    unseen = pressed && !seen && held_now;
    held = held_now;
    seen = false;
    came_up = false;
  }
};
Latch g_left;
Latch g_right;

// Pointer and buttons only: the keys answer from the latest presentation.
const RtInputState& sample() {
  rt_backend().sample_pointer(g_pointer);
  g_left.see(g_pointer.left);
  g_right.see(g_pointer.right);
  return g_pointer;
}

}  // namespace

RtKeyStroke rt_key_press_stroke(int32_t code, bool shift, bool ctrl) {
  RtKeyStroke s;
  s.code = code;
  s.shift = shift;
  s.ctrl = ctrl;
  switch (code) {
    case RT_KEY_ENTER:
      s.ch = '\n';
      break;
    case RT_KEY_BACKSPACE:
      s.ch = '\b';
      break;
    case RT_KEY_TAB:
      s.ch = '\t';
      break;
    default:
      break;
  }
  return s;
}

void rt_input_refill(std::vector<RtKeyStroke>& strokes, const RtInputState& at_dispatch,
                     const RtPresses& pressed) {
  // A reader that stopped part-way gets the rest first in the next frame;
  // strokes nobody took in a whole frame are stale. Both ways the vector
  // keeps its capacity: no allocation per frame.
  if ((g_taken > 0 || g_deferred) && g_taken < g_strokes.size()) {
    g_strokes.erase(g_strokes.begin(), g_strokes.begin() + static_cast<std::ptrdiff_t>(g_taken));
    g_strokes.insert(g_strokes.end(), strokes.begin(), strokes.end());
  } else {
    g_strokes.assign(strokes.begin(), strokes.end());
  }
  g_taken = 0;
  g_deferred = false;

  // A key is down when held at the dispatch or pressed since the last
  // presentation: a tap shows held for this one frame.
  g_keys = at_dispatch.keys;
  g_keys_tapped = false;
  for (const RtKeyStroke& s : strokes) {
    if (s.code <= 0 || s.code >= RT_KEY_CODES) continue;
    const auto k = static_cast<std::size_t>(s.code);
    g_keys_tapped = g_keys_tapped || !at_dispatch.keys[k];
    g_keys[k] = true;
  }
  strokes.clear();
  g_left.renew(pressed.left, at_dispatch.left);
  g_right.renew(pressed.right, at_dispatch.right);
}

void rt_input_reset() {
  g_strokes.clear();
  g_taken = 0;
  g_deferred = false;
  g_keys.fill(false);
  g_keys_tapped = false;
  g_left = Latch{};
  g_right = Latch{};
}

bool rt_input_tapped() {
  return g_keys_tapped || g_taken < g_strokes.size() || g_left.latched || g_left.unseen ||
         g_right.latched || g_right.unseen;
}

void rt_mouse_state(int32_t& x, int32_t& y, int32_t& b1, int32_t& b2) {
  const RtInputState& s = sample();
  int32_t w = 0, h = 0;
  rt_screen_size(w, h);
  x = std::clamp(s.mx, 0, std::max(w - 1, 0));
  y = std::clamp(s.my, 0, std::max(h - 1, 0));
  b1 = s.left || g_left.latched ? 1 : 0;
  b2 = s.right || g_right.latched ? 1 : 0;
}

int32_t rt_mouse_axis(int32_t axis) {
  if (axis != 3) return 0;
  return sample().left || g_left.latched ? 1 : 0;
}

int32_t rt_key_down(int32_t scancode) {
  if (scancode < 0 || scancode >= RT_KEY_CODES) return 0;
  return g_keys[static_cast<std::size_t>(scancode)] ? 1 : 0;
}

int32_t rt_key_any() {
  const bool held = std::any_of(g_keys.begin(), g_keys.end(), [](bool k) { return k; });
  return held || g_taken < g_strokes.size() ? 1 : 0;
}

bool rt_key_stroke(RtKeyStroke& stroke) {
  if (g_deferred || g_taken >= g_strokes.size()) return false;
  stroke = g_strokes[g_taken++];
  return true;
}

void rt_key_stroke_defer() {
  if (g_deferred) return;
  if (g_taken > 0) --g_taken;
  g_deferred = true;
}

RtStr rt_key_char() {
  RtKeyStroke s;
  while (rt_key_stroke(s)) {
    if (s.ch >= 0) return rt_str_chr(s.ch);
  }
  return RtStr();
}

void rt_set_mouse(int32_t x, int32_t y) { rt_backend().warp_pointer(x, y); }

void rt_show_system_pointer(int32_t on) { rt_backend().show_pointer(on != 0); }
