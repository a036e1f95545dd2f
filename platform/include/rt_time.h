// The frame cycle, time and input waits.
#pragma once

#include <cstdint>

// Milliseconds since start-up, with fractions, never decreasing.
double rt_time_ms();

// Shows the frame, dispatches window messages, ends the program on Escape,
// Alt+F4 or a closed window, waits for the frame deadline (1000 / frame rate
// after the previous one; a late frame sets the next deadline from now) and
// starts a new cleared frame with full-screen viewport and opaque drawing.
void rt_present_frame();

// 1 when a frame is due: a frame period has passed since the previous
// presentation (or start-up), so presenting now would not wait. Long work
// asks before presenting a frame of its own and never waits for one.
int32_t rt_frame_due();

// Returns at once when a key is down, the pointer moved, a button changed, a
// button or key was tapped (in this frame or between two polls) or
// keystrokes wait to be taken, otherwise after at most 15 polls 5 ms apart.
// Dispatches window messages.
void rt_idle_until_input();

// Waits until a mouse button has gone down and up again, however quickly.
// A button held at the call must be released and pressed anew. The click is
// taken: the next frame does not see it. Dispatches window messages.
void rt_wait_mouse_click();
