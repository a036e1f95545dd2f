// The tab bar: a row of captioned tabs across the dialog. TEXT holds one entry
// per tab joined by "|", each the caption followed by the ids of the widgets
// the tab owns, joined by ","; Mivu_selecttab does the showing and hiding.
#include <algorithm>
#include <cstdint>

#include "mivu.h"
#include "mivu_internal.h"

namespace {

// Scratch arrays refilled in place by every call, so that drawing a bar on an
// idle frame allocates nothing.
RtArray<RtStr> g_entries;
RtArray<RtStr> g_parts;
RtArray<RtStr> g_captions;

// Fills g_captions with the caption of every tab; the number of tabs. An
// entry made of commas only has no caption piece: it counts as a tab with an
// empty caption, so that tab numbers stay those of the entries.
int32_t split_captions(const RtStr& text) {
  const int32_t n = rt_str_split(text, g_entries, "|");
  for (int32_t i = 0; i < n; ++i) {
    if (i == g_captions.size()) g_captions.append(RtStr());
    if (rt_str_split(g_entries[i], g_parts, ",") > 0) {
      g_captions[i].bytes().assign(g_parts[0].view());
    } else {
      g_captions[i].bytes().clear();
    }
  }
  return n;
}

int32_t tab_width(const RtStr& caption, int32_t fx) {
  return std::max(gMivuMinControlDimension, rt_clamp_int(int64_t{Mivu_textwidth(caption)} + fx));
}

}  // namespace

// ---- creation ----------------------------------------------------------------

void Mivu_tab(const RtStr& id_Str, const RtStr& captions_Str) {
  const RtStr id = mivu_widget_id(id_Str);
  int32_t fx = 0;
  int32_t fy = 0;
  rt_font_char_size(fx, fy);
  Mivu_widget(id, captions_Str, 10000, fy + 7);
  Mivu_set(id, "TYPE", "TAB");
  // The first input pass then selects tab 0.
  Mivu_set(id, "SELECT", "-1");
  Mivu_spacer(10000, 0);
}

// ---- drawing -----------------------------------------------------------------

void mivu_draw_tab(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop) {
  int32_t fx = 0;
  int32_t fy = 0;
  rt_font_char_size(fx, fy);
  const int32_t w_bar = wdg.width;
  const int32_t h = wdg.height;
  mivu_draw_box(mivu_vals.col_bright, mivu_vals.col_bright, 0, ytop, w_bar, h - 1);

  const int32_t isel = wdg.select;
  int32_t x = 2;
  int32_t selx = 0;
  int32_t selw = 0;
  const int32_t n = split_captions(wdg.text_Str);
  for (int32_t i = 0; i < n; ++i) {
    const RtStr& t = g_captions[i];
    const int32_t w = tab_width(t, fx);
    // The selected tab stands 3 pixels higher, in the hover colours; the
    // others are sunk and outlined.
    if (i == isel) {
      mivu_draw_box(mivu_vals.col_hover_bright, mivu_vals.col_hover_norm, x, ytop + 1, w, h);
      selx = x - 1;
      selw = rt_clamp_int(int64_t{w} + 2);
    } else {
      mivu_draw_box(mivu_vals.col_bright, mivu_vals.col_norm, x + 1, ytop + 4, w - 1, h - 4);
      mivu_draw_border(x, ytop + 3, rt_clamp_int(int64_t{w} + 1), h - 2, mivu_vals.col_norm);
    }
    Mivu_print(t, x + fx / 2, ytop + 5, i == isel ? 1 : 0);
    x = rt_clamp_int(int64_t{x} + w);
  }
  // Over the neighbours' edges.
  if (selx > 0) mivu_draw_border(selx, ytop + 1, selw, h, mivu_vals.col_hover_norm);
  rt_draw_rect(0, ytop + h - 1, w_bar - 1, 1, mivu_vals.col_norm);
}

// ---- input -------------------------------------------------------------------

void mivu_handle_tab(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                     int32_t b2) {
  (void)mivu_vals;
  (void)b2;
  int32_t fx = 0;
  int32_t fy = 0;
  rt_font_char_size(fx, fy);
  wdg.clicked = 0;
  const int32_t h = wdg.height;
  // The bar's first pass, click or no click.
  if (wdg.select == -1) Mivu_selecttab(wdg.id_Str, 0);

  if (b1 != 1 || mx <= 0 || mx >= wdg.width || my <= 0 || my > h) return;
  // The hit areas start at x 0, two pixels left of the drawn tabs.
  const int32_t oldsel = wdg.select;
  int32_t x = 0;
  const int32_t n = split_captions(wdg.text_Str);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t w = tab_width(g_captions[i], fx);
    if (rt_boxes_overlap(mx, my, 1, 1, x, 1, w, h) != 0) {
      if (i != oldsel) {
        wdg.select = i;
        wdg.clicked = 1;
        Mivu_selecttab(wdg.id_Str, i);
      }
      return;
    }
    x = rt_clamp_int(int64_t{x} + w);
  }
}
