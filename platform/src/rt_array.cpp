// The checked index, and splitting at delimiter bytes and joining again.
#include "rt_array.h"

#include <array>
#include <string>

void rt_index_fail(int32_t n, int32_t i, std::source_location where) {
  std::string reason = "array index ";
  reason += std::to_string(i);
  reason += " out of range for ";
  reason += std::to_string(n);
  reason += " elements";
  rt_fail(RT_ERR_INDEX, reason, where);
}

int32_t rt_str_split(const RtStr& s, RtArray<RtStr>& out, const RtStr& delims) {
  // Splitting into itself would overwrite the text while reading it.
  for (const RtStr& piece : out) {
    if (&piece == &s) return rt_str_split(RtStr(s), out, delims);
  }
  std::array<bool, 256> is_delim{};
  for (const char c : delims.bytes()) is_delim[static_cast<unsigned char>(c)] = true;
  // The pieces are written into the elements already there, so splitting the
  // same text every frame allocates nothing.
  const std::string_view b = s.view();
  int32_t n = 0;
  std::size_t i = 0;
  while (i < b.size()) {
    while (i < b.size() && is_delim[static_cast<unsigned char>(b[i])]) ++i;
    const std::size_t start = i;
    while (i < b.size() && !is_delim[static_cast<unsigned char>(b[i])]) ++i;
    if (i > start) {
      if (n < out.size()) {
        out[n].bytes().assign(b.substr(start, i - start));
      } else {
        out.append(RtStr(std::string(b.substr(start, i - start))));
      }
      ++n;
    }
  }
  out.resize(n);
  return n;
}

RtStr rt_str_join(const RtArray<RtStr>& items, const RtStr& sep, int32_t from, int32_t count) {
  RtStr out;
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) out += sep;
    out += items[from + i];
  }
  return out;
}
