// The whole conversion in the real program's window, as a user with a
// touchpad does it: instant clicks and key taps from xdotool. Two image
// paths are typed and added, "Process" is clicked, the save dialog is walked
// with ".." up to the root (and once more, staying there) and down into a
// temporary folder, a name is typed, OK and Yes are clicked. The output file
// must equal the golden file byte for byte. And paths typed as tools type
// them, 2 ms a key, with doubled letters, Backspaces and Home, must arrive
// whole and in order.
//
// Where to click comes from the same windows laid out on the headless
// backend in this process. What the real window shows is read back from the
// X server: a probe pixel tells which window is up, and a text field is
// done with its typing once it looks as the headless twin drew it, however
// slowly a busy machine lets the program read the keys.
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <map>

#include "converter_test_support.h"
#include "support/xvfb_support.h"

namespace {

using namespace xvfb;

struct Rect {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

using Picture = std::vector<int32_t>;

// A point that each of the three windows paints in a colour of its own: the
// main window's client area, the black screen around the file dialog, the
// main window dimmed under a message box.
constexpr int32_t kProbeX = 630;
constexpr int32_t kProbeY = 300;
constexpr int32_t kRow = 8;  // row height of the built-in font

const char* const kFirst = "a.png";
const char* const kSecond = "b.bmp";
const char* const kOutput = "out";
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

// The key names xdotool's key command takes for the characters of text
// (letters and digits name themselves).
std::string key_names(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const char* name = c == '/'   ? "slash"
                       : c == '.' ? "period"
                       : c == '!' ? "exclam"
                       : c == '-' ? "minus"
                                  : nullptr;
    out += (name ? std::string(name) : std::string(1, c)) + " ";
  }
  return out;
}

std::string backspaces(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += "BackSpace ";
  return out;
}

class RealWindowRun : public ConverterTest {
 protected:
  void TearDown() override {
    server_.stop();
    if (!folder_.empty()) fs::remove_all(folder_);
    ConverterTest::TearDown();
  }

  std::string first() const { return (folder_ / kFirst).string(); }
  std::string second() const { return (folder_ / second_name_).string(); }

  // ---- the headless twin ----

  // Steps of the twin's script that learn the place of a widget of the top
  // dialog once it holds still, the probe colour of the window shown, and
  // each look of the focused field (the caret blinks) over more than a
  // blink period once it holds text.
  void learn_place(const std::string& id) {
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
  }
  void learn_probe(const std::string& window) {
    then("probe of " + window, [this, window] {
      probes_[window] = rt_colour_of_pixel(rt_headless_presented().at(kProbeX, kProbeY));
    });
  }
  void learn_looks(const std::string& id, const std::string& text) {
    enter_text(id, text);
    auto frames = std::make_shared<int>(0);
    step("looks of " + id + " holding " + text, [this, id, text, frames] {
      const Rect& r = rects_.at(id);
      Picture p;
      for (int32_t y = r.y; y < r.y + r.h; ++y)
        for (int32_t x = r.x; x < r.x + r.w; ++x)
          p.push_back(rt_colour_of_pixel(rt_headless_presented().at(x, y)));
      std::vector<Picture>& seen = looks_[id + "|" + text];
      if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
      return ++*frames > 70;
    });
  }

  // The places of the widgets the user clicks, the probe colour of each
  // window, and how the text fields look holding what the user types, from
  // a headless run of the same windows.
  void learn_the_windows() {
    for (const char* id : {"fileToLoad", "add", "filesList", "process"}) learn_place(id);
    learn_probe("main");
    learn_looks("fileToLoad", first());
    click("add");
    back_in_main_window();
    learn_looks("fileToLoad", "");
    learn_looks("fileToLoad", second());
    click("process");
    wait_until("the file dialog", [] { return top_has("tx_file"); });
    for (const char* id : {"ls_dir", "tx_file", "bt_ok"}) learn_place(id);
    learn_probe("file dialog");
    learn_looks("tx_file", kOutput);
    click("bt_ok");
    wait_until("the overwrite question", [] { return message_box_up(); });
    learn_place("bt_yes");
    learn_probe("message");
    click("bt_no");
    back_in_main_window();
    EXPECT_EQ(run_program(), 0);
    ASSERT_EQ(rects_.size(), 8u);
    ASSERT_NE(probes_["main"], probes_["file dialog"]);
    ASSERT_NE(probes_["main"], probes_["message"]);
    ASSERT_EQ(looks_.size(), 4u);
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

  Picture picture(const std::string& id) {
    const Rect& r = rects_.at(id);
    return server_.pixels(window_, r.x, r.y, r.w, r.h);
  }

  // Waits until done() holds; false after the time is up.
  template <class F>
  static bool eventually(F&& done) {
    for (const auto deadline = Clock::now() + 30s; Clock::now() < deadline;) {
      if (done()) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // A click at (x, y) of the widget id, pressed and released at once. It
  // counts as seen once the widget watch ("" for none: after a pause) looks
  // different, looked at with the pointer already over id, so that
  // hovering is no change.
  void click_in(const std::string& id, int32_t dx, int32_t dy, const std::string& watch) {
    const Rect& r = rects_.at(id);
    server_.x("xdotool mousemove --window " + window_ + " " + std::to_string(r.x + dx) + " " +
              std::to_string(r.y + dy));
    // The pointer's hover shown first: the same picture twice, 100 ms apart.
    Picture before = watch.empty() ? Picture() : picture(watch);
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(100ms);
      Picture now = watch.empty() ? Picture() : picture(watch);
      if (now == before && i > 0) break;
      before = std::move(now);
    }
    server_.x("xdotool click 1");
    if (watch.empty()) {
      std::this_thread::sleep_for(300ms);
      return;
    }
    EXPECT_TRUE(eventually([&] { return picture(watch) != before; }))
        << "a click in " << id << " changed nothing in " << watch;
  }
  void click_centre(const std::string& id, const std::string& watch) {
    const Rect& r = rects_.at(id);
    click_in(id, r.w / 2, r.h / 2, watch);
  }

  // Types into the focused field, then waits until it holds text.
  void type(const std::string& id, const std::string& xdotool_args, const std::string& text) {
    server_.x("xdotool " + xdotool_args);
    const std::vector<Picture>& looks = looks_.at(id + "|" + text);
    EXPECT_TRUE(eventually([&] {
      return std::find(looks.begin(), looks.end(), picture(id)) != looks.end();
    })) << id
        << " never showed " << text;
  }

  // Waits until the probe shows the window; false after the time is up.
  bool shows(const std::string& window) {
    return eventually(
        [&] { return server_.pixel(window_, kProbeX, kProbeY) == probes_.at(window); });
  }

  // Opens the row of the folder list naming name, scrolling the list by a
  // click on its bar first when the row is out of sight. A list that lists
  // the same rows again looks the same: changes says whether it will not.
  void open_folder_row(const fs::path& shown, const std::string& name, bool changes) {
    SCOPED_TRACE("opening " + name + " in " + shown.string());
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
      click_in("ls_dir", list.w - 5, y, "ls_dir");
    }
    click_in("ls_dir", 10, (index - scroll) * kRow + kRow / 2, changes ? "ls_dir" : "");
  }

  // Both paths typed into the real window and added (the field rubbed out in
  // between), then "Process": the save dialog is up.
  void list_both_and_process() {
    const Rect& field = rects_.at("fileToLoad");
    click_in("fileToLoad", field.w - 24, 6, "");
    type("fileToLoad", "type --delay 20 '" + first() + "'", first());
    click_centre("add", "filesList");
    click_in("fileToLoad", field.w - 24, 6, "");
    type("fileToLoad", "key --delay 20 --repeat " + std::to_string(first().size()) + " BackSpace",
         "");
    type("fileToLoad", "type --delay 20 '" + second() + "'", second());
    click_centre("add", "filesList");

    click_centre("process", "");
    ASSERT_TRUE(shows("file dialog")) << "the save dialog did not open";
  }

  fs::path folder_;
  std::string second_name_ = kSecond;
  Xvfb server_;
  std::string window_;
  std::map<std::string, Rect> rects_;
  std::map<std::string, int32_t> probes_;
  std::map<std::string, std::vector<Picture>> looks_;  // by id|text
};

TEST_F(RealWindowRun, InstantClicksAndTapsConvertTwoImagesThroughTheSaveDialog) {
  // The images and the output in a folder of its own under /tmp, named to
  // sort ahead of the folders others make and remove there meanwhile.
  std::string pattern = "/tmp/!hexquill-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  fs::copy_file(testdata("pngsuite/basn3p04.png"), folder_ / kFirst);
  fs::copy_file(testdata("pngsuite-bmp/basn0g04.bmp"), folder_ / kSecond);

  learn_the_windows();
  if (HasFatalFailure()) return;

  server_.start(dir_, {"xdotool"});
  if (HasFatalFailure()) return;
  Child program;
  const fs::path log = dir_ / "hexquill.log";
  window_ = server_.launch(program, "Hexquill", log, {"TMPDIR=" + dir_.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(shows("main")) << read_file(log);

  list_both_and_process();
  if (HasFatalFailure()) return;

  // Up to the root from the program's folder, where the dialog starts, and
  // once more, which stays at the root.
  fs::path shown = fs::canonical(fs::path(HEXQUILL_BINARY).parent_path());
  const auto levels = std::distance(shown.begin(), shown.end()) - 1;
  for (std::ptrdiff_t i = 0; i <= levels; ++i) {
    open_folder_row(shown, "..", shown != "/");
    if (HasFatalFailure()) return;
    shown = shown.parent_path();
  }
  ASSERT_EQ(shown, fs::path("/"));
  for (const fs::path& part : fs::relative(folder_, "/")) {
    open_folder_row(shown, part.string(), true);
    if (HasFatalFailure()) return;
    shown /= part;
  }

  click_centre("tx_file", "");
  type("tx_file", std::string("type --delay 20 ") + kOutput, kOutput);
  click_centre("bt_ok", "");
  // The dialog created the file, so the overwrite question comes.
  ASSERT_TRUE(shows("message")) << "no overwrite question";
  click_centre("bt_yes", "");
  EXPECT_TRUE(shows("main")) << "probe " << server_.pixel(window_, kProbeX, kProbeY) << " main "
                             << probes_["main"] << " message " << probes_["message"];

  const std::string expected = golden(folder_.string());
  std::string out;
  eventually([&] {
    out = read_file(folder_ / "out.zant");
    return out == expected;
  });
  EXPECT_EQ(out, expected);

  server_.x("xdotool key --window " + window_ + " Escape");
  int status = -1;
  eventually([&] { return (status = program.poll_status()) >= 0; });
  EXPECT_EQ(status, 0) << read_file(log);
}

// A run under way (its first block written, the run held at the message
// for the JPEG entry after it) ended from outside: by SIGTERM, and by the X
// connection killed. Either way the program is gone at once, through its
// end path: the chosen file has the bytes it had before the run, no
// unfinished file is left, and the error log has its end record.
TEST_F(RealWindowRun, ARunEndedBySigtermOrALostDisplayLeavesTheChosenFileAsItWas) {
  std::string pattern = "/tmp/!hexquill-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  fs::copy_file(testdata("pngsuite/basn3p04.png"), folder_ / kFirst);
  second_name_ = "x.jpg";
  std::ofstream(folder_ / second_name_) << "not converted";
  // The save dialog starts in the program's folder: the program gets a name
  // in the images' folder.
  const fs::path binary = folder_ / "hexquill";
  std::error_code no_link;
  fs::create_hard_link(HEXQUILL_BINARY, binary, no_link);
  if (no_link) fs::copy_file(HEXQUILL_BINARY, binary);

  learn_the_windows();
  if (HasFatalFailure()) return;
  server_.start(dir_, {"xdotool"});
  if (HasFatalFailure()) return;

  const struct {
    const char* name;
    int status;  // 128 + the signal for a death by it
    const char* said;
    const char* record;
  } cases[] = {
      {"SIGTERM", 128 + SIGTERM, "", "-End On Line 0 0\r\n"},
      {"X connection killed", 1, "Hexquill: the connection to the display was lost\n",
       "-End On Line 1 0\r\n"},
  };
  const fs::path unfinished = folder_ / "out.zant.unfinished";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(folder_ / "out.zant") << "old bytes";
    fs::remove(dir_ / "ErrorLog.txt");
    Child program;
    const fs::path log = dir_ / "hexquill.log";
    window_ = server_.launch(program, "Hexquill", log, {"TMPDIR=" + dir_.string()}, binary);
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(shows("main")) << read_file(log);
    list_both_and_process();
    if (HasFatalFailure()) return;
    click_centre("tx_file", "");
    type("tx_file", std::string("type --delay 20 ") + kOutput, kOutput);
    click_centre("bt_ok", "");
    ASSERT_TRUE(shows("message")) << "no overwrite question";
    click_centre("bt_yes", "");
    // A message up after the unfinished file holds lines: the JPEG one.
    ASSERT_TRUE(eventually([&] {
      std::error_code e;
      const auto size = fs::file_size(unfinished, e);
      return !e && size > 0 && server_.pixel(window_, kProbeX, kProbeY) == probes_.at("message");
    })) << "the run never reached the JPEG message";

    const auto sent = Clock::now();
    if (c.status == 1) {
      server_.x("xdotool windowkill " + window_);
    } else {
      ::kill(program.pid, SIGTERM);
    }
    int status = -1;
    while (status < 0 && Clock::now() < sent + 30s) {
      std::this_thread::sleep_for(5ms);
      status = program.poll_status();
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
    std::cout << c.name << ": the program was gone after " << took.count() << " ms\n";
    // Printed, not asserted: the time depends on the machine. A program that
    // never ends fails the status check after the poll's bound.
    EXPECT_EQ(status, c.status) << read_file(log);
    const std::string said = read_file(log);
    EXPECT_EQ(said.substr(said.size() - std::min(said.size(), std::strlen(c.said))), c.said)
        << said;
    EXPECT_EQ(read_file(folder_ / "out.zant"), "old bytes");
    EXPECT_FALSE(fs::exists(unfinished));
    EXPECT_EQ(read_file(dir_ / "ErrorLog.txt"), c.record);
  }
}

}  // namespace

namespace {

TEST_F(RealWindowRun, KeysTypedTwoMillisecondsApartArriveWholeAndInOrder) {
  std::string pattern = "/tmp/!hexquill-keys-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  const std::string tail = "ccddee.png";
  const std::string doubled = (folder_ / ("aabb" + tail)).string();
  const std::string other = (folder_ / "zzyyxx.png").string();
  fs::copy_file(testdata("pngsuite/basn3p04.png"), doubled);
  fs::copy_file(testdata("pngsuite/basn3p04.png"), other);

  for (const char* id : {"fileToLoad", "add", "filesList"}) learn_place(id);
  learn_probe("main");
  learn_looks("fileToLoad", doubled);
  learn_looks("fileToLoad", other);
  EXPECT_EQ(run_program(), 0);
  ASSERT_EQ(looks_.size(), 2u);

  server_.start(dir_, {"xdotool"});
  if (HasFatalFailure()) return;
  Child program;
  const fs::path log = dir_ / "hexquill.log";
  window_ = server_.launch(program, "Hexquill", log, {"TMPDIR=" + dir_.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(shows("main")) << read_file(log);

  // Each path is added: the file exists only under the name typed exactly.
  // The last burst ends with End, which puts the caret where the twin's is.
  const Rect& field = rects_.at("fileToLoad");
  const std::string head = doubled.substr(0, doubled.size() - tail.size());
  const struct {
    const char* what;
    std::string xdotool_args;
    const std::string& text;
  } bursts[] = {
      {"doubled letters", "type --delay 2 '" + doubled + "'", doubled},
      {"backspaces, then a path", "key --delay 2 " + backspaces(doubled.size()) + key_names(other),
       other},
      {"a path, Home, more of it",
       "key --delay 2 " + backspaces(other.size()) + key_names(tail) + "Home " + key_names(head) +
           "End",
       doubled},
  };
  for (const auto& b : bursts) {
    SCOPED_TRACE(b.what);
    click_in("fileToLoad", field.w - 24, 6, "");
    type("fileToLoad", b.xdotool_args, b.text);
    click_centre("add", "filesList");
    ASSERT_FALSE(HasFailure());
  }

  server_.x("xdotool key --window " + window_ + " Escape");
  int status = -1;
  eventually([&] { return (status = program.poll_status()) >= 0; });
  EXPECT_EQ(status, 0) << read_file(log);
}

}  // namespace
