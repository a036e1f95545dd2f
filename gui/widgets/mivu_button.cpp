// Buttons and sprite-button rows, and the caption codes "SPR_B" (a sprite
// slot) and "SPR_C" (a colour swatch) that buttons and combo items show.
#include "mivu_button.h"

#include <algorithm>
#include <cstdint>

#include "mivu_internal.h"
#include "mivu_widget.h"
#include "mivu_widgets_internal.h"

namespace {

struct Scratch {
  RtStr number;  // the digits of a caption code
} g_scratch;

}  // namespace

// ---- caption codes -------------------------------------------------------------

int32_t mivu_caption_number(const RtStr& text_Str) {
  RtStr& digits = g_scratch.number;
  digits.bytes().assign(text_Str.view().substr(std::min<std::size_t>(5, text_Str.view().size())));
  return rt_str_to_int(digits);
}

void mivu_caption_inset(int32_t select, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
  if (select == 0) return;
  x += 1;
  y += 1;
  w -= 2;
  h -= 2;
}

bool mivu_draw_caption_code(const RtStr& text_Str, int32_t x, int32_t y, int32_t w, int32_t h) {
  switch (mivu_caption_kind(text_Str)) {
    case MivuCaption::kSprite:
      rt_draw_sprite_sized(mivu_caption_number(text_Str), x + 1, y + 1, w - 2, h - 2);
      return true;
    case MivuCaption::kColour:
      rt_draw_rect(x, y, w, h, mivu_caption_number(text_Str));
      return true;
    case MivuCaption::kText:
      break;
  }
  return false;
}

// ---- creation --------------------------------------------------------------------

void Mivu_button(const RtStr& id_Str, const RtStr& caption_Str, int32_t width, int32_t height) {
  const RtStr id = mivu_widget_id(id_Str);
  Mivu_widget(id, caption_Str, width, height);

  // Decided on the parameters, not on the sizes the label rule produced.
  if (width == 0 || height == 0) {
    int32_t tx = 0;
    int32_t ty = 0;
    rt_font_char_size(tx, ty);
    switch (mivu_caption_kind(caption_Str)) {
      case MivuCaption::kSprite: {
        int32_t sx = 0;
        int32_t sy = 0;
        rt_sprite_size(mivu_caption_number(caption_Str), sx, sy);
        if (width == 0) Mivu_set(id, "WIDTH", rt_str_from_int(sx + 4));
        if (height == 0) Mivu_set(id, "HEIGHT", rt_str_from_int(sy + 4));
        break;
      }
      case MivuCaption::kColour:
        if (width == 0) Mivu_set(id, "WIDTH", "32");
        if (height == 0) Mivu_set(id, "HEIGHT", "32");
        break;
      case MivuCaption::kText:
        // Slimmer than a label (ty + 6); the width stays the label's.
        if (height == 0)
          Mivu_set(id, "HEIGHT", rt_str_from_int(std::max(gMivuMinControlDimension, ty + 4)));
        break;
    }
  }
  Mivu_set(id, "TYPE", "BUTTON");
}

void Mivu_spritebuttons(const RtArray<RtStr>& id_buttons_Str, const RtArray<double>& id_sprites) {
  const int32_t n = std::min(id_buttons_Str.size(), id_sprites.size());
  // One size for the whole row: the largest width and height, taken apart.
  int32_t sx = 0;
  int32_t sy = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t w = 0;
    int32_t h = 0;
    rt_sprite_size(rt_int(id_sprites[i]), w, h);
    sx = std::max(sx, w);
    sy = std::max(sy, h);
  }
  for (int32_t i = 0; i < n; ++i)
    Mivu_button(id_buttons_Str[i], RtStr("SPR_B") + id_sprites[i], sx, sy);
  Mivu_spacer(10000, 0);
}

// ---- drawing and input -------------------------------------------------------------

namespace {

void mivu_draw_button(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop) {
  const bool hot = wdg.hover > 0 && wdg.readonly == 0;
  const int32_t c1 = hot ? mivu_vals.col_hover_bright : mivu_vals.col_bright;
  const int32_t c2 = hot ? mivu_vals.col_hover_norm : mivu_vals.col_norm;
  mivu_draw_box(c1, c2, 1, ytop + 1, wdg.width - 2, wdg.height - 2);

  // Pressed shows in the inset of sprite and swatch, and in the outline.
  int32_t x = 1;
  int32_t y = ytop + 1;
  int32_t w = wdg.width - 2;
  int32_t h = wdg.height - 2;
  mivu_caption_inset(wdg.select, x, y, w, h);

  // The content of a button not under the pointer is faded; face and outline
  // never are.
  if (wdg.hover == 0) rt_set_alpha_mode(-0.8);
  if (!mivu_draw_caption_code(wdg.text_Str, x, y, w, h)) {
    int32_t tx = 0;
    int32_t ty = 0;
    rt_font_char_size(tx, ty);
    Mivu_print(wdg.text_Str, (wdg.width - Mivu_textwidth(wdg.text_Str)) / 2,
               ytop + (wdg.height - ty) / 2, 0);
  }
  rt_set_alpha_mode(0);

  mivu_draw_border(0, ytop, wdg.width, wdg.height, wdg.select != 0 ? mivu_vals.col_hover_norm : c2);
}

void mivu_handle_button(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t /*mx*/, int32_t /*my*/,
                        int32_t b1, int32_t /*b2*/) {
  const bool colour = mivu_caption_kind(wdg.text_Str) == MivuCaption::kColour;
  // A read-only colour button still reports its click, without the picker.
  if (wdg.readonly != 0 && !colour) return;
  wdg.clicked = b1 == 1 ? 1 : 0;
  if (b1 == 1 && colour && wdg.readonly == 0)
    mivu_post_popup(mivu_vals, MivuPopup::kColourPicker, wdg.id_Str);
}

[[maybe_unused]] const bool kRegistered =
    mivu_register_kind({"BUTTON", mivu_draw_button, mivu_handle_button});

}  // namespace
