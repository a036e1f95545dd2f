// The frame cycle: presentation, window messages, program ends by the
// user, frame pacing, and the two input waits.
#include <algorithm>

#include "rt_backend.h"
#include "rt_gfx.h"
#include "rt_internal.h"
#include "rt_time.h"

namespace {

constexpr double kPollMs = 5.0;
constexpr int kIdlePolls = 15;

double g_origin = 0.0;    // backend time of start-up
double g_last_ms = 0.0;   // last answer of rt_time_ms
double g_deadline = 0.0;  // backend time of the previous frame's deadline

// Pointer, buttons and keys as the frame cycle last saw them: at its latest
// dispatch of window messages, or the full sample of an input wait.
RtInputState g_window_input;
RtEvents g_events;  // reused by every dispatch: no allocation per frame
// Collected over every dispatch since the previous presentation, so a tap
// of Escape during an input wait still ends the program at the next one.
bool g_escape_pending = false;
bool g_alt_f4_pending = false;
// Keystrokes of the dispatches since the latest presentation, in order,
// for the next one to hand to its frame.
std::vector<RtKeyStroke> g_strokes_pending;
RtPresses g_pressed_pending;

// Dispatch window messages; a closed window, or an end signal
// (rt_catch_end_signals), ends the program here.
void dispatch() {
  g_events.quit = false;
  g_events.escape_pressed = false;
  g_events.alt_f4_pressed = false;
  g_events.pressed = RtPresses{};
  g_events.strokes.clear();
  rt_backend().dispatch(g_window_input, g_events);
  if (g_events.quit || rt_end_signal() != 0) rt_end_with(0, 0);
  g_escape_pending = g_escape_pending || g_events.escape_pressed;
  g_alt_f4_pending = g_alt_f4_pending || g_events.alt_f4_pressed;
  g_strokes_pending.insert(g_strokes_pending.end(), g_events.strokes.begin(),
                           g_events.strokes.end());
  g_pressed_pending |= g_events.pressed;
}

// A button pressed and already up again, or any keystroke: input that the
// state alone may not show.
bool tapped(const RtEvents& e, const RtInputState& s) {
  return (e.pressed.left && !s.left) || (e.pressed.right && !s.right) || !e.strokes.empty();
}

// Milliseconds between two frame deadlines.
double frame_period() {
  const int32_t rate = rt_project_settings().frame_rate;
  return 1000.0 / (rate > 0 ? rate : 60);
}

void wait_ms(double ms) {
  RtBackend& backend = rt_backend();
  backend.wait_until(backend.now_ms() + ms);
}

}  // namespace

void rt_frame_cycle_reset() {
  RtBackend& backend = rt_backend();
  g_origin = backend.now_ms();
  g_last_ms = 0.0;
  g_deadline = g_origin;
  g_window_input = RtInputState{};
  g_escape_pending = false;
  g_alt_f4_pending = false;
  g_strokes_pending.clear();
  g_pressed_pending = RtPresses{};
  rt_input_reset();
}

double rt_time_ms() {
  g_last_ms = std::max(g_last_ms, rt_backend().now_ms() - g_origin);
  return g_last_ms;
}

void rt_present_frame() {
  rt_file_flush_all();
  RtBackend& backend = rt_backend();
  const bool kept = rt_frame_kept();
  backend.present(rt_frame(), kept);
  // From here on grabs read what was presented; drawing goes to a new frame.
  rt_frame_flip();
  dispatch();

  const bool escape = g_escape_pending || g_window_input.keys[RT_KEY_ESCAPE];
  const bool alt_f4 =
      g_alt_f4_pending || (g_window_input.keys[RT_KEY_ALT] && g_window_input.keys[RT_KEY_F4]);
  if (escape || alt_f4) rt_end_with(0, 0);
  g_escape_pending = false;
  g_alt_f4_pending = false;

  // An absolute deadline; a late frame restarts the count from now, so
  // long blocking work is not followed by a burst of unpaced frames.
  const double next = g_deadline + frame_period();
  const double now = backend.now_ms();
  if (now > next) {
    g_deadline = now;
  } else {
    backend.wait_until(next);
    g_deadline = next;
  }

  rt_input_refill(g_strokes_pending, g_window_input, g_pressed_pending);
  g_pressed_pending = RtPresses{};
}

int32_t rt_frame_due() {
  // The period rt_present_frame paces by, from its previous deadline.
  return rt_backend().now_ms() >= g_deadline + frame_period() ? 1 : 0;
}

void rt_idle_until_input() {
  RtBackend& backend = rt_backend();
  backend.sample(g_window_input);
  const int32_t mx = g_window_input.mx, my = g_window_input.my;
  const bool left = g_window_input.left, right = g_window_input.right;
  auto input = [&] {
    const auto& keys = g_window_input.keys;
    const bool key = std::any_of(keys.begin(), keys.end(), [](bool k) { return k; });
    const RtInputState& now = g_window_input;
    return key || now.mx != mx || now.my != my || now.left != left || now.right != right;
  };
  // A tap shows in the frame as a held button or key, and a tap between two
  // polls as a press: input as much as a change of the state. So are
  // keystrokes that the frame has not taken yet or that wait for the next.
  if (rt_input_tapped() || !g_strokes_pending.empty() || input()) return;
  for (int i = 0; i < kIdlePolls; ++i) {
    wait_ms(kPollMs);
    dispatch();
    if (tapped(g_events, g_window_input) || input()) return;
  }
}

void rt_wait_mouse_click() {
  rt_backend().sample(g_window_input);
  // Buttons already held at the start must be released and pressed anew;
  // the first dispatch may still bring their own press.
  bool was_left = g_window_input.left, was_right = g_window_input.right;
  bool old_left = was_left, old_right = was_right;
  bool left_down = false, right_down = false;
  for (;;) {
    wait_ms(kPollMs);
    dispatch();
    // A press seen as an event counts even when released before the poll.
    const RtPresses& pressed = g_events.pressed;
    if ((g_window_input.left && !was_left) || (pressed.left && !old_left)) left_down = true;
    if ((g_window_input.right && !was_right) || (pressed.right && !old_right)) right_down = true;
    old_left = old_right = false;
    if ((left_down && !g_window_input.left) || (right_down && !g_window_input.right)) break;
    was_left = g_window_input.left;
    was_right = g_window_input.right;
  }
  // The click is taken: the next frame does not see it again.
  g_pressed_pending.left = false;
  g_pressed_pending.right = false;
}
