// Mivu's engine internals, shared by the toolkit's own sources: the layers
// above (widget kinds, standard dialogs) build on them and register with
// them; nothing here names a widget kind's or a dialog's routines.
#pragma once
#ifndef HEXQUILL_TOOLKIT_INTERNALS
#error "toolkit-internal header: an application reaches the toolkit through mivu.h"
#endif

#include <cstdint>
#include <string_view>

#include "mivu_core.h"

// ---- platform -------------------------------------------------------------------

// True on the handheld platforms ("GP2X", "WINCE", "IPHONE").
inline bool mivu_is_handheld() {
  const RtStr name = rt_platform_info("");
  return name == "GP2X" || name == "WINCE" || name == "IPHONE";
}
// True when the user-interface language is German.
inline bool mivu_language_is_de() { return rt_platform_info("LOCALE") == RtStr("de"); }

// ---- records and dialog stack -----------------------------------------------

// The current dialog; with an empty stack the array check ends the program
// (code 9).
inline MIVU_DLG& mivu_current_dialog() { return mivu_stack[-1]; }

// Input routines may change the stack under the show engine: pop the current
// dialog, push another over it, or empty it with Mivu_init. A watch taken
// before such a routine tells afterwards whether the dialog current then is
// still current with the same records; a dialog pushed and popped above it
// meanwhile (a modal dialog run by the routine) does not count. Watches nest
// and cost no allocation.
class MivuStackWatch {
 public:
  MivuStackWatch();
  ~MivuStackWatch();
  MivuStackWatch(const MivuStackWatch&) = delete;
  MivuStackWatch& operator=(const MivuStackWatch&) = delete;
  bool changed() const;

 private:
  int32_t index_;      // the watched dialog's place on the stack
  int32_t outer_low_;  // the enclosing watch's record, merged back at the end
};

// Position of widget name_Str in mivu_vals.widgets[]; when missing, -1 with
// create 0, else the position of a default widget created for it.
int32_t mivu_index_widget(MIVU_DLG& mivu_vals, const RtStr& name_Str, int32_t create);
// Deep copy: the target shares nothing with the source afterwards.
void mivu_copy_dlg(MIVU_DLG& target, const MIVU_DLG& source);

// ---- properties --------------------------------------------------------------

// A widget property in its text form; an unknown name reports and gives "0".
RtStr mivu_get_wdg_Str(MIVU_WDG& wdg, const RtStr& name_Str);

// ---- drawing primitives ----------------------------------------------------

// -1 not asked yet, 1 shaded polygons, 0 two-rectangle fallback.
extern int32_t gMivuPolyShading;

// 1-pixel outline without its four corner pixels.
void mivu_draw_border(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t col);
// Filled face shading from col1 at its first edge into col2 at 35 %.
void mivu_draw_box(int32_t col1, int32_t col2, int32_t x, int32_t y, int32_t dx, int32_t dy);
// True when mivu_draw_box with these values, drawn opaque, writes every
// pixel of its box; false while the shading is not decided yet.
bool mivu_box_fills(int32_t col1, int32_t col2, int32_t x, int32_t y, int32_t dx, int32_t dy);

// ---- user widget kinds -----------------------------------------------------
// The dispatchers call mivu_draw_user / mivu_handle_user for every TYPE that
// is not one of the toolkit's own; they forward to the routines installed by
// the application (mivu_set_draw_user / mivu_set_handle_user in mivu_core.h), or
// to the defaults below.

void mivu_draw_user(const RtStr& id_Str, int32_t width, int32_t height, int32_t ytop);
void mivu_handle_user(const RtStr& id_Str, int32_t mx, int32_t my, int32_t b1, int32_t b2);
// True while the application's routines are installed in place of either
// default.
bool mivu_user_hooks_installed();
// Placeholder look: a black-to-white box and the id.
void mivu_draw_user_default(const RtStr& id_Str, int32_t width, int32_t height, int32_t ytop);
// Shows a notice that the application must supply the routine, waits for a
// click and ends the program.
[[noreturn]] void mivu_handle_user_default(const RtStr& id_Str, int32_t mx, int32_t my, int32_t b1,
                                           int32_t b2);

// ---- text layout -----------------------------------------------------------

// Lays out TEXT + " " as wrapped lines from (x, y), wrap width wx. Draw mode
// (do_draw) draws glyphs, selection band and caret; measure mode returns the
// block's height; find mode (find_pos) returns the index of the character at
// point (x, y) relative to the first cell, LEN(TEXT) + 1 when none.
int32_t mivu_layout_text(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t x, int32_t y, int32_t wx,
                         int32_t do_draw, int32_t find_pos);

// ---- widget kinds ------------------------------------------------------------
// One table from a TYPE word to its kind's routines. Each kind registers its
// entry from its own source, before main; the engine knows only the label,
// the spacer and the two ends of a framed group.

// Draws the widget inside the viewport of its visible part; its top is at
// ytop (0 or negative).
using MivuDrawFn = void (*)(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop);
// Input with the pointer relative to the widget and the engine's button
// edges, masked while the pointer is outside it.
using MivuHandleFn = void (*)(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my,
                              int32_t b1, int32_t b2);
struct MivuKind {
  std::string_view word;  // the TYPE, compared byte for byte
  MivuDrawFn draw = nullptr;
  MivuHandleFn handle = nullptr;
};
// Adds a kind to the table; true, so that a source can register by
// initialising a constant.
bool mivu_register_kind(const MivuKind& kind);
// True for a TYPE that no kind has: the user hooks draw and handle it.
bool mivu_is_user_kind(const RtStr& type_Str);
// Kinds registered so far.
int32_t mivu_kind_count();

// Draws one widget by its TYPE inside the viewport of its visible part; its
// top is at ytop (0 or negative).
void mivu_draw_widget(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop);
// Sets HOVER, masks the edges of a pointer outside the widget and runs the
// input routine of its TYPE; the pointer is relative to the widget.
void mivu_handle_widget(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                        int32_t b2);

// ---- flow layout -------------------------------------------------------------

// Lays out, handles (is_current), draws and tips the entry order[order_index]
// of a group whose rows start at x and are width wide; updates the group's
// cursor (xpos, ypos, dy_line). A FRAME lays out its members and leaves
// order_index at the end of its group. 0 for an UNFRAME, -1 when an input
// routine changed the dialog stack under the pass (the dialog's records may
// be gone: the caller stops the pass), else 1.
int32_t mivu_show_widget(MIVU_DLG& mivu_vals, int32_t& order_index, int32_t& xpos, int32_t& ypos,
                         int32_t& dy_line, int32_t width, int32_t is_current, int32_t spacing,
                         int32_t xclip, int32_t yclip, int32_t ybclip, int32_t mx, int32_t my,
                         int32_t b1, int32_t b2, int32_t x, int32_t show_tips);

// ---- show engine ---------------------------------------------------------------

// One frame of one dialog; is_current gives it the input. The larger of its
// laid-out content height and its HEIGHT; 0 for a pass cut short because an
// input routine popped, rebuilt or covered the dialog.
int32_t mivu_show_dialog(MIVU_DLG& mivu_vals, int32_t is_current);
// The clock (rt_time_ms) as the toolkit reads it: every reading during a
// frame goes through here, so that the show engine knows when in the frame
// each time-based phase was read.
double mivu_clock();
// Whether the caret is drawn half transparent now (the second half of each
// 1024 ms); the show engine notes it as a phase the frame depends on.
bool mivu_caret_blink();

// ---- popup requests ------------------------------------------------------------
// A widget's input routine never runs a modal dialog inside the pass: it
// posts a request in its dialog's record (kick, with its id in kickid_Str),
// and the show engine runs it after the dialog's frame is drawn, in the same
// Mvshow call. One request fits per dialog; a later post replaces it.

enum class MivuPopup : int32_t {
  kNone = 0,
  kColourPicker = 1,  // a colour button's picker
  kTextInput = 2,     // an editable text field's input dialog
  kDropDown = 3,      // a combo box's drop-down list
};
inline constexpr int32_t kMivuPopupCount = 4;

void mivu_post_popup(MIVU_DLG& mivu_vals, MivuPopup request, const RtStr& id_Str);

// Runs the popup for widget id_Str of the current dialog (the one that posted
// the request, again on top after the popup's own dialog is gone) and writes
// its answer into that widget.
using MivuPopupHandler = void (*)(const RtStr& id_Str);
// The owner of a popup registers its handler from its own source; true, so
// that the source can register by initialising a constant.
bool mivu_register_popup(MivuPopup request, MivuPopupHandler handler);

// ---- scroll bar --------------------------------------------------------------

// Width of a scroll bar: a font cell, at least 20 pixels.
int32_t mivu_scrollbar_width();
// True while the owner's bar is being dragged (FOCUS is "SB" + its id).
bool mivu_scrollbar_dragged(const MIVU_DLG& mivu_vals, const MIVU_WDG& wdg);

// Input of the vertical bar along the owner's right edge (pointer relative to
// the owner, column height pixels tall); reads the raw left button. 1 when
// the owner has a bar (smax > 0).
int32_t mivu_handle_scrollbar(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my,
                              int32_t b1, int32_t b2, int32_t height);
// Draws the bar at the right edge of a width-wide area from ytop; page_height
// is the visible part of the content in the owner's unit.
void mivu_draw_scrollbar(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t width, int32_t height,
                         int32_t page_height, int32_t ytop);

// ---- reset -------------------------------------------------------------------
// mivu_reset (mivu_test_hooks.h) runs the part of every source that keeps
// state of its own, each registered from that source before main.

using MivuResetPart = void (*)();
// True, so that a source can register by initialising a constant.
bool mivu_register_reset(MivuResetPart part);

// ---- scratch buffers -------------------------------------------------------------
// Work done on every frame (splitting TEXT into items or captions, cutting a
// name out of a path, a tooltip's lines) writes into scratch buffers that keep
// their capacity from call to call, so that an idle frame allocates nothing
// once they have grown. Each source keeps its buffers in one object,
// g_scratch, in its unnamed namespace, and refills a buffer in place
// (rt_str_split, RtStr::bytes().assign) before it reads it: what a buffer
// holds is never carried from one call of the source to the next. Scratch is
// no state, so mivu_reset leaves it alone.
