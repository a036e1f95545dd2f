// The tab bar: a row of captioned tabs across the dialog. TEXT holds one entry
// per tab joined by "|", each the caption followed by the ids of the widgets
// the tab owns, joined by ","; Mivu_selecttab does the showing and hiding.
#include "mivu_tab.h"

#include <algorithm>
#include <cstdint>

#include "mivu_internal.h"
#include "mivu_widget.h"
#include "mivu_widgets_internal.h"

namespace {

struct Scratch {
  RtArray<RtStr> entries;   // TEXT split at "|"
  RtArray<RtStr> parts;     // one entry split at ","
  RtArray<RtStr> captions;  // the caption of every tab
} g_scratch;

// Fills g_scratch.captions with the caption of every tab; the number of tabs.
// An entry made of commas only has no caption piece: it counts as a tab with
// an empty caption, so that tab numbers stay those of the entries.
int32_t split_captions(const RtStr& text) {
  Scratch& s = g_scratch;
  const int32_t n = rt_str_split(text, s.entries, "|");
  for (int32_t i = 0; i < n; ++i) {
    if (i == s.captions.size()) s.captions.append(RtStr());
    if (rt_str_split(s.entries[i], s.parts, ",") > 0) {
      s.captions[i].bytes().assign(s.parts[0].view());
    } else {
      s.captions[i].bytes().clear();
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

namespace {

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
    const RtStr& t = g_scratch.captions[i];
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

void mivu_handle_tab(MIVU_DLG& /*mivu_vals*/, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                     int32_t /*b2*/) {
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
    const int32_t w = tab_width(g_scratch.captions[i], fx);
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

[[maybe_unused]] const bool kRegistered =
    mivu_register_kind({"TAB", mivu_draw_tab, mivu_handle_tab});

}  // namespace

// ---- switching -------------------------------------------------------------------

void Mivu_selecttab(const RtStr& id_Str, int32_t isel) {
  const int32_t oldselect = rt_int(Mivu_get(id_Str, "SELECT"));
  Mivu_set(id_Str, "SELECT", rt_str_from_int(isel));
  RtArray<RtStr> entries;
  RtArray<RtStr> parts;
  const int32_t n = rt_str_split(Mivu_get_Str(id_Str, "TEXT"), entries, "|");
  MIVU_DLG& d = mivu_current_dialog();
  // Everything any tab owns is hidden first, then tab isel's widgets shown,
  // so a widget owned by several tabs shows when any of them is selected.
  for (int32_t pass = 0; pass < 2; ++pass) {
    for (int32_t i = 0; i < n; ++i) {
      const int32_t nparts = rt_str_split(entries[i], parts, ",");
      for (int32_t k = 1; k < nparts; ++k) {  // part 0 is the caption
        const RtStr& wid = parts[k];
        // An id without a widget is left alone on every selection: hiding it
        // would create a record without a kind, which the first input pass
        // hands to the user hooks. It is reported on the bar's first
        // selection only.
        if (mivu_index_widget(d, wid, 0) < 0) {
          if (oldselect == -1 && rt_debug_attached())
            rt_debug_print(RtStr("Invalid widget in Tab: ") + wid + " - could crash!\n");
          continue;
        }
        if (pass == 0) {
          Mivu_hide(wid, 1);
        } else if (i == isel) {
          Mivu_hide(wid, 0);
        }
      }
    }
  }
}
