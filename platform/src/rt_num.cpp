// Number helpers. rt_int is the one place where a number becomes an integer.
#include "rt_num.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "rt_test_hooks.h"

int32_t rt_int(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(v);  // truncates toward zero
}

int32_t rt_mod_int(int32_t a, int32_t b) {
  // b == -1 is answered directly: INT32_MIN % -1 overflows.
  if (b == 0 || b == -1) return 0;
  return a % b;
}

double rt_abs(double v) { return std::fabs(v); }

double rt_sin_deg(double degrees) {
  // Reduce first so that large angles (a clock times a factor) keep their
  // precision; fmod is exact.
  return std::sin(std::fmod(degrees, 360.0) * (std::numbers::pi / 180.0));
}

int32_t rt_min_int(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t rt_max_int(int32_t a, int32_t b) { return a > b ? a : b; }
double rt_min_float(double a, double b) { return a < b ? a : b; }
double rt_max_float(double a, double b) { return a > b ? a : b; }
int32_t rt_min_int_float(int32_t a, double b) { return rt_min_int(a, rt_int(b)); }
int32_t rt_max_int_float(int32_t a, double b) { return rt_max_int(a, rt_int(b)); }
