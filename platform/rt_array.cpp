// The checked index and splitting at delimiter bytes.
#include "rt_array.h"

#include <array>
#include <string>

// Ends the program through rt_fail with RT_ERR_INDEX and a reason such as "array index 12 out of
// range for 10 elements", keeping the caller's location.
void rt_index_fail(int32_t n, int32_t i, std::source_location where) {
  std::string reason = "array index ";
  reason += std::to_string(i);
  reason += " out of range for ";
  reason += std::to_string(n);
  reason += " elements";
  rt_fail(RT_ERR_INDEX, reason, where);
}

// Runs of delimiters act as one separator, so "a,,b," split at "," gives 2 elements, "a" and "b".
// An empty s gives 0.
int32_t rt_str_split(const RtStr& s, RtArray<RtStr>& out, const RtStr& delims) {
  std::array<bool, 256> is_delim{};
  for (const char c : delims.bytes()) is_delim[static_cast<unsigned char>(c)] = true;
  out.clear();
  const std::string& b = s.bytes();
  std::size_t i = 0;
  while (i < b.size()) {
    while (i < b.size() && is_delim[static_cast<unsigned char>(b[i])]) ++i;
    const std::size_t start = i;
    while (i < b.size() && !is_delim[static_cast<unsigned char>(b[i])]) ++i;
    // After trailing delimiters start equals i, so no empty element is added.
    if (i > start) out.append(RtStr(b.substr(start, i - start)));
  }
  return out.size();
}
