// The file dialog, driven by a scripted user in a temporary directory tree:
// picking, typing, cancelling, walking the tree, the save mode's default
// extension and created file (never at the cost of an unreadable file's
// bytes), clicks below the rows, names holding the item separator, a
// directory that cannot be entered, a listed folder removed under the
// dialog, the way up to the root, line breaks in the typed name, a drag of
// the folder list's bar, names with accents in UTF-8 on disk; and the path
// routines it is built on, with drive, network and home paths that this
// system never reports itself.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gui/mivu_test_support.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string text_of(const char* id) { return Mivu_get_Str(RtStr(std::string(id)), "TEXT").bytes(); }

// A user scripted frame by frame: step k runs at the dispatch after
// presentation k of the dialog. Positions are read from the widgets as last
// laid out, at the moment the step runs.
class Script {
 public:
  void then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void wait(int n) {
    for (int i = 0; i < n; ++i) then([] {});
  }
  // Press at a point, release there one frame later.
  void click_at(std::function<void(int32_t&, int32_t&)> where) {
    then([this, where] {
      where(x_, y_);
      rt_headless_mouse(x_, y_, true);
    });
    then([this] { rt_headless_mouse(x_, y_, false); });
  }
  void click(const char* id) {
    click_at([id](int32_t& x, int32_t& y) { centre_of(id, x, y); });
  }
  // Row r of a list, counted from its top row (row 0 with SCROLL 0).
  void click_row(const char* id, int32_t r) {
    click_at([id, r](int32_t& x, int32_t& y) { row_point(id, r, x, y); });
  }
  // The row of the item named name (the list unscrolled): other entries of
  // a shared folder such as /tmp may sort ahead of it.
  void click_item(const char* id, const char* name) {
    click_at([id, name](int32_t& x, int32_t& y) {
      int32_t r = 0;
      while (r < prop(id, "COUNT") &&
             Mivu_getitemtext_Str(RtStr(std::string(id)), r) != RtStr(std::string(name)))
        ++r;
      row_point(id, r, x, y);
    });
  }
  // Clicks the name field behind its text, then types: the characters go
  // to its end.
  void type(const std::string& s) {
    click_at([](int32_t& x, int32_t& y) {
      x = prop("tx_file", "XPOS") + prop("tx_file", "WIDTH") - 12;
      y = prop("tx_file", "YPOS") + prop("tx_file", "HEIGHT") / 2;
    });
    then([s] { rt_headless_type(RtStr(s)); });
    wait(static_cast<int>(s.size()) + 2);
  }

  // Records the message box that is up (caption, then text) and clicks its
  // OK; the pass after the release ends it.
  void answer_message(std::vector<std::string>* seen = nullptr) {
    then([seen] {
      ASSERT_TRUE(mivu_index_widget(mivu_current_dialog(), "tx_text", 0) >= 0) << "no message";
      if (seen != nullptr) {
        seen->push_back(Mivu_get_Str("", "TEXT").bytes());
        seen->push_back(text_of("tx_text"));
      }
    });
    click("bt_yes");
    wait(1);
  }

  // Runs the dialog with this script, which must end with the click that
  // closes it: the dialog returns in the pass after that release, with
  // every step run. A dialog still open long after the script ends has the
  // window closed under it, which ends the test.
  RtStr run(int32_t bOpen, const RtStr& filter) {
    const int64_t start = rt_headless_frames_presented();
    int64_t ran = 0;
    rt_headless_on_dispatch([this, start, &ran](int64_t frames) {
      const int64_t f = frames - start;
      if (f >= 1 && f <= static_cast<int64_t>(steps_.size())) {
        steps_[static_cast<std::size_t>(f - 1)]();
        ran = f;
      } else if (f > static_cast<int64_t>(steps_.size()) + 30) {
        rt_headless_close_window();
      }
    });
    RtStr r = Mivu_filedialog_Str(bOpen, filter);
    rt_headless_on_dispatch({});
    EXPECT_EQ(ran, static_cast<int64_t>(steps_.size()));
    EXPECT_EQ(rt_headless_frames_presented() - start, ran);
    return r;
  }

 private:
  // A point of row r of the list id, as laid out.
  static void row_point(const char* id, int32_t r, int32_t& x, int32_t& y) {
    int32_t tx = 0;
    int32_t ty = 0;
    rt_font_char_size(tx, ty);
    x = prop(id, "XPOS") + 2 * tx;
    y = prop(id, "YPOS") + r * ty + ty / 2;
  }

  std::vector<std::function<void()>> steps_;
  int32_t x_ = 0;
  int32_t y_ = 0;
};

// Each test runs in a fresh tree, current meanwhile:
//   a.zant  b.txt  Img.PNG  empty/  sub/c.zant  sub/deeper/
// with the application's own full-screen dialog beneath the file dialog.
class FileDialog : public ShowTest {
 protected:
  void SetUp() override {
    ShowTest::SetUp();
    home_ = fs::current_path();
    root_ = fresh_temp_dir("fdlg");
    ASSERT_FALSE(root_.empty());
    spit(root_ / "a.zant", "A");
    spit(root_ / "b.txt", "B");
    spit(root_ / "Img.PNG", "I");
    fs::create_directories(root_ / "empty");
    fs::create_directories(root_ / "sub" / "deeper");
    spit(root_ / "sub" / "c.zant", "C");
    fs::current_path(root_);

    Mivu_pushdialog(0, 0, 640, 480);
    Mivu_set("", "TEXT", "Hexquill");
    Mivu_widget("status", "Ready", 0, 0);
  }
  void TearDown() override {
    rt_headless_on_dispatch({});
    rt_file_close_all();
    fs::current_path(home_);
    fs::remove_all(root_);
    ShowTest::TearDown();
  }

  // The directory text rt_dir_current gives for a directory of the tree.
  std::string dir(const std::string& rel = "") const {
    return (rel.empty() ? root_ : root_ / rel).string() + "/";
  }
  std::string path(const std::string& rel) const { return (root_ / rel).string(); }

  fs::path home_;
  fs::path root_;
};

// ---- open mode ----------------------------------------------------------------------

TEST_F(FileDialog, OpenListsTheDirectoryAndAnswersTheClickedFile) {
  Script s;
  s.then([&] {
    // One dialog of its own, 240 x 240 at the origin, movable, uncaptioned.
    EXPECT_EQ(mivu_stack.size(), 2);
    EXPECT_EQ(prop("", "XPOS"), 0);
    EXPECT_EQ(prop("", "YPOS"), 0);
    EXPECT_EQ(prop("", "WIDTH"), 240);
    EXPECT_EQ(prop("", "HEIGHT"), 240);
    EXPECT_EQ(prop("", "MOVEABLE"), 1);
    EXPECT_EQ(Mivu_get_Str("", "TEXT"), RtStr(""));
    // "." is left out; ".." leads every listing. All files for "*.*",
    // sorted without case. Nothing selected, no name.
    EXPECT_EQ(text_of("ls_dir"), "|..|empty|sub");
    EXPECT_EQ(prop("ls_dir", "COUNT"), 3);
    EXPECT_EQ(text_of("ls_file"), "a.zant|b.txt|Img.PNG");
    EXPECT_EQ(prop("ls_dir", "SELECT"), -1);
    EXPECT_EQ(prop("ls_file", "SELECT"), -1);
    EXPECT_EQ(text_of("tx_file"), "");
    EXPECT_EQ(Mivu_get_Str("tx_file", "TYPE"), RtStr("TEXT"));
    // Fixed widths; whole rows plus the margin; one widget per row, the
    // two buttons side by side.
    EXPECT_EQ(prop("ls_dir", "WIDTH"), 220);
    EXPECT_EQ(prop("ls_dir", "HEIGHT"), 68);
    EXPECT_EQ(prop("ls_file", "WIDTH"), 220);
    EXPECT_EQ(prop("ls_file", "HEIGHT"), 100);
    EXPECT_EQ(prop("tx_file", "WIDTH"), 220);
    EXPECT_EQ(prop("ls_file", "XPOS"), prop("ls_dir", "XPOS"));
    EXPECT_GT(prop("ls_file", "YPOS"), prop("ls_dir", "YPOS") + 68);
    EXPECT_GT(prop("tx_file", "YPOS"), prop("ls_file", "YPOS") + 100);
    EXPECT_GT(prop("bt_ok", "YPOS"), prop("tx_file", "YPOS"));
    EXPECT_EQ(prop("bt_cancel", "YPOS"), prop("bt_ok", "YPOS"));
    EXPECT_GT(prop("bt_cancel", "XPOS"), prop("bt_ok", "XPOS"));
    EXPECT_EQ(Mivu_get_Str("bt_ok", "TEXT"), RtStr("OK"));
    EXPECT_EQ(Mivu_get_Str("bt_cancel", "TEXT"), RtStr("Cancel"));
  });
  s.click_row("ls_file", 1);
  s.then([] { EXPECT_EQ(text_of("tx_file"), "b.txt"); });
  s.click("bt_ok");
  EXPECT_EQ(s.run(1, "*.*"), RtStr(path("b.txt")));
  EXPECT_EQ(mivu_stack.size(), 1);
  EXPECT_EQ(rt_dir_current(), RtStr(dir()));
  EXPECT_EQ(take_debug(), "");
}

TEST_F(FileDialog, WalksIntoASubdirectoryAndBackUpInPlace) {
  Script s;
  // Dragged away first: rebuilds keep the dialog where the user put it.
  s.then([] { rt_headless_mouse(100, 3, true); });
  s.then([] { rt_headless_mouse(130, 23, true); });
  s.then([] { rt_headless_mouse(130, 23, false); });
  s.then([] {
    EXPECT_EQ(prop("", "XPOS"), 30);
    EXPECT_EQ(prop("", "YPOS"), 20);
  });
  s.click_row("ls_file", 0);
  s.click_row("ls_dir", 2);  // sub
  s.then([&] {
    EXPECT_EQ(rt_dir_current(), RtStr(dir("sub")));
    EXPECT_EQ(text_of("ls_dir"), "|..|deeper");
    EXPECT_EQ(text_of("ls_file"), "c.zant");
    EXPECT_EQ(text_of("tx_file"), "");  // the clicked name went with the rebuild
    EXPECT_EQ(prop("ls_dir", "SELECT"), -1);
    EXPECT_EQ(prop("", "XPOS"), 30);
    EXPECT_EQ(prop("", "YPOS"), 20);
    EXPECT_EQ(prop("ls_dir", "XPOS"), 33);
    EXPECT_EQ(mivu_stack.size(), 2);
  });
  s.click_row("ls_dir", 1);  // deeper
  s.then([&] {
    EXPECT_EQ(rt_dir_current(), RtStr(dir("sub/deeper")));
    EXPECT_EQ(text_of("ls_dir"), "|..");
    EXPECT_EQ(text_of("ls_file"), "");
  });
  s.click_row("ls_dir", 0);  // ..
  s.click_row("ls_dir", 0);  // ..
  s.then([&] {
    EXPECT_EQ(rt_dir_current(), RtStr(dir()));
    EXPECT_EQ(text_of("ls_dir"), "|..|empty|sub");
    EXPECT_EQ(mivu_stack.size(), 2);
  });
  s.click_row("ls_dir", 2);
  s.click_row("ls_file", 0);
  s.click("bt_ok");
  EXPECT_EQ(s.run(1, "*.*"), RtStr(path("sub/c.zant")));
  // Back where the call started, though it ended in sub.
  EXPECT_EQ(rt_dir_current(), RtStr(dir()));
  EXPECT_EQ(mivu_stack.size(), 1);
}

TEST_F(FileDialog, CancelAnswersNothingAndRestoresTheDirectory) {
  Script s;
  s.click_row("ls_dir", 2);
  s.click_row("ls_dir", 1);
  s.type("c.zant");
  s.then([] { EXPECT_EQ(text_of("tx_file"), "c.zant"); });
  s.click("bt_cancel");
  EXPECT_EQ(s.run(1, "*.*"), RtStr(""));
  EXPECT_EQ(rt_dir_current(), RtStr(dir()));
  EXPECT_EQ(mivu_stack.size(), 1);
}

TEST_F(FileDialog, OpenTakesTypedNamesOnlyForExistingFiles) {
  struct Case {
    const char* typed;
    const char* want;  // relative to the tree, "" for no answer
  };
  const Case cases[] = {
      {"b.txt", "b.txt"},
      {"missing.txt", ""},
      {"sub", ""},                   // a directory is no file
      {"", ""},                      // OK on an empty name
      {"sub/c.zant", "sub/c.zant"},  // taken relative to the listed directory
  };
  for (const Case& c : cases) {
    Script s;
    if (*c.typed != '\0') s.type(c.typed);
    s.click("bt_ok");
    const std::string want = *c.want == '\0' ? "" : path(c.want);
    EXPECT_EQ(s.run(1, "*.*"), RtStr(want)) << c.typed;
    EXPECT_EQ(mivu_stack.size(), 1);
  }
  EXPECT_FALSE(fs::exists(root_ / "missing.txt"));
}

// ---- save mode ----------------------------------------------------------------------

TEST_F(FileDialog, SaveAddsTheDefaultExtensionAndCreatesTheFileEmpty) {
  struct Case {
    const char* filter;
    const char* typed;
    const char* want;  // relative to the tree, "" for no answer
  };
  const Case cases[] = {
      {"*.zant", "out", "out.zant"},    {"*.zant", "OUT.ZANT", "OUT.ZANT"},  // no second extension
      {"*.zant", "notzant", "notzant"},  // only the final characters count
      {"*.*", "plain", "plain"},        {"*.zant", "", ""},
  };
  for (const Case& c : cases) {
    Script s;
    if (*c.typed != '\0') s.type(c.typed);
    s.click("bt_ok");
    const RtStr filter{std::string(c.filter)};
    if (*c.want == '\0') {
      EXPECT_EQ(s.run(0, filter), RtStr("")) << c.typed;
      continue;
    }
    EXPECT_EQ(s.run(0, filter), RtStr(path(c.want))) << c.typed;
    EXPECT_TRUE(fs::is_regular_file(root_ / c.want)) << c.typed;
    EXPECT_EQ(fs::file_size(root_ / c.want), 0u) << c.typed;
  }
  EXPECT_EQ(rt_dir_current(), RtStr(dir()));

  // A second call finds the file and leaves it alone.
  spit(root_ / "out.zant", "kept");
  Script again;
  again.type("out");
  again.click("bt_ok");
  EXPECT_EQ(again.run(0, "*.zant"), RtStr(path("out.zant")));
  EXPECT_EQ(slurp(root_ / "out.zant"), "kept");
}

// A file the save mode cannot create is said, with its path and the
// system's reason, before the dialog answers "": a missing folder, a name
// that is a folder, a file where a folder should be, a name too long, a
// folder that takes no file, no free channel. Nothing on disk changes.
TEST_F(FileDialog, SaveSaysWhyItCannotCreateAFile) {
  fs::create_directory(root_ / "ro");
  fs::permissions(root_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  const std::string too_long(300, 'n');
  struct Case {
    std::string typed;
    const char* filter;
    std::string path;  // relative to the tree
    const char* reason;
    bool as_user = false;  // bound by permissions, also as root
    bool channels_taken = false;
  };
  const Case cases[] = {
      {"nodir/x", "*.zant", "nodir/x.zant", "No such file or directory"},
      {"empty", "*.*", "empty", "Is a directory"},
      {"b.txt/x", "*.*", "b.txt/x", "Not a directory"},
      {too_long, "*.zant", too_long + ".zant", "File name too long"},
      {"ro/x", "*.zant", "ro/x.zant", "Permission denied", true},
      {"new", "*.zant", "new.zant", "Too many open files", false, true},
  };
  std::vector<std::string> before;
  for (const auto& e : fs::recursive_directory_iterator(root_)) before.push_back(e.path());
  std::sort(before.begin(), before.end());  // the walk's order is the file system's
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    if (c.channels_taken) {
      for (int32_t ch = 0; ch < RT_FILE_CHANNELS; ++ch)
        ASSERT_NE(rt_file_open(ch, RtStr(path("b.txt")), RT_FILE_READ), 0);
    }
    std::vector<std::string> seen;
    Script s;
    s.type(c.typed);
    s.click("bt_ok");
    s.answer_message(&seen);
    RtStr got;
    {
      std::optional<UnprivilegedFiles> as_user;
      if (c.as_user) as_user.emplace();
      got = s.run(0, RtStr(std::string(c.filter)));
    }
    rt_file_close_all();
    EXPECT_EQ(got, RtStr(""));
    const std::string text = "Unable to create " + path(c.path) + "\n" + c.reason;
    EXPECT_EQ(seen, (std::vector<std::string>{"Information",
                                              mivu_msg_fold(RtStr(text), 640 / 3 - 16).bytes()}));
    EXPECT_EQ(rt_dir_current(), RtStr(dir()));
  }
  std::vector<std::string> after;
  for (const auto& e : fs::recursive_directory_iterator(root_)) after.push_back(e.path());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
}

TEST_F(FileDialog, SaveNeverEmptiesAFileItCannotRead) {
  // Such a file does not count as existing, so the dialog goes on to create
  // it: that must not cost its bytes.
  struct Case {
    const char* name;
    fs::perms mode;
    bool answered;  // the dialog answers the path
  };
  const Case cases[] = {
      {"wonly", fs::perms::owner_write, true},  // opens for writing as it is
      {"locked", fs::perms::none, false},       // cannot be opened at all
  };
  for (const Case& c : cases) {
    const std::string file = std::string(c.name) + ".zant";
    spit(root_ / file, "precious");
    fs::permissions(root_ / file, c.mode);
    RtStr got;
    {
      const UnprivilegedFiles as_user;
      ASSERT_TRUE(as_user.bound());
      ASSERT_EQ(rt_file_exists(RtStr(path(file))), 0) << c.name;
      Script s;
      s.type(c.name);
      s.click("bt_ok");
      if (!c.answered) s.answer_message();  // the reason it could not be created
      got = s.run(0, "*.zant");
    }
    EXPECT_EQ(got, RtStr(c.answered ? path(file) : std::string())) << c.name;
    EXPECT_EQ(slurp(root_ / file), "precious") << c.name;
  }
}

TEST_F(FileDialog, SaveListsMatchingFilesAndEditsAClickedName) {
  Script s;
  s.then([] {
    EXPECT_EQ(text_of("ls_dir"), "|..|empty|sub");  // directories whatever the pattern
    EXPECT_EQ(text_of("ls_file"), "a.zant");
  });
  s.click_row("ls_file", 0);
  s.type("2");
  s.then([] { EXPECT_EQ(text_of("tx_file"), "a.zant2"); });
  s.click("bt_ok");
  EXPECT_EQ(s.run(0, "*.zant"), RtStr(path("a.zant2.zant")));
  EXPECT_EQ(fs::file_size(root_ / "a.zant2.zant"), 0u);
  EXPECT_EQ(slurp(root_ / "a.zant"), "A");
}

TEST_F(FileDialog, SaveLeavesAChannelOfTheCallerOpen) {
  // The caller writes to channel 1 while it asks for another file.
  ASSERT_NE(rt_file_open(1, RtStr(path("log.txt")), RT_FILE_WRITE), 0);
  rt_file_write_line(1, "before");
  Script s;
  s.type("new");
  s.click("bt_ok");
  EXPECT_EQ(s.run(0, "*.zant"), RtStr(path("new.zant")));
  EXPECT_EQ(fs::file_size(root_ / "new.zant"), 0u);
  rt_file_write_line(1, "after");
  rt_file_close(1);
  EXPECT_EQ(slurp(root_ / "log.txt"), "before\r\nafter\r\n");
}

// ---- clicks below the rows and directories that cannot be entered ----------------------

TEST_F(FileDialog, ClickBelowTheDirectoryRowsRelistsOrGoesUp) {
  Script s;
  s.click_row("ls_file", 2);
  s.then([] { EXPECT_EQ(text_of("tx_file"), "Img.PNG"); });
  // The last entry of the listing is a file: the listed directory itself.
  s.click_row("ls_dir", 6);
  s.then([&] {
    EXPECT_EQ(rt_dir_current(), RtStr(dir()));
    EXPECT_EQ(text_of("ls_dir"), "|..|empty|sub");
    EXPECT_EQ(text_of("tx_file"), "");
    EXPECT_EQ(prop("ls_file", "SELECT"), -1);
  });
  // A click below the file rows empties the name again.
  s.click_row("ls_file", 1);
  s.click_row("ls_file", 9);
  s.then([] {
    EXPECT_EQ(prop("ls_file", "SELECT"), -1);
    EXPECT_EQ(text_of("tx_file"), "");
  });
  s.click_row("ls_dir", 1);  // empty
  s.then([&] {
    EXPECT_EQ(rt_dir_current(), RtStr(dir("empty")));
    EXPECT_EQ(text_of("ls_dir"), "|..");
    EXPECT_EQ(text_of("ls_file"), "");
  });
  // Nothing but "..": below its row is the way up.
  s.click_row("ls_dir", 4);
  s.then([&] { EXPECT_EQ(rt_dir_current(), RtStr(dir())); });
  s.click("bt_cancel");
  EXPECT_EQ(s.run(1, "*.*"), RtStr(""));
}

TEST_F(FileDialog, NamesHoldingTheItemSeparatorAreLeftOut) {
  // Each would show as two rows and put every later row out of step with
  // the listing.
  fs::create_directories(root_ / "a|b");
  fs::create_directories(root_ / "only" / "a|b");
  spit(root_ / "x|y.zant", "X");

  // Every directory row, and one below them (the listing ends in a file:
  // the listed directory itself).
  const std::string want_dir[] = {root_.parent_path().string() + "/", dir("empty"), dir("only"),
                                  dir("sub"), dir()};
  for (int32_t r = 0; r < 5; ++r) {
    Script s;
    s.then([] {
      EXPECT_EQ(text_of("ls_dir"), "|..|empty|only|sub");
      EXPECT_EQ(text_of("ls_file"), "a.zant|b.txt|Img.PNG");
    });
    s.click_row("ls_dir", r);
    s.then([&, r] { EXPECT_EQ(rt_dir_current(), RtStr(want_dir[r])) << r; });
    s.click("bt_cancel");
    EXPECT_EQ(s.run(1, "*.*"), RtStr("")) << r;
  }

  // Every file row, and one below them.
  Script files;
  const char* const want_name[] = {"a.zant", "b.txt", "Img.PNG", ""};
  for (int32_t r = 0; r < 4; ++r) {
    files.click_row("ls_file", r);
    files.then([&, r] { EXPECT_EQ(text_of("tx_file"), want_name[r]) << r; });
  }
  files.click_row("ls_file", 1);
  files.click("bt_ok");
  EXPECT_EQ(files.run(1, "*.*"), RtStr(path("b.txt")));

  // Started in a directory holding nothing else: only "..", and a click
  // where the second name would have been goes up.
  fs::current_path(root_ / "only");
  Script only;
  only.then([] { EXPECT_EQ(text_of("ls_dir"), "|.."); });
  only.click_row("ls_dir", 2);
  only.then([&] { EXPECT_EQ(rt_dir_current(), RtStr(dir())); });
  only.click("bt_cancel");
  RtStr answer("unset");
  EXPECT_EQ(program_end_code([&] { answer = only.run(1, "*.*"); }), kNoProgramEnd);
  EXPECT_EQ(answer, RtStr(""));
  EXPECT_EQ(rt_dir_current(), RtStr(dir("only")));
}

TEST_F(FileDialog, RowPastTheListingCountsAsAClickBelowTheRows) {
  Script s;
  // Rows out of step with the six entries of the listing.
  s.then([] { Mivu_set("ls_dir", "TEXT", "..|empty|sub|d3|d4|d5|d6|d7"); });
  s.click_row("ls_dir", 6);
  s.then([&] {
    EXPECT_EQ(rt_dir_current(), RtStr(dir()));
    EXPECT_EQ(text_of("ls_dir"), "|..|empty|sub");
  });
  s.click("bt_cancel");
  RtStr answer("unset");
  EXPECT_EQ(program_end_code([&] { answer = s.run(1, "*.*"); }), kNoProgramEnd);
  EXPECT_EQ(answer, RtStr(""));
}

TEST_F(FileDialog, DirectoryThatCannotBeEnteredIsListedAgain) {
  Script s;
  s.type("name");
  // Gone after it was listed: the click cannot enter it.
  s.then([&] { fs::remove(root_ / "empty"); });
  s.click_row("ls_dir", 1);
  s.then([&] {
    EXPECT_EQ(rt_dir_current(), RtStr(dir()));
    EXPECT_EQ(text_of("ls_dir"), "|..|sub");
    EXPECT_EQ(text_of("tx_file"), "");
    EXPECT_EQ(mivu_stack.size(), 2);
  });
  s.click("bt_cancel");
  EXPECT_EQ(s.run(1, "*.*"), RtStr(""));
  EXPECT_EQ(take_debug(), "");
}

// The listed folder and its parent removed while the dialog runs: the next
// directory click lists the nearest folder of its path that is left, and
// the dialog still ends in the folder it started in.
TEST_F(FileDialog, ListedFolderRemovedFallsBackToTheNearestExistingOne) {
  struct Case {
    const char* row;  // clicked after the removal
    bool ok;          // OK on the name "out", else Cancel
  };
  for (const Case c : {Case{"..", false}, Case{"x", true}}) {
    SCOPED_TRACE(c.row);
    fs::create_directories(root_ / "sub" / "deeper" / "x");
    fs::current_path(root_ / "empty");
    Script s;
    s.click_item("ls_dir", "..");
    s.click_item("ls_dir", "sub");
    s.click_item("ls_dir", "deeper");
    s.then([&] {
      EXPECT_EQ(text_of("ls_dir"), "|..|x");
      fs::remove_all(root_ / "sub");
      EXPECT_EQ(rt_dir_current(), RtStr("./"));
    });
    s.click_item("ls_dir", c.row);
    s.then([&] {
      EXPECT_EQ(rt_dir_current(), RtStr(dir()));
      EXPECT_EQ(text_of("ls_dir"), "|..|empty");
      EXPECT_EQ(text_of("ls_file"), "a.zant");
    });
    if (c.ok) s.type("out");
    s.click(c.ok ? "bt_ok" : "bt_cancel");
    EXPECT_EQ(s.run(0, "*.zant"), RtStr(c.ok ? path("out.zant") : ""));
    EXPECT_EQ(fs::exists(root_ / "out.zant"), c.ok);
    EXPECT_EQ(rt_dir_current(), RtStr(dir("empty")));
    EXPECT_EQ(mivu_stack.size(), 1);
  }
}

TEST_F(FileDialog, UpFromTheRootStaysAtTheRoot) {
  fs::current_path("/");
  Script s;
  s.click_row("ls_dir", 0);
  s.then([] {
    EXPECT_EQ(rt_dir_current(), RtStr("/"));
    EXPECT_EQ(Mivu_getitemtext_Str("ls_dir", 0), RtStr(".."));
  });
  s.click("bt_cancel");
  EXPECT_EQ(s.run(1, "*.zant"), RtStr(""));
  EXPECT_EQ(rt_dir_current(), RtStr("/"));
}

TEST_F(FileDialog, UpFromAFirstLevelFolderReachesTheRootAndEveryTreeBelowIt) {
  // The tree's own first-level folder too (it lies under TMPDIR).
  const std::string own = std::next(root_.begin())->string();
  for (const std::string& top : {std::string("tmp"), std::string("usr"), own}) {
    if (!fs::is_directory("/" + top)) continue;
    fs::current_path("/" + top);
    Script s;
    s.click_item("ls_dir", "..");
    int32_t item = -1;
    s.then([&] {
      EXPECT_EQ(rt_dir_current(), RtStr("/")) << top;
      EXPECT_EQ(Mivu_getitemtext_Str("ls_dir", 0), RtStr("..")) << top;
    });
    s.click_item("ls_dir", "..");  // up again: the root stays
    s.then([&] {
      EXPECT_EQ(rt_dir_current(), RtStr("/")) << top;
      // Scrolled so that the folder we came from shows.
      for (int32_t i = 0; i < prop("ls_dir", "COUNT"); ++i)
        if (Mivu_getitemtext_Str("ls_dir", i) == RtStr(top)) item = i;
      ASSERT_GE(item, 0) << top;
      Mivu_set("ls_dir", "SCROLL", rt_str_from_int(item));
    });
    s.wait(1);
    s.click_at([&](int32_t& x, int32_t& y) {
      int32_t tx = 0;
      int32_t ty = 0;
      rt_font_char_size(tx, ty);
      x = prop("ls_dir", "XPOS") + 2 * tx;
      y = prop("ls_dir", "YPOS") + (item - prop("ls_dir", "SCROLL")) * ty + ty / 2;
    });
    s.then([&] { EXPECT_EQ(rt_dir_current(), RtStr("/" + top + "/")) << top; });
    s.click("bt_cancel");
    EXPECT_EQ(s.run(1, "*.*"), RtStr("")) << top;
    EXPECT_EQ(rt_dir_current(), RtStr("/" + top + "/")) << top;
  }
}

TEST_F(FileDialog, LineBreaksTypedIntoTheNameNeverReachThePath) {
  struct Case {
    const char* typed;
    bool enter;        // Enter pressed after typing
    const char* want;  // relative to the tree, "" for no answer
  };
  const Case cases[] = {
      {"out", true, "out.zant"},
      {"o\r\nut", false, "out.zant"},
      {"a\rb\n", false, "ab.zant"},
      {"\n", false, ""},  // nothing left: no name
  };
  for (const Case& c : cases) {
    Script s;
    s.type(c.typed);
    if (c.enter) {
      s.then([] { rt_headless_tap(RT_KEY_ENTER); });
      s.wait(2);
    }
    s.then([&] {
      const RtStr typed{std::string(c.enter ? "\n" : c.typed)};
      EXPECT_NE(rt_str_find(Mivu_get_Str("tx_file", "TEXT"), typed, 0), -1)
          << "the field itself keeps what was typed";
    });
    s.click("bt_ok");
    const std::string want = *c.want == '\0' ? "" : path(c.want);
    EXPECT_EQ(s.run(0, "*.zant"), RtStr(want)) << c.typed;
  }
  for (const auto& e : fs::directory_iterator(root_)) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find_first_of("\r\n"), std::string::npos) << name;
  }
  EXPECT_TRUE(fs::is_regular_file(root_ / "out.zant"));
  EXPECT_TRUE(fs::is_regular_file(root_ / "ab.zant"));
}

TEST_F(FileDialog, DraggingTheFolderListsBarAndLettingGoOverTheRowsOpensNothing) {
  for (int i = 10; i < 22; ++i) fs::create_directories(root_ / "d" += std::to_string(i));
  Script s;
  int32_t x = 0;
  int32_t y = 0;
  s.then([&] {
    EXPECT_GT(prop("ls_dir", "COUNT"), 8);  // more rows than fit: a bar
    x = prop("ls_dir", "XPOS") + prop("ls_dir", "WIDTH") - 8;
    y = prop("ls_dir", "YPOS") + 4;
    rt_headless_mouse(x, y, true);
  });
  s.then([&] { rt_headless_mouse(x - 150, y + 30, true); });
  s.then([&] { rt_headless_mouse(x - 150, y + 30, false); });
  s.then([&] {
    EXPECT_EQ(rt_dir_current(), RtStr(dir()));
    EXPECT_GT(prop("ls_dir", "SCROLL"), 0);
    EXPECT_EQ(prop("ls_dir", "SELECT"), -1);
  });
  s.click("bt_cancel");
  EXPECT_EQ(s.run(1, "*.*"), RtStr(""));
}

// ---- names with accents -----------------------------------------------------------------

// The ink of a text drawn by rt_print at (0, 0) of a cleared frame, as rows
// of "#" and ".".
std::vector<std::string> printed_ink(const RtStr& text) {
  constexpr int32_t kClear = 0x123456;
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  rt_set_viewport(0, 0, 0, 0);
  rt_draw_rect(0, 0, tx * text.len(), ty, kClear);
  rt_print(text, 0, 0);
  std::vector<std::string> rows;
  for (int32_t y = 0; y < ty; ++y) {
    std::string row;
    for (int32_t x = 0; x < tx * text.len(); ++x) row += frame_colour(x, y) != kClear ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// The ink of a frame in a box: pixels unlike the one at (bx, y) of their row.
std::vector<std::string> frame_ink(const RtImage& shot, int32_t x0, int32_t y0, int32_t w,
                                   int32_t h, int32_t bx) {
  std::vector<std::string> rows;
  for (int32_t y = y0; y < y0 + h; ++y) {
    const int32_t back = rt_colour_of_pixel(shot.at(bx, y));
    std::string row;
    for (int32_t x = x0; x < x0 + w; ++x)
      row += rt_colour_of_pixel(shot.at(x, y)) != back ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Names on disk are UTF-8. The dialog lists those that Latin-1 holds in
// Latin-1 and draws their own glyphs; others are offered as their bytes.
// Every name picked, typed or walked into reaches its file or folder.
TEST_F(FileDialog, NamesWithAccentsAreListedReadablyAndReachTheirFiles) {
  spit(root_ / "M\xC3\xBCller.png", "M");
  spit(root_ / "\xE6\x97\xA5\xE6\x9C\xAC.png", "J");
  fs::create_directories(root_ / "\xC3\xA9t\xC3\xA9");
  spit(root_ / "\xC3\xA9t\xC3\xA9" / "f\xC3\xBC.zant", "F");

  const RtStr mueller("M\xFCller.png");
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  RtImage shot;
  int32_t x0 = 0;
  int32_t y0 = 0;
  Script s;
  s.then([&] {
    EXPECT_EQ(text_of("ls_dir"), "|..|empty|sub|\xE9t\xE9");
    EXPECT_EQ(text_of("ls_file"),
              "a.zant|b.txt|Img.PNG|M\xFCller.png|\xE6\x97\xA5\xE6\x9C\xAC.png");
    ASSERT_EQ(Mivu_getitemtext_Str("ls_file", 3), mueller);
    shot = rt_headless_presented();
    x0 = prop("ls_file", "XPOS");
    y0 = prop("ls_file", "YPOS") + 3 * ty;  // row 3
  });
  s.click_item("ls_file", "M\xFCller.png");
  s.click("bt_ok");
  const RtStr picked = s.run(1, "*.*");
  EXPECT_EQ(picked, RtStr(path("M\xFCller.png")));
  EXPECT_EQ(rt_file_exists(picked), 1);
  // The row shows the glyphs of the Latin-1 name: "\xFC" drawn as one
  // character, not the two of its UTF-8 bytes.
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(frame_ink(shot, x0 + 4, y0, tx * mueller.len(), ty, x0 + 2), printed_ink(mueller));

  struct Case {
    std::function<void(Script&)> pick;
    int32_t bOpen;
    const char* filter;
    const char* want;     // the answer, relative to the tree
    const char* on_disk;  // the file it names, as the system names it
  };
  const Case cases[] = {
      {[](Script& p) { p.click_item("ls_file", "\xE6\x97\xA5\xE6\x9C\xAC.png"); }, 1, "*.*",
       "\xE6\x97\xA5\xE6\x9C\xAC.png", "\xE6\x97\xA5\xE6\x9C\xAC.png"},
      {[this](Script& p) {
         p.click_item("ls_dir", "\xE9t\xE9");
         p.then([this] {
           EXPECT_EQ(rt_dir_current(), RtStr(dir("\xE9t\xE9")));
           EXPECT_EQ(text_of("ls_file"), "f\xFC.zant");
         });
         p.click_row("ls_file", 0);
       },
       1, "*.*", "\xE9t\xE9/f\xFC.zant", "\xC3\xA9t\xC3\xA9/f\xC3\xBC.zant"},
      {[](Script& p) { p.type("M\xFCller.png"); }, 1, "*.*", "M\xFCller.png", "M\xC3\xBCller.png"},
      {[](Script& p) { p.type("r\xE9sum\xE9"); }, 0, "*.zant", "r\xE9sum\xE9.zant",
       "r\xC3\xA9sum\xC3\xA9.zant"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    Script pick;
    c.pick(pick);
    pick.click("bt_ok");
    const RtStr got = pick.run(c.bOpen, RtStr(std::string(c.filter)));
    EXPECT_EQ(got, RtStr(path(c.want)));
    EXPECT_EQ(rt_file_exists(got), 1);
    EXPECT_TRUE(fs::is_regular_file(root_ / c.on_disk));
    EXPECT_EQ(rt_dir_current(), RtStr(dir()));
  }
  EXPECT_FALSE(fs::exists(root_ / "r\xE9sum\xE9.zant"));
}

// ---- path routines --------------------------------------------------------------------

std::string joined(const RtArray<RtStr>& a) {
  std::string s;
  for (const RtStr& p : a) s += (s.empty() ? "" : ",") + p.bytes();
  return s;
}

TEST(FileDialogPaths, DirectoryTextSplitsIntoPrefixAndComponents) {
  struct Case {
    const char* dir;
    const char* pre;
    const char* bread;
  };
  const Case cases[] = {
      {"D:/Work/img/", "D:", "Work,img"},
      {"//srv/share/d/", "/", "srv,share,d"},
      {"/home/u/", "", "home,u"},
      {"~/docs/", "~", "docs"},
      {"D:/", "D:", ""},
      {"/", "", ""},
      {"/a//b/", "", "a,b"},
  };
  for (const Case& c : cases) {
    RtStr pre;
    RtArray<RtStr> bread;
    bread.append("stale");
    mivu_split_dir(RtStr(std::string(c.dir)), pre, bread);
    EXPECT_EQ(pre, RtStr(std::string(c.pre))) << c.dir;
    EXPECT_EQ(joined(bread), c.bread) << c.dir;
  }
}

TEST(FileDialogPaths, DirectoryClickComposesTheNewPath) {
  struct Case {
    const char* listed;
    const char* clicked;  // ".." goes up
    const char* want;
  };
  const Case cases[] = {
      {"D:/Work/img/", "..", "D:/Work"},
      {"D:/Work/img/", "raw", "D:/Work/img/raw"},
      {"D:/Work/", "..", "D:/"},
      {"D:/", "..", "D:/"},
      {"D:/", "Work", "D:/Work"},
      {"//srv/share/d/", "..", "//srv/share"},
      {"/home/u/", "..", "/home"},
      {"/home/u/", "pics", "/home/u/pics"},
      {"/home/u/", "", "/home/u/"},  // a click below the rows
      {"/", "..", "/"},              // the root has no parent: it stays
      {"/tmp/", "..", "/"},          // a first-level folder's parent is the root
      {"/", "tmp", "/tmp"},
      {"~/docs/", "..", "~"},
  };
  for (const Case& c : cases) {
    RtStr pre;
    RtArray<RtStr> bread;
    mivu_split_dir(RtStr(std::string(c.listed)), pre, bread);
    const bool up = std::string(c.clicked) == "..";
    const RtStr name = up ? RtStr() : RtStr(std::string(c.clicked));
    EXPECT_EQ(mivu_compose_dir(pre, bread, up ? 1 : 0, name), RtStr(std::string(c.want)))
        << c.listed << " " << c.clicked;
  }
}

TEST(FileDialogPaths, DefaultExtensionLooksAtTheFinalCharactersOnly) {
  struct Case {
    const char* name;
    const char* filter;
    const char* want;
  };
  const Case cases[] = {
      {"D:/Work/out", "*.zant", "D:/Work/out.zant"},
      {"D:/Work/OUT.ZANT", "*.zant", "D:/Work/OUT.ZANT"},
      {"D:/Work/notzant", "*.zant", "D:/Work/notzant"},
      {"D:/Work/out", "*.*", "D:/Work/out"},
      {"D:/Work/out", "zant", "D:/Work/out.zant"},  // no ".": the whole pattern
      {"ant", "*.zant", "ant.zant"},                // shorter than the extension
      {"a.b.c", "*.b.c", "a.b.c"},                  // after the first "."
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mivu_default_ext(RtStr(std::string(c.name)), RtStr(std::string(c.filter))),
              RtStr(std::string(c.want)))
        << c.name << " " << c.filter;
  }
}

TEST(FileDialogPaths, ListingDropsTheDotAndNeverComesOutEmpty) {
  RtArray<RtStr> files;
  for (const char* f : {".", "..", "img", "a.png", "b.png"}) files.append(RtStr(std::string(f)));
  RtStr dirs;
  RtStr items;
  EXPECT_EQ(mivu_filedialog_items(files, 3 * 65536 + 2, dirs, items), 2);
  EXPECT_EQ(dirs, RtStr("|..|img"));
  EXPECT_EQ(items, RtStr("a.png|b.png"));
  EXPECT_EQ(files.size(), 4);

  // Nothing listed at all: ".." is offered.
  RtArray<RtStr> none;
  EXPECT_EQ(mivu_filedialog_items(none, 0, dirs, items), 1);
  EXPECT_EQ(dirs, RtStr("|.."));
  EXPECT_EQ(items, RtStr(""));
  EXPECT_EQ(joined(none), "..");

  // Names holding "|" are dropped from the entries too; a listing of only
  // such names still offers "..".
  RtArray<RtStr> piped;
  for (const char* f : {".", "..", "a|b", "img", "x|y.png", "b.png"})
    piped.append(RtStr(std::string(f)));
  EXPECT_EQ(mivu_filedialog_items(piped, 4 * 65536 + 2, dirs, items), 2);
  EXPECT_EQ(dirs, RtStr("|..|img"));
  EXPECT_EQ(items, RtStr("b.png"));
  EXPECT_EQ(joined(piped), "..,img,b.png");
  RtArray<RtStr> all_piped;
  all_piped.append("a|b");
  all_piped.append("x|y.png");
  EXPECT_EQ(mivu_filedialog_items(all_piped, 65536 + 1, dirs, items), 1);
  EXPECT_EQ(dirs, RtStr("|.."));
  EXPECT_EQ(items, RtStr(""));
  EXPECT_EQ(joined(all_piped), "..");

  // Files only: no directory item.
  RtArray<RtStr> flat;
  flat.append("x.zant");
  EXPECT_EQ(mivu_filedialog_items(flat, 1, dirs, items), 0);
  EXPECT_EQ(dirs, RtStr(""));
  EXPECT_EQ(items, RtStr("x.zant"));
}

// ---- for the eye --------------------------------------------------------------------

TEST_F(FileDialog, OnlyTheDialogIsDrawnAndAFrameIsSavedAsPng) {
  RtImage shot;
  Script s;
  s.click_row("ls_dir", 2);
  s.click_row("ls_file", 0);
  s.then([] {
    // Resting on "deeper": drawn hot.
    rt_headless_mouse(prop("ls_dir", "XPOS") + 16, prop("ls_dir", "YPOS") + 12);
  });
  s.wait(1);
  s.then([&] { shot = rt_headless_presented(); });
  s.click("bt_cancel");
  EXPECT_EQ(s.run(1, "*.*"), RtStr(""));
  ASSERT_FALSE(shot.empty());
  // The application's dialog beneath is not drawn, not even dimmed.
  EXPECT_NE(rt_colour_of_pixel(shot.at(630, 470)), 0xFFFFFF);
  EXPECT_NE(rt_colour_of_pixel(shot.at(630, 470)), 0x808080);

  save_for_a_person(shot, "mivu_file_dialog.png");
}

}  // namespace
