// Mivu's core: the records, the dialog stack, properties by name, text, the
// user widget hooks and the show engine. Dialogs live on a stack; the last
// one is the current dialog, on which every property access, widget creation
// and show works. Widgets are addressed by string ids, properties by
// upper-case names, values travel as text. The widget kinds and the standard
// dialogs build on it (gui/mivu.h has them all).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "rt.h"

// ---- records ---------------------------------------------------------------

// One widget; every dialog also holds one as its own record (`main`).
struct MIVU_WDG {
  RtStr id_Str;
  RtStr type_Str;
  RtStr text_Str;
  int32_t xpos = 0;
  int32_t ypos = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t hover = 0;
  int32_t hide = 0;
  RtStr filter_Str;
  RtStr tiptext_Str;
  int32_t clicked = 0;
  int32_t select = 0;
  int32_t count = 0;
  int32_t readonly = 0;
  int32_t selstart = 0;
  int32_t selend = 0;
  double minval = 0;
  double maxval = 1;
  double step = 0.01;
  int32_t scroll = 0;
  int32_t smax = 0;
  int32_t caretx = 0;
  int32_t carety = 0;
  int32_t align = -1;

  // Field by field, every field: the show engine compares whole stacks.
  bool operator==(const MIVU_WDG&) const = default;
};

// One entry of a dialog's creation order: a widget id and the position of
// that widget in the dialog's id-sorted widgets[].
struct MIVU_ORDER {
  RtStr id_Str;
  int32_t index = 0;

  bool operator==(const MIVU_ORDER&) const = default;
};

// A property link, applied once per frame by the show routine.
struct MIVU_AUTO {
  RtStr idfrom_Str;
  RtStr idto_Str;
  RtStr whatfrom_Str;
  RtStr whatto_Str;

  bool operator==(const MIVU_AUTO&) const = default;
};

// A widget record in a heap node of its own, so that inserting another
// record into widgets[] moves only the node pointers and a reference held to
// a record stays valid. Copying copies the record; assigning copies it into
// the node's own record, whose strings keep their storage.
class MivuWdgNode {
 public:
  MivuWdgNode() : p_(std::make_unique<MIVU_WDG>()) {}
  explicit MivuWdgNode(MIVU_WDG w) : p_(std::make_unique<MIVU_WDG>(std::move(w))) {}
  MivuWdgNode(const MivuWdgNode& o) : p_(std::make_unique<MIVU_WDG>(*o.p_)) {}
  MivuWdgNode& operator=(const MivuWdgNode& o) {
    if (this == &o) return *this;
    if (p_) {
      *p_ = *o.p_;
    } else {
      p_ = std::make_unique<MIVU_WDG>(*o.p_);
    }
    return *this;
  }
  MivuWdgNode(MivuWdgNode&&) noexcept = default;
  MivuWdgNode& operator=(MivuWdgNode&&) noexcept = default;

  MIVU_WDG& get() { return *p_; }
  const MIVU_WDG& get() const { return *p_; }

  // By the records.
  friend bool operator==(const MivuWdgNode& a, const MivuWdgNode& b) {
    return a.p_ && b.p_ ? *a.p_ == *b.p_ : a.p_ == b.p_;
  }

 private:
  std::unique_ptr<MIVU_WDG> p_;
};

// A dialog's widgets[]: records kept in stable nodes, indexes tested like
// every RtArray (a negative index counts once from the end).
class MivuWdgArray {
 public:
  int32_t size() const { return nodes_.size(); }
  bool empty() const { return nodes_.empty(); }
  MIVU_WDG& operator[](int32_t i) { return nodes_[i].get(); }
  const MIVU_WDG& operator[](int32_t i) const { return nodes_[i].get(); }
  // Stores the record before position pos (0..size()).
  MIVU_WDG& insert(int32_t pos, MIVU_WDG w) {
    return nodes_.insert(pos, MivuWdgNode(std::move(w))).get();
  }
  void clear() { nodes_.clear(); }

  bool operator==(const MivuWdgArray&) const = default;

 private:
  RtArray<MivuWdgNode> nodes_;
};

// One dialog. Assigning a dialog copies it deeply (mivu_copy_dlg).
struct MIVU_DLG {
  RtStr focus_Str;
  int32_t moveable = 0;
  int32_t moving = 0;
  int32_t scaling = 0;
  int32_t scaleable = 0;
  int32_t col_bright = 0;
  int32_t col_norm = 0;
  int32_t col_hover_bright = 0;
  int32_t col_hover_norm = 0;
  RtStr inkey_Str;
  int32_t xpos = 0;
  int32_t ypos = 0;
  int32_t contentheight = 0;
  int32_t kick = 0;  // a pending popup request (MivuPopup), 0 for none
  RtStr kickid_Str;  // the widget that posted it
  MIVU_WDG main;
  RtArray<MIVU_AUTO> autom;
  MivuWdgArray widgets;       // strictly ascending by id_Str (unsigned bytes)
  RtArray<MIVU_ORDER> order;  // creation order: layout, input and drawing

  // Deep, every field: the show engine compares whole stacks.
  bool operator==(const MIVU_DLG&) const = default;
};

// Per-character tables for text output, indexed by byte value 0..255.
struct MIVU_KERNING {
  RtArray<int32_t> left;   // pixels the glyph is drawn left of the pen
  RtArray<int32_t> width;  // advance of the pen after the character
  int32_t kerning = 0;     // 1 while proportional spacing is on

  bool operator==(const MIVU_KERNING&) const = default;
};

// ---- globals ---------------------------------------------------------------

// The dialog stack; its last element is the current dialog. Deque-backed, so
// the records of lower dialogs stay in place while dialogs are pushed and
// popped above them.
extern RtStableArray<MIVU_DLG> mivu_stack;
// Non-zero: a click in an editable text field opens the text input dialog.
extern double MIVU_AUTO_INPUT_DLG;
// 1 while the text input dialog runs.
extern double MIVU_IN_INPUT_DLG;
// Smallest width and height of automatic widget sizes.
extern int32_t gMivuMinControlDimension;
// Caret colour of text fields.
extern int32_t gMivuCaretColour;
extern MIVU_KERNING mivu_font_kerning;

// ---- dialog stack ----------------------------------------------------------

void Mivu_pushdialog(int32_t x, int32_t y, int32_t width, int32_t height);
void Mivu_popdialog();
// Makes sure the character tables and a dialog exist and empties the current
// dialog's widgets, order and links, keeping its frame.
void Mivu_init();
void Mivu_automate(const RtStr& idfrom_Str, const RtStr& whatfrom_Str, const RtStr& idto_Str,
                   const RtStr& whatto_Str);

// ---- properties --------------------------------------------------------------

// id "" addresses the current dialog itself; any other id a widget of it.
void Mivu_set(const RtStr& id_Str, const RtStr& name_Str, const RtStr& val_Str);
RtStr Mivu_get_Str(const RtStr& id_Str, const RtStr& name_Str);
double Mivu_get(const RtStr& id_Str, const RtStr& name_Str);

// ---- text ------------------------------------------------------------------

void Mivu_kerning(int32_t bWantKerning, int32_t iPixelsSpaceBetweenLettersIfKerning);
void Mivu_print(const RtStr& t_Str, int32_t x, int32_t y, int32_t bBold);
int32_t Mivu_textwidth(const RtStr& t_Str);

// ---- user widget kinds ---------------------------------------------------------
// Widgets of a TYPE the toolkit has no kind for are the application's own: it
// draws and handles them through these hooks. The default input routine
// shows a notice and ends the program, so an application that shows user
// widgets installs its own before the first show.

// Draws the widget inside the viewport of its visible part; its top is at
// ytop (0 or negative).
using MivuDrawUserFn = void (*)(const RtStr& id_Str, int32_t width, int32_t height, int32_t ytop);
// Input with the pointer relative to the widget and the button edges of the
// show engine (b1: -1 press, 1 release, 0 none; b2 always 0).
using MivuHandleUserFn = void (*)(const RtStr& id_Str, int32_t mx, int32_t my, int32_t b1,
                                  int32_t b2);
// nullptr puts the default back.
void mivu_set_draw_user(MivuDrawUserFn fn);
void mivu_set_handle_user(MivuHandleUserFn fn);

// ---- layout and show -----------------------------------------------------------

// With width > 0 and height > 0 places and sizes the current dialog; always
// lets every widget recompute its size once.
void Mivu_sizedialog(int32_t x, int32_t y, int32_t w, int32_t h);
// Hides or shows a widget; for a FRAME also its whole group.
void Mivu_hide(const RtStr& id_Str, int32_t bHide);
// One frame of the whole dialog stack: draws every dialog (0: the lower ones
// dimmed; otherwise only the top one), handles the top one, runs a popup one
// of its widgets requested (the colour picker, the text input dialog, a
// combo's drop-down) and applies its property links. Never presents. Always 0.
// A frame that would draw exactly what the screen shows (the same dialogs,
// input and time-based phases as the last frame drawn, and nothing drawn
// since) keeps the frame on screen instead; everything else it does, it
// does as always.
double Mvshow(int32_t only_show_current);
