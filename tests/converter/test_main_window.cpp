// The main window as a user meets it: its ten widgets, paths typed or
// browsed into the file list, entries removed, the label checked before a
// run, and one button acted on per pass.
#include <string>
#include <vector>

#include "converter_test_support.h"

namespace {

class MainWindow : public ConverterTest {
 protected:
  // Buttons reporting CLICKED in one pass: read-only buttons keep the flag
  // they are given.
  static void flag(const std::vector<const char*>& ids, int32_t on) {
    for (const char* id : ids) {
      main_widget(id).readonly = on;
      main_widget(id).clicked = on;
    }
  }
};

using Strings = std::vector<std::string>;

// ---- the window ----

TEST_F(MainWindow, TenWidgetsInCreationOrderOnTheWholeScreen) {
  struct Want {
    const char* id;
    const char* type;
    const char* text;
  };
  const Want want[] = {
      {"fileToLoadWidget", "WIDGET", "File To Load :"},
      {"fileToLoad", "TEXT", ""},
      {"browse", "BUTTON", "Browse"},
      {"add", "BUTTON", "Add"},
      {"filesList", "LIST", ""},
      {"removeFile", "BUTTON", "Remove File"},
      {"labelWidget", "WIDGET", "Label Name :"},
      {"labelText", "TEXT", "graphic"},
      {"process", "BUTTON", "Process"},
      {"processResult", "WIDGET", ""},
  };
  then("look at the window", [&] {
    ASSERT_EQ(mivu_stack.size(), 1);
    EXPECT_EQ(top_text(""), "Hexquill (0.0.0.4)");
    EXPECT_EQ(top_prop("", "XPOS"), 0);
    EXPECT_EQ(top_prop("", "YPOS"), 0);
    EXPECT_EQ(top_prop("", "WIDTH"), 640);
    EXPECT_EQ(top_prop("", "HEIGHT"), 480);
    const MIVU_DLG& d = mivu_current_dialog();
    ASSERT_EQ(d.order.size(), 10);
    for (int32_t i = 0; i < 10; ++i) {
      const Want& w = want[i];
      EXPECT_EQ(d.order[i].id_Str.bytes(), w.id) << i;
      EXPECT_EQ(Mivu_get_Str(RtStr(std::string(w.id)), "TYPE").bytes(), w.type) << w.id;
      EXPECT_EQ(top_text(w.id), w.text) << w.id;
    }
    // Sizes from the screen: 640 - 100, 640 - 12, 640 - 280, 640 - 8.
    EXPECT_EQ(top_prop("fileToLoad", "WIDTH"), 540);
    EXPECT_EQ(top_prop("filesList", "WIDTH"), 628);
    EXPECT_EQ(top_prop("labelText", "WIDTH"), 360);
    EXPECT_EQ(top_prop("processResult", "WIDTH"), 632);
    EXPECT_EQ(top_prop("filesList", "SELECT"), -1);
  });
  EXPECT_EQ(run_program(), 0);
  EXPECT_TRUE(messages_.empty());
}

// ---- adding ----

TEST_F(MainWindow, AddAppendsExistingPathsAndKeepsTheField) {
  write_file("a.png", "x");
  // Add with an empty field does nothing, also no message.
  click("add");
  enter_text("fileToLoad", "a.png");
  click("add");
  wait_until("one entry", [] { return top_text("filesList") == "|a.png"; });
  // The same path again: no duplicate test.
  click("add");
  wait_until("two entries", [] { return top_text("filesList") == "|a.png|a.png"; });
  then("look", [] {
    EXPECT_EQ(top_text("fileToLoad"), "a.png");
    EXPECT_EQ(top_prop("filesList", "COUNT"), 2);
  });
  // A path that names no file is refused.
  enter_text("fileToLoad", "missing.png");
  click("add");
  answer();
  // A directory is no file either.
  then("make a directory", [this] { std::filesystem::create_directory(path("dir.png")); });
  enter_text("fileToLoad", "dir.png");
  click("add");
  answer();
  back_in_main_window();
  then("look", [] { EXPECT_EQ(top_text("filesList"), "|a.png|a.png"); });
  EXPECT_EQ(run_program(), 0);
  EXPECT_EQ(message_texts(), Strings({"The file doesn't exist", "The file doesn't exist"}));
  for (const ShownMessage& m : messages_) EXPECT_EQ(m.caption, "Information");
}

// Typed text is Latin-1 and names on disk are UTF-8: a typed path with
// accents, relative or absolute, names its file.
TEST_F(MainWindow, AddTakesTypedPathsWithAccents) {
  std::filesystem::create_directory(path("\xC3\xA9t\xC3\xA9"));
  write_file("\xC3\xA9t\xC3\xA9/M\xC3\xBCller.png", "x");
  const std::string absolute =
      std::filesystem::canonical(dir_).string() + "/\xE9t\xE9/M\xFCller.png";
  enter_text("fileToLoad", "\xE9t\xE9/M\xFCller.png");
  click("add");
  enter_text("fileToLoad", absolute);
  click("add");
  wait_until("two entries", [] { return top_prop("filesList", "COUNT") == 2; });
  std::string list;
  then("look", [&] { list = top_text("filesList"); });
  EXPECT_EQ(run_program(), 0);
  EXPECT_EQ(list, "|\xE9t\xE9/M\xFCller.png|" + absolute);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MainWindow, BrowseAddsTheChosenFileAndCancelChangesNothing) {
  write_file("a.png", "x");
  click("browse");
  file_dialog_cancel();
  back_in_main_window();
  then("look", [] { EXPECT_EQ(top_text("filesList"), ""); });
  click("browse");
  file_dialog_ok("a.png");
  back_in_main_window();
  // A file the open dialog refuses answers "": nothing is added, nothing said.
  click("browse");
  file_dialog_ok("none.png");
  back_in_main_window();
  std::string list;
  then("look", [&] { list = top_text("filesList"); });
  EXPECT_EQ(run_program(), 0);
  const std::string path = (std::filesystem::canonical(dir_) / "a.png").string();
  EXPECT_EQ(list, std::string("|").append(path));
  EXPECT_TRUE(messages_.empty());
}

// ---- removing ----

TEST_F(MainWindow, RemoveAsksAndDropsTheSelectedEntry) {
  for (const char* name : {"a.png", "b.png", "c.png"}) write_file(name, "x");
  // Nothing selected yet.
  click("removeFile");
  answer();
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    enter_text("fileToLoad", name);
    click("add");
  }
  wait_until("three entries", [] { return top_prop("filesList", "COUNT") == 3; });
  // A selection past the last entry removes nothing, but the list is
  // written anew without its leading "|".
  then("select past the end", [] { Mivu_set("filesList", "SELECT", "5"); });
  click("removeFile");
  answer("bt_yes");
  back_in_main_window();
  then("look", [] { EXPECT_EQ(top_text("filesList"), "a.png|b.png|c.png"); });
  // "No" keeps the list.
  click_row("filesList", 1);
  click("removeFile");
  answer("bt_no");
  back_in_main_window();
  then("look", [] {
    EXPECT_EQ(top_text("filesList"), "a.png|b.png|c.png");
    EXPECT_EQ(top_prop("filesList", "SELECT"), 1);
  });
  // "Yes" drops row 1; SELECT stays and points at the entry that followed.
  click("removeFile");
  answer("bt_yes");
  back_in_main_window();
  then("look", [] {
    EXPECT_EQ(top_text("filesList"), "a.png|c.png");
    EXPECT_EQ(top_prop("filesList", "SELECT"), 1);
  });
  // Removing the last row leaves SELECT past the end ...
  click("removeFile");
  answer("bt_yes");
  back_in_main_window();
  then("look", [] {
    EXPECT_EQ(top_text("filesList"), "a.png");
    EXPECT_EQ(top_prop("filesList", "SELECT"), 1);
  });
  // ... where a removal removes nothing.
  click("removeFile");
  answer("bt_yes");
  back_in_main_window();
  then("look", [] { EXPECT_EQ(top_text("filesList"), "a.png"); });
  // The only entry goes: an empty list.
  click_row("filesList", 0);
  click("removeFile");
  answer("bt_yes");
  back_in_main_window();
  then("look", [] {
    EXPECT_EQ(top_text("filesList"), "");
    EXPECT_EQ(top_prop("filesList", "COUNT"), 0);
    EXPECT_EQ(top_prop("filesList", "SELECT"), 0);
  });
  // SELECT still says row 0, over an empty list.
  click("removeFile");
  answer("bt_yes");
  answer();
  back_in_main_window();
  EXPECT_EQ(run_program(), 0);
  EXPECT_EQ(message_texts(), Strings({
                                 "There is nothing to select",
                                 "Are you sure that you want to delete this line ?",
                                 "Are you sure that you want to delete this line ?",
                                 "Are you sure that you want to delete this line ?",
                                 "Are you sure that you want to delete this line ?",
                                 "Are you sure that you want to delete this line ?",
                                 "Are you sure that you want to delete this line ?",
                                 "Are you sure that you want to delete this line ?",
                                 "There is nothing to split for some reason!",
                             }));
  for (const ShownMessage& m : messages_) EXPECT_EQ(m.caption, "Information");
}

// ---- the label and the process button ----

// A label that is empty or holds a line break (which would split every
// STARTDATA line) is refused before anything is asked or written.
TEST_F(MainWindow, AnEmptyLabelOrOneWithALineBreakIsRefusedAndBlanksAreALabel) {
  write_file("a.png", "x");
  enter_text("fileToLoad", "a.png");
  click("add");
  const auto refused = [this] {
    click("process");
    answer();
    back_in_main_window();
  };
  enter_text("labelText", "");
  refused();
  // Enter in the multi-line field types a line feed.
  enter_text("labelText", "graphic");
  then("Enter", [] { rt_headless_tap(RT_KEY_ENTER); });
  wait_until("a line feed in the label", [] { return top_text("labelText") == "graphic\n"; });
  refused();
  then("a carriage return in the label", [] { main_widget("labelText").text_Str = "gra\rphic"; });
  refused();
  // Blanks pass: the run starts and asks for the output file.
  enter_text("labelText", "   ");
  click("process");
  file_dialog_cancel();
  back_in_main_window();
  EXPECT_EQ(run_program(), 0);
  EXPECT_EQ(message_texts(), Strings(3, "Please supply a valid label name"));
  EXPECT_EQ(messages_.at(0).caption, "Information");
  // No save dialog came up for the refused labels: nothing but the image.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                          std::filesystem::directory_iterator()),
            1);
}

// Two buttons reporting CLICKED in one pass: the first of browse, add,
// process, removeFile acts alone.
TEST_F(MainWindow, OneButtonActsPerPassInItsOrder) {
  write_file("a.png", "x");
  enter_text("fileToLoad", "a.png");
  then("add, process and removeFile at once", [=] { flag({"add", "process", "removeFile"}, 1); });
  then("clear the flags", [=] { flag({"add", "process", "removeFile"}, 0); });
  then("look", [] {
    // Add acted once; no file dialog, no message.
    EXPECT_EQ(mivu_stack.size(), 1);
    EXPECT_EQ(top_text("filesList"), "|a.png");
  });
  then("browse and add at once", [=] { flag({"browse", "add"}, 1); });
  file_dialog_cancel();
  then("clear the flags", [=] { flag({"browse", "add"}, 0); });
  back_in_main_window();
  then("look", [] { EXPECT_EQ(top_text("filesList"), "|a.png"); });
  EXPECT_EQ(run_program(), 0);
  EXPECT_TRUE(messages_.empty());
}

// Every pair of the four buttons at once: the earlier one in the loop's
// order acts. Each shows a sign of its own: browse the file dialog; add,
// with a path naming no file, process, with an empty list, and removeFile,
// with nothing selected, a message each.
TEST_F(MainWindow, OfAnyTwoButtonsTheEarlierInTheLoopsOrderActs) {
  enter_text("fileToLoad", "none.png");
  const std::vector<const char*> order = {"browse", "add", "process", "removeFile"};
  const char* const said[] = {nullptr, "The file doesn't exist", "There is nothing to process",
                              "There is nothing to select"};
  Strings want;
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      const std::vector<const char*> pair = {order[i], order[j]};
      then(std::string(order[i]) + " and " + order[j] + " at once", [pair] { flag(pair, 1); });
      if (said[i] == nullptr) {
        file_dialog_cancel();
      } else {
        answer();
        want.push_back(said[i]);
      }
      then("clear the flags", [pair] { flag(pair, 0); });
      back_in_main_window();
    }
  }
  EXPECT_EQ(run_program(), 0);
  EXPECT_EQ(message_texts(), want);
}

}  // namespace
