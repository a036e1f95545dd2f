// DATA blocks: reading, rewinding and reading past the end.
#include <gtest/gtest.h>

#include <array>

#include "rt_data.h"
#include "rt_headless.h"
#include "rt_internal.h"
#include "support/rt_test_support.h"

namespace {

// Forwards to fresh_end_code, so each call gets a fresh runtime and reports how the program ended.
template <class F>
int32_t end_code(F&& f) {
  return fresh_end_code(f);
}

// The items include tabs and an empty string, to show that each one comes back byte for byte.
const std::array<RtStr, 4> kRoutine{RtStr("first"), RtStr("a\t=\tb"), RtStr(""), RtStr("*")};
const std::array<RtStr, 1> kOther{RtStr("other")};

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override { rt_headless_start(); }
};

TEST_F(DataTest, ReadsInOrderAndRewinds) {
  rt_data_restore({kRoutine});
  EXPECT_EQ(rt_data_read_str().bytes(), "first");
  EXPECT_EQ(rt_data_read_str().bytes(), "a\t=\tb");
  rt_data_restore({kRoutine});  // every restore starts from the first item
  EXPECT_EQ(rt_data_read_str().bytes(), "first");
  EXPECT_EQ(rt_data_read_str().bytes(), "a\t=\tb");
  EXPECT_EQ(rt_data_read_str().bytes(), "");
  EXPECT_EQ(rt_data_read_str().bytes(), "*");
  // Selecting another block mid-way switches reading to that block's first item.
  rt_data_restore({kOther});
  EXPECT_EQ(rt_data_read_str().bytes(), "other");
}

TEST_F(DataTest, PastTheEndEndsWithCode20) {
  // kOther holds one item, so the second read is past its end.
  EXPECT_EQ(end_code([] {
              rt_data_restore({kOther});
              rt_data_read_str();
              rt_data_read_str();
            }),
            RT_ERR_OUT_OF_DATA);
  EXPECT_EQ(end_code([] {
              // An empty block makes even the first read past the end.
              rt_data_restore({std::span<const RtStr>()});
              rt_data_read_str();
            }),
            RT_ERR_OUT_OF_DATA);
}

TEST_F(DataTest, NoBlockSelectedEndsWithCode20) {
  // A reset after a restore leaves no block selected, so the read ends the same way as reading
  // past the end.
  EXPECT_EQ(end_code([] {
              rt_data_restore({kRoutine});
              rt_data_reset();  // what every start does
              rt_data_read_str();
            }),
            RT_ERR_OUT_OF_DATA);
}

}  // namespace
