// RtStr operations and the conversions between numbers and text. Every
// conversion is hand-written or goes through <charconv>, so nothing depends
// on the process locale.
#include "rt_str.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "rt_test_hooks.h"

namespace {

bool is_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

unsigned char at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Steps over a '+' or '-' at i, if there is one: true for '-'.
bool take_sign(std::string_view s, std::size_t& i) {
  if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return false;
  return s[i++] == '-';
}

// Where both number readers start: white space, then an optional sign.
bool skip_space_and_sign(std::string_view s, std::size_t& i) {
  while (i < s.size() && is_space(at(s, i))) ++i;
  return take_sign(s, i);
}

// Appends the decimal text of n without a temporary string.
void append_int(std::string& out, int32_t n) {
  std::array<char, 16> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), n);
  out.append(buf.data(), r.ptr);
}

void append_float(std::string& out, double v) {
  if (std::isnan(v)) {
    out += "nan";  // the sign of a NaN means nothing
    return;
  }
  if (v == 0) v = 0;  // -0 is written "0"
  std::array<char, 32> buf{};
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general, 10);
  out.append(buf.data(), r.ptr);
}

}  // namespace

// ---- concatenation -----------------------------------------------------------

RtStr& RtStr::operator+=(int32_t n) {
  append_int(s_, n);
  return *this;
}

RtStr& RtStr::operator+=(double n) {
  append_float(s_, n);
  return *this;
}

RtStr operator+(const RtStr& a, const RtStr& b) {
  std::string r;
  r.reserve(a.bytes().size() + b.bytes().size());
  r += a.bytes();
  r += b.bytes();
  return RtStr(std::move(r));
}

RtStr operator+(const RtStr& a, int32_t n) {
  RtStr r = a;
  r += n;
  return r;
}

RtStr operator+(const RtStr& a, double n) {
  RtStr r = a;
  r += n;
  return r;
}

// ---- number <-> text ---------------------------------------------------------

RtStr rt_str_from_int(int32_t n) {
  RtStr r;
  r += n;
  return r;
}

RtStr rt_str_from_float(double v) {
  RtStr r;
  r += v;
  return r;
}

int32_t rt_str_to_int(const RtStr& text) {
  const std::string_view s = text.view();
  std::size_t i = 0;
  const bool neg = skip_space_and_sign(s, i);
  // Accumulate the magnitude in 64 bits and stop growing once past the
  // 32-bit range, so any number of digits saturates instead of overflowing.
  const int64_t limit = neg ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  int64_t mag = 0;
  for (; i < s.size() && is_digit(at(s, i)); ++i) {
    mag = mag * 10 + (at(s, i) - '0');
    if (mag > limit) mag = limit;
  }
  return static_cast<int32_t>(neg ? -mag : mag);
}

double rt_str_to_float(const RtStr& text) {
  const std::string_view s = text.view();
  std::size_t i = 0;
  const bool neg = skip_space_and_sign(s, i);
  const std::size_t start = i;
  // Mantissa: digits with an optional point; at least one digit somewhere.
  std::size_t int_digits = 0;   // significant digits before the point
  int64_t lead_frac_zeros = 0;  // zeros after the point before the first non-zero
  bool seen_nonzero = false;
  bool any_digit = false;
  for (; i < s.size() && is_digit(at(s, i)); ++i) {
    any_digit = true;
    if (s[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++int_digits;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    for (; i < s.size() && is_digit(at(s, i)); ++i) {
      any_digit = true;
      if (s[i] != '0') seen_nonzero = true;
      if (!seen_nonzero) ++lead_frac_zeros;
    }
  }
  if (!any_digit) return 0;
  // Exponent: only taken when at least one digit follows ("1e" reads as 1).
  int64_t exp10 = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    const bool eneg = take_sign(s, j);
    if (j < s.size() && is_digit(at(s, j))) {
      for (; j < s.size() && is_digit(at(s, j)); ++j) {
        if (exp10 < 100000) exp10 = exp10 * 10 + (at(s, j) - '0');
      }
      if (eneg) exp10 = -exp10;
      i = j;
    }
  }
  double v = 0;
  const auto r = std::from_chars(s.data() + start, s.data() + i, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: tell which by the decimal
    // magnitude of the leading significant digit.
    if (!seen_nonzero) {
      v = 0;
    } else {
      const int64_t magnitude = int_digits > 0 ? static_cast<int64_t>(int_digits) - 1 + exp10
                                               : exp10 - lead_frac_zeros - 1;
      v = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
  } else if (r.ec != std::errc()) {
    v = 0;
  }
  return neg ? -v : v;
}

RtStr rt_format_number(int32_t width, int32_t decimals, double v) {
  constexpr std::size_t kMaxLen = 127;
  // Enough for the 309 integer digits of the largest double plus every
  // decimal a double can have.
  constexpr int32_t kMaxDecimals = 1100;
  std::array<char, 1500> buf{};
  const int32_t dec = decimals < 0 ? 0 : (decimals > kMaxDecimals ? kMaxDecimals : decimals);
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, dec);
  std::string_view body(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
  if (std::isnan(v)) body = "nan";
  // "-0.00": a negative value that rounds to zero loses its sign.
  if (!body.empty() && body[0] == '-' &&
      body.find_first_of("123456789", 1) == std::string_view::npos && !std::isinf(v)) {
    body.remove_prefix(1);
  }
  std::string out;
  // Anything wider than the limit is cut anyway.
  const std::size_t w = width > 0 ? std::min(static_cast<std::size_t>(width), kMaxLen) : 0;
  if (w > body.size()) out.assign(w - body.size(), ' ');
  out += body;
  if (out.size() > kMaxLen) out.resize(kMaxLen);
  return RtStr(std::move(out));
}

// ---- substrings and searching ------------------------------------------------

RtStr rt_str_mid(const RtStr& s, int32_t start, int32_t count) {
  if (start < 0 || start >= s.len() || count == 0) return {};
  const auto pos = static_cast<std::size_t>(start);
  const std::size_t n = count < 0 ? std::string::npos : static_cast<std::size_t>(count);
  return RtStr(s.bytes().substr(pos, n));
}

int32_t rt_str_find(const RtStr& s, const RtStr& text, int32_t start) {
  if (start < 0) start = 0;
  if (start > s.len()) return -1;
  const std::size_t p = s.bytes().find(text.bytes(), static_cast<std::size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int32_t>(p);
}

RtStr rt_str_replace(const RtStr& s, const RtStr& from, const RtStr& to) {
  if (from.empty()) return s;
  const std::string& src = s.bytes();
  const std::string& f = from.bytes();
  std::string out;
  out.reserve(src.size());
  std::size_t pos = 0;
  for (std::size_t hit = src.find(f); hit != std::string::npos; hit = src.find(f, pos)) {
    out.append(src, pos, hit - pos);
    out += to.bytes();
    pos = hit + f.size();
  }
  out.append(src, pos, std::string::npos);
  return RtStr(std::move(out));
}

RtStr rt_str_upper(const RtStr& s) {
  std::string out = s.bytes();
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return RtStr(std::move(out));
}

RtStr rt_str_lower(const RtStr& s) {
  std::string out = s.bytes();
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return RtStr(std::move(out));
}

int32_t rt_str_asc(const RtStr& s) { return s.byte(0); }

RtStr rt_str_chr(int32_t code) {
  return RtStr(std::string(1, static_cast<char>(static_cast<unsigned char>(code & 255))));
}
