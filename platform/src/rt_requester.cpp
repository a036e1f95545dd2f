// The system file requester over an external desktop file chooser, started
// with posix_spawn from an argument array (never through a shell), its answer
// read from a pipe on its standard output.
#include "rt_requester.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "rt_array.h"
#include "rt_file.h"
#include "rt_path.h"

extern char** environ;

namespace {

// ---- choosers --------------------------------------------------------------

enum class Style { zenity, kdialog };

struct Chooser {
  std::string path;  // empty: none found
  Style style = Style::zenity;
};

// Tried in this order when HEXQUILL_FILE_CHOOSER is not set.
constexpr std::string_view kChoosers[] = {"zenity", "kdialog"};

bool executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A name holding "/" is taken as it is; any other is looked up on PATH (an
// empty entry is the current directory). "" when there is no such program.
std::string find_program(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return {};
  if (name.find('/') != std::string_view::npos) {
    std::string p(name);
    return executable_file(p) ? p : std::string();
  }
  const char* env = std::getenv("PATH");
  const std::string_view dirs = env != nullptr ? env : "/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string_view::npos) end = dirs.size();
    const std::string_view dir =
        end > start ? dirs.substr(start, end - start) : std::string_view(".");
    std::string p;
    p.reserve(dir.size() + 1 + name.size());
    p.append(dir).append(1, '/').append(name);
    if (executable_file(p)) return p;
    if (end == dirs.size()) return {};
    start = end + 1;
  }
}

Style style_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return base.starts_with("kdialog") ? Style::kdialog : Style::zenity;
}

Chooser find_chooser() {
  const char* forced = std::getenv("HEXQUILL_FILE_CHOOSER");
  if (forced != nullptr && *forced != '\0') {
    Chooser c;
    c.path = find_program(forced);
    c.style = style_of(forced);
    return c;
  }
  for (std::string_view name : kChoosers) {
    Chooser c;
    c.path = find_program(name);
    if (!c.path.empty()) {
      c.style = style_of(name);
      return c;
    }
  }
  return {};
}

// ---- filter ------------------------------------------------------------------

struct FilterEntry {
  std::string description;
  std::vector<std::string> patterns;
};

// Pieces between "|", empty ones kept, so that pairs stay paired.
std::vector<std::string_view> split_keep(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = s.find(sep, start);
    if (end == std::string_view::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, end - start));
    start = end + 1;
  }
}

// One entry; none when it names no pattern. Patterns are separated by ";"
// (spaces too, which no chooser can take inside a pattern); "*.*" becomes
// "*", since it means every file. A zero byte cannot travel in an argument,
// so an entry holding one is left out rather than cut short.
void add_entry(std::vector<FilterEntry>& out, std::string_view description,
               std::string_view patterns) {
  if (description.find('\0') != std::string_view::npos ||
      patterns.find('\0') != std::string_view::npos)
    return;
  FilterEntry e;
  RtArray<RtStr> pieces;
  rt_str_split(RtStr(patterns, 0), pieces, "; ");
  for (const RtStr& piece : pieces) {
    const std::string_view p = piece.view();
    e.patterns.emplace_back(p == "*.*" ? std::string_view("*") : p);
  }
  if (e.patterns.empty()) return;
  e.description = description.empty() ? std::string(patterns) : std::string(description);
  out.push_back(std::move(e));
}

// "desc|pat|desc|pat...", or a bare pattern. A trailing "|" is tolerated, and
// a last description without its pattern is read as a bare pattern.
std::vector<FilterEntry> parse_filter(const RtStr& filter) {
  std::vector<FilterEntry> out;
  std::vector<std::string_view> pieces = split_keep(filter.view(), '|');
  if (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
  if (pieces.size() == 1) {
    add_entry(out, pieces[0], pieces[0]);
    return out;
  }
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) add_entry(out, pieces[i], pieces[i + 1]);
  if (pieces.size() % 2 == 1) add_entry(out, pieces.back(), pieces.back());
  return out;
}

// ---- arguments ---------------------------------------------------------------

std::vector<std::string> chooser_args(const Chooser& c, bool open, const RtStr& filter) {
  const std::vector<FilterEntry> entries = parse_filter(filter);
  // The chooser inherits the current directory; it is also named, since
  // choosers otherwise tend to open on their recent files.
  const std::string start = rt_path_to_os(rt_dir_current());
  std::vector<std::string> args{c.path};
  if (c.style == Style::zenity) {
    args.emplace_back("--file-selection");
    if (!open) args.emplace_back("--save");
    args.push_back("--filename=" + start);
    for (const FilterEntry& e : entries) {
      std::string a = "--file-filter=" + e.description + " |";
      for (const std::string& p : e.patterns) a += " " + p;
      args.push_back(std::move(a));
    }
  } else {
    args.emplace_back(open ? "--getopenfilename" : "--getsavefilename");
    args.push_back(start);
    std::string f;
    for (const FilterEntry& e : entries) {
      if (!f.empty()) f += '\n';
      for (std::size_t i = 0; i < e.patterns.size(); ++i) f += (i > 0 ? " " : "") + e.patterns[i];
      f += "|" + e.description;
    }
    if (!f.empty()) args.push_back(std::move(f));
  }
  return args;
}

// ---- running -----------------------------------------------------------------

// Runs the chooser and waits for it; its standard output when it exits with
// status 0, otherwise nothing (cancelled, failed, killed, or not started).
bool run_chooser(const std::vector<std::string>& args, std::string& output) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  // Desktop toolkits chatter on stderr about every dialog.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int err = ::posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (err != 0) {
    ::close(fds[0]);
    return false;
  }

  // Read to the end first, so a chooser that writes much never blocks on a
  // full pipe; only the first line is kept, so the rest is not stored.
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) {
      if (output.size() < 65536) output.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  ::close(fds[0]);

  int status = 0;
  pid_t r = 0;
  do {
    r = ::waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  return r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

RtStr rt_file_requester(int32_t open, const RtStr& filter) {
  const Chooser chooser = find_chooser();
  if (chooser.path.empty()) return "NO_FILE";
  std::string output;
  if (!run_chooser(chooser_args(chooser, open != 0, filter), output)) return "NO_FILE";
  // The path is the first line; choosers end it with a line feed.
  const std::size_t eol = output.find('\n');
  if (eol != std::string::npos) output.resize(eol);
  // The system's name in the runtime's text. A path longer than the answer
  // may hold is refused whole: cut short it would name another file.
  RtStr path = rt_path_from_os(output);
  if (path.empty() || path.len() > RT_REQUESTER_MAX_PATH) return "NO_FILE";
  return path;
}
