// Property access by name: values travel as text in three forms (text,
// integer, number) through the widget and dialog tables. Reports are built
// only while a debugger is attached: some come every frame.
#include <cstdint>
#include <string_view>

#include "mivu_core.h"
#include "mivu_internal.h"

namespace {

// ---- property tables -------------------------------------------------------

// A field of a record reached by a property name; exactly one pointer is set.
struct Field {
  RtStr* text = nullptr;
  int32_t* integer = nullptr;
  double* number = nullptr;
};

// One row of the widget table: the property name, whether Mivu_set may write it, and three member
// pointers, of which each row in kWdgProps sets exactly one to pick the field and its form.
struct WdgProp {
  std::string_view name;
  // XPOS and YPOS are false: Mivu_set reports them as unknown, while Mivu_get_Str still reads
  // them. mivu_show_widget writes them on each laid-out pass.
  bool writable;
  RtStr MIVU_WDG::*text;
  int32_t MIVU_WDG::*integer;
  double MIVU_WDG::*number;
};

// Looked up by a linear scan, so each name must appear once; a second row with the same name would
// never be reached.
constexpr WdgProp kWdgProps[] = {
    {"CLICKED", true, nullptr, &MIVU_WDG::clicked, nullptr},
    {"TEXT", true, &MIVU_WDG::text_Str, nullptr, nullptr},
    {"WIDTH", true, nullptr, &MIVU_WDG::width, nullptr},
    {"HEIGHT", true, nullptr, &MIVU_WDG::height, nullptr},
    {"SELECT", true, nullptr, &MIVU_WDG::select, nullptr},
    {"COUNT", true, nullptr, &MIVU_WDG::count, nullptr},
    {"HOVER", true, nullptr, &MIVU_WDG::hover, nullptr},
    {"READONLY", true, nullptr, &MIVU_WDG::readonly, nullptr},
    {"SELSTART", true, nullptr, &MIVU_WDG::selstart, nullptr},
    {"SELEND", true, nullptr, &MIVU_WDG::selend, nullptr},
    {"HIDE", true, nullptr, &MIVU_WDG::hide, nullptr},
    {"TYPE", true, &MIVU_WDG::type_Str, nullptr, nullptr},
    {"FILTER", true, &MIVU_WDG::filter_Str, nullptr, nullptr},
    {"TIPTEXT", true, &MIVU_WDG::tiptext_Str, nullptr, nullptr},
    {"MINVAL", true, nullptr, nullptr, &MIVU_WDG::minval},
    {"MAXVAL", true, nullptr, nullptr, &MIVU_WDG::maxval},
    {"STEP", true, nullptr, nullptr, &MIVU_WDG::step},
    {"SCROLL", true, nullptr, &MIVU_WDG::scroll, nullptr},
    {"ALIGN", true, nullptr, &MIVU_WDG::align, nullptr},
    {"XPOS", false, nullptr, &MIVU_WDG::xpos, nullptr},
    {"YPOS", false, nullptr, &MIVU_WDG::ypos, nullptr},
};

// Caption, width and height of a dialog live in its own record `main`.
struct DlgProp {
  std::string_view name;
  bool writable;
  // Accessor functions rather than member pointers, because TEXT, WIDTH and HEIGHT sit inside the
  // nested record main, which a pointer to a member of MIVU_DLG cannot reach in one step.
  RtStr* (*text)(MIVU_DLG&);
  int32_t* (*integer)(MIVU_DLG&);
};

// No dialog property has a number form, so field_of for a dialog never sets Field::number.
constexpr DlgProp kDlgProps[] = {
    {"FOCUS", true, [](MIVU_DLG& d) { return &d.focus_Str; }, nullptr},
    {"INKEY", true, [](MIVU_DLG& d) { return &d.inkey_Str; }, nullptr},
    {"TEXT", true, [](MIVU_DLG& d) { return &d.main.text_Str; }, nullptr},
    {"COL_BRIGHT", true, nullptr, [](MIVU_DLG& d) { return &d.col_bright; }},
    {"COL_NORM", true, nullptr, [](MIVU_DLG& d) { return &d.col_norm; }},
    {"COL_HOVER_BRIGHT", true, nullptr, [](MIVU_DLG& d) { return &d.col_hover_bright; }},
    {"COL_HOVER_NORM", true, nullptr, [](MIVU_DLG& d) { return &d.col_hover_norm; }},
    {"XPOS", true, nullptr, [](MIVU_DLG& d) { return &d.xpos; }},
    {"YPOS", true, nullptr, [](MIVU_DLG& d) { return &d.ypos; }},
    {"WIDTH", true, nullptr, [](MIVU_DLG& d) { return &d.main.width; }},
    {"HEIGHT", true, nullptr, [](MIVU_DLG& d) { return &d.main.height; }},
    {"MOVEABLE", true, nullptr, [](MIVU_DLG& d) { return &d.moveable; }},
    {"SCALEABLE", true, nullptr, [](MIVU_DLG& d) { return &d.scaleable; }},
    {"MOVING", false, nullptr, [](MIVU_DLG& d) { return &d.moving; }},
    {"SCALING", false, nullptr, [](MIVU_DLG& d) { return &d.scaling; }},
};

// Compares the name's bytes exactly, so "width" does not find WIDTH; nullptr when no row matches.
template <class Prop, std::size_t N>
const Prop* find_prop(const Prop (&table)[N], const RtStr& name) {
  for (const Prop& p : table)
    if (p.name == name.view()) return &p;
  return nullptr;
}

// Turns the row's member pointer into a pointer to that field of w, which stays valid as long as
// the record does.
Field field_of(MIVU_WDG& w, const WdgProp& p) {
  Field f;
  if (p.text) f.text = &(w.*p.text);
  if (p.integer) f.integer = &(w.*p.integer);
  if (p.number) f.number = &(w.*p.number);
  return f;
}

Field field_of(MIVU_DLG& d, const DlgProp& p) {
  Field f;
  if (p.text) f.text = p.text(d);
  if (p.integer) f.integer = p.integer(d);
  return f;
}

// ---- text forms ------------------------------------------------------------

void store(const Field& f, const RtStr& val_Str) {
  // Stores the text in the form the field has: for example, "120" written to WIDTH becomes the
  // integer 120, and written to TEXT it is kept as the text "120".
  if (f.text) *f.text = val_Str;
  if (f.integer) *f.integer = rt_str_to_int(val_Str);
  if (f.number) *f.number = rt_str_to_float(val_Str);
}

// With exactly one pointer set, the order of the tests only picks that field's form; an integer 7
// comes back as the text from rt_str_from_int(7).
RtStr text_of(const Field& f) {
  if (f.integer) return rt_str_from_int(*f.integer);
  if (f.number) return rt_str_from_float(*f.number);
  return *f.text;
}

}  // namespace

// ---- writing ---------------------------------------------------------------

void Mivu_set(const RtStr& id_Str, const RtStr& name_Str, const RtStr& val_Str) {
  // An empty id addresses the dialog itself. There is no empty-stack test here as in the getters,
  // so mivu_current_dialog ends the program when no dialog is open.
  if (id_Str.empty()) {
    const DlgProp* p = find_prop(kDlgProps, name_Str);
    if (p == nullptr || !p->writable) {
      if (rt_debug_attached())
        rt_debug_print(RtStr("Mivu_set dialog (\"\") property: ") + name_Str + " is unknown\n");
      return;
    }
    store(field_of(mivu_current_dialog(), *p), val_Str);
    return;
  }

  MIVU_DLG& d = mivu_current_dialog();
  // Create 1: an unknown id gets a default widget before the name is checked, so a set with an
  // unknown property still leaves a new record behind.
  MIVU_WDG& w = d.widgets[mivu_index_widget(d, id_Str, 1)];
  const WdgProp* p = find_prop(kWdgProps, name_Str);
  if (p == nullptr || !p->writable) {
    if (rt_debug_attached())
      rt_debug_print(RtStr("Mivu_set: Widget property ") + name_Str + " is unknown\n");
    return;
  }
  store(field_of(w, *p), val_Str);
}

// ---- reading ---------------------------------------------------------------

RtStr mivu_get_wdg_Str(MIVU_WDG& wdg, const RtStr& name_Str) {
  // An unknown name gives "0", so Mivu_get reads 0 for it.
  const WdgProp* p = find_prop(kWdgProps, name_Str);
  if (p == nullptr) {
    if (rt_debug_attached())
      rt_debug_print(RtStr("Mivu_get$: Widget property ") + name_Str + " is unknown\n");
    return "0";
  }
  return text_of(field_of(wdg, *p));
}

RtStr Mivu_get_Str(const RtStr& id_Str, const RtStr& name_Str) {
  // Tested before mivu_current_dialog, which would otherwise end the program on an empty stack.
  if (mivu_stack.empty()) {
    if (rt_debug_attached()) rt_debug_print("Mivu_get$: No active dialog!\n");
    return "";
  }
  MIVU_DLG& d = mivu_current_dialog();
  if (id_Str.empty()) {
    const DlgProp* p = find_prop(kDlgProps, name_Str);
    // An unknown dialog property gives empty text with no report, unlike the widget branch's
    // reported "0".
    return p ? text_of(field_of(d, *p)) : RtStr();
  }
  // Create 0: reading never adds a record, so a missing id is reported and gives "".
  const int32_t i = mivu_index_widget(d, id_Str, 0);
  if (i < 0) {
    if (rt_debug_attached()) rt_debug_print(RtStr("Mivu_get$: Widget not found ") + id_Str + "\n");
    return "";
  }
  return mivu_get_wdg_Str(d.widgets[i], name_Str);
}

double Mivu_get(const RtStr& id_Str, const RtStr& name_Str) {
  if (mivu_stack.empty()) {
    if (rt_debug_attached()) rt_debug_print("Mivu_get: No active dialog!\n");
    return 0;
  }
  // The dialog's integer properties come back through text, for example COL_NORM formatted and
  // then parsed to a number.
  if (id_Str.empty()) return rt_str_to_float(Mivu_get_Str("", name_Str));
  MIVU_DLG& d = mivu_current_dialog();
  const int32_t i = mivu_index_widget(d, id_Str, 0);
  if (i < 0) {
    if (rt_debug_attached()) rt_debug_print(RtStr("Mivu_get: Widget not found ") + id_Str + "\n");
    return 0;
  }
  // Every form goes through text, so WIDTH 120 reaches the caller as 120.0.
  return rt_str_to_float(mivu_get_wdg_Str(d.widgets[i], name_Str));
}
