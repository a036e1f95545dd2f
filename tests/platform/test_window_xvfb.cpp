// The real program in a real window: under a private X server the hexquill
// binary opens its 640 x 480 window captioned "Hexquill"; a key press, or
// the window closed as a window manager closes it, ends it with status 0,
// and its end record is in the error log; an instant click acts, a window
// that lost its contents shows its frame again, and a window of another
// size shows the frame scaled and takes clicks where its buttons are drawn.
#include <algorithm>
#include <iostream>

#include "rt_sdl_internal.h"
#include "support/rt_test_support.h"
#include "support/xvfb_support.h"

namespace {

using namespace xvfb;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fresh_temp_dir("xvfb");
    ASSERT_FALSE(dir_.empty());
    server_.start(dir_, {"xdotool", "xwininfo"});
  }
  void TearDown() override {
    server_.stop();
    fs::remove_all(dir_);
  }

  fs::path dir_;
  Xvfb server_;
};

TEST_F(WindowTest, WindowAppearsAndAKeyOrClosingItEndsTheProgramWithItsEndRecord) {
  // Escape, Alt+F4 with the right Alt key, and the window closed.
  const std::string kClose = "WM_DELETE_WINDOW";
  for (const std::string key : {"Escape", "Alt_R+F4", kClose.c_str()}) {
    SCOPED_TRACE(key);
    const fs::path log = dir_ / "ErrorLog.txt";
    std::ofstream(log) << "from an earlier run";
    Child program;
    const std::string window =
        server_.launch(program, "Hexquill", dir_ / "hexquill.log", {"TMPDIR=" + dir_.string()});
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(server_.x("xdotool getwindowname " + window), "Hexquill\n");
    const std::string info = server_.x("xwininfo -id " + window);
    EXPECT_NE(info.find("Width: 640\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 480\n"), std::string::npos) << info;

    // Sent again now and then, in case the first press came before the
    // program listened.
    int status = -1;
    for (const auto deadline = Clock::now() + 30s; status < 0 && Clock::now() < deadline;) {
      if (key == kClose) {
        ASSERT_TRUE(server_.send_delete_window(window)) << "cannot open " << server_.display();
      } else {
        server_.x("xdotool key --window " + window + " " + key);
      }
      for (int i = 0; i < 25 && status < 0; ++i) {
        std::this_thread::sleep_for(20ms);
        status = program.poll_status();
      }
    }
    EXPECT_EQ(status, 0) << read_file(dir_ / "hexquill.log");
    EXPECT_EQ(read_file(log), "-End On Line 0 0\r\n");
  }
}

// An instant click (press and release sent together, as touchpads send
// them) acts; a window that loses its contents (unmapped and mapped again)
// shows its frame again although the frame did not change.
TEST_F(WindowTest, InstantClickActsAndAWindowShowsItsFrameAgainAfterLosingIt) {
  Child program;
  const fs::path log = dir_ / "hexquill.log";
  const std::string window = server_.launch(program, "Hexquill", log, {"TMPDIR=" + dir_.string()});
  ASSERT_FALSE(window.empty());

  auto wait_for = [&](auto done) { return server_.wait_for_pixels(window, done); };
  auto drawn = [](const std::vector<unsigned long>& px) {
    return px.size() == 640u * 480u && std::count(px.begin(), px.end(), px[0]) < 640 * 480 / 2;
  };
  const std::vector<unsigned long> main_window = wait_for(drawn);
  ASSERT_TRUE(drawn(main_window)) << "the main window never showed";

  // "Remove File" with nothing listed answers with a message box over the
  // dimmed main window (hovering alone changes only the button). Press and
  // release back to back, with no pause between them.
  server_.x("xdotool mousemove --window " + window + " 50 424 mousedown 1 mouseup 1");
  auto dimmed = [&](const std::vector<unsigned long>& px) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < px.size() && i < main_window.size(); ++i)
      changed += px[i] != main_window[i] ? 1 : 0;
    return drawn(px) && changed > px.size() / 2;
  };
  ASSERT_TRUE(dimmed(wait_for(dimmed))) << "the click did nothing";

  // Unmapped, the window loses its pixels; its frames stay the same.
  std::this_thread::sleep_for(200ms);
  server_.x("xdotool windowunmap --sync " + window);
  server_.x("xdotool windowmap --sync " + window);
  EXPECT_TRUE(dimmed(wait_for(dimmed))) << "the window stayed empty after it was mapped again";

  int status = -1;
  for (const auto deadline = Clock::now() + 30s; status < 0 && Clock::now() < deadline;) {
    server_.x("xdotool key --window " + window + " Escape");
    for (int i = 0; i < 25 && status < 0; ++i) {
      std::this_thread::sleep_for(20ms);
      status = program.poll_status();
    }
  }
  EXPECT_EQ(status, 0) << read_file(log);
}

// A window made smaller or larger than the screen (as a window manager
// may, here with none) shows the frame scaled to it, and a click where a
// button is drawn in the scaled picture reaches that button: "Remove File"
// with nothing listed answers with a message box over the dimmed window.
TEST_F(WindowTest, AResizedWindowShowsTheFrameScaledAndTakesClicksWhereItsButtonsAreDrawn) {
  struct Size {
    int32_t w, h;
  };
  for (const Size size : {Size{520, 390}, Size{800, 600}}) {
    SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
    Child program;
    const fs::path log = dir_ / "hexquill.log";
    const std::string window =
        server_.launch(program, "Hexquill", log, {"TMPDIR=" + dir_.string()});
    ASSERT_FALSE(window.empty());

    auto wait_for = [&](auto done) { return server_.wait_for_pixels(window, done); };
    // The main window once it holds still for a while: its first frame
    // still sizes the automatic widgets.
    std::vector<unsigned long> frame, before;
    int same = 0;
    wait_for([&](const std::vector<unsigned long>& px) {
      same = px.size() == 640u * 480u && px == before ? same + 1 : 0;
      before = px;
      if (same < 6 || std::count(px.begin(), px.end(), px[0]) > 640 * 480 / 2) return false;
      frame = px;
      return true;
    });
    ASSERT_EQ(frame.size(), 640u * 480u) << "the main window never showed";

    // The frame scaled as the window shows it, and how many of its pixels
    // a picture of the window differs in.
    std::vector<unsigned long> scaled;
    for (int32_t y = 0; y < size.h; ++y) {
      for (int32_t x = 0; x < size.w; ++x) {
        scaled.push_back(
            frame[static_cast<std::size_t>(rt_sdl_window_to_screen(y, size.h, 480) * 640 +
                                           rt_sdl_window_to_screen(x, size.w, 640))]);
      }
    }
    auto differing = [&](const std::vector<unsigned long>& px) {
      if (px.size() != scaled.size()) return scaled.size();
      std::size_t n = 0;
      for (std::size_t i = 0; i < px.size(); ++i) n += px[i] != scaled[i] ? 1 : 0;
      return n;
    };

    if (size.w > 640) server_.x("xdotool windowmove --sync " + window + " 0 0");
    server_.x("xdotool windowsize --sync " + window + " " + std::to_string(size.w) + " " +
              std::to_string(size.h));
    // All but a few pixels: a hovered button may look otherwise.
    const std::size_t few = scaled.size() / 100;
    ASSERT_LE(differing(wait_for([&](const auto& px) { return differing(px) <= few; })), few)
        << "the window does not show the frame scaled";

    // "Remove File" lies around (50, 424) of the frame.
    server_.x("xdotool mousemove --window " + window + " " + std::to_string(50 * size.w / 640) +
              " " + std::to_string(424 * size.h / 480) + " mousedown 1 mouseup 1");
    EXPECT_GT(
        differing(wait_for([&](const auto& px) { return differing(px) > scaled.size() / 2; })),
        scaled.size() / 2)
        << "the click did not reach the button drawn under it";

    // Closed without a key: a key sent as the program ends may stay down
    // in the server and end the next program.
    int status = -1;
    for (const auto deadline = Clock::now() + 30s; status < 0 && Clock::now() < deadline;) {
      ASSERT_TRUE(server_.send_delete_window(window));
      for (int i = 0; i < 25 && status < 0; ++i) {
        std::this_thread::sleep_for(20ms);
        status = program.poll_status();
      }
    }
    EXPECT_EQ(status, 0) << read_file(log);
  }
}

// The X connection killed (as xkill does it) while the program idles: it is
// gone at once, with status 1, one line on standard error and its end
// record, instead of spinning on the dead connection.
TEST_F(WindowTest, AKilledConnectionEndsTheProgramAtOnce) {
  Child program;
  const fs::path log = dir_ / "hexquill.log";
  const std::string window = server_.launch(program, "Hexquill", log, {"TMPDIR=" + dir_.string()});
  ASSERT_FALSE(window.empty());
  // Idle: the main window drawn, nothing to do.
  std::this_thread::sleep_for(500ms);
  const auto sent = Clock::now();
  server_.x("xdotool windowkill " + window);
  int status = -1;
  while (status < 0 && Clock::now() < sent + 30s) {
    std::this_thread::sleep_for(5ms);
    status = program.poll_status();
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
  std::cout << "the program was gone after " << took.count() << " ms\n";
  // Printed, not asserted: the time depends on the machine. A program that
  // never ends fails the status check after the poll's bound.
  EXPECT_EQ(status, 1);
  EXPECT_EQ(read_file(log), "Hexquill: the connection to the display was lost\n");
  EXPECT_EQ(read_file(dir_ / "ErrorLog.txt"), "-End On Line 1 0\r\n");
}

}  // namespace
