// File channels and directories over POSIX calls. Lines written to a
// channel gather in a buffer of the channel and go to the file in one write
// when it fills, at every frame presentation, at close, before every other
// file operation and at every program end; a failed write is seen at the
// flush that meets it. A replacing channel writes into an unfinished file
// in the folder of its path and renames it over the path at its commit.
#include "rt_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "rt_internal.h"
#include "rt_life.h"
#include "rt_path.h"

namespace {

// ---- channels ----------------------------------------------------------------

// Lines gather up to this many bytes before they are written out.
constexpr std::size_t kBufferBytes = 64 * 1024;

struct Channel {
  int fd = -1;
  int32_t mode = RT_FILE_WRITE;
  std::string pending;  // read mode: bytes read but not yet handed out
  bool at_end = false;  // read mode: the file has no more bytes
  std::string out;      // write modes: lines not written to the file yet
  // Source line of the last write, named when a flush started elsewhere fails.
  uint32_t out_line = 0;
  bool checked = false;  // write failures are left to the caller
  bool failed = false;   // checked: a write failed; later lines are dropped
  // RT_FILE_REPLACE: the path's folder, held open so that the commit
  // renames within it whatever the current directory is by then; the
  // path's name in it, and the unfinished file's.
  int dir_fd = -1;
  std::string name;
  std::string unfinished;
};

std::array<Channel, RT_FILE_CHANNELS> g_channels;

// Names tried for an unfinished file before the open gives up.
constexpr int kUnfinishedNames = 100;

// errno of the last failed file operation, 0 before any.
int g_last_errno = 0;

// Notes a failure for rt_file_last_error; answers false.
bool failed_with(int error) {
  g_last_errno = error;
  return false;
}

// rt_path_usable, noting why a path is not.
bool usable(const RtStr& path) {
  if (rt_path_usable(path)) return true;
  return failed_with(path.empty() ? ENOENT : EINVAL);
}

bool channel_ok(int32_t channel) { return channel >= 0 && channel < RT_FILE_CHANNELS; }

Channel& checked_channel(int32_t channel, std::source_location where) {
  if (!channel_ok(channel)) rt_fail(RT_ERR_CHANNEL, "bad file channel", where);
  return g_channels[static_cast<std::size_t>(channel)];
}

bool writing(const Channel& c) { return c.fd >= 0 && c.mode != RT_FILE_READ; }

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return failed_with(n < 0 ? errno : EIO);
    }
  }
  return true;
}

// Writes out the buffered lines; false when that failed. A checked channel
// remembers the failure.
bool flush_out(Channel& c) {
  if (c.out.empty()) return true;
  const bool ok = write_all(c.fd, c.out);
  c.out.clear();  // keeps its capacity; after a failure the lines are lost
  if (!ok && c.checked) c.failed = true;
  return ok;
}

// The same, ending the program on an unchecked channel's failure and naming
// `line` (the operation that met the failure).
void flush_or_end(Channel& c, uint32_t line) {
  if (!flush_out(c) && !c.checked) rt_fail_line(RT_ERR_FILE, "file write failed", line);
}

// A replacing channel's file closed and removed, its folder let go.
void discard(Channel& c) {
  ::close(c.fd);
  ::unlinkat(c.dir_fd, c.unfinished.c_str(), 0);
  ::close(c.dir_fd);
}

// Flushes and closes; false when anything written to it is not in the file
// (a failed write, flush or close of a writing channel). A replacing
// channel is discarded.
bool close_channel(Channel& c) {
  if (c.fd < 0) return true;
  bool ok = true;
  if (c.mode == RT_FILE_REPLACE) {
    discard(c);
  } else if (writing(c)) {
    ok = flush_out(c) && !c.failed;
    // Linux releases the descriptor even when close reports EINTR.
    if (::close(c.fd) != 0 && errno != EINTR) ok = failed_with(errno);
  } else {
    ::close(c.fd);
  }
  c = Channel{};
  return ok;
}

// Closes the channel; an unchecked one that loses lines ends the program
// naming `line`. Answers 0 for a checked one that lost lines.
int32_t close_or_end(Channel& c, uint32_t line) {
  const bool checked = c.checked;
  if (close_channel(c)) return 1;
  if (!checked) rt_fail_line(RT_ERR_FILE, "file write failed", line);
  return 0;
}

// Fills c.pending with more bytes; false at the end of the file.
bool read_more(Channel& c, std::source_location where) {
  if (c.at_end) return false;
  rt_file_flush_all();  // the file may be open for writing on another channel
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(c.fd, buf, sizeof buf);
    if (n > 0) {
      c.pending.append(buf, static_cast<std::size_t>(n));
      return true;
    }
    if (n == 0) {
      c.at_end = true;
      return false;
    }
    if (errno != EINTR) rt_fail(RT_ERR_FILE, "file read failed", where);
  }
}

Channel& reading_channel(int32_t channel, std::source_location where) {
  Channel& c = checked_channel(channel, where);
  if (c.fd < 0 || c.mode != RT_FILE_READ)
    rt_fail(RT_ERR_FILE, "file channel not open for reading", where);
  return c;
}

// ---- replacing -----------------------------------------------------------------

// A path split at its last "/" into its folder and its name.
void split_path(const std::string& path, std::string& dir, std::string& name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir = ".";
    name = path;
    return;
  }
  dir = slash == 0 ? std::string("/") : path.substr(0, slash);
  name = path.substr(slash + 1);
}

// At most max bytes of name, never ending inside a UTF-8 sequence.
std::string shortened(const std::string& name, std::size_t max) {
  if (name.size() <= max) return name;
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

// True when name in the folder is a regular file or nothing: what a
// rename may replace. Directories, devices and fifos never are.
bool replaceable(int dir_fd, const std::string& name) {
  struct stat st {};
  if (::fstatat(dir_fd, name.c_str(), &st, 0) != 0) return errno == ENOENT || failed_with(errno);
  if (S_ISREG(st.st_mode)) return true;
  return failed_with(S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP);
}

// Opens c on a new unfinished file beside path; the path stays untouched.
bool open_replacing(Channel& c, const std::string& path) {
  std::string dir;
  std::string name;
  split_path(path, dir, name);
  if (name.empty()) return failed_with(EISDIR);  // "folder/" names a folder
  // O_PATH: a folder that can be written but not read still takes the file.
  const int dir_fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return failed_with(errno);
  if (!replaceable(dir_fd, name)) {
    ::close(dir_fd);
    return false;
  }
  const long max = ::fpathconf(dir_fd, _PC_NAME_MAX);
  const std::size_t name_max = max > 0 ? static_cast<std::size_t>(max) : 255;
  // Created exclusively: a file of that name, stale or the user's, is never
  // opened or removed; the next name is tried.
  int error = EEXIST;
  for (int n = 0; n < kUnfinishedNames && error == EEXIST; ++n) {
    std::string suffix;  // ".unfinished", then ".1.unfinished", ...
    if (n > 0) {
      suffix += '.';
      suffix += std::to_string(n);
    }
    suffix += ".unfinished";
    if (suffix.size() >= name_max) {
      error = ENAMETOOLONG;
      break;
    }
    const std::string unfinished = shortened(name, name_max - suffix.size()) + suffix;
    int fd;
    do {
      fd = ::openat(dir_fd, unfinished.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      c.fd = fd;
      c.dir_fd = dir_fd;
      c.name = name;
      c.unfinished = unfinished;
      return true;
    }
    error = errno;
  }
  ::close(dir_fd);
  return failed_with(error);
}

// The folder synced after a rename, so that the new name survives a power
// cut. The file is in place whatever this answers: a folder that cannot be
// opened or synced is left as it is.
void sync_folder(int dir_fd) {
  const int fd = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Channel& writing_channel(int32_t channel, std::source_location where) {
  Channel& c = checked_channel(channel, where);
  if (!writing(c)) rt_fail(RT_ERR_FILE, "file channel not open for writing", where);
  return c;
}

// ---- directory listing helpers -----------------------------------------------

unsigned char fold(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Without case (ASCII folding), ties by the raw bytes.
bool name_less(const RtStr& a, const RtStr& b) {
  const std::string& x = a.bytes();
  const std::string& y = b.bytes();
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char cx = fold(static_cast<unsigned char>(x[i]));
    const unsigned char cy = fold(static_cast<unsigned char>(y[i]));
    if (cx != cy) return cx < cy;
  }
  if (x.size() != y.size()) return x.size() < y.size();
  return a < b;
}

// "*" any run, "?" one byte, letters without case, against the whole name.
// Greedy with one back-track point: linear in practice, never exponential.
bool pattern_match(std::string_view pat, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pat.size() && pat[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pat.size() && (pat[p] == '?' || fold(static_cast<unsigned char>(pat[p])) ==
                                                       fold(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

}  // namespace

// ---- channels ----------------------------------------------------------------

int32_t rt_file_free_channel() {
  for (int32_t i = 0; i < RT_FILE_CHANNELS; ++i) {
    if (g_channels[static_cast<std::size_t>(i)].fd < 0) return i;
  }
  failed_with(EMFILE);  // every channel taken: the system's words for it
  return -1;
}

int32_t rt_file_open(int32_t channel, const RtStr& path, int32_t mode, std::source_location where) {
  Channel& c = checked_channel(channel, where);
  close_or_end(c, where.line());
  if (!usable(path)) return 0;
  rt_file_flush_all();  // the path may be open for writing on another channel
  const std::string os = rt_path_to_os(path);
  const char* p = os.c_str();
  int flags = O_CLOEXEC | O_NONBLOCK;  // O_NONBLOCK: a fifo must not hang the open
  switch (mode) {
    case RT_FILE_REPLACE:
      if (!open_replacing(c, os)) return 0;
      c.mode = mode;
      c.out.reserve(kBufferBytes);
      return 1;
    case RT_FILE_WRITE: {
      // Delete and create anew. Only a regular file, or a link to one (or to
      // nothing), is deleted: directories, devices and fifos are never
      // removed, and then fail the check below.
      struct stat lst {};
      struct stat st {};
      if (::lstat(p, &lst) == 0 &&
          (S_ISREG(lst.st_mode) ||
           (S_ISLNK(lst.st_mode) && (::stat(p, &st) != 0 || S_ISREG(st.st_mode))))) {
        ::unlink(p);
      }
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
    }
    case RT_FILE_APPEND:
      flags |= O_WRONLY | O_CREAT | O_APPEND;
      break;
    case RT_FILE_READ:
      flags |= O_RDONLY;
      break;
    default:
      failed_with(EINVAL);
      return 0;
  }
  int fd;
  do {
    fd = ::open(p, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    failed_with(errno);
    return 0;
  }
  // Channels hold regular files only.
  struct stat st {};
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::close(fd);
    failed_with(error);
    return 0;
  }
  c.fd = fd;
  c.mode = mode;
  if (mode != RT_FILE_READ) c.out.reserve(kBufferBytes);
  return 1;
}

void rt_file_write_line(int32_t channel, const RtStr& text, std::source_location where) {
  Channel& c = writing_channel(channel, where);
  if (c.failed) return;
  c.out.append(text.bytes()).append("\r\n");
  c.out_line = where.line();
  if (c.out.size() >= kBufferBytes) flush_or_end(c, where.line());
}

void rt_file_set_checked(int32_t channel, std::source_location where) {
  writing_channel(channel, where).checked = true;
}

int32_t rt_file_failed(int32_t channel, std::source_location where) {
  return checked_channel(channel, where).failed ? 1 : 0;
}

RtStr rt_file_read_line(int32_t channel, std::source_location where) {
  Channel& c = reading_channel(channel, where);
  std::size_t scanned = 0;
  for (;;) {
    const std::size_t lf = c.pending.find('\n', scanned);
    if (lf != std::string::npos) {
      std::size_t end = lf;
      if (end > 0 && c.pending[end - 1] == '\r') --end;
      RtStr line(c.pending.substr(0, end));
      c.pending.erase(0, lf + 1);
      return line;
    }
    scanned = c.pending.size();
    if (!read_more(c, where)) break;
  }
  // The last line without a line end, or "" at the end of the file.
  std::string rest;
  rest.swap(c.pending);
  if (!rest.empty() && rest.back() == '\r') rest.pop_back();
  return RtStr(std::move(rest));
}

int32_t rt_file_eof(int32_t channel, std::source_location where) {
  Channel& c = reading_channel(channel, where);
  if (!c.pending.empty()) return 0;
  return read_more(c, where) ? 0 : 1;
}

int32_t rt_file_close(int32_t channel, std::source_location where) {
  return close_or_end(checked_channel(channel, where), where.line());
}

int32_t rt_file_commit(int32_t channel, std::source_location where) {
  Channel& c = checked_channel(channel, where);
  if (c.fd < 0 || c.mode != RT_FILE_REPLACE) {
    rt_fail(RT_ERR_FILE, "file channel not open for replacing", where);
  }
  bool ok = flush_out(c) && !c.failed;
  // EINVAL: a file system that has nothing to sync.
  if (ok && ::fsync(c.fd) != 0 && errno != EINVAL) ok = failed_with(errno);
  if (::close(c.fd) != 0 && errno != EINTR && ok) ok = failed_with(errno);
  // The path is looked at again: it may have become a folder meanwhile.
  if (ok) {
    ok = replaceable(c.dir_fd, c.name) &&
         (::renameat(c.dir_fd, c.unfinished.c_str(), c.dir_fd, c.name.c_str()) == 0 ||
          failed_with(errno));
  }
  if (ok) {
    sync_folder(c.dir_fd);
  } else {
    ::unlinkat(c.dir_fd, c.unfinished.c_str(), 0);
  }
  ::close(c.dir_fd);
  c = Channel{};
  return ok ? 1 : 0;
}

void rt_file_close_all() {
  // Every channel is closed before a failure ends the program, so that no
  // other channel loses its lines.
  bool lost = false;
  uint32_t line = 0;
  for (Channel& c : g_channels) {
    const bool checked = c.checked;
    const uint32_t last = c.out_line;
    if (!close_channel(c) && !checked && !lost) {
      lost = true;
      line = last;
    }
  }
  if (lost) rt_fail_line(RT_ERR_FILE, "file write failed", line);
}

RtStr rt_file_last_error() {
  return g_last_errno == 0 ? RtStr() : RtStr(std::strerror(g_last_errno));
}

void rt_file_flush_all() {
  for (Channel& c : g_channels) {
    if (!c.out.empty()) flush_or_end(c, c.out_line);
  }
}

// ---- files -------------------------------------------------------------------

int32_t rt_file_delete(const RtStr& path) {
  if (!usable(path)) return 0;
  rt_file_flush_all();
  const std::string os = rt_path_to_os(path);
  if (::unlink(os.c_str()) == 0) return 1;
  failed_with(errno);
  return 0;
}

int32_t rt_file_exists(const RtStr& path) {
  if (!rt_path_usable(path)) return 0;
  rt_file_flush_all();
  const std::string os = rt_path_to_os(path);
  const char* p = os.c_str();
  struct stat st {};
  // Look before opening: opening a device can have effects of its own.
  if (::stat(p, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  const int fd = ::open(p, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular ? 1 : 0;
}

// ---- directories ---------------------------------------------------------------

RtStr rt_dir_current() {
  std::string buf(256, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) break;
    if (errno != ERANGE) {
      // The current directory has no name any more (removed): "./" still
      // names it, so relative paths built on the answer stay where they are.
      return "./";
    }
    buf.resize(buf.size() * 2);
  }
  buf.resize(buf.find('\0'));
  if (buf.empty() || buf.back() != '/') buf += '/';
  return rt_path_from_os(buf);
}

int32_t rt_dir_change(const RtStr& path) {
  if (!rt_path_usable(path)) return 0;
  const std::string os = rt_path_to_os(path);
  return ::chdir(os.c_str()) == 0 ? 1 : 0;
}

int32_t rt_dir_list(const RtStr& pattern, RtArray<RtStr>& out) {
  rt_file_flush_all();
  std::vector<RtStr> dirs{RtStr("."), RtStr("..")};
  std::vector<RtStr> files;
  const bool every_file = pattern.view() == "*.*";
  if (DIR* d = ::opendir(".")) {
    const int dfd = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
      const std::string_view os_name(e->d_name);
      if (os_name == "." || os_name == "..") continue;
      struct stat st {};
      if (::fstatat(dfd, e->d_name, &st, 0) != 0) continue;  // broken links too
      RtStr name = rt_name_from_os(os_name, dfd);
      if (S_ISDIR(st.st_mode)) {
        dirs.push_back(std::move(name));
      } else if (S_ISREG(st.st_mode) &&
                 (every_file || pattern_match(pattern.view(), name.view()))) {
        files.push_back(std::move(name));
      }
    }
    ::closedir(d);
  }
  std::sort(dirs.begin(), dirs.end(), name_less);
  std::sort(files.begin(), files.end(), name_less);
  // The answer packs both counts into one 32-bit integer: directories are
  // kept to 32767 so that it stays positive, files to 65535.
  dirs.resize(std::min<std::size_t>(dirs.size(), 32767));
  files.resize(std::min<std::size_t>(files.size(), 65535));
  out.clear();
  for (RtStr& s : dirs) out.append(std::move(s));
  for (RtStr& s : files) out.append(std::move(s));
  return static_cast<int32_t>(dirs.size()) * 65536 + static_cast<int32_t>(files.size());
}
