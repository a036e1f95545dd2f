// Tab switching and list-item helpers. They reach the widget only through its
// properties, so an id without a widget is reported by the readers and
// created by the writers like any property access.
#include <cstdint>

#include "mivu.h"
#include "mivu_internal.h"

namespace {

int32_t select_of(const RtStr& id_Str) { return rt_int(Mivu_get(id_Str, "SELECT")); }

void set_int(const RtStr& id_Str, const RtStr& name_Str, int64_t v) {
  Mivu_set(id_Str, name_Str, rt_str_from_int(rt_clamp_int(v)));
}

}  // namespace

// ---- tabs --------------------------------------------------------------------

void Mivu_selecttab(const RtStr& id_Str, int32_t isel) {
  const int32_t oldselect = select_of(id_Str);
  set_int(id_Str, "SELECT", isel);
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

// ---- item lists --------------------------------------------------------------

RtStr Mivu_getitemtext_Str(const RtStr& id_Str, int32_t index) {
  const RtStr text = Mivu_get_Str(id_Str, "TEXT");
  if (index < 0) index = select_of(id_Str);
  if (index >= 0 && !text.empty()) {
    RtArray<RtStr> items;
    if (index < rt_str_split(text, items, "|")) return items[index];
  }
  return RtStr();
}

void Mivu_insertitem(const RtStr& id_Str, const RtStr& text_Str, int32_t before_index) {
  // An empty item would vanish from TEXT.
  const RtStr item = text_Str.empty() ? RtStr("<null>") : text_Str;
  RtArray<RtStr> items;
  const int32_t n = rt_str_split(Mivu_get_Str(id_Str, "TEXT"), items, "|");
  if (before_index >= n) before_index = -1;
  if (before_index < 0) {
    items.append(item);
  } else {
    items.insert(before_index, item);
  }
  Mivu_set(id_Str, "TEXT", rt_str_join(items, "|", 0, items.size()));
  set_int(id_Str, "COUNT", int64_t{n} + 1);
  // The chosen item stays chosen; an append leaves SELECT alone.
  if (before_index >= 0) {
    const int32_t sel = select_of(id_Str);
    if (sel >= before_index) set_int(id_Str, "SELECT", int64_t{sel} + 1);
  }
  Mivu_sizedialog(0, 0, 0, 0);
}

void Mivu_deleteitem(const RtStr& id_Str, int32_t index) {
  RtArray<RtStr> items;
  rt_str_split(Mivu_get_Str(id_Str, "TEXT"), items, "|");
  if (index < 0) {
    items.clear();
  } else if (items.size() > 0) {
    // Past the end: the last item goes.
    items.remove(index < items.size() ? index : items.size() - 1);
  }
  Mivu_set(id_Str, "TEXT", rt_str_join(items, "|", 0, items.size()));
  set_int(id_Str, "COUNT", items.size());
  // Compared with the index passed in: deleting the chosen item moves SELECT
  // to the one before it; an index past the end never moves it.
  if (index < 0) {
    Mivu_set(id_Str, "SELECT", "-1");
  } else {
    const int32_t sel = select_of(id_Str);
    if (sel >= index) set_int(id_Str, "SELECT", int64_t{sel} - 1);
  }
  Mivu_sizedialog(0, 0, 0, 0);
}
