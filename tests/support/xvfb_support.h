// The real program under a private X server: child processes that are
// always reaped, an Xvfb that picks its own display, the program's window
// found by its process, pixels read back from the window, and a window
// closed as a window manager closes it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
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

namespace xvfb {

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
  // Asks the child to end first, as a server that cleans up after itself
  // (its socket and lock file) needs; killed after a second.
  void terminate() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100 && poll_status() == -1; ++i) usleep(10000);
    stop();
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
inline void spawn(Child& child, const std::vector<std::string>& argv,
                  const std::vector<std::string>& env, const fs::path& log, int keep_fd = -1) {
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

// This process's environment with the given NAME=value changes; never a
// Wayland display, so that SDL takes the X server.
inline std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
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
inline std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(("timeout 10 " + command + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[512];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A private X server for one test, with the program's window driven and
// read back on it. Its log goes into the test's folder.
class Xvfb {
 public:
  Xvfb() = default;
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  ~Xvfb() { stop(); }

  // Starts the server; tools names the commands the test needs besides
  // Xvfb. A failure is recorded as a fatal one of the calling test.
  void start(const fs::path& dir, const std::vector<std::string>& tools) {
    dir_ = dir;
    std::vector<std::string> needed = tools;
    needed.push_back("Xvfb");
    for (const std::string& tool : needed) {
      ASSERT_FALSE(run("sh -c 'command -v " + tool + "'").empty())
          << tool << " is missing (packages xvfb, xdotool, x11-utils; ./test installs them)";
    }
    // -displayfd: the server picks a free display and writes its number.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    spawn(xvfb_,
          {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten",
           "tcp"},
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

  void stop() {
    if (dpy_) XCloseDisplay(dpy_);
    dpy_ = nullptr;
    xvfb_.terminate();
  }

  const std::string& display() const { return display_; }

  // A command run with this test's display.
  std::string x(const std::string& command) {
    return run("env DISPLAY=" + display_ + " " + command);
  }

  // Starts the real program (binary: another name of it, in another
  // folder) on this display (what it prints goes to log) and answers its
  // visible window named name, "" when none appeared in time (a failure is
  // recorded). A program that could not reach the new server at all is
  // started again, twice at most: a busy machine sometimes refuses a first
  // connection.
  std::string launch(Child& program, const std::string& name, const fs::path& log,
                     const std::vector<std::string>& env = {},
                     const fs::path& binary = HEXQUILL_BINARY) {
    // Leaks of the system's display libraries at exit are not ours to see.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> changes = {
        "DISPLAY=" + display_, "SDL_VIDEODRIVER=x11",
        "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"};
    changes.insert(changes.end(), env.begin(), env.end());
    std::string earlier;
    for (int attempt = 0; attempt < 3; ++attempt) {
      program.stop();
      spawn(program, {binary.string()}, environment_with(changes), log);
      std::string window;
      for (const auto deadline = Clock::now() + 30s; Clock::now() < deadline;) {
        if (program.poll_status() != -1) break;
        // This run's window only: an earlier run's may not be gone yet.
        window = x("xdotool search --onlyvisible --all --pid " + std::to_string(program.pid) +
                   " --name '^" + name + "$'");
        window = window.substr(0, window.find('\n'));
        if (!window.empty()) return window;
        std::this_thread::sleep_for(50ms);
      }
      const std::string said = read_file(log);
      if (program.pid > 0 || said.find("cannot open the") == std::string::npos) {
        ADD_FAILURE() << "no window named " << name << "; the program said: " << said;
        return "";
      }
      earlier += said;
      std::this_thread::sleep_for(200ms);
    }
    ADD_FAILURE() << "the program never reached the display: " << earlier;
    return "";
  }

  // The colours (0xBBGGRR, as the runtime's pixels) of a rectangle of the
  // window, row by row; empty when they cannot be read.
  std::vector<int32_t> pixels(const std::string& window, int32_t x, int32_t y, int32_t w,
                              int32_t h) {
    std::vector<int32_t> out;
    if (!open_display() || w <= 0 || h <= 0) return out;
    XImage* img = XGetImage(dpy_, std::stoul(window), x, y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!img) return out;
    out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int32_t j = 0; j < h; ++j) {
      for (int32_t i = 0; i < w; ++i) {
        const unsigned long v = XGetPixel(img, i, j);
        out.push_back(static_cast<int32_t>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16)));
      }
    }
    XDestroyImage(img);
    return out;
  }
  // One of them; -1 when it cannot be read.
  int32_t pixel(const std::string& window, int32_t x, int32_t y) {
    const std::vector<int32_t> p = pixels(window, x, y, 1, 1);
    return p.empty() ? -1 : p[0];
  }

  // Every pixel of the mapped window as 0xRRGGBB, row by row; empty while
  // it is not mapped or cannot be read.
  std::vector<unsigned long> window_pixels(const std::string& window) {
    std::vector<unsigned long> px;
    if (!open_display()) return px;
    const unsigned long id = std::stoul(window);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy_, id, &a) || a.map_state != IsViewable) return px;
    XImage* img = XGetImage(dpy_, id, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!img) return px;
    px.reserve(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) px.push_back(XGetPixel(img, x, y) & 0xFFFFFF);
    XDestroyImage(img);
    return px;
  }

  // Reads the window's pixels until done(pixels) holds, for up to 20 s;
  // answers the last ones read.
  template <typename Done>
  std::vector<unsigned long> wait_for_pixels(const std::string& window, Done done) {
    std::vector<unsigned long> px;
    for (const auto deadline = Clock::now() + 20s; Clock::now() < deadline;) {
      px = window_pixels(window);
      if (done(px)) break;
      std::this_thread::sleep_for(50ms);
    }
    return px;
  }

  // Asks the window to close as a window manager does: a WM_PROTOCOLS client
  // message naming WM_DELETE_WINDOW. False when the display cannot be opened.
  bool send_delete_window(const std::string& window) {
    if (!open_display()) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = std::stoul(window);
    e.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, e.xclient.window, False, NoEventMask, &e);
    XSync(dpy_, False);
    return true;
  }

 private:
  bool open_display() {
    if (dpy_) return true;
    // The window may be gone already (the program ended): an X error must
    // not end the test process, as the default handler would.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    dpy_ = XOpenDisplay(display_.c_str());
    return dpy_ != nullptr;
  }

  fs::path dir_;
  Child xvfb_;
  std::string display_;
  Display* dpy_ = nullptr;
};

}  // namespace xvfb
