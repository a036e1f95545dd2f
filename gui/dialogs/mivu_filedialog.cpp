// The open and save file dialog: one modal dialog listing the subdirectories
// and the matching files of the current directory. It walks the tree by
// changing the process's current directory, rebuilding its widgets in place
// after every change, and changes back to the starting directory before it
// returns.
#include "mivu_filedialog.h"

#include <cstdint>

#include "mivu_button.h"
#include "mivu_dialogs_internal.h"
#include "mivu_internal.h"
#include "mivu_list.h"
#include "mivu_msg.h"
#include "mivu_textfield.h"
#include "mivu_widget.h"

// ---- paths -----------------------------------------------------------------

void mivu_split_dir(const RtStr& dir_Str, RtStr& pre_Str, RtArray<RtStr>& bread_Str) {
  RtStr rest_Str;
  if (rt_str_mid(dir_Str, 1, 1) == RtStr(":")) {
    // A drive letter.
    pre_Str = rt_str_mid(dir_Str, 0, 2);
    rest_Str = rt_str_mid(dir_Str, 2, -1);
  } else if (rt_str_mid(dir_Str, 1, 1) == RtStr("/") || rt_str_mid(dir_Str, 0, 1) == RtStr("~")) {
    // A "//" network path keeps one "/" as its prefix; every component
    // gets the other one back when the path is composed.
    pre_Str = rt_str_mid(dir_Str, 0, 1);
    rest_Str = rt_str_mid(dir_Str, 1, -1);
  } else {
    // A rooted path: the composition puts "/" before every component.
    pre_Str = RtStr();
    rest_Str = rt_str_mid(dir_Str, 1, -1);
  }
  rt_str_split(rest_Str, bread_Str, "/");
}

RtStr mivu_compose_dir(const RtStr& pre_Str, const RtArray<RtStr>& bread_Str, int32_t up,
                       const RtStr& name_Str) {
  RtStr cdir_Str = pre_Str;
  const int32_t n = bread_Str.size();
  for (int32_t i = 0; i <= n - 2; ++i) cdir_Str += RtStr("/") + bread_Str[i];
  if (up == 0) {
    if (n >= 1) cdir_Str += RtStr("/") + bread_Str[n - 1];
    cdir_Str += RtStr("/") + name_Str;
  }
  // A drive root is entered with its "/".
  if (rt_str_mid(cdir_Str, cdir_Str.len() - 1, 1) == RtStr(":")) cdir_Str += RtStr("/");
  // Up from a rooted path with one component or none: the root itself,
  // which "" would not name.
  if (cdir_Str.empty()) cdir_Str = RtStr("/");
  return cdir_Str;
}

RtStr mivu_default_ext(const RtStr& outfile_Str, const RtStr& filterstr_Str) {
  // From the character after the first "."; the whole pattern without one.
  const RtStr ext_Str = rt_str_mid(filterstr_Str, rt_str_find(filterstr_Str, ".", 0) + 1, -1);
  const RtStr cext_Str = rt_str_mid(outfile_Str, outfile_Str.len() - ext_Str.len(), ext_Str.len());
  if (ext_Str != RtStr("*") && rt_str_lower(ext_Str) != rt_str_lower(cext_Str)) {
    return outfile_Str + "." + ext_Str;
  }
  return outfile_Str;
}

// ---- listing -----------------------------------------------------------------

int32_t mivu_filedialog_items(RtArray<RtStr>& files_Str, int32_t n, RtStr& dirs_Str,
                              RtStr& fileitems_Str) {
  int32_t num_dir = n / 65536;
  int32_t num_file = rt_mod_int(n, 65536);
  // A name holding the item separator would show as two rows and put every
  // later row out of step with its entry, so such names are not offered.
  // Before the test for an empty listing, which must never stay empty.
  for (int32_t i = num_dir + num_file - 1; i >= 0; --i) {
    if (rt_str_find(files_Str[i], "|", 0) < 0) continue;
    files_Str.remove(i);
    if (i < num_dir) {
      --num_dir;
    } else {
      --num_file;
    }
  }
  // Always something to click: an empty listing offers the way up.
  if (num_dir == 0 && num_file == 0) {
    files_Str.append("..");
    num_dir = 1;
  }
  dirs_Str = RtStr();
  for (int32_t i = 0; i <= num_dir - 1;) {
    if (files_Str[i] == RtStr(".")) {
      files_Str.remove(i);
      --num_dir;
    } else {
      dirs_Str += RtStr("|") + files_Str[i];
      ++i;
    }
  }
  fileitems_Str = rt_str_join(files_Str, "|", num_dir, num_file);
  return num_dir;
}

namespace {

// What one build found, kept for the directory clicks.
struct Listing {
  RtStr pre_Str;
  RtArray<RtStr> bread_Str;
  RtArray<RtStr> files_Str;
  bool named = false;  // pre_Str and bread_Str name the listed directory
};

// The answer of rt_dir_current for a directory that has no name any more.
const RtStr kNoName("./");

// Changes to the nearest directory of the listed one's path that exists:
// itself (made anew), else its parent, and so on up to the top.
void change_to_nearest_existing(const Listing& l) {
  for (int32_t n = l.bread_Str.size(); n >= 0; --n) {
    RtStr path_Str = l.pre_Str;
    for (int32_t i = 0; i < n; ++i) path_Str += RtStr("/") + l.bread_Str[i];
    if (rt_dir_change(path_Str + "/") != 0) return;
  }
}

// Lists the current directory into the dialog on top, which keeps its place,
// size and focus; the name field and both selections start empty.
void build(Listing& l, const RtStr& filterstr_Str) {
  Mivu_set("", "MOVEABLE", "1");
  RtStr cdir_Str = rt_dir_current();
  // The listed directory was removed meanwhile: every path composed from
  // "./" would stay in it, so the dialog moves up to what is left.
  if (cdir_Str == kNoName && l.named) {
    change_to_nearest_existing(l);
    cdir_Str = rt_dir_current();
  }
  l.named = cdir_Str != kNoName;
  Mivu_init();
  mivu_split_dir(cdir_Str, l.pre_Str, l.bread_Str);

  const int32_t n = rt_dir_list(filterstr_Str, l.files_Str);
  RtStr dirs_Str;
  RtStr fileitems_Str;
  mivu_filedialog_items(l.files_Str, n, dirs_Str, fileitems_Str);

  Mivu_list("ls_dir", dirs_Str, 220, 64);
  Mivu_set("ls_dir", "SELECT", "-1");
  Mivu_spacer(1000, 4);
  Mivu_list("ls_file", fileitems_Str, 220, 96);
  Mivu_set("ls_file", "SELECT", "-1");
  Mivu_spacer(1000, 4);
  Mivu_text("tx_file", "", 220, 0);
  Mivu_spacer(1000, 4);
  Mivu_button("bt_ok", "OK", 0, 0);
  Mivu_button("bt_cancel", "Cancel", 0, 0);
}

// Changes to the directory a click in "ls_dir" names: ".." the parent, any
// other row (or a click below the rows) a subdirectory of the listed one.
void change_dir(const Listing& l) {
  int32_t sel = rt_int(Mivu_get("ls_dir", "SELECT"));
  // A row past the listing (rows and entries out of step) counts as a click
  // below the rows rather than ending the program at the index check.
  if (sel >= l.files_Str.size()) sel = -1;
  // SELECT -1 looks at the last entry of the whole listing.
  const int32_t up = l.files_Str[sel] == RtStr("..") ? 1 : 0;
  const RtStr name_Str = up != 0 || sel < 0 ? RtStr() : Mivu_getitemtext_Str("ls_dir", sel);
  // A directory that cannot be entered is simply listed again.
  rt_dir_change(mivu_compose_dir(l.pre_Str, l.bread_Str, up, name_Str));
}

// The path OK accepts, or "" when there is none.
RtStr accept(int32_t bOpen, const RtStr& filterstr_Str) {
  // Enter in the name field puts a line break into it; no name takes one.
  RtStr outfile_Str =
      rt_str_replace(rt_str_replace(Mivu_get_Str("tx_file", "TEXT"), "\r", ""), "\n", "");
  if (outfile_Str.empty()) return RtStr();
  // The name is taken relative to the listed directory, whatever it holds.
  const RtStr cdir_Str = rt_dir_current();
  if (rt_str_mid(cdir_Str, cdir_Str.len() - 1, 1) == RtStr("/")) {
    outfile_Str = cdir_Str + outfile_Str;
  } else {
    outfile_Str = cdir_Str + "/" + outfile_Str;
  }
  if (bOpen != 0) return rt_file_exists(outfile_Str) != 0 ? outfile_Str : RtStr();

  outfile_Str = mivu_default_ext(outfile_Str, filterstr_Str);
  if (rt_file_exists(outfile_Str) != 0) return outfile_Str;
  // Created empty on a free channel, so that a channel the caller holds
  // open stays untouched. Appending never truncates: a file that exists but
  // cannot be read (so it did not count as existing) keeps its bytes.
  const int32_t channel = rt_file_free_channel();
  if (channel < 0 || rt_file_open(channel, outfile_Str, RT_FILE_APPEND) == 0) {
    // Said, not just dropped: a folder the user may not write to, or a name
    // that is a folder, would otherwise look like a cancelled dialog.
    Mivu_msg(RtStr("Unable to create ") + outfile_Str + "\n" + rt_file_last_error(), 0,
             "Information");
    return RtStr();
  }
  rt_file_close(channel);
  return outfile_Str;
}

}  // namespace

// ---- the dialog ----------------------------------------------------------------

RtStr Mivu_filedialog_Str(int32_t bOpen, const RtStr& filterstr_Str) {
  const RtStr startdir_Str = rt_dir_current();
  Mivu_pushdialog(0, 0, 240, 240);
  Listing l;
  build(l, filterstr_Str);

  RtStr result_Str;
  for (;;) {
    Mvshow(1);
    if (Mivu_get("ls_dir", "CLICKED") != 0) {
      // Rebuilt at once; the next pass shows the new listing.
      change_dir(l);
      build(l, filterstr_Str);
      continue;
    }
    if (Mivu_get("ls_file", "CLICKED") != 0) {
      // A click below the last row selects nothing and empties the field.
      Mivu_set("tx_file", "TEXT",
               Mivu_getitemtext_Str("ls_file", rt_int(Mivu_get("ls_file", "SELECT"))));
    }
    if (Mivu_get("bt_ok", "CLICKED") != 0) {
      result_Str = accept(bOpen, filterstr_Str);
      break;
    }
    if (Mivu_get("bt_cancel", "CLICKED") != 0) break;
    rt_present_frame();
  }

  Mivu_popdialog();
  rt_dir_change(startdir_Str);
  return result_Str;
}
