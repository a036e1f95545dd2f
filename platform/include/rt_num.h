// Numbers: the one saturating number-to-integer conversion and the small
// arithmetic helpers of the runtime.
#pragma once

#include <cstdint>

// Toward zero, saturating at the 32-bit limits; NaN gives 0. Every
// conversion of a number to an integer goes through here.
int32_t rt_int(double v);

// A 64-bit sum or product back to 32 bits, saturating at the limits: how
// the toolkit keeps arithmetic on sizes taken from application text defined.
inline int32_t rt_clamp_int(int64_t v) {
  return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
}

// Remainder of a / b with the sign of a; 0 when b is 0.
int32_t rt_mod_int(int32_t a, int32_t b);
double rt_abs(double v);
double rt_sin_deg(double degrees);
double rt_min_float(double a, double b);
double rt_max_float(double a, double b);
