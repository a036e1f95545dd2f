// Program life cycle: start-up order, error codes, the end record in the
// error log and the one end path shared by every kind of end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "rt.h"
#include "rt_backend.h"
#include "rt_headless.h"
#include "rt_internal.h"
#include "support/rt_test_support.h"

namespace {

namespace fs = std::filesystem;

int32_t end_code(const std::function<void()>& run) {
  const int32_t code = program_end_code_of(run);
  if (code == kNoProgramEnd) ADD_FAILURE() << "the program did not end";
  return code;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// TMPDIR (where the error log lives) and the working files in a fresh
// directory of their own.
class LifeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fresh_temp_dir("life");
    ASSERT_FALSE(dir_.empty());
    const char* old = std::getenv("TMPDIR");
    had_tmpdir_ = old != nullptr;
    if (old) old_tmpdir_ = old;
    setenv("TMPDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (had_tmpdir_) {
      setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    fs::remove_all(dir_);
  }
  fs::path log() const { return dir_ / "ErrorLog.txt"; }

  fs::path dir_;
  bool had_tmpdir_ = false;
  std::string old_tmpdir_;
};

TEST_F(LifeTest, ErrorLogPathFollowsTmpdir) {
  EXPECT_EQ(rt_error_log_path(), RtStr(log().string()));
  setenv("TMPDIR", (dir_.string() + "/").c_str(), 1);
  EXPECT_EQ(rt_error_log_path(), RtStr(log().string()));
  setenv("TMPDIR", "", 1);
  EXPECT_EQ(rt_error_log_path(), RtStr("/tmp/ErrorLog.txt"));
}

TEST_F(LifeTest, StartUpDeletesTheLogInDebugModeOnly) {
  std::ofstream(log()) << "old";
  RtProjectSettings quiet;
  quiet.debug_mode = 0;
  rt_headless_start(quiet);
  EXPECT_TRUE(fs::exists(log()));
  EXPECT_EQ(end_code([] { rt_end(); }), 0);
  EXPECT_EQ(read_file(log()), "old");  // no record without debug mode

  rt_headless_start();
  EXPECT_FALSE(fs::exists(log()));
}

TEST_F(LifeTest, StartUpLeavesAClearedFrameAndKeepsTheWorkingDirectory) {
  const fs::path cwd = fs::current_path();
  rt_headless_start();
  EXPECT_EQ(fs::current_path(), cwd);
  EXPECT_EQ(rt_error(), 0);
  EXPECT_DOUBLE_EQ(rt_time_ms(), 0.0);
  const RtImage& frame = rt_frame();
  ASSERT_EQ(frame.w, 640);
  ASSERT_EQ(frame.h, 480);
  EXPECT_EQ(rt_colour_of_pixel(frame.at(0, 0)), 0);
  EXPECT_EQ(rt_colour_of_pixel(frame.at(639, 479)), 0);
}

// Every kind of end: its exit code, its end record, and the line written
// on an open channel that must be in the file afterwards.
TEST_F(LifeTest, EveryEndFlushesChannelsAndAppendsOneRecord) {
  struct Case {
    const char* name;
    int32_t code;
    bool has_line;                            // the record names the C++ line of the ending call
    std::function<void(uint32_t& line)> end;  // notes the line of the ending call
  };
  // Each ending call stays on the line that notes its line.
  // clang-format off
  const Case cases[] = {
      {"rt_end", 0, true, [](uint32_t& l) { l = __LINE__; rt_end(); }},
      {"rt_end_program", 0, true, [](uint32_t& l) { l = __LINE__; rt_end_program(); }},
      {"rt_end with a recorded code", 21, true,
       [](uint32_t& l) { rt_set_error(21); l = __LINE__; rt_end(); }},
      {"rt_fail", 9, true,
       [](uint32_t& l) { l = __LINE__; rt_fail(9, "index out of bounds"); }},
      {"array index", 9, true,
       [](uint32_t& l) { RtArray<int32_t> a(2); l = __LINE__; a.at(2) = 1; }},
      {"bad file channel", 7, true, [](uint32_t& l) { l = __LINE__; rt_file_close(8); }},
      {"out of DATA", 20, true, [](uint32_t& l) { l = __LINE__; rt_data_read_str(); }},
      {"Escape", 0, false,
       [](uint32_t&) { rt_headless_key(RT_KEY_ESCAPE, true); rt_present_frame(); }},
      {"window close in a wait", 0, false,
       [](uint32_t&) { rt_headless_close_window(); rt_idle_until_input(); }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt_headless_start();
    const fs::path out = dir_ / "out.txt";
    ASSERT_NE(rt_file_open(3, RtStr(out.string()), RT_FILE_WRITE), 0);
    rt_file_write_line(3, "kept");
    uint32_t line = 0;
    EXPECT_EQ(end_code([&] { c.end(line); }), c.code);
    EXPECT_EQ(rt_error(), c.code);
    EXPECT_EQ(read_file(out), "kept\r\n");
    EXPECT_EQ(rt_file_free_channel(), 0);  // every channel closed
    const std::string record = "-End On Line " + std::to_string(c.code) + " " +
                               std::to_string(c.has_line ? line : 0) + "\r\n";
    EXPECT_EQ(read_file(log()), record);
  }
}

TEST_F(LifeTest, EndsAppendRecordsUntilTheNextStart) {
  rt_headless_start();
  EXPECT_EQ(end_code([] { rt_fail(3, "file write failed"); }), 3);
  // The runtime is still usable after a headless end; a second end is a new
  // end with its own record.
  rt_set_error(0);
  EXPECT_EQ(end_code([] { rt_end(); }), 0);
  const std::string text = read_file(log());
  EXPECT_EQ(text.rfind("-End On Line 3 ", 0), 0u) << text;
  EXPECT_NE(text.find("\r\n-End On Line 0 "), std::string::npos) << text;
}

// ---- the process entry ----

std::string g_trace;

void apply_settings_for_test() {
  g_trace += "settings;";
  RtProjectSettings s;
  s.frame_rate = 30;
  rt_apply_project_settings(s);
  rt_set_error(5);  // must be cleared before the main program runs
}

void main_program_for_test() {
  g_trace += "main error=" + std::to_string(rt_error()) + ";";
  rt_present_frame();
  g_trace += "time=" + std::to_string(static_cast<int>(rt_time_ms())) + ";";
  rt_set_error(RT_ERR_ASSERT);
  rt_end();
}

TEST_F(LifeTest, EntryAppliesSettingsStartsClearsTheErrorAndRunsTheMainProgram) {
  rt_headless_start();  // installs the backend the entry keeps
  const fs::path cwd = fs::current_path();
  g_trace.clear();
  char arg0[] = "hexquill";
  char* argv[] = {arg0, nullptr};
  const int status =
      rt_program_entry(1, argv, RtProgram{apply_settings_for_test, main_program_for_test});
  EXPECT_EQ(status, RT_ERR_ASSERT);
  EXPECT_EQ(g_trace, "settings;main error=0;time=33;");  // 30 frames per second
  EXPECT_EQ(fs::current_path(), cwd);

  // A main program that returns still ends through the end path.
  const int returned = rt_program_entry(1, argv, RtProgram{nullptr, [] { rt_set_error(7); }});
  EXPECT_EQ(returned, 7);
  EXPECT_EQ(read_file(log()), "-End On Line 7 0\r\n");
}

// The program's main chooses the backend; an entry with none starts
// nothing: no hook past the settings, no end record, one line on standard
// error, status 1.
TEST_F(LifeTest, EntryWithoutABackendStartsNothingAndSaysSo) {
  rt_headless_start();
  rt_set_backend(nullptr);
  std::ofstream(log()) << "earlier";
  g_trace.clear();
  char arg0[] = "hexquill";
  char* argv[] = {arg0, nullptr};
  ::testing::internal::CaptureStderr();
  const int status =
      rt_program_entry(1, argv, RtProgram{apply_settings_for_test, main_program_for_test});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Hexquill: no backend installed (main installs one before rt_program_entry)\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(g_trace, "settings;");
  EXPECT_EQ(read_file(log()), "earlier");
  rt_headless_start();
}

fs::path g_out;
void (*g_run_out_of_memory)() = nullptr;

void main_program_out_of_memory() {
  ASSERT_NE(rt_file_open(0, RtStr(g_out.string()), RT_FILE_WRITE), 0);
  rt_file_write_line(0, "kept");
  g_run_out_of_memory();
}

// Memory running out anywhere ends through the one end path: code 7, the
// end record, the channels flushed, one line on standard error.
TEST_F(LifeTest, OutOfMemoryEndsThroughTheEndPath) {
  const struct {
    const char* name;
    void (*run)();
  } cases[] = {
      {"bad_alloc", [] { throw std::bad_alloc(); }},
      {"length_error", [] { std::vector<int64_t>().reserve(SIZE_MAX / 4); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt_headless_start();
    g_out = dir_ / "out.txt";
    g_run_out_of_memory = c.run;
    char arg0[] = "hexquill";
    char* argv[] = {arg0, nullptr};
    ::testing::internal::CaptureStderr();
    const int status = rt_program_entry(1, argv, RtProgram{nullptr, main_program_out_of_memory});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Hexquill: runtime error 7: out of memory\n");
    EXPECT_EQ(status, RT_ERR_CHANNEL);
    EXPECT_EQ(rt_error(), RT_ERR_CHANNEL);
    EXPECT_EQ(read_file(log()), "-End On Line 7 0\r\n");
    EXPECT_EQ(read_file(g_out), "kept\r\n");
    EXPECT_EQ(rt_file_free_channel(), 0);
  }
}

// ---- ends from outside: signals and a lost window ----

// Runs body in a child process whose standard error goes to err, and
// answers its wait status. The child leaves with 99 should body return or
// throw.
template <class F>
int in_child(const fs::path& err, F&& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen(err.c_str(), "w", stderr);
    try {
      body();
    } catch (...) {
    }
    ::_exit(99);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// A replacing channel and an ordinary one with lines waiting in both, as a
// conversion under way has them.
void open_channels_under_way(const fs::path& dir) {
  ASSERT_NE(rt_file_open(0, RtStr((dir / "out.zant").string()), RT_FILE_REPLACE), 0);
  ASSERT_NE(rt_file_open(1, RtStr((dir / "log.txt").string()), RT_FILE_WRITE), 0);
  rt_file_write_line(0, "cut");
  rt_file_write_line(1, "kept");
}

// SIGTERM, SIGINT and SIGHUP, caught by a process that opted in, end it at
// the next dispatch of window messages through the end path (unfinished
// output removed, other lines written, end record), and then it dies of
// the signal. A signal ignored from the start stays ignored, and SIGXFSZ
// is: a write past the file size limit fails as a write.
TEST_F(LifeTest, EndSignalsEndAtTheNextDispatchThroughTheEndPath) {
  const struct {
    const char* name;
    int sig;
    void (*dispatch)();
  } cases[] = {
      {"SIGTERM at a presentation", SIGTERM, [] { rt_present_frame(); }},
      {"SIGINT in an input wait", SIGINT, [] { rt_idle_until_input(); }},
      {"SIGHUP in a wait for a click", SIGHUP, [] { rt_wait_mouse_click(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir_ / "out.zant") << "old bytes";
    const int status = in_child(dir_ / "err.txt", [&c, this] {
      rt_catch_end_signals();
      rt_headless_start();
      open_channels_under_way(dir_);
      ::raise(c.sig);  // recorded only: the program goes on
      rt_file_write_line(1, "after");
      c.dispatch();
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
    EXPECT_EQ(read_file(dir_ / "out.zant"), "old bytes");
    EXPECT_FALSE(fs::exists(dir_ / "out.zant.unfinished"));
    EXPECT_EQ(read_file(dir_ / "log.txt"), "kept\r\nafter\r\n");
    EXPECT_EQ(read_file(log()), "-End On Line 0 0\r\n");
    EXPECT_EQ(read_file(dir_ / "err.txt"), "");
  }

  // A write past the file size limit fails as a write, without SIGXFSZ.
  const int status = in_child(dir_ / "err.txt", [this] {
    ::signal(SIGHUP, SIG_IGN);
    rt_catch_end_signals();
    rt_headless_start();
    ::raise(SIGHUP);
    rt_present_frame();
    ASSERT_NE(rt_file_open(0, RtStr((dir_ / "big.txt").string()), RT_FILE_REPLACE), 0);
    rt_file_set_checked(0);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    rt_file_write_line(0, RtStr(std::string(70000, 'x')));
    ::_exit(rt_file_failed(0) == 1 && rt_file_commit(0) == 0 ? 0 : 98);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(fs::exists(dir_ / "big.txt"));
  // The test runner itself keeps its own handling.
  struct sigaction term {};
  ASSERT_EQ(::sigaction(SIGTERM, nullptr, &term), 0);
  EXPECT_EQ(term.sa_handler, SIG_DFL);
}

// The window system gone (the window backend's display lost): the process
// leaves at once with code 1 and one line on standard error, never through
// the backend's own exit, after the rest of the end path.
TEST_F(LifeTest, ALostWindowEndsAtOnceAfterTheEndPath) {
  std::ofstream(dir_ / "out.zant") << "old bytes";
  const int status = in_child(dir_ / "err.txt", [this] {
    rt_headless_start();
    open_channels_under_way(dir_);
    rt_end_without_window(RT_ERR_DISPLAY, "the connection to the display was lost");
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == RT_ERR_DISPLAY) << status;
  EXPECT_EQ(read_file(dir_ / "err.txt"), "Hexquill: the connection to the display was lost\n");
  EXPECT_EQ(read_file(dir_ / "out.zant"), "old bytes");
  EXPECT_FALSE(fs::exists(dir_ / "out.zant.unfinished"));
  EXPECT_EQ(read_file(dir_ / "log.txt"), "kept\r\n");
  EXPECT_EQ(read_file(log()), "-End On Line 1 0\r\n");
}

}  // namespace
