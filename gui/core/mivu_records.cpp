// Dialog stack, widget registry and the toolkit's global flags.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "mivu_core.h"
#include "mivu_internal.h"

RtStableArray<MIVU_DLG> mivu_stack;
double MIVU_AUTO_INPUT_DLG = 0;
double MIVU_IN_INPUT_DLG = 0;
int32_t gMivuMinControlDimension = 0;
int32_t gMivuCaretColour = 0;

// ---- stack watch -------------------------------------------------------------

namespace {

// The lowest stack place whose dialog was removed, emptied or overwritten
// since the innermost watch began; INT32_MAX for none.
int32_t g_lowest_changed = INT32_MAX;

void records_gone_at(int32_t index) { g_lowest_changed = std::min(g_lowest_changed, index); }

void reset_records() {
  mivu_stack.clear();
  MIVU_AUTO_INPUT_DLG = 0;
  MIVU_IN_INPUT_DLG = 0;
  gMivuMinControlDimension = 0;
  gMivuCaretColour = 0;
  g_lowest_changed = INT32_MAX;
}

[[maybe_unused]] const bool kResetRegistered = mivu_register_reset(reset_records);

}  // namespace

MivuStackWatch::MivuStackWatch() : index_(mivu_stack.size() - 1), outer_low_(g_lowest_changed) {
  g_lowest_changed = INT32_MAX;
}

MivuStackWatch::~MivuStackWatch() { records_gone_at(outer_low_); }

bool MivuStackWatch::changed() const {
  return g_lowest_changed <= index_ || mivu_stack.size() != index_ + 1;
}

// ---- registry ----------------------------------------------------------------

namespace {

// Binary search over the id-sorted widgets; leaves up where the id is or
// where it belongs. Answers the position when found, else -1.
int32_t find_widget(const MIVU_DLG& d, const RtStr& name_Str, int32_t& up) {
  const int32_t n = d.widgets.size();
  up = 0;
  int32_t dn = n - 1;
  while (up < dn) {
    const int32_t mid = (up + dn) / 2;
    const RtStr& id = d.widgets[mid].id_Str;
    if (id > name_Str) {
      dn = std::max(mid - 1, up);
    } else if (id < name_Str) {
      up = std::min(dn, mid + 1);
    } else {
      return mid;
    }
  }
  if (n > 0 && d.widgets[up].id_Str == name_Str) return up;
  return -1;
}

}  // namespace

int32_t mivu_index_widget(MIVU_DLG& mivu_vals, const RtStr& name_Str, int32_t create) {
  int32_t up = 0;
  const int32_t found = find_widget(mivu_vals, name_Str, up);
  if (found >= 0) return found;
  if (create == 0) return -1;

  const int32_t pos =
      (mivu_vals.widgets.size() > 0 && mivu_vals.widgets[up].id_Str < name_Str) ? up + 1 : up;
  MIVU_WDG w;
  w.id_Str = name_Str;
  mivu_vals.widgets.insert(pos, std::move(w));

  mivu_vals.order.append(MIVU_ORDER{name_Str, 0});
  for (int32_t i = 0; i < mivu_vals.order.size(); ++i) {
    MIVU_ORDER& o = mivu_vals.order[i];
    int32_t ignored = 0;
    o.index = find_widget(mivu_vals, o.id_Str, ignored);
  }
  return pos;
}

void mivu_copy_dlg(MIVU_DLG& target, const MIVU_DLG& source) {
  // The target's records are replaced: a dialog of the stack counts as
  // changed for the watches.
  for (int32_t i = 0; i < mivu_stack.size(); ++i)
    if (&mivu_stack[i] == &target) records_gone_at(i);
  // Every member copies deeply: strings by value, widget records through
  // their nodes.
  target = source;
}

// ---- dialog stack ----------------------------------------------------------

void Mivu_pushdialog(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (gMivuMinControlDimension <= 0) gMivuMinControlDimension = 16;
  mivu_stack.append(MIVU_DLG{});
  int32_t sx = 0;
  int32_t sy = 0;
  rt_screen_size(sx, sy);
  Mivu_init();

  MIVU_DLG& d = mivu_current_dialog();
  // No lower bound, as placed by the caller; 64-bit so that far-off
  // positions cannot overflow.
  d.xpos = std::min(x, sx - 1);
  d.ypos = std::min(y, sy - 1);
  d.main.width = static_cast<int32_t>(std::min<int64_t>(width, int64_t{sx} - x));
  d.main.height = static_cast<int32_t>(std::min<int64_t>(height, int64_t{sy} - y));

  const MIVU_DLG& bottom = mivu_stack[0];
  d.col_norm = bottom.col_norm;
  d.col_bright = bottom.col_bright;
  d.col_hover_norm = bottom.col_hover_norm;
  d.col_hover_bright = bottom.col_hover_bright;
}

void Mivu_popdialog() {
  if (mivu_stack.empty()) return;
  records_gone_at(mivu_stack.size() - 1);
  mivu_stack.remove(mivu_stack.size() - 1);
  if (!mivu_stack.empty()) Mivu_sizedialog(0, 0, 0, 0);
}

void Mivu_init() {
  if (mivu_font_kerning.left.size() < 256) Mivu_kerning(0, 2);
  if (mivu_stack.empty()) mivu_stack.append(MIVU_DLG{});

  MIVU_DLG& d = mivu_current_dialog();
  if (d.col_norm == 0 && d.col_bright == 0) {
    d.col_norm = 0xC0C0C0;
    d.col_bright = 0xFFFFFF;
    d.col_hover_norm = 0xFF9040;
    d.col_hover_bright = 0xFFF0A0;
  }
  records_gone_at(mivu_stack.size() - 1);
  d.widgets.clear();
  d.order.clear();
  d.autom.clear();

  if (mivu_is_handheld()) MIVU_AUTO_INPUT_DLG = 1;
}

void Mivu_automate(const RtStr& idfrom_Str, const RtStr& whatfrom_Str, const RtStr& idto_Str,
                   const RtStr& whatto_Str) {
  mivu_current_dialog().autom.append(MIVU_AUTO{idfrom_Str, idto_Str, whatfrom_Str, whatto_Str});
}
