// Start-up settings, the main window with its file list, and its loop.
#include <string_view>

#include "converter.h"
#include "mivu.h"
#include "process.h"
#include "rt.h"

const RtStr programVersion = "0.0.0.4";

namespace {

// The main window's widgets.
const RtStr kFileToLoadWidget = "fileToLoadWidget";
const RtStr kFileToLoad = "fileToLoad";
const RtStr kBrowse = "browse";
const RtStr kAdd = "add";
const RtStr kFilesList = "filesList";
const RtStr kRemoveFile = "removeFile";
const RtStr kLabelWidget = "labelWidget";
const RtStr kLabelText = "labelText";
const RtStr kProcess = "process";

}  // namespace

void applyProjectSettings() {
  RtProjectSettings s;
  s.screen_width = 640;
  s.screen_height = 480;
  s.frame_rate = 60;
  s.full_screen = 0;
  s.multisample = 0;
  s.mouse_input = 1;
  s.debug_mode = 1;
  s.project_name = "Hexquill";
  rt_apply_project_settings(s);
}

// ---- main window ----

void mainProgram() {
  int32_t sW = 0;
  int32_t sH = 0;
  rt_screen_size(sW, sH);

  Mivu_pushdialog(0, 0, sW, sH);
  Mivu_set("", "TEXT", RtStr("Hexquill (") + programVersion + ")");

  Mivu_widget(kFileToLoadWidget, "File To Load :", 0, 0);
  Mivu_text(kFileToLoad, "", sW - 100, 0);
  Mivu_button(kBrowse, "Browse", 0, 0);
  Mivu_button(kAdd, "Add", 0, 0);
  Mivu_list(kFilesList, "", sW - 12, sH - 108);
  Mivu_button(kRemoveFile, "Remove File", 0, 0);
  Mivu_widget(kLabelWidget, "Label Name :", 0, 0);
  Mivu_text(kLabelText, "graphic", sW - 280, 0);
  Mivu_button(kProcess, "Process", 0, 0);
  Mivu_widget(kProcessResult, "", sW - 8, 0);

  // One button acts per pass, in this order.
  for (;;) {
    Mvshow(0);
    if (Mivu_get(kBrowse, "CLICKED") != 0) {
      const RtStr path_Str = Mivu_filedialog_Str(1, "*.*");
      if (!path_Str.empty()) addFileToList(kFilesList, path_Str);
    } else if (Mivu_get(kAdd, "CLICKED") != 0) {
      const RtStr path_Str = Mivu_get_Str(kFileToLoad, "TEXT");
      if (!path_Str.empty()) addFileToList(kFilesList, path_Str);
    } else if (Mivu_get(kProcess, "CLICKED") != 0) {
      const RtStr label_Str = Mivu_get_Str(kLabelText, "TEXT");
      // A line break (Enter in the multi-line field) would split every
      // STARTDATA line of the output.
      if (label_Str.empty() || label_Str.view().find_first_of("\r\n") != std::string_view::npos) {
        Mivu_msg("Please supply a valid label name", 0, kCaption);
      } else {
        processFiles(kFilesList, label_Str);
      }
    } else if (Mivu_get(kRemoveFile, "CLICKED") != 0) {
      removeFileFromList(kFilesList);
    }
    rt_present_frame();
  }
}

// ---- file list ----

void addFileToList(const RtStr& widget_Str, const RtStr& text_Str) {
  // The first entry leaves a leading "|", which the item split ignores.
  if (rt_file_exists(text_Str)) {
    Mivu_set(widget_Str, "TEXT", Mivu_get_Str(widget_Str, "TEXT") + "|" + text_Str);
  } else {
    Mivu_msg("The file doesn't exist", 0, kCaption);
  }
}

void removeFileFromList(const RtStr& widget_Str) {
  const int32_t index = rt_int(Mivu_get(widget_Str, "SELECT"));
  if (index < 0) {
    Mivu_msg("There is nothing to select", 0, kCaption);
    return;
  }
  if (Mivu_msg("Are you sure that you want to delete this line ?", 1, kCaption) == 0) return;

  RtArray<RtStr> list_Str;
  if (rt_str_split(Mivu_get_Str(widget_Str, "TEXT"), list_Str, "|") == 0) {
    Mivu_msg("There is nothing to split for some reason!", 0, kCaption);
    return;
  }
  // SELECT stays: it now points at the entry after the removed one. A
  // selection past the last entry removes nothing.
  if (index < list_Str.size()) list_Str.remove(index);
  Mivu_set(widget_Str, "TEXT", rt_str_join(list_Str, "|", 0, list_Str.size()));
}
