// Input: pointer, buttons, keys by PC set-1 scan code, typed characters.
// Pointer and buttons answer the state at the moment of the call; keys and
// typed characters the state seen at the latest frame presentation, so a
// key's held state and its character first appear in the same frame.
// Nothing pressed is lost: a button or key pressed and released again
// between two presentations counts as held for the whole frame after the
// second, then as up.
#pragma once

#include <cstdint>

#include "rt_str.h"

enum : int32_t {
  RT_KEY_ESCAPE = 1,
  RT_KEY_BACKSPACE = 14,
  RT_KEY_TAB = 15,
  RT_KEY_ENTER = 28,
  RT_KEY_CTRL = 29,
  RT_KEY_LSHIFT = 42,
  RT_KEY_C = 46,
  RT_KEY_V = 47,
  RT_KEY_RSHIFT = 54,
  RT_KEY_ALT = 56,
  RT_KEY_F4 = 62,
  RT_KEY_HOME = 199,
  RT_KEY_UP = 200,
  RT_KEY_LEFT = 203,
  RT_KEY_RIGHT = 205,
  RT_KEY_END = 207,
  RT_KEY_DOWN = 208,
  RT_KEY_DELETE = 211,
  RT_KEY_CODES = 256,
};

// Pointer clamped to the screen; b1, b2: left and right button, 1 down
// (or tapped too quickly for any query to see it, shown for one frame).
void rt_mouse_state(int32_t& x, int32_t& y, int32_t& b1, int32_t& b2);
// Axis 3: 1 while the left button is down as rt_mouse_state answers it,
// else 0; other axes 0.
int32_t rt_mouse_axis(int32_t axis);
// 1 when the key with that scan code was held at the latest presentation
// or pressed since the presentation before it.
int32_t rt_key_down(int32_t scancode);
// One typed character (Latin-1) per key press, "" when none; reading it
// consumes it. Enter gives a line feed, Backspace 8, Tab 9; Ctrl with a
// letter and keys without a character give nothing.
RtStr rt_key_char();
void rt_set_mouse(int32_t x, int32_t y);
void rt_show_system_pointer(int32_t on);
