// The saturating number-to-integer conversion and the number helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "rt_num.h"
#include "rt_test_hooks.h"

namespace {

// Positive infinity, used to check that both infinities saturate instead of wrapping or becoming
// zero.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The fraction is dropped toward zero, so -1.9 gives -1 and -0.5 gives 0. Anything past an int32
// end clamps to that end: 2147483648.0 gives INT32_MAX and -2147483649.0 gives INT32_MIN. NaN
// gives 0.
TEST(NumInt, TowardZeroSaturatingNanZero) {
  const struct {
    double v;
    int32_t want;
  } cases[] = {
      {0, 0},
      {1.9, 1},
      {-1.9, -1},
      {-0.5, 0},
      {600.7, 600},
      {2147483647.0, INT32_MAX},
      {2147483647.9, INT32_MAX},
      {2147483648.0, INT32_MAX},
      {-2147483648.0, INT32_MIN},
      {-2147483648.9, INT32_MIN},
      {-2147483649.0, INT32_MIN},
      {1e20, INT32_MAX},
      {-1e20, INT32_MIN},
      {kInf, INT32_MAX},
      {-kInf, INT32_MIN},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(rt_int(c.v), c.want) << c.v;
}

// The remainder keeps the dividend's sign: -7 mod 3 is -1 and 7 mod -3 is 1. A zero divisor yields
// 0, and INT32_MIN mod -1, whose quotient would overflow, yields 0 too.
TEST(NumMod, SignOfDividendZeroDivisor) {
  const struct {
    int32_t a, b, want;
  } cases[] = {
      {7, 3, 1},
      {-7, 3, -1},
      {7, -3, 1},
      {-7, -3, -1},
      {5, 0, 0},
      {0, 5, 0},
      {INT32_MIN, -1, 0},
      {INT32_MIN, 1, 0},
      {INT32_MAX, 2, 1},
      {600, 1024, 600},
      {1536, 1024, 512},
      {8192, 4096, 0},
      {3 * 65536 + 7, 65536, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(rt_mod_int(c.a, c.b), c.want) << c.a << " mod " << c.b;
}

TEST(NumHelpers, MinMaxAbsSine) {
  EXPECT_EQ(rt_abs(-2.5), 2.5);
  EXPECT_EQ(rt_abs(-0.0), 0.0);
  EXPECT_EQ(rt_min_int(3, -4), -4);
  EXPECT_EQ(rt_max_int(3, -4), 3);
  EXPECT_EQ(rt_min_float(0.5, 1), 0.5);
  EXPECT_EQ(rt_max_float(0, -0.25), 0);
  // MIN(1, MAX(0, v)) clamps into 0..1.
  EXPECT_EQ(rt_min_float(1, rt_max_float(0, 1.7)), 1);
  EXPECT_EQ(rt_min_float(1, rt_max_float(0, -0.2)), 0);
  // An integer against a number truncated toward zero.
  EXPECT_EQ(rt_min_int_float(5, 3.9), 3);
  EXPECT_EQ(rt_min_int_float(5, -1.5), -1);
  // The number is truncated and saturated before the comparison, so 1e20 becomes INT32_MAX and NaN
  // becomes 0, which beats -5.
  EXPECT_EQ(rt_max_int_float(1, 1e20), INT32_MAX);
  EXPECT_EQ(rt_max_int_float(-5, std::nan("")), 0);

  EXPECT_NEAR(rt_sin_deg(90), 1, 1e-15);
  EXPECT_NEAR(rt_sin_deg(30), 0.5, 1e-15);
  EXPECT_NEAR(rt_sin_deg(-90), -1, 1e-15);
  EXPECT_NEAR(rt_sin_deg(180), 0, 1e-15);
  // Large angles keep their precision.
  EXPECT_NEAR(rt_sin_deg(360.0 * 1e9 + 30), 0.5, 1e-12);
}

}  // namespace
