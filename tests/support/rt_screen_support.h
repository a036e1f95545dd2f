// Shared by the runtime's drawing tests: the default screen, cleared, for
// every test, and the stored pixels of the frame under construction.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "rt_gfx.h"
#include "rt_internal.h"
#include "rt_life.h"

// Pixel (x, y) of the frame under construction, as stored.
inline uint32_t at(int32_t x, int32_t y) { return rt_frame().at(x, y); }

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt_apply_project_settings(RtProjectSettings{});
    rt_gfx_reset();
  }
};
