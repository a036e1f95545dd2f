// The whole conversion in the real program's window, as a user with a
// touchpad does it: instant clicks and key taps from xdotool. Two image
// paths are typed and added, "Process" is clicked, the save dialog is walked
// with ".." up to the root (and once more, staying there) and down into a
// temporary folder, a name is typed, OK and Yes are clicked. The output file
// must equal the golden file byte for byte.
//
// Where to click comes from the same windows laid out on the headless
// backend in this process, and a probe pixel of each window, read back from
// the X server, tells when the real program shows it.
#include <unistd.h>

#include <map>

#include "converter_test_support.h"
#include "support/xvfb_support.h"

namespace {

using namespace xvfb;

struct Rect {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// A point that each of the three windows paints in a colour of its own: the
// main window's client area, the black screen around the file dialog, the
// main window dimmed under a message box.
constexpr int32_t kProbeX = 630;
constexpr int32_t kProbeY = 300;
constexpr int32_t kRow = 8;  // row height of the built-in font

const char* const kFirst = "a.png";
const char* const kSecond = "b.bmp";
// Output paths hold the folder the images were in; the golden file names it
// with this placeholder.
const std::string kFolderMark = "{folder}";

std::string golden(const std::string& folder) {
  std::string text =
      read_file(fs::path(HEXQUILL_TESTDATA) / ".." / "converter" / "golden" / "two_images.zant");
  for (std::size_t p = text.find(kFolderMark); p != std::string::npos;
       p = text.find(kFolderMark, p + folder.size()))
    text.replace(p, kFolderMark.size(), folder);
  return text;
}

class RealWindowRun : public ConverterTest {
 protected:
  void TearDown() override {
    server_.stop();
    if (!folder_.empty()) fs::remove_all(folder_);
    ConverterTest::TearDown();
  }

  // ---- the headless twin ----

  // The places of the widgets the user clicks, and the probe colour of each
  // window, from a headless run of the same windows.
  void learn_the_windows() {
    auto record = [this](const std::string& id) {
      auto last = std::make_shared<Rect>();
      step("place of " + id, [this, id, last] {
        if (!top_has(id)) return false;
        const Rect r{top_prop(id, "XPOS"), top_prop(id, "YPOS"), top_prop(id, "WIDTH"),
                     top_prop(id, "HEIGHT")};
        const bool still = r.x == last->x && r.y == last->y && r.w == last->w && r.h == last->h;
        *last = r;
        if (still) rects_[id] = r;
        return still;
      });
    };
    auto probe = [this](const std::string& window) {
      then("probe of " + window, [this, window] {
        probes_[window] = rt_colour_of_pixel(rt_headless_presented().at(kProbeX, kProbeY));
      });
    };
    copy_in("pngsuite/basn3p04.png", "in.png");
    write_file("exists.zant", "");
    for (const char* id : {"fileToLoad", "add", "process"}) record(id);
    probe("main");
    enter_text("fileToLoad", path("in.png").string());
    click("add");
    back_in_main_window();
    click("process");
    wait_until("the file dialog", [] { return top_has("tx_file"); });
    for (const char* id : {"ls_dir", "tx_file", "bt_ok"}) record(id);
    probe("file dialog");
    enter_text("tx_file", "exists");
    click("bt_ok");
    wait_until("the overwrite question", [] { return message_box_up(); });
    record("bt_yes");
    probe("message");
    click("bt_no");
    back_in_main_window();
    EXPECT_EQ(run_program(), 0);
    ASSERT_EQ(rects_.size(), 7u);
    ASSERT_NE(probes_["main"], probes_["file dialog"]);
    ASSERT_NE(probes_["main"], probes_["message"]);
  }

  // The rows the save dialog's folder list shows for a folder: its
  // subfolders as the dialog lists them.
  std::vector<std::string> folder_rows(const fs::path& folder) {
    const RtStr here = rt_dir_current();
    EXPECT_EQ(rt_dir_change(RtStr(folder.string())), 1) << folder;
    RtArray<RtStr> names;
    const int32_t n = rt_dir_list("*.zant", names);
    RtStr dirs, files;
    mivu_filedialog_items(names, n, dirs, files);
    rt_dir_change(here);
    RtArray<RtStr> rows;
    rt_str_split(dirs, rows, "|");
    std::vector<std::string> out;
    for (const RtStr& r : rows) out.push_back(r.bytes());
    return out;
  }

  // ---- the real window ----

  void click_at(int32_t x, int32_t y) {
    server_.x("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " +
              std::to_string(y) + " click 1");
    settle();
  }
  void click_in(const std::string& id, int32_t dx, int32_t dy) {
    const Rect& r = rects_.at(id);
    click_at(r.x + dx, r.y + dy);
  }
  void click_centre(const std::string& id) {
    const Rect& r = rects_.at(id);
    click_in(id, r.w / 2, r.h / 2);
  }
  void keys(const std::string& args) {
    server_.x("xdotool " + args);
    settle();
  }
  // Time for the program to see the input and show its answer.
  static void settle() { std::this_thread::sleep_for(300ms); }

  // Waits until the probe shows the window; false after the time is up.
  bool shows(const std::string& window) {
    for (const auto deadline = Clock::now() + 20s; Clock::now() < deadline;) {
      if (server_.pixel(window_, kProbeX, kProbeY) == probes_.at(window)) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // Opens the row of the folder list naming name, scrolling the list by a
  // click on its bar first when the row is out of sight.
  void open_folder_row(const fs::path& shown, const std::string& name) {
    const std::vector<std::string> rows = folder_rows(shown);
    const auto it = std::find(rows.begin(), rows.end(), name);
    ASSERT_NE(it, rows.end()) << name << " is not listed in " << shown;
    const auto index = static_cast<int32_t>(it - rows.begin());
    const Rect& list = rects_.at("ls_dir");
    const int32_t visible = (list.h - 4) / kRow;
    int32_t scroll = 0;
    if (index >= visible) {
      // The bar sets SCROLL from the pointer: smax * y / (height - thumb).
      const auto count = static_cast<int32_t>(rows.size());
      const int32_t smax = count - list.h / kRow;
      const int32_t div = list.h - std::max(2, list.h / smax);
      int32_t y = 0;
      for (; y < list.h; ++y) {
        scroll = std::clamp(y * smax / div, 0, smax);
        if (scroll <= index && index < scroll + visible) break;
      }
      ASSERT_LT(y, list.h) << "no bar position shows row " << index;
      click_in("ls_dir", list.w - 5, y);
    }
    click_in("ls_dir", 10, (index - scroll) * kRow + kRow / 2);
  }

  fs::path folder_;
  Xvfb server_;
  std::string window_;
  std::map<std::string, Rect> rects_;
  std::map<std::string, int32_t> probes_;
};

TEST_F(RealWindowRun, InstantClicksAndTapsConvertTwoImagesThroughTheSaveDialog) {
  learn_the_windows();
  if (HasFatalFailure()) return;

  // The images and the output in a folder of its own under /tmp.
  std::string pattern = "/tmp/hexquill-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  fs::copy_file(testdata("pngsuite/basn3p04.png"), folder_ / kFirst);
  fs::copy_file(testdata("pngsuite-bmp/basn0g04.bmp"), folder_ / kSecond);

  server_.start(dir_, {"xdotool"});
  if (HasFatalFailure()) return;
  Child program;
  const fs::path log = dir_ / "hexquill.log";
  window_ = server_.launch(program, "Hexquill", log, {"TMPDIR=" + dir_.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(shows("main")) << read_file(log);

  // Two paths typed and added; the field is rubbed out in between.
  const std::string first = (folder_ / kFirst).string();
  const std::string second = (folder_ / kSecond).string();
  const Rect& field = rects_.at("fileToLoad");
  click_in("fileToLoad", field.w - 24, 6);
  keys("type --delay 20 '" + first + "'");
  click_centre("add");
  click_in("fileToLoad", field.w - 24, 6);
  keys("key --delay 20 --repeat " + std::to_string(first.size()) + " BackSpace");
  keys("type --delay 20 '" + second + "'");
  click_centre("add");

  click_centre("process");
  ASSERT_TRUE(shows("file dialog")) << "the save dialog did not open";

  // Up to the root from the program's folder, where the dialog starts, and
  // once more, which stays at the root.
  fs::path shown = fs::canonical(fs::path(HEXQUILL_BINARY).parent_path());
  const auto levels = std::distance(shown.begin(), shown.end()) - 1;
  for (std::ptrdiff_t i = 0; i <= levels; ++i) {
    open_folder_row(shown, "..");
    if (HasFatalFailure()) return;
    shown = shown.parent_path();
  }
  ASSERT_EQ(shown, fs::path("/"));
  for (const fs::path& part : fs::relative(folder_, "/")) {
    open_folder_row(shown, part.string());
    if (HasFatalFailure()) return;
    shown /= part;
  }

  click_centre("tx_file");
  keys("type --delay 20 out");
  click_centre("bt_ok");
  // The dialog created the file, so the overwrite question comes.
  ASSERT_TRUE(shows("message")) << "no overwrite question";
  click_centre("bt_yes");
  ASSERT_TRUE(shows("main"));

  const std::string expected = golden(folder_.string());
  std::string out;
  for (const auto deadline = Clock::now() + 30s; Clock::now() < deadline;) {
    out = read_file(folder_ / "out.zant");
    if (out == expected) break;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(out, expected);

  keys("key --window " + window_ + " Escape");
  int status = -1;
  for (const auto deadline = Clock::now() + 20s; status < 0 && Clock::now() < deadline;) {
    std::this_thread::sleep_for(50ms);
    status = program.poll_status();
  }
  EXPECT_EQ(status, 0) << read_file(log);
}

}  // namespace
