// Widget creation: labels, user kinds, spacers and the two ends of a framed
// group, with their generated ids and automatic sizes.
#include "mivu_widget.h"

#include <algorithm>
#include <cstdint>

#include "mivu_internal.h"
#include "mivu_widgets_internal.h"

namespace {

// Generated ids count the records of the current dialog; they never repeat
// until the dialog is emptied, so they never find an existing record.
int32_t record_count() { return mivu_current_dialog().widgets.size(); }

}  // namespace

RtStr mivu_widget_id(const RtStr& id_Str) {
  return id_Str.empty() ? RtStr("iwdg%") + (record_count() + 1) : id_Str;
}

void Mivu_widget(const RtStr& id_Str, const RtStr& caption_Str, int32_t width, int32_t height) {
  const RtStr id = mivu_widget_id(id_Str);
  int32_t fx = 0;
  int32_t fy = 0;
  rt_font_char_size(fx, fy);
  // A size at the minimum counts as "not given" too.
  if (width <= gMivuMinControlDimension)
    width = std::max(gMivuMinControlDimension, Mivu_textwidth(caption_Str) + fx);
  if (height <= gMivuMinControlDimension) height = std::max(gMivuMinControlDimension, fy + 6);

  MIVU_DLG& d = mivu_current_dialog();
  MIVU_WDG& w = d.widgets[mivu_index_widget(d, id, 1)];
  // Written directly: an existing record keeps its place in the creation
  // order, SELECT, CLICKED and the rest.
  w.id_Str = id;
  w.width = width;
  w.height = height;
  w.type_Str = "WIDGET";
  w.text_Str = caption_Str;
}

void Mivu_user(const RtStr& id_Str, const RtStr& user_type_Str, int32_t width, int32_t height) {
  // An empty id would send the TYPE to the dialog itself; give the kind to
  // the record Mivu_widget generates instead.
  const RtStr id = mivu_widget_id(id_Str);
  Mivu_widget(id, "", width, height);
  Mivu_set(id, "TYPE", user_type_Str);
}

void Mivu_spacer(int32_t width, int32_t height) {
  const RtStr id = RtStr("ID_SPACER_") + record_count();
  Mivu_widget(id, "", width, height);
  // The exact size, also below the automatic minimum.
  Mivu_set(id, "WIDTH", rt_str_from_int(width));
  Mivu_set(id, "HEIGHT", rt_str_from_int(height));
  Mivu_set(id, "TYPE", "SPACER");
}

void Mivu_frame(const RtStr& id_Str, const RtStr& caption_Str, int32_t width) {
  const RtStr id = id_Str.empty() ? RtStr("frm") + (record_count() + 1) : id_Str;
  Mivu_widget(id, caption_Str, width, 100);
  // Only an exact 0 asks the layout for the width; HEIGHT is the layout's.
  if (width == 0) Mivu_set(id, "WIDTH", "0");
  Mivu_set(id, "TYPE", "FRAME");
}

void Mivu_unframe() {
  const RtStr id = RtStr("frm") + (record_count() + 1);
  Mivu_widget(id, "", 1, 1);
  Mivu_set(id, "TYPE", "UNFRAME");
  Mivu_set(id, "WIDTH", "0");
  Mivu_set(id, "HEIGHT", "0");
}
