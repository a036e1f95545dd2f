// Shared helpers of the runtime and toolkit tests.
#pragma once

#include <cstdint>

#include "rt_headless.h"

// Answered by program_end_code_of when the code under test returns normally.
inline constexpr int32_t kNoProgramEnd = INT32_MIN;

// The error code of the program end that f causes, or kNoProgramEnd.
template <class F>
int32_t program_end_code_of(F&& f) {
  try {
    f();
  } catch (const RtProgramEnd& end) {
    return end.code;
  }
  return kNoProgramEnd;
}

// The same on a freshly started headless runtime.
template <class F>
int32_t fresh_end_code(F&& f) {
  rt_headless_start();
  return program_end_code_of(f);
}
