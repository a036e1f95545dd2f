// RtStr: the runtime's one string type, a counted byte string with value
// semantics. Any byte 0..255 may occur, 0 included; nothing here goes through
// C strings. Positions are 0-based and "not found" is -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class RtStr {
 public:
  RtStr() = default;
  explicit RtStr(std::string bytes) : s_(std::move(bytes)) {}
  // From a literal: the array type gives the length, so embedded zeros count.
  template <std::size_t N>
  RtStr(const char (&lit)[N]) : s_(lit, N - 1) {}  // NOLINT: implicit on purpose
  RtStr(std::string_view bytes, int) : s_(bytes) {}

  const std::string& bytes() const { return s_; }
  std::string& bytes() { return s_; }
  std::string_view view() const { return s_; }
  int32_t len() const { return static_cast<int32_t>(s_.size()); }
  bool empty() const { return s_.empty(); }
  // Byte at a 0-based position as 0..255; outside the text it answers 0.
  int32_t byte(int32_t i) const {
    return (i >= 0 && i < len()) ? static_cast<unsigned char>(s_[static_cast<std::size_t>(i)]) : 0;
  }

  RtStr& operator+=(const RtStr& o) {
    s_ += o.s_;
    return *this;
  }
  RtStr& operator+=(int32_t n);
  RtStr& operator+=(double n);

  // Byte-wise, unsigned comparison: the first differing byte decides and a
  // proper prefix comes first.
  friend bool operator==(const RtStr& a, const RtStr& b) { return a.s_ == b.s_; }
  friend auto operator<=>(const RtStr& a, const RtStr& b) {
    return std::string_view(a.s_).compare(b.s_) <=> 0;
  }

 private:
  std::string s_;
};

// Concatenation with texts and numbers. Integers become plain decimal text,
// numbers their 10-significant-digit text (rt_str_from_float). Write
// RtStr("x") + n, never "x" + n (that would be pointer arithmetic).
RtStr operator+(const RtStr& a, const RtStr& b);
RtStr operator+(const RtStr& a, int32_t n);
RtStr operator+(const RtStr& a, double n);

// ---- number <-> text -------------------------------------------------------

// Decimal with "-" for negatives.
RtStr rt_str_from_int(int32_t n);
// 10 significant digits, no trailing zeros or point, "-0" written "0";
// exponent form (mantissa, "e", sign, two or more digits) only where the
// magnitude needs it. Never depends on the process locale.
RtStr rt_str_from_float(double v);
// Leading white space, optional sign, decimal digits up to the first other
// byte; 0 without digits; saturates at the 32-bit limits.
int32_t rt_str_to_int(const RtStr& text);
// Leading white space, optional sign, digits with an optional point, an
// optional exponent; 0 without a number. "0x1F" gives 0, "inf" gives 0.
double rt_str_to_float(const RtStr& text);
// Fixed point with `decimals` decimals, right-aligned in `width` (0: natural
// width); "-0.00" becomes "0.00"; at most 127 characters.
RtStr rt_format_number(int32_t width, int32_t decimals, double v);

// ---- substrings and searching ----------------------------------------------

// count bytes from start; negative count: the rest; "" when start is negative
// or not below the length, or count is 0.
RtStr rt_str_mid(const RtStr& s, int32_t start, int32_t count);
// First occurrence of text at or after start (a negative start searches from
// 0), -1 when none.
int32_t rt_str_find(const RtStr& s, const RtStr& text, int32_t start);
// Every occurrence of from replaced by to; an empty from returns s.
RtStr rt_str_replace(const RtStr& s, const RtStr& from, const RtStr& to);
// ASCII letters only; bytes of 128 and above are left alone.
RtStr rt_str_upper(const RtStr& s);
RtStr rt_str_lower(const RtStr& s);
// The one-character string of code & 255.
RtStr rt_str_chr(int32_t code);

template <class T, class Storage>
class RtArray;
// Split at delimiter bytes: see rt_array.h.
