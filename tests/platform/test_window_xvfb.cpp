// The real program in a real window: under a private X server the hexquill
// binary opens its 640 x 480 window captioned "Hexquill"; a key press, or
// the window closed as a window manager closes it, ends it with status 0,
// and its end record is in the error log.
#include "support/xvfb_support.h"

namespace {

using namespace xvfb;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hexquill-xvfb-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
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
    server_.start_program(program, dir_ / "hexquill.log", {"TMPDIR=" + dir_.string()});

    const std::string window = server_.find_window(program, "Hexquill", dir_ / "hexquill.log");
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

}  // namespace
