// Input queries: pointer and buttons answer the state at the moment of the
// call; keys and typed characters the state of the latest presentation.
#include "rt_input.h"

#include <algorithm>
#include <array>

#include "rt_backend.h"
#include "rt_gfx.h"
#include "rt_internal.h"

namespace {

RtInputState g_state;
// The characters typed before the latest presentation; rt_key_char hands
// them out one byte at a time.
std::string g_queue;
std::size_t g_queue_pos = 0;
// The keys held at the latest presentation. Sampled fresh per query, a key
// would show as held a frame before its character (Backspace, Tab) arrives,
// and a text field would act on both.
std::array<bool, RT_KEY_CODES> g_keys{};

// Pointer and buttons only: the keys answer from the latest presentation.
const RtInputState& sample() {
  rt_backend().sample_pointer(g_state);
  return g_state;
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

void rt_key_queue_refill(const std::string& typed, const std::array<bool, RT_KEY_CODES>& keys) {
  // A reader takes one character per frame: while one is reading, what it
  // has not reached yet waits for the next frames instead of being lost.
  // Characters nobody read in a whole frame are stale and dropped.
  if (g_queue_pos > 0 && g_queue_pos < g_queue.size()) {
    g_queue.erase(0, g_queue_pos);
    g_queue += typed;
  } else {
    g_queue.assign(typed);  // keeps its capacity: no allocation per frame
  }
  g_queue_pos = 0;
  g_keys = keys;
}

void rt_key_queue_reset() {
  g_queue.clear();
  g_queue_pos = 0;
  g_keys.fill(false);
}

void rt_mouse_state(int32_t& x, int32_t& y, int32_t& b1, int32_t& b2) {
  const RtInputState& s = sample();
  int32_t w = 0, h = 0;
  rt_screen_size(w, h);
  x = std::clamp(s.mx, 0, std::max(w - 1, 0));
  y = std::clamp(s.my, 0, std::max(h - 1, 0));
  b1 = s.left ? 1 : 0;
  b2 = s.right ? 1 : 0;
}

int32_t rt_mouse_axis(int32_t axis) {
  if (axis != 3) return 0;
  return sample().left ? 1 : 0;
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
