// File channels and directories over POSIX calls. Lines are written with
// write() straight to the file, without a user-space buffer, so every line
// written survives any kind of program end and a failed write is seen at once.
#include "rt_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "rt_internal.h"
#include "rt_life.h"

namespace {

// ---- channels ----------------------------------------------------------------

struct Channel {
  int fd = -1;
  int32_t mode = RT_FILE_WRITE;
  std::string pending;  // read mode: bytes read but not yet handed out
  bool at_end = false;  // read mode: the file has no more bytes
};

std::array<Channel, RT_FILE_CHANNELS> g_channels;

bool channel_ok(int32_t channel) { return channel >= 0 && channel < RT_FILE_CHANNELS; }

Channel& checked_channel(int32_t channel, std::source_location where) {
  if (!channel_ok(channel)) rt_fail(RT_ERR_CHANNEL, "bad file channel", where);
  return g_channels[static_cast<std::size_t>(channel)];
}

void close_channel(Channel& c) {
  if (c.fd >= 0) ::close(c.fd);
  c = Channel{};
}

// Fills c.pending with more bytes; false at the end of the file.
bool read_more(Channel& c, std::source_location where) {
  if (c.at_end) return false;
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
  if (c.fd < 0 || c.mode != RT_FILE_READ) rt_fail(RT_ERR_FILE, "file channel not open for reading", where);
  return c;
}

// ---- directory listing helpers -----------------------------------------------

unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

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
    } else if (p < pat.size() &&
               (pat[p] == '?' || fold(static_cast<unsigned char>(pat[p])) ==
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
  return -1;
}

int32_t rt_file_open(int32_t channel, const RtStr& path, int32_t mode, std::source_location where) {
  Channel& c = checked_channel(channel, where);
  close_channel(c);
  if (!rt_path_usable(path)) return 0;
  const char* p = path.bytes().c_str();
  int flags = O_CLOEXEC | O_NONBLOCK;  // O_NONBLOCK: a fifo must not hang the open
  switch (mode) {
    case RT_FILE_WRITE: {
      // Delete and create anew. Only a regular file, or a link to one (or to
      // nothing), is deleted: directories, devices and fifos are never
      // removed, and then fail the check below.
      struct stat lst {};
      struct stat st {};
      if (::lstat(p, &lst) == 0 &&
          (S_ISREG(lst.st_mode) || (S_ISLNK(lst.st_mode) && (::stat(p, &st) != 0 || S_ISREG(st.st_mode))))) {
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
      return 0;
  }
  int fd;
  do {
    fd = ::open(p, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return 0;
  // Channels hold regular files only.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return 0;
  }
  c.fd = fd;
  c.mode = mode;
  return 1;
}

void rt_file_write_line(int32_t channel, const RtStr& text, std::source_location where) {
  Channel& c = checked_channel(channel, where);
  if (c.fd < 0 || c.mode == RT_FILE_READ) rt_fail(RT_ERR_FILE, "file channel not open for writing", where);
  // One write per line where possible; the scratch buffer keeps its capacity.
  static std::string line;
  line.assign(text.bytes());
  line += "\r\n";
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(c.fd, line.data() + done, line.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      rt_fail(RT_ERR_FILE, "file write failed", where);
    }
  }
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

void rt_file_close(int32_t channel, std::source_location where) {
  close_channel(checked_channel(channel, where));
}

void rt_file_close_all() {
  for (Channel& c : g_channels) close_channel(c);
}

// ---- files -------------------------------------------------------------------

int32_t rt_file_delete(const RtStr& path) {
  if (!rt_path_usable(path)) return 0;
  return ::unlink(path.bytes().c_str()) == 0 ? 1 : 0;
}

int32_t rt_file_exists(const RtStr& path) {
  if (!rt_path_usable(path)) return 0;
  const char* p = path.bytes().c_str();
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
  return RtStr(std::move(buf));
}

int32_t rt_dir_change(const RtStr& path) {
  if (!rt_path_usable(path)) return 0;
  return ::chdir(path.bytes().c_str()) == 0 ? 1 : 0;
}

int32_t rt_dir_list(const RtStr& pattern, RtArray<RtStr>& out) {
  std::vector<RtStr> dirs{RtStr("."), RtStr("..")};
  std::vector<RtStr> files;
  const bool every_file = pattern.view() == "*.*";
  if (DIR* d = ::opendir(".")) {
    const int dfd = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
      const std::string_view name(e->d_name);
      if (name == "." || name == "..") continue;
      struct stat st {};
      if (::fstatat(dfd, e->d_name, &st, 0) != 0) continue;  // broken links too
      if (S_ISDIR(st.st_mode)) {
        dirs.emplace_back(std::string(name));
      } else if (S_ISREG(st.st_mode) && (every_file || pattern_match(pattern.view(), name))) {
        files.emplace_back(std::string(name));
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
