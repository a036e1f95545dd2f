// Program life cycle: project settings, start-up, error codes and the one
// path by which every kind of program end leaves.
#include "rt_life.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "rt_backend.h"
#include "rt_file.h"
#include "rt_image_load.h"
#include "rt_internal.h"

namespace {

RtProjectSettings g_settings;
int32_t g_error = RT_ERR_NONE;
// Only the program's own process moves to its folder; tests keep their cwd.
bool g_move_to_program_folder = false;
// Set while the end path runs: an end raised inside it (a channel that
// fails to flush) must not start a second end.
bool g_ending = false;
// An end signal that arrived, for the frame cycle to act on; written only
// by the signal handler.
volatile std::sig_atomic_t g_end_signal = 0;

// Raised by an end inside the end path, caught by that path.
struct NestedEnd {
  int32_t code;
  uint32_t line;
};

void write_stderr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void move_to_program_folder() {
  std::string exe(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= exe.size()) return;
  exe.resize(static_cast<std::size_t>(n));
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return;
  const std::string dir = slash == 0 ? std::string("/") : exe.substr(0, slash);
  if (chdir(dir.c_str()) != 0) {
    // Relative paths then resolve against the launch directory; the
    // program still runs.
  }
}

void append_end_record(int32_t code, uint32_t line) {
  const std::string path = rt_error_log_path().bytes();
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return;  // the log is a diagnostic; an end never fails on it
  const std::string record =
      "-End On Line " + std::to_string(code) + " " + std::to_string(line) + "\r\n";
  std::fwrite(record.data(), 1, record.size(), f);
  std::fclose(f);
}

// After the end path of an end by a signal: the process dies of it, as
// its sender expects. Returns only when the signal is not fatal after all.
void die_of_end_signal() {
  const int sig = g_end_signal;
  if (sig == 0) return;
  std::fflush(nullptr);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// A failed allocation anywhere in the program still ends through the one
// end path. The reason is written without building a string: memory is short.
[[noreturn]] void end_out_of_memory() {
  // The failure may have come from inside an end already under way.
  g_ending = false;
  g_error = RT_ERR_CHANNEL;
  write_stderr(g_settings.project_name.view());
  write_stderr(": runtime error 7: out of memory\n");
  rt_end_with(RT_ERR_CHANNEL, 0);
}

}  // namespace

// ---- settings ----

void rt_apply_project_settings(const RtProjectSettings& settings) { g_settings = settings; }

const RtProjectSettings& rt_project_settings() { return g_settings; }

// ---- entry and start-up ----

int rt_program_entry(int, char**, const RtProgram& program) {
  if (program.apply_project_settings) program.apply_project_settings();
  if (!rt_backend_installed()) {
    // No window and no end path to leave through: the entry answers at once.
    write_stderr(g_settings.project_name.bytes() +
                 ": no backend installed (main installs one before rt_program_entry)\n");
    return 1;
  }
  try {
    try {
      rt_startup();
      g_error = RT_ERR_NONE;
      if (program.main_program) program.main_program();
      // A main program that returns still ends through the one end path.
      rt_end_with(g_error, 0);
    } catch (const std::bad_alloc&) {
      end_out_of_memory();
    } catch (const std::length_error&) {
      end_out_of_memory();  // a container asked to grow past its limit
    }
  } catch (const RtProgramEnd& end) {
    return end.code;
  }
}

void rt_start_in_program_folder(bool on) { g_move_to_program_folder = on; }

void rt_startup() {
  RtBackend& backend = rt_backend();
  if (!backend.open(g_settings)) {
    write_stderr(g_settings.project_name.bytes() + ": cannot open the " +
                 std::to_string(g_settings.screen_width) + " x " +
                 std::to_string(g_settings.screen_height) +
                 " window (no usable display: is DISPLAY or WAYLAND_DISPLAY set?)\n");
    backend.exit(RT_ERR_DISPLAY);
  }
  if (g_move_to_program_folder) move_to_program_folder();
  rt_gfx_reset();
  rt_font_load_files();  // relative names: after the move to the program's folder
  if (g_settings.debug_mode) std::remove(rt_error_log_path().bytes().c_str());
  rt_frame_cycle_reset();
}

// ---- errors and the end ----

void rt_set_error(int32_t code) { g_error = code; }

int32_t rt_error() { return g_error; }

RtStr rt_error_log_path() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (tmp && *tmp) ? tmp : "/tmp";
  if (dir.back() != '/') dir += '/';
  return RtStr(dir + "ErrorLog.txt");
}

void rt_end_guard_reset() { g_ending = false; }

void rt_end_with(int32_t code, uint32_t line) {
  if (g_ending) throw NestedEnd{code, line};
  g_ending = true;
  g_error = code;
  int32_t exit_code = code;
  uint32_t exit_line = line;
  // A failure while closing (the last lines of a channel meeting a full
  // disk) turns a clean end into a failed one, and the record says so.
  auto note = [&exit_code, &exit_line](const NestedEnd& nested) {
    if (exit_code != RT_ERR_NONE) return;
    exit_code = nested.code;
    exit_line = nested.line;
    g_error = exit_code;
  };
  try {
    rt_file_close_all();
  } catch (const NestedEnd& nested) {
    note(nested);
  }
  try {
    rt_backend().close();
  } catch (const NestedEnd& nested) {
    note(nested);
  }
  if (g_settings.debug_mode) append_end_record(exit_code, exit_line);
  g_error = exit_code;
  die_of_end_signal();
  // A headless end returns control to the test, which may go on using the
  // runtime: its next end is a new one.
  g_ending = false;
  rt_backend().exit(exit_code);
  std::abort();  // the backend's exit does not return
}

void rt_end_without_window(int32_t code, std::string_view reason) {
  write_stderr(g_settings.project_name.bytes() + ": " + std::string(reason) + "\n");
  int32_t exit_code = code;
  if (g_ending) {
    // The window went while an end closed it: the channels are closed
    // already, and that end's code stands.
    exit_code = g_error;
  } else {
    g_ending = true;
    g_error = code;
    // A channel that fails to flush here ends nothing more: it throws
    // NestedEnd, caught here like anything else, since nothing may leave
    // through the window system's code that called this.
    try {
      rt_file_close_all();
    } catch (...) {
    }
  }
  if (g_settings.debug_mode) append_end_record(exit_code, 0);
  die_of_end_signal();
  std::fflush(nullptr);
  ::_exit(exit_code);
}

void rt_catch_end_signals() {
  // A write past the file size limit (ulimit -f) fails like any other
  // failed write, and is handled as one, instead of killing the process
  // with its output half made.
  ::signal(SIGXFSZ, SIG_IGN);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    // Ignored from the start (nohup, a background job): it stays ignored.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction on {};
    on.sa_handler = [](int s) { g_end_signal = s; };
    sigemptyset(&on.sa_mask);
    on.sa_flags = SA_RESTART;
    ::sigaction(sig, &on, nullptr);
  }
}

int rt_end_signal() { return g_end_signal; }

void rt_end(std::source_location where) { rt_end_with(g_error, where.line()); }

void rt_end_program(std::source_location where) { rt_end(where); }

void rt_fail(int32_t code, std::string_view reason, std::source_location where) {
  rt_fail_line(code, reason, where.line());
}

void rt_fail_line(int32_t code, std::string_view reason, uint32_t line) {
  g_error = code;
  write_stderr(g_settings.project_name.bytes() + ": runtime error " + std::to_string(code) +
               " (line " + std::to_string(line) + "): " + std::string(reason) + "\n");
  rt_end_with(code, line);
}
