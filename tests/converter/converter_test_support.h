// Drives the whole converter as a user would: mainProgram runs inside the
// test under the headless backend, and a scripted user clicks widgets by
// their laid-out position, types into fields, answers message boxes and the
// file dialog, one step after the other at the frame dispatches, and closes
// the window when the script is done. Each test works in a temporary
// directory of its own, which is also where the file dialog starts.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "converter.h"
#include "gui/mivu_test_support.h"
#include "support/scripted_user.h"

// A message box as the user saw it.
struct ShownMessage {
  std::string caption;
  std::string text;
};

class ConverterTest : public MivuTest, protected ScriptedUser {
 protected:
  void SetUp() override {
    MivuTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("hexquill_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    rt_headless_on_dispatch({});
    std::filesystem::current_path(old_dir_);
    std::filesystem::remove_all(dir_);
    MivuTest::TearDown();
  }

  // ---- files ----

  std::filesystem::path path(const std::string& name) const { return dir_ / name; }
  static std::filesystem::path testdata(const std::string& rel) {
    return std::filesystem::path(HEXQUILL_TESTDATA) / rel;
  }
  void copy_in(const std::string& rel, const std::string& name) const {
    std::filesystem::copy_file(testdata(rel), path(name));
  }
  void write_file(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read_file(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

  // ---- steps of the scripted user (support/scripted_user.h) in this program ----

  // A widget of the main window, whatever is on top of it.
  static MIVU_WDG& main_widget(const std::string& id) {
    MIVU_DLG& d = mivu_stack[0];
    return d.widgets[mivu_index_widget(d, RtStr(id), 0)];
  }
  // A message box that has not been answered yet: the pass that sees its
  // button released still presents once before the box goes.
  static bool message_box_up() {
    return top_has("tx_text") && top_has("bt_yes") && top_prop("bt_yes", "CLICKED") == 0 &&
           top_prop("bt_no", "CLICKED") == 0;
  }

  // Row r of a list of the top dialog (8-pixel rows).
  void click_row(const std::string& id, int32_t r) { click(id, 10, r * 8 + 4); }

  // Waits for a message box, records it and clicks "bt_yes" (OK, Yes) or
  // "bt_no".
  void answer(const std::string& button = "bt_yes") {
    wait_until("a message box", [this] {
      if (!message_box_up()) return false;
      messages_.push_back({top_text(""), top_text("tx_text")});
      return true;
    });
    click(button);
  }

  // The file dialog: a name typed and OK, or Cancel.
  void file_dialog_ok(const std::string& name) {
    wait_until("the file dialog", [] { return top_has("tx_file"); });
    enter_text("tx_file", name);
    click("bt_ok");
  }
  void file_dialog_cancel() {
    wait_until("the file dialog", [] { return top_has("tx_file"); });
    click("bt_cancel");
  }

  // Waits until the main window is on top and has handled a pass in which
  // nothing was clicked: whatever the last click started has returned.
  void back_in_main_window() {
    wait_until("the main window on top", [] {
      return mivu_stack.size() == 1 && top_has("process") && !rt_headless_input().left;
    });
  }

  // Runs mainProgram with the script; the window is closed after the last
  // step. A step that waits for more than max_frames frames fails the test
  // and closes the window. Answers the code of the program end.
  int32_t run_program(int64_t max_frames = 600) {
    int32_t code = kNoProgramEnd;
    const ScriptedUser::Outcome out =
        run([&code] { code = program_end_code([] { mainProgram(); }); }, max_frames,
            [](const std::string& step) {
              ADD_FAILURE() << "stuck at step: " << step
                            << (message_box_up() ? "; message box: " + top_text("tx_text") : "");
            },
            [this] { record_status(); });
    EXPECT_EQ(out.done, out.total) << "steps left undone";
    return code;
  }

  // Every text the status line showed, in order, each once per change.
  void record_status() {
    if (mivu_stack.empty()) return;
    MIVU_DLG& d = mivu_stack[0];
    const int32_t i = mivu_index_widget(d, "processResult", 0);
    if (i < 0) return;
    const std::string& s = d.widgets[i].text_Str.bytes();
    if (status_.empty() || status_.back() != s) status_.push_back(s);
  }

  std::vector<std::string> message_texts() const {
    std::vector<std::string> v;
    for (const ShownMessage& m : messages_) v.push_back(m.text);
    return v;
  }

  std::filesystem::path dir_;
  std::filesystem::path old_dir_;
  std::vector<ShownMessage> messages_;
  std::vector<std::string> status_;
};
