// The message box: a modal dialog of its own with a centred message and
// either "OK" or "Yes" and "No", run until one of its buttons is released.
#include "mivu_msg.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "mivu_button.h"
#include "mivu_dialogs_internal.h"
#include "mivu_internal.h"
#include "mivu_widget.h"

RtStr mivu_msg_fold(const RtStr& text_Str, int32_t wx) {
  int32_t cell = 0;
  int32_t cell_h = 0;
  rt_font_char_size(cell, cell_h);
  // The label's advances; the cell width before the first tables exist.
  const auto advance = [cell](char ch) {
    const RtArray<int32_t>& width = mivu_font_kerning.width;
    const auto c = static_cast<unsigned char>(ch);
    return width.size() > c ? width[c] : cell;
  };
  const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n'; };
  const std::string& t = text_Str.bytes();
  std::string out;
  std::size_t i = 0;
  while (i < t.size()) {
    if (blank(t[i])) {
      out += t[i++];
      continue;
    }
    std::size_t end = i;
    while (end < t.size() && !blank(t[end])) ++end;
    // One piece per line: as many bytes as fit, at least one.
    for (std::size_t start = i; start < end;) {
      int32_t w = 0;
      std::size_t j = start;
      std::size_t slash = std::string::npos;
      while (j < end && (j == start || w + advance(t[j]) <= wx)) {
        w += advance(t[j]);
        if (t[j] == '/' && j > start) slash = j;
        ++j;
      }
      if (j == end) {
        out.append(t, start, end - start);
        break;
      }
      const std::size_t cut = slash != std::string::npos ? slash + 1 : j;
      out.append(t, start, cut - start).push_back('\n');
      start = cut;
    }
    i = end;
  }
  return RtStr(std::move(out));
}

double Mivu_msg(const RtStr& text_Str, int32_t yes_no, const RtStr& caption_Str) {
  int32_t scx = 0;
  int32_t scy = 0;
  rt_screen_size(scx, scy);
  const int32_t width = std::max(scx / 3, 148);
  Mivu_pushdialog((scx - width) / 2, scy / 4, width, 150);
  Mivu_set("", "MOVEABLE", "1");
  Mivu_set("", "TEXT", caption_Str);

  Mivu_widget("tx_text", mivu_msg_fold(text_Str, width - 16), width - 16, 0);
  Mivu_spacer(10000, 5);

  RtStr yes_Str = "Yes";
  RtStr no_Str = "No";
  if (mivu_language_is_de()) {
    yes_Str = "Ja";
    no_Str = "Nein";
  }
  Mivu_frame("fr_buttons", "", 130);
  Mivu_button("bt_yes", yes_Str, 64, 32);
  Mivu_button("bt_no", no_Str, 64, 32);
  Mivu_unframe();

  Mivu_set("tx_text", "ALIGN", "0");
  if (yes_no == 0) {
    // A notice: one centred "OK", whatever the language.
    Mivu_hide("bt_no", 1);
    Mivu_set("bt_yes", "TEXT", "OK");
    Mivu_set("bt_yes", "ALIGN", "0");
  }
  Mivu_set("fr_buttons", "ALIGN", "0");
  // Measures the message once before the first frame.
  Mivu_sizedialog(0, 0, 0, 0);

  // The frame is presented before the buttons are tested, so the release
  // that closes the box has been shown.
  for (;;) {
    Mvshow(0);
    rt_present_frame();
    if (Mivu_get("bt_yes", "CLICKED") != 0) {
      Mivu_popdialog();
      return 1;
    }
    if (Mivu_get("bt_no", "CLICKED") != 0) {
      Mivu_popdialog();
      return 0;
    }
  }
}
