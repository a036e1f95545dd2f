// Input: pointer, buttons, keys by PC set-1 scan code, keystrokes.
// Pointer and buttons answer the state at the moment of the call; keys and
// keystrokes the state seen at the latest frame presentation, so a key's
// held state and its stroke first appear in the same frame. Nothing pressed
// is lost: a button or key pressed and released again between two
// presentations counts as held for the whole frame after the second, then
// as up, and every key press and typed character comes as a keystroke, in
// the order typed, however quickly they follow each other.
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
// 1 when any key is down as rt_key_down answers it, or a keystroke of the
// frame has not been taken yet (waiting for this frame or the next).
int32_t rt_key_any();

// One keystroke: a key going down (its auto-repeat aside), or a character
// typed, which comes as a stroke of its own after its key's. Of the keys,
// only Enter (a line feed), Backspace (8) and Tab (9) type by themselves.
struct RtKeyStroke {
  int32_t code = 0;    // set-1 scan code of the key pressed; 0: a typed character
  int32_t ch = -1;     // the character it types (Latin-1), -1 for none
  bool shift = false;  // Shift held at the key press
  bool ctrl = false;   // Ctrl held at the key press
};
// Takes the frame's next keystroke; false when it has none left. Each
// presentation hands the frame every stroke made since the one before, in
// order. Strokes that nobody took in a whole frame are stale and dropped;
// those left in a frame in which some were taken wait for the next.
bool rt_key_stroke(RtKeyStroke& stroke);
// The stroke last taken and every one after it wait for the next frame,
// which gets them first; this frame hands out no more.
void rt_key_stroke_defer();
// The next typed character (Latin-1) of the frame's strokes, "" when none;
// key strokes before it are taken with it. Enter gives a line feed,
// Backspace 8, Tab 9; Ctrl with a letter and keys without a character give
// nothing, and a held key's character comes once.
RtStr rt_key_char();
void rt_set_mouse(int32_t x, int32_t y);
void rt_show_system_pointer(int32_t on);
