// Shared set-up of the toolkit tests: a fresh headless runtime and the
// toolkit's globals at their start values, with debug output collected.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "mivu.h"
#include "mivu_internal.h"
#include "rt.h"
#include "rt_headless.h"
#include "support/rt_test_support.h"

inline void mivu_test_reset_globals() {
  mivu_stack.clear();
  MIVU_AUTO_INPUT_DLG = 0;
  MIVU_IN_INPUT_DLG = 0;
  gMivuMinControlDimension = 0;
  gMivuCaretColour = 0;
  gMivuPolyShading = -1;
  mivu_font_kerning = MIVU_KERNING{};
  mivu_set_draw_user(nullptr);
  mivu_set_handle_user(nullptr);
}

class MivuTest : public ::testing::Test {
 protected:
  void SetUp() override { start(RtProjectSettings{}); }
  void TearDown() override { mivu_test_reset_globals(); }

  // Restarts the runtime with other settings (screen size, frame rate).
  static void start(const RtProjectSettings& settings) {
    rt_headless_start(settings);
    mivu_test_reset_globals();
    rt_headless_set_debugger(true);
  }

  // The debug text collected since the last call, and cleared.
  static std::string take_debug() {
    std::string s = rt_headless_debug_output().bytes();
    rt_headless_clear_debug_output();
    return s;
  }
};

// The code a program end carries, or kNoProgramEnd when f returns normally. The
// runtime allows one end per start, so after an end it is started again
// (same settings, debugger attached); the toolkit's state is kept.
template <class F>
int32_t program_end_code(F&& f) {
  const int32_t code = program_end_code_of(f);
  if (code != kNoProgramEnd) {
    const RtProjectSettings settings = rt_project_settings();
    rt_headless_start(settings);
    rt_headless_set_debugger(true);
  }
  return code;
}

// 0xBBGGRR colour of a pixel of the frame under construction.
inline int32_t frame_colour(int32_t x, int32_t y) {
  return rt_colour_of_pixel(rt_frame().at(x, y));
}

// Number of pixels of a colour in the rectangle x0..x0+w-1, y0..y0+h-1.
inline int32_t count_colour(int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t colour) {
  int32_t n = 0;
  for (int32_t y = y0; y < y0 + h; ++y)
    for (int32_t x = x0; x < x0 + w; ++x)
      if (frame_colour(x, y) == colour) ++n;
  return n;
}

// Saves an image as a PNG a person may look at, in the test output folder.
inline void save_for_a_person(const RtImage& image, const std::string& name) {
  const std::filesystem::path dir(HEXQUILL_TEST_OUTPUT);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / name).string();
  ASSERT_TRUE(rt_headless_save_png(image, RtStr(path)));
  EXPECT_TRUE(std::filesystem::exists(path));
}
