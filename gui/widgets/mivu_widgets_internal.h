// What the widget kinds share among themselves: the id a creator works on,
// the caption codes of buttons and combo items, and the combo box's
// drop-down.
#pragma once
#ifndef HEXQUILL_TOOLKIT_INTERNALS
#error "toolkit-internal header: an application reaches the toolkit through mivu.h"
#endif

#include <cstdint>
#include <string_view>

#include "mivu_core.h"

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

// ---- drop-down ---------------------------------------------------------------

// Drop-down list of a combo box: the chosen item index, -1 when closed
// without a choice.
int32_t mivu_popup_combo(int32_t x, int32_t y, int32_t w, int32_t h, const RtStr& texts_Str);
using MivuDropDownFn = int32_t (*)(int32_t x, int32_t y, int32_t w, int32_t h,
                                   const RtStr& texts_Str);
// A combo box's drop-down request: opens dropdown over the combo box id_Str,
// at most down to the screen's bottom; a choice sets SELECT and CLICKED, a
// drop-down closed without one changes nothing. The registered handler runs
// it with mivu_popup_combo.
void mivu_dropdown_request(const RtStr& id_Str, MivuDropDownFn dropdown);
