// The text input dialog: a modal, square, centred dialog with a text field
// and an on-screen keyboard whose pages a tab bar selects. The keys do not
// edit the text themselves: a clicked key puts its character into the
// dialog's INKEY, and the text field, which holds the focus throughout, takes
// it on its next input pass as if it had been typed. Caret, selection,
// Backspace (code 8) and line breaks are therefore the field's business.
#include "mivu_input.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "mivu_button.h"
#include "mivu_dialogs_internal.h"
#include "mivu_internal.h"
#include "mivu_tab.h"
#include "mivu_textfield.h"
#include "mivu_widget.h"

namespace {

// ---- key pages -------------------------------------------------------------------
// Each page is four rows of key characters, left to right. Texts are Latin-1
// bytes. A key's id is "b" followed by its character; Shift, which types
// nothing, is marked by kShift and has the id "bShift".

constexpr char kShift = '\x01';
constexpr char kBackspace = '\x08';
constexpr char kEnter = '\n';
constexpr char kSpace = ' ';

struct Page {
  std::string_view rows[4];
  int32_t space_keys;  // Space spans this many key widths (and their gaps)
};

constexpr Page kPages[4] = {
    {{"QWERTYUIOP", "ASDFGHJKL,", "\x01ZXCVBNM\x08", ". \n"}, 6},
    {{"qwertyuiop", "asdfghjkl,", "\x01zxcvbnm\x08", ". \n"}, 6},
    {{"@#[]~789/*", "?!{}=456-+", ":;()0123\x08", ",.<>'\" \n"}, 2},
    // Accented letters: a acute .. U acute; a grave .. U grave; a, o, u and
    // A, O, U umlaut, sharp s; acute accent, grave accent, degree sign.
    {{"\xE1\xE9\xED\xF3\xFA\xC1\xC9\xCD\xD3\xDA", "\xE0\xE8\xEC\xF2\xF9\xC0\xC8\xCC\xD2\xD9",
      "\xE4\xF6\xFC\xC4\xD6\xDC\xDF\x08", "\xB4`\xB0 \n"},
     5},
};

constexpr int32_t kGap = 2;  // the layout's gap between keys

// Width of `keys` key widths with the gaps between them.
int32_t span(int32_t keys, int32_t size) { return keys * size + (keys - 1) * kGap; }

int32_t key_width(char c, int32_t size, int32_t space_keys) {
  switch (c) {
    case kBackspace:
    case kEnter:
      return span(2, size);
    case kSpace:
      return span(space_keys, size);
    default:
      return size;
  }
}

RtStr key_caption(char c) {
  switch (c) {
    case kShift:
      return "^";
    case kBackspace:
      return "<-";
    case kEnter:
      return "Enter";
    case kSpace:
      return "";
    default:
      return RtStr(std::string_view(&c, 1), 0);
  }
}

RtStr key_id(char c) {
  if (c == kShift) return "bShift";
  return RtStr("b") + RtStr(std::string_view(&c, 1), 0);
}

// ---- one call --------------------------------------------------------------------

class InputDialog {
 public:
  InputDialog(const RtStr& text_Str, int32_t bSpecialChars)
      : text_Str_(text_Str), text_old_Str_(text_Str), bSpecialChars_(bSpecialChars) {}

  RtStr run() {
    int32_t scx = 0;
    int32_t scy = 0;
    rt_screen_size(scx, scy);
    storeoldsize_ = gMivuMinControlDimension;
    gMivuMinControlDimension = 16;
    const int32_t side = std::min(320, std::min(scx, scy));
    Mivu_pushdialog((scx - side) / 2, (scy - side) / 2, side, side);
    size_ = scx > 240 ? 28 : 20;  // on the width alone
    MIVU_IN_INPUT_DLG = 1;

    // Bare records that carry the start text and page into the first build;
    // their SELSTART and SELEND are 0: caret before the first character.
    Mivu_set("tx_text", "TEXT", text_Str_);
    Mivu_set("tab", "SELECT", "1");
    build();

    for (;;) {
      Mivu_set("", "FOCUS", "tx_text");
      // Read before the show, which clears it: this catches a tab click of
      // the previous pass and the CLICKED the key and Shift tests set. The
      // show still runs on the old keys, so a pending INKEY is in the field
      // before the build reads it back.
      const int32_t tab_change = rt_int(Mivu_get("tab", "CLICKED"));
      Mvshow(1);
      if (tab_change != 0) {
        build();
        continue;  // no frame for the old page
      }

      for (const RtStr& id : widg_Str_) {
        if (Mivu_get(id, "CLICKED") != 0) {
          Mivu_set("", "INKEY", rt_str_mid(id, 1, 1));
          // Capitals shift once.
          if (Mivu_get("tab", "SELECT") == 0) {
            Mivu_set("tab", "SELECT", "1");
            Mivu_set("tab", "CLICKED", "1");
          }
          break;
        }
      }
      if (Mivu_get("bShift", "CLICKED") != 0) {
        const int32_t isel = rt_int(Mivu_get("tab", "SELECT"));
        if (isel <= 1) {
          Mivu_set("tab", "SELECT", rt_str_from_int(1 - isel));
          Mivu_set("tab", "CLICKED", "1");
        }
      }
      if (Mivu_get("btOK", "CLICKED") != 0) {
        text_Str_ = Mivu_get_Str("tx_text", "TEXT");
        break;
      }
      if (Mivu_get("btCancel", "CLICKED") != 0) {
        text_Str_ = text_old_Str_;
        break;
      }
      rt_present_frame();
    }

    Mivu_popdialog();
    MIVU_IN_INPUT_DLG = 0;
    gMivuMinControlDimension = storeoldsize_;
    return text_Str_;
  }

 private:
  // Empties the dialog and creates its widgets for the current page; only
  // the text, its selection and the page are carried over.
  void build() {
    text_Str_ = Mivu_get_Str("tx_text", "TEXT");
    const int32_t ssel = rt_int(Mivu_get("tx_text", "SELSTART"));
    const int32_t esel = rt_int(Mivu_get("tx_text", "SELEND"));
    const int32_t iTabSel = rt_int(Mivu_get("tab", "SELECT"));
    Mivu_init();

    Mivu_text("tx_text", text_Str_, 210, 72);
    Mivu_spacer(10000, 2);
    Mivu_tab("tab", bSpecialChars_ != 0 ? RtStr("ABC|abc|123|\xC4\xD6\xDC") : RtStr("ABC|abc|123"));
    // Set after the bar's creation, so its first input pass selects nothing.
    Mivu_set("tab", "SELECT", rt_str_from_int(iTabSel));
    Mivu_set("tx_text", "SELSTART", rt_str_from_int(ssel));
    Mivu_set("tx_text", "SELEND", rt_str_from_int(esel));

    if (iTabSel >= 0 && iTabSel < (bSpecialChars_ != 0 ? 4 : 3)) {
      const Page& page = kPages[iTabSel];
      for (int32_t r = 0; r < 4; ++r) {
        if (r > 0) Mivu_spacer(10000, 0);
        for (const char c : page.rows[r])
          Mivu_button(key_id(c), key_caption(c), key_width(c, size_, page.space_keys), size_);
      }
    }

    RtStr cancel_Str = "Cancel";
    if (mivu_language_is_de()) cancel_Str = "Abbrechen";
    Mivu_spacer(10000, 0);
    Mivu_button("btOK", "OK", 0, size_);
    Mivu_button("btCancel", cancel_Str, 0, size_);

    // The keys are exactly the two-byte ids starting with "b"; each repeats
    // its caption as its tooltip.
    widg_Str_.clear();
    MivuWdgArray& widgets = mivu_current_dialog().widgets;
    for (int32_t i = 0; i < widgets.size(); ++i) {
      MIVU_WDG& w = widgets[i];
      if (w.id_Str.len() == 2 && w.id_Str.byte(0) == 'b') {
        widg_Str_.append(w.id_Str);
        w.tiptext_Str = w.text_Str;
      }
    }
  }

  RtStr text_Str_;
  const RtStr text_old_Str_;
  const int32_t bSpecialChars_;
  int32_t storeoldsize_ = 0;
  int32_t size_ = 20;
  RtArray<RtStr> widg_Str_;  // ids of the current page's keys, in widgets[] order
};

}  // namespace

RtStr Mivu_input_Str(const RtStr& text_Str, int32_t bSpecialChars) {
  InputDialog dialog(text_Str, bSpecialChars);
  return dialog.run();
}

// ---- the request -----------------------------------------------------------------

void mivu_input_request(const RtStr& id_Str, MivuTextInputFn input) {
  Mivu_set(id_Str, "TEXT", input(Mivu_get_Str(id_Str, "TEXT"), 0));
}

namespace {

[[maybe_unused]] const bool kRequestRegistered = mivu_register_popup(
    MivuPopup::kTextInput, [](const RtStr& id_Str) { mivu_input_request(id_Str, Mivu_input_Str); });

}  // namespace
