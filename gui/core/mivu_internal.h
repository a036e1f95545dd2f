// Mivu's internal routines, shared between the toolkit's own sources.
#pragma once

#include <cstdint>
#include <string_view>

#include "mivu.h"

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

// 1-pixel outline without its four corner pixels.
void mivu_draw_border(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t col);
// Filled face shading from col1 at its first edge into col2 at 35 %.
void mivu_draw_box(int32_t col1, int32_t col2, int32_t x, int32_t y, int32_t dx, int32_t dy);

// ---- user widget kinds -----------------------------------------------------
// The dispatchers call mivu_draw_user / mivu_handle_user for every TYPE that
// is not one of the toolkit's own; they forward to the routines installed by
// the application (mivu_set_draw_user / mivu_set_handle_user in mivu.h), or
// to the defaults below.

void mivu_draw_user(const RtStr& id_Str, int32_t width, int32_t height, int32_t ytop);
void mivu_handle_user(const RtStr& id_Str, int32_t mx, int32_t my, int32_t b1, int32_t b2);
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

// ==== widget dispatch, flow layout, show engine, scroll bar ==================

// ---- widget creation -------------------------------------------------------

// The id a creator works on: the given one, or for "" the id Mivu_widget
// generates for a label. Every creator writes properties by this id, since
// "" would address the dialog itself.
RtStr mivu_widget_id(const RtStr& id_Str);

// ---- caption codes -----------------------------------------------------------

// What a button caption or combo item shows: a text, or by its caption code
// "SPR_B" a sprite slot or "SPR_C" a colour swatch.
enum class MivuCaption { kText, kSprite, kColour };
inline MivuCaption mivu_caption_kind(const RtStr& text_Str) {
  const std::string_view v = text_Str.view();
  if (v.starts_with("SPR_B")) return MivuCaption::kSprite;
  if (v.starts_with("SPR_C")) return MivuCaption::kColour;
  return MivuCaption::kText;
}
// The number after the five bytes of a caption code, read like any decimal
// text (no digits: 0).
int32_t mivu_caption_number(const RtStr& text_Str);
// The content box (x, y) w x h of a button face, moved one pixel in on every
// side while the widget is pressed (select != 0).
void mivu_caption_inset(int32_t select, int32_t& x, int32_t& y, int32_t& w, int32_t& h);
// Draws a caption code into the content box: the sprite stretched one pixel
// inside it, or the swatch filling it. False, drawing nothing, for a text.
bool mivu_draw_caption_code(const RtStr& text_Str, int32_t x, int32_t y, int32_t w, int32_t h);

// ---- dispatch ----------------------------------------------------------------

// Draws one widget by its TYPE inside the viewport of its visible part; its
// top is at ytop (0 or negative).
void mivu_draw_widget(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop);
// Sets HOVER, masks the edges of a pointer outside the widget and runs the
// input routine of its TYPE; the pointer is relative to the widget.
void mivu_handle_widget(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                        int32_t b2);

// The kinds' own routines, one source per kind (gui/widgets/mivu_<kind>.cpp).
void mivu_draw_button(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop);
void mivu_handle_button(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                        int32_t b2);
void mivu_draw_slider(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop);
void mivu_handle_slider(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                        int32_t b2);
void mivu_draw_radio(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop);
void mivu_handle_radio(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                       int32_t b2);
void mivu_draw_checkbox(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop);
void mivu_handle_checkbox(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                          int32_t b2);
void mivu_draw_file(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop);
void mivu_handle_file(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                      int32_t b2);
void mivu_draw_list(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop);
void mivu_handle_list(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                      int32_t b2);
void mivu_draw_text(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop);
void mivu_handle_text(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                      int32_t b2);
// The text fields' shared key-repeat state back at its start values, for a
// runtime started afresh (its clock starts again at 0).
void mivu_text_reset_state();
void mivu_draw_tab(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop);
void mivu_handle_tab(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                     int32_t b2);
void mivu_draw_combo(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop);
void mivu_handle_combo(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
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
// The engine's shared pointer state (button edges, drag base, rest timer)
// back at its start values, for a runtime started afresh.
void mivu_show_reset_state();

// The popup targets the engine runs for a request; a test installs doubles,
// nullptr entries put the toolkit's own back.
struct MivuPopupTargets {
  int32_t (*colorpicker)(int32_t colour) = nullptr;
  RtStr (*input)(const RtStr& text_Str, int32_t bSpecialChars) = nullptr;
  int32_t (*combo)(int32_t x, int32_t y, int32_t w, int32_t h, const RtStr& texts_Str) = nullptr;
};
void mivu_set_popup_targets(const MivuPopupTargets& targets);

// Drop-down list of a combo box: the chosen item index, -1 when closed
// without a choice.
int32_t mivu_popup_combo(int32_t x, int32_t y, int32_t w, int32_t h, const RtStr& texts_Str);

// ---- scroll bar --------------------------------------------------------------

// Width of a scroll bar: a font cell, at least 20 pixels.
int32_t mivu_scrollbar_width();
// True while the owner's bar is being dragged (FOCUS is "SB" + its id).
bool mivu_scrollbar_dragged(const MIVU_DLG& mivu_vals, const MIVU_WDG& wdg);

// Input of the vertical bar along the owner's right edge (pointer relative to
// the owner, column height pixels tall); reads the raw left button. 1 when
// the owner has a bar (smax > 0).
int32_t mivu_handle_scrollbar(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                              int32_t b2, int32_t height);
// Draws the bar at the right edge of a width-wide area from ytop; page_height
// is the visible part of the content in the owner's unit.
void mivu_draw_scrollbar(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t width, int32_t height,
                         int32_t page_height, int32_t ytop);

// ---- file dialog -------------------------------------------------------------

// A directory text split by its first two characters into the prefix (a
// drive "X:", the first "/" of a "//" network path, "~", or "" for a rooted
// path) and the non-empty components after it.
void mivu_split_dir(const RtStr& dir_Str, RtStr& pre_Str, RtArray<RtStr>& bread_Str);
// The path a directory click changes to: with up the parent of the directory
// split into pre_Str and bread_Str, else that directory + "/" + name_Str; a
// bare drive gets its "/".
RtStr mivu_compose_dir(const RtStr& pre_Str, const RtArray<RtStr>& bread_Str, int32_t up,
                       const RtStr& name_Str);
// outfile_Str with "." and the pattern's extension appended, unless the
// extension is "*" or the name already ends in it (letters without case).
RtStr mivu_default_ext(const RtStr& outfile_Str, const RtStr& filterstr_Str);
// The item texts of a directory listing (files_Str and n as rt_dir_list left
// them): "." and every name holding "|" removed, ".." offered by an empty
// listing. The number of directory entries left at the front of files_Str.
int32_t mivu_filedialog_items(RtArray<RtStr>& files_Str, int32_t n, RtStr& dirs_Str,
                              RtStr& fileitems_Str);
