// The file field: a face with a small disk icon and the file's name; a click
// runs the system file requester, which blocks inside the input pass.
#include "mivu_file.h"

#include <cstdint>
#include <string_view>

#include "mivu_internal.h"
#include "mivu_widget.h"
#include "mivu_widgets_internal.h"

namespace {

struct Scratch {
  RtStr name;  // the last part of a path that holds folders
} g_scratch;

}  // namespace

void Mivu_file(const RtStr& id_Str, const RtStr& caption_Str, const RtStr& filter_Str,
               int32_t width, int32_t height) {
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  if (width == 0) width = rt_int(12.0 * tx);
  const RtStr id = mivu_widget_id(id_Str);
  Mivu_widget(id, caption_Str, width, height);
  Mivu_set(id, "TYPE", "FILE");
  Mivu_set(id, "FILTER", filter_Str);
}

namespace {

void mivu_draw_file(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop) {
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  const double d = rt_int(ty * 1.2);  // side of the disk icon
  const double top = ytop;

  const bool hot = wdg.hover > 0 && wdg.readonly == 0;
  const int32_t c1 = hot ? mivu_vals.col_hover_bright : mivu_vals.col_bright;
  const int32_t c2 = hot ? mivu_vals.col_hover_norm : mivu_vals.col_norm;
  mivu_draw_box(c1, c2, 0, ytop, wdg.width, wdg.height);

  // The disk: a blue square with a grey label in its lower part. The two thin
  // bars get a negative height for small fonts and then reach above their y.
  const int32_t di = rt_int(d);
  mivu_draw_box(0xFF5050, 0xFF0000, 1, rt_int(top + 1), di, di);
  constexpr int32_t grey = 0xC0C0C0;
  rt_draw_rect(rt_int(0.45 * d), rt_int(top + 0.6 * d), rt_int(0.35 * d), rt_int(0.4 * d - 2),
               grey);
  rt_draw_rect(rt_int(0.25 * d), rt_int(top + 0.6 * d), rt_int(0.3 * d), rt_int(0.4 * d - 2), grey);
  rt_draw_rect(rt_int(0.25 * d), rt_int(top + 0.6 * d), rt_int(0.5 * d), rt_int(0.05 * d - 2),
               grey);
  rt_draw_rect(rt_int(0.25 * d), rt_int(top + 0.95 * d), rt_int(0.5 * d), rt_int(0.05 * d - 2),
               grey);

  // Only "/" separates folders; the viewport clips a long name.
  const std::string_view text = wdg.text_Str.view();
  const std::size_t slash = text.rfind('/');
  const RtStr* name = &wdg.text_Str;
  if (slash != std::string_view::npos) {
    g_scratch.name.bytes().assign(text.substr(slash + 1));
    name = &g_scratch.name;
  }
  Mivu_print(*name, rt_int(d + 3), rt_int(top + 3), 0);

  mivu_draw_border(0, ytop, wdg.width, wdg.height, c2);
}

void mivu_handle_file(MIVU_DLG& /*mivu_vals*/, MIVU_WDG& wdg, int32_t /*mx*/, int32_t /*my*/,
                      int32_t b1, int32_t /*b2*/) {
  if (wdg.readonly != 0) return;
  if (wdg.filter_Str.empty()) wdg.filter_Str = "*.*";
  // Only the current dialog is handled, so this is the field's own record.
  wdg.clicked = 0;
  // The dispatcher passes a release only while the pointer is over the field.
  if (b1 == 1) {
    // Blocks until the requester closes; the rest of this show runs after.
    // A cancel clears the path: an empty TEXT is how the application sees it.
    RtStr path = rt_file_requester(1, wdg.filter_Str);
    wdg.text_Str = path == "NO_FILE" ? RtStr() : std::move(path);
    wdg.clicked = 1;
  }
}

[[maybe_unused]] const bool kRegistered =
    mivu_register_kind({"FILE", mivu_draw_file, mivu_handle_file});

}  // namespace
