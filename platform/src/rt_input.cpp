// Input queries: pointer and buttons answer the state at the moment of the
// call, with a button tapped before the latest presentation held for that
// frame; keys and typed characters the state of the latest presentation.
#include "rt_input.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "rt_backend.h"
#include "rt_gfx.h"
#include "rt_internal.h"

namespace {

// Pointer and buttons as the latest query sampled them (its keys go unused).
RtInputState g_pointer;
// The characters typed before the latest presentation; rt_key_char hands
// them out one byte at a time.
std::string g_queue;
std::size_t g_queue_pos = 0;
// The keys held at the latest presentation, or pressed since the one
// before. Sampled fresh per query, a key would show as held a frame before
// its character (Backspace, Tab) arrives, and a text field would act on both.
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

char rt_key_press_char(int32_t code) {
  switch (code) {
    case RT_KEY_ENTER:
      return '\n';
    case RT_KEY_BACKSPACE:
      return '\b';
    case RT_KEY_TAB:
      return '\t';
    default:
      return 0;
  }
}

void rt_input_refill(std::string& typed, std::vector<RtKeyPress>& keys,
                     const RtInputState& at_dispatch, const RtPresses& pressed) {
  // The presses this frame takes: in order, up to the first that needs a
  // frame up before it (its key is down in the frame before, or pressed
  // earlier in this one). That press, the characters typed from it on and
  // every later press wait, so quick taps of one key each act once.
  std::array<bool, RT_KEY_CODES> taken{};
  std::array<bool, RT_KEY_CODES> waiting{};
  std::size_t n_keys = 0;
  std::size_t n_typed = typed.size();
  for (; n_keys < keys.size(); ++n_keys) {
    const auto k = static_cast<std::size_t>(keys[n_keys].code);
    if (taken[k] || g_keys[k]) {
      n_typed = std::min<std::size_t>(keys[n_keys].typed_before, typed.size());
      break;
    }
    taken[k] = true;
  }
  for (std::size_t i = n_keys; i < keys.size(); ++i)
    waiting[static_cast<std::size_t>(keys[i].code)] = true;

  // A reader takes one character per frame: while one is reading, what it
  // has not reached yet waits for the next frames instead of being lost.
  // Characters nobody read in a whole frame are stale and dropped.
  const std::string_view handed(typed.data(), n_typed);
  if (g_queue_pos > 0 && g_queue_pos < g_queue.size()) {
    g_queue.erase(0, g_queue_pos);
    g_queue += handed;
  } else {
    g_queue.assign(handed);  // keeps its capacity: no allocation per frame
  }
  g_queue_pos = 0;
  typed.erase(0, n_typed);
  keys.erase(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(n_keys));
  for (RtKeyPress& k : keys) k.typed_before -= static_cast<uint32_t>(n_typed);

  // A held key is down unless its new press waits: then this frame is the
  // frame up between its two presses.
  g_keys_tapped = false;
  for (std::size_t k = 0; k < g_keys.size(); ++k) {
    g_keys[k] = taken[k] || (at_dispatch.keys[k] && !waiting[k]);
    g_keys_tapped = g_keys_tapped || (taken[k] && !at_dispatch.keys[k]);
  }
  g_left.renew(pressed.left, at_dispatch.left);
  g_right.renew(pressed.right, at_dispatch.right);
}

void rt_input_reset() {
  g_queue.clear();
  g_queue_pos = 0;
  g_keys.fill(false);
  g_keys_tapped = false;
  g_left = Latch{};
  g_right = Latch{};
}

bool rt_input_tapped() {
  return g_keys_tapped || g_left.latched || g_left.unseen || g_right.latched || g_right.unseen;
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

RtStr rt_key_char() {
  if (g_queue_pos >= g_queue.size()) return RtStr();
  return RtStr(std::string(1, g_queue[g_queue_pos++]));
}

void rt_set_mouse(int32_t x, int32_t y) { rt_backend().warp_pointer(x, y); }

void rt_show_system_pointer(int32_t on) { rt_backend().show_pointer(on != 0); }
