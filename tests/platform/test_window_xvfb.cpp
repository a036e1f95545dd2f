// The real program in a real window: under a private X server the hexquill
// binary opens its 640 x 480 window captioned "Hexquill"; a key press, or
// the window closed as a window manager closes it, ends it with status 0,
// and its end record is in the error log; an instant click acts, and a
// window that lost its contents shows its frame again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Last: its macros (None, Bool, Status, ...) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A child process that is always killed and reaped, whatever the test does.
struct Child {
  pid_t pid = -1;
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { stop(); }
  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  // Exit status once the child has ended, -1 while it runs; a child killed
  // by a signal answers 128 + the signal.
  int poll_status() {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, WNOHANG) != pid) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

// Starts argv[0] (looked up in PATH) with the environment env; its standard
// output and error go to the file at log. keep_fd stays open in the child.
void spawn(Child& child, const std::vector<std::string>& argv, const std::vector<std::string>& env,
           const fs::path& log, int keep_fd = -1) {
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != keep_fd) close(fd);
    }
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  child.pid = pid;
}

std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string var(*e);
    const std::string name = var.substr(0, var.find('='));
    bool replaced = name == "WAYLAND_DISPLAY";
    for (const auto& c : changes) replaced = replaced || c.substr(0, c.find('=')) == name;
    if (!replaced) env.push_back(var);
  }
  env.insert(env.end(), changes.begin(), changes.end());
  return env;
}

// Output of a shell command, bounded in time by timeout(1).
std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(("timeout 10 " + command + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[512];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// Asks the window to close as a window manager does: a WM_PROTOCOLS client
// message naming WM_DELETE_WINDOW. False when the display cannot be opened.
bool send_delete_window(const std::string& display, unsigned long window) {
  // The window may be gone already (the program ended): an X error must not
  // end the test process, as the default handler would.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, window, False, NoEventMask, &e);
  XSync(dpy, False);
  XCloseDisplay(dpy);
  return true;
}

// The window's pixels (0xRRGGBB, row by row) as the server holds them; empty
// when they cannot be read.
std::vector<unsigned long> window_pixels(const std::string& display, unsigned long window) {
  std::vector<unsigned long> px;
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return px;
  XWindowAttributes a{};
  if (XGetWindowAttributes(dpy, window, &a) && a.map_state == IsViewable) {
    if (XImage* img = XGetImage(dpy, window, 0, 0, static_cast<unsigned>(a.width),
                                static_cast<unsigned>(a.height), AllPlanes, ZPixmap)) {
      for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) px.push_back(XGetPixel(img, x, y) & 0xFFFFFF);
      XDestroyImage(img);
    }
  }
  XCloseDisplay(dpy);
  return px;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hexquill-xvfb-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo"}) {
      ASSERT_FALSE(run(std::string("sh -c 'command -v ") + tool + "'").empty())
          << tool << " is missing (packages xvfb, xdotool, x11-utils; ./test installs them)";
    }
    // -displayfd: the server picks a free display and writes its number.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    spawn(xvfb_,
          {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24",
           "-nolisten", "tcp"},
          environment_with({}), dir_ / "xvfb.log", fds[1]);
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + 15s;
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[32];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    ASSERT_NE(number.find('\n'), std::string::npos)
        << "Xvfb did not start: " << read_file(dir_ / "xvfb.log");
    display_ = std::string(":").append(number, 0, number.find('\n'));
  }

  void TearDown() override {
    xvfb_.stop();
    fs::remove_all(dir_);
  }

  std::string x(const std::string& command) {
    return run("env DISPLAY=" + display_ + " " + command);
  }

  fs::path dir_;
  Child xvfb_;
  std::string display_;
};

TEST_F(WindowTest, WindowAppearsAndAKeyOrClosingItEndsTheProgramWithItsEndRecord) {
  // Escape, Alt+F4 with the right Alt key, and the window closed.
  const std::string kClose = "WM_DELETE_WINDOW";
  for (const std::string key : {"Escape", "Alt_R+F4", kClose.c_str()}) {
    SCOPED_TRACE(key);
    const fs::path log = dir_ / "ErrorLog.txt";
    std::ofstream(log) << "from an earlier run";
    Child program;
    // Leaks of the system's display libraries at exit are not ours to see.
    const char* asan = std::getenv("ASAN_OPTIONS");
    spawn(program, {HEXQUILL_BINARY},
          environment_with({"DISPLAY=" + display_, "TMPDIR=" + dir_.string(),
                            "SDL_VIDEODRIVER=x11",
                            "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"}),
          dir_ / "hexquill.log");

    std::string window;
    for (const auto deadline = Clock::now() + 30s; window.empty() && Clock::now() < deadline;) {
      const int status = program.poll_status();
      ASSERT_EQ(status, -1) << "hexquill ended early: " << read_file(dir_ / "hexquill.log");
      // This run's window only: the last run's may not be gone yet.
      window = x("xdotool search --onlyvisible --all --pid " + std::to_string(program.pid) +
                 " --name '^Hexquill$'");
      window = window.substr(0, window.find('\n'));
      if (window.empty()) std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(window.empty()) << "no window named Hexquill";
    EXPECT_EQ(x("xdotool getwindowname " + window), "Hexquill\n");
    const std::string info = x("xwininfo -id " + window);
    EXPECT_NE(info.find("Width: 640\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 480\n"), std::string::npos) << info;

    // Sent again now and then, in case the first press came before the
    // program listened.
    int status = -1;
    for (const auto deadline = Clock::now() + 30s; status < 0 && Clock::now() < deadline;) {
      if (key == kClose) {
        ASSERT_TRUE(send_delete_window(display_, std::stoul(window))) << "cannot open " << display_;
      } else {
        x("xdotool key --window " + window + " " + key);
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
// them) acts; a window that loses its contents (unmapped and
// mapped again) shows its frame again although the frame did not change.
TEST_F(WindowTest, InstantClickActsAndAWindowShowsItsFrameAgainAfterLosingIt) {
  Child program;
  const char* asan = std::getenv("ASAN_OPTIONS");
  spawn(program, {HEXQUILL_BINARY},
        environment_with({"DISPLAY=" + display_, "TMPDIR=" + dir_.string(), "SDL_VIDEODRIVER=x11",
                          "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"}),
        dir_ / "hexquill.log");
  std::string window;
  for (const auto deadline = Clock::now() + 30s; window.empty() && Clock::now() < deadline;) {
    ASSERT_EQ(program.poll_status(), -1) << read_file(dir_ / "hexquill.log");
    window = x("xdotool search --onlyvisible --all --pid " + std::to_string(program.pid) +
               " --name '^Hexquill$'");
    window = window.substr(0, window.find('\n'));
    if (window.empty()) std::this_thread::sleep_for(50ms);
  }
  ASSERT_FALSE(window.empty()) << "no window named Hexquill";
  const unsigned long id = std::stoul(window);

  // Waits until the window's pixels satisfy done; the last ones read.
  auto wait_for = [&](auto done) {
    std::vector<unsigned long> px;
    for (const auto deadline = Clock::now() + 20s; Clock::now() < deadline;) {
      px = window_pixels(display_, id);
      if (done(px)) break;
      std::this_thread::sleep_for(50ms);
    }
    return px;
  };
  auto drawn = [](const std::vector<unsigned long>& px) {
    return px.size() == 640u * 480u && std::count(px.begin(), px.end(), px[0]) < 640 * 480 / 2;
  };
  const std::vector<unsigned long> main_window = wait_for(drawn);
  ASSERT_TRUE(drawn(main_window)) << "the main window never showed";

  // "Remove File" with nothing listed answers with a message box over the
  // dimmed main window (hovering alone changes only the button). Press and
  // release back to back, with no pause between them.
  x("xdotool mousemove --window " + window + " 50 424 mousedown 1 mouseup 1");
  auto dimmed = [&](const std::vector<unsigned long>& px) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < px.size() && i < main_window.size(); ++i)
      changed += px[i] != main_window[i] ? 1 : 0;
    return drawn(px) && changed > px.size() / 2;
  };
  ASSERT_TRUE(dimmed(wait_for(dimmed))) << "the click did nothing";

  // Unmapped, the window loses its pixels; its frames stay the same.
  std::this_thread::sleep_for(200ms);
  x("xdotool windowunmap --sync " + window);
  x("xdotool windowmap --sync " + window);
  EXPECT_TRUE(dimmed(wait_for(dimmed))) << "the window stayed empty after it was mapped again";

  int status = -1;
  for (const auto deadline = Clock::now() + 30s; status < 0 && Clock::now() < deadline;) {
    x("xdotool key --window " + window + " Escape");
    for (int i = 0; i < 25 && status < 0; ++i) {
      std::this_thread::sleep_for(20ms);
      status = program.poll_status();
    }
  }
  EXPECT_EQ(status, 0) << read_file(dir_ / "hexquill.log");
}

}  // namespace
