// File names between the runtime's Latin-1 text and the system's UTF-8 names,
// one path component at a time. A component is looked up on disk only when
// it holds a byte above 127 and the text alone cannot tell its form.
#include "rt_path.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>

#include "rt_internal.h"

namespace {

bool ascii(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

enum class Utf8 {
  none,    // not UTF-8
  latin1,  // UTF-8, every character U+0000..U+00FF
  wider,   // UTF-8 with a character beyond U+00FF
};

// Strict UTF-8: shortest forms only, no surrogates, nothing beyond U+10FFFF,
// so that a name read as Latin-1 and written back is the same bytes.
Utf8 utf8_kind(std::string_view s) {
  Utf8 kind = Utf8::latin1;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t more = 0;     // continuation bytes that follow
    unsigned char lo = 0x80;  // range of the first of them
    unsigned char hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      more = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2;
      if (b == 0xE0) lo = 0xA0;  // shorter forms
      if (b == 0xED) hi = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3;
      if (b == 0xF0) lo = 0x90;  // shorter forms
      if (b == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    } else {
      return Utf8::none;
    }
    if (s.size() - i <= more) return Utf8::none;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return Utf8::none;
    }
    if (b > 0xC3) kind = Utf8::wider;  // C2 and C3 lead U+0080..U+00FF
    i += more + 1;
  }
  return kind;
}

// utf8 is of the kind Utf8::latin1.
std::string latin1_of_utf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      out += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
  }
  return out;
}

// An entry of that name, whatever it is (a dangling link too).
bool entry_exists(int dir_fd, const std::string& path) {
  struct stat st {};
  return ::fstatat(dir_fd, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The runtime's text of one component; parent_os is the system path of its
// folder as seen from dir_fd ("" for dir_fd itself, else ending in "/").
std::string inward(std::string_view name, int dir_fd, std::string_view parent_os) {
  if (ascii(name) || utf8_kind(name) != Utf8::latin1) return std::string(name);
  std::string latin1 = latin1_of_utf8(name);
  // A sibling named by those very bytes is what they reach outward.
  std::string probe(parent_os);
  probe += latin1;
  if (entry_exists(dir_fd, probe)) return std::string(name);
  return latin1;
}

}  // namespace

std::string rt_path_to_os(const RtStr& path) {
  const std::string_view p = path.view();
  if (ascii(p)) return path.bytes();
  std::string os;
  os.reserve(p.size() * 2);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = p.find('/', start);
    if (end == std::string_view::npos) end = p.size();
    const std::string_view comp = p.substr(start, end - start);
    if (ascii(comp)) {
      os += comp;
    } else {
      // The entry of the very bytes first, then that of the UTF-8 form.
      const std::size_t at = os.size();
      os += comp;
      if (!entry_exists(AT_FDCWD, os)) {
        os.resize(at);
        rt_utf8_append_latin1(comp, os);
        // Neither exists: a raw name handed out earlier keeps its bytes.
        if (!entry_exists(AT_FDCWD, os) && utf8_kind(comp) == Utf8::wider) {
          os.resize(at);
          os += comp;
        }
      }
    }
    if (end == p.size()) break;
    os += '/';
    start = end + 1;
  }
  return os;
}

RtStr rt_path_from_os(std::string_view os_path) {
  if (ascii(os_path)) return RtStr(std::string(os_path));
  std::string out;
  out.reserve(os_path.size());
  std::size_t start = 0;
  for (;;) {
    std::size_t end = os_path.find('/', start);
    if (end == std::string_view::npos) end = os_path.size();
    out += inward(os_path.substr(start, end - start), AT_FDCWD, os_path.substr(0, start));
    if (end == os_path.size()) break;
    out += '/';
    start = end + 1;
  }
  return RtStr(std::move(out));
}

RtStr rt_name_from_os(std::string_view os_name, int dir_fd) {
  return RtStr(inward(os_name, dir_fd, {}));
}

void rt_utf8_append_latin1(std::string_view latin1, std::string& out) {
  for (const char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}
