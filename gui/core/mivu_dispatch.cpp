// The table of widget kinds and the two dispatchers from a widget's TYPE word
// to its kind's routines. The engine's own words are the label, drawn and
// handled here, and the spacer and the two ends of a framed group, neither
// drawn nor handled; every other kind registers itself from its own source.
// Any word without an entry, "" included, goes to the application's user
// hooks.
#include <cstdint>
#include <cstdlib>

#include "mivu_core.h"
#include "mivu_internal.h"

namespace {

// ---- the label -----------------------------------------------------------------

void mivu_draw_label(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop) {
  rt_set_alpha_mode(-0.7);
  mivu_layout_text(mivu_vals, wdg, 0, ytop, wdg.width, 1, 0);
  rt_set_alpha_mode(0);
}

void mivu_handle_label(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t /*mx*/, int32_t /*my*/,
                       int32_t b1, int32_t /*b2*/) {
  wdg.clicked = b1 == 1 ? 1 : 0;
  wdg.height = mivu_layout_text(mivu_vals, wdg, 0, 0, wdg.width, 0, 0);
}

// ---- the table -------------------------------------------------------------------

// The layout draws a captioned frame's border and caption itself.
constexpr MivuKind kEngineKinds[] = {
    {"WIDGET", mivu_draw_label, mivu_handle_label},
    {"SPACER", nullptr, nullptr},
    {"FRAME", nullptr, nullptr},
    {"UNFRAME", nullptr, nullptr},
};

// Filled before main by the kinds' registrations; constant-initialised, so
// the order in which the sources' registrations run does not matter.
constexpr int32_t kMaxKinds = 32;
constinit MivuKind g_kinds[kMaxKinds] = {};
constinit int32_t g_kind_count = 0;

const MivuKind* find_kind(const RtStr& word) {
  for (const MivuKind& k : kEngineKinds)
    if (k.word == word.view()) return &k;
  for (int32_t i = 0; i < g_kind_count; ++i)
    if (g_kinds[i].word == word.view()) return &g_kinds[i];
  return nullptr;
}

}  // namespace

bool mivu_register_kind(const MivuKind& kind) {
  // A fixed table: more kinds than it holds is a mistake of the build.
  if (g_kind_count == kMaxKinds) std::abort();
  g_kinds[g_kind_count++] = kind;
  return true;
}

bool mivu_is_user_kind(const RtStr& type_Str) { return find_kind(type_Str) == nullptr; }

int32_t mivu_kind_count() { return g_kind_count; }

// ---- dispatch ----------------------------------------------------------------------

void mivu_draw_widget(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop) {
  const MivuKind* k = find_kind(wdg.type_Str);
  if (k == nullptr) return mivu_draw_user(wdg.id_Str, wdg.width, wdg.height, ytop);
  if (k->draw != nullptr) k->draw(mivu_vals, wdg, ytop);
}

void mivu_handle_widget(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                        int32_t b2) {
  // No kind ever sees an edge while the pointer is outside it.
  if (mx >= 0 && mx < wdg.width && my >= 0 && my < wdg.height) {
    wdg.hover = 1;
  } else {
    wdg.hover = 0;
    b1 = 0;
    b2 = 0;
  }

  const MivuKind* k = find_kind(wdg.type_Str);
  if (k == nullptr) return mivu_handle_user(wdg.id_Str, mx, my, b1, b2);
  if (k->handle != nullptr) k->handle(mivu_vals, wdg, mx, my, b1, b2);
}
