// The checked index, RtArray operations and splitting.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rt_array.h"
#include "rt_headless.h"
#include "support/rt_test_support.h"

namespace {

// Runs f on a fresh runtime and answers the error code of the program end
// it caused, or -100 when it returned normally.
template <class F>
int32_t end_code(F&& f) {
  return fresh_end_code(f);
}

class ArrayTest : public ::testing::Test {
 protected:
  void SetUp() override { rt_headless_start(); }
};

TEST_F(ArrayTest, IndexCountsOnceFromTheEnd) {
  const struct {
    int32_t n, i, want;  // want -1: the program ends with code 9
  } cases[] = {
      {3, 0, 0},  {3, 2, 2},  {3, -1, 2},  {3, -3, 0},         {3, 3, -1},         {3, -4, -1},
      {1, -1, 0}, {0, 0, -1}, {0, -1, -1}, {3, INT32_MIN, -1}, {3, INT32_MAX, -1},
  };
  for (const auto& c : cases) {
    int32_t got = -1;
    const int32_t code = end_code([&] { got = rt_index(c.n, c.i); });
    if (c.want < 0) {
      EXPECT_EQ(code, RT_ERR_INDEX) << c.n << " " << c.i;
    } else {
      EXPECT_EQ(code, kNoProgramEnd) << c.n << " " << c.i;
      EXPECT_EQ(got, c.want) << c.n << " " << c.i;
    }
  }
}

TEST_F(ArrayTest, ElementOperationsAndCodes) {
  // Sized at run time: an array the optimiser sees empty makes g++ -O2 warn
  // about the erase below although rt_index never lets it happen.
  const volatile int32_t none = 0;
  RtArray<int32_t> a(none);
  EXPECT_EQ(end_code([&] { a[-1] = 1; }), RT_ERR_INDEX);  // empty: no valid index
  EXPECT_EQ(end_code([&] { a.remove(0); }), RT_ERR_INDEX);
  a.append(10);
  a.append(20);
  a.append(30);
  EXPECT_EQ(a[-1], 30);
  EXPECT_EQ(a[-3], 10);
  a.insert(1, 15);         // the others move up
  a.insert(a.size(), 40);  // the end appends
  EXPECT_EQ(std::vector<int32_t>(a.begin(), a.end()), (std::vector<int32_t>{10, 15, 20, 30, 40}));
  a.remove(-1);
  a.remove(0);
  EXPECT_EQ(std::vector<int32_t>(a.begin(), a.end()), (std::vector<int32_t>{15, 20, 30}));
  EXPECT_EQ(end_code([&] { a.insert(5, 0); }), RT_ERR_INDEX);
  EXPECT_EQ(end_code([&] { a.remove(3); }), RT_ERR_INDEX);
  a.resize(5);
  EXPECT_EQ(a[1], 20);
  EXPECT_EQ(a[4], 0);
  a.create(2);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a.size(), 2);
  EXPECT_EQ(end_code([&] { a.create(-1); }), RT_ERR_ARRAY_OP);
  EXPECT_EQ(end_code([&] { a.resize(-1); }), RT_ERR_ARRAY_OP);
}

TEST_F(ArrayTest, StableArrayKeepsElementsInPlace) {
  RtStableArray<RtStr> s;
  s.append("bottom");
  const RtStr* bottom = &s[0];
  for (int32_t i = 0; i < 1000; ++i) s.append("x");
  for (int32_t i = 0; i < 1000; ++i) s.remove(-1);
  EXPECT_EQ(&s[0], bottom);
  EXPECT_EQ(s[0].bytes(), "bottom");
}

struct SplitCase {
  std::string s;
  std::string delims;
  std::vector<std::string> pieces;
};

TEST_F(ArrayTest, SplitDropsEmptyPieces) {
  const SplitCase cases[] = {
      {"red||blue", "|", {"red", "blue"}},
      {"|a||b|", "|", {"a", "b"}},
      {"one\n\ntwo", "\n", {"one", "two"}},
      {"Work/img/", "/", {"Work", "img"}},
      {"cap,w1,w2|tab2", "|", {"cap,w1,w2", "tab2"}},
      {"a,b|c", ",|", {"a", "b", "c"}},
      {"|||", "|", {}},
      {"", "|", {}},
      {"whole text", "", {"whole text"}},
      {"", "", {}},
      {std::string("a\0b", 3), std::string("\0", 1), {"a", "b"}},
      {"x\xE4y", "\xE4", {"x", "y"}},
  };
  for (const auto& c : cases) {
    RtArray<RtStr> out;
    out.append("left over");
    const int32_t n = rt_str_split(RtStr(c.s), out, RtStr(c.delims));
    std::vector<std::string> got;
    for (const RtStr& p : out) got.push_back(p.bytes());
    EXPECT_EQ(got, c.pieces) << c.s;
    EXPECT_EQ(n, static_cast<int32_t>(c.pieces.size())) << c.s;
  }

  // More elements than pieces are cut away; splitting an element of the
  // target array into it reads the text before overwriting it.
  RtArray<RtStr> out;
  for (const RtStr& p : {RtStr("1"), RtStr("2"), RtStr("3")}) out.append(p);
  EXPECT_EQ(rt_str_split("a|b", out, "|"), 2);
  EXPECT_EQ(out.size(), 2);
  out[1] = "x,y,z";
  EXPECT_EQ(rt_str_split(out[1], out, ","), 3);
  EXPECT_EQ(out[0].bytes() + out[1].bytes() + out[2].bytes(), "xyz");
}

}  // namespace
