// Framebuffer drawing: rectangles, viewport, alpha modes, triangle batches;
// blending exact to the byte for every pair of channel values, and scenes of
// every primitive that keep their pixels.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "rt_gfx.h"
#include "rt_gfx_internal.h"
#include "rt_internal.h"
#include "rt_life.h"
#include "support/rt_screen_support.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

uint32_t px(int32_t colour) { return rt_pixel_from_colour(colour); }
class GfxTest : public ScreenTest {
 protected:
  // Some tests draw on other screens, with a font of their own.
  void TearDown() override { SetUp(); }
};

struct Box {
  int32_t x0, y0, x1, y1;  // x1, y1 exclusive; x0 == x1 for none
};

// Every pixel of the frame is `colour` inside the box and black outside.
::testing::AssertionResult frame_holds(const Box& b, int32_t colour) {
  const RtImage& f = rt_frame();
  for (int32_t y = 0; y < f.h; ++y) {
    for (int32_t x = 0; x < f.w; ++x) {
      const bool in = x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
      const uint32_t want = in ? px(colour) : kBlack;
      if (f.at(x, y) != want) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                             << f.at(x, y) << ", want " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(GfxTest, ResetGivesBlackFrameOfTheScreenSize) {
  int32_t w = 0, h = 0;
  rt_screen_size(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(rt_frame().w, 640);
  EXPECT_EQ(rt_frame().h, 480);
  EXPECT_TRUE(frame_holds(Box{0, 0, 0, 0}, 0));
}

TEST_F(GfxTest, RectangleCoverage) {
  struct Case {
    int32_t x, y, w, h;
    Box want;
  } cases[] = {
      {10, 20, 5, 3, {10, 20, 15, 23}},
      {2, 5, 4, -1, {2, 4, 6, 5}},  // a height of -1 fills row y - 1
      {10, 10, -3, -2, {7, 8, 10, 10}},
      {5, 5, 0, 4, {0, 0, 0, 0}},
      {5, 5, 4, 0, {0, 0, 0, 0}},
      {0, 0, 1024, 1024, {0, 0, 640, 480}},  // beyond the screen
      {-5, -5, 10, 10, {0, 0, 5, 5}},
      {635, 475, 20, 20, {635, 475, 640, 480}},
      {640, 0, 10, 10, {0, 0, 0, 0}},
      {INT_MAX - 1, 0, 10, 10, {0, 0, 0, 0}},
      {INT_MIN, 0, -10, 5, {0, 0, 0, 0}},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "rect " << c.x << ", " << c.y << ", " << c.w << ", " << c.h);
    rt_frame_reset();
    rt_draw_rect(c.x, c.y, c.w, c.h, 0x123456);
    EXPECT_TRUE(frame_holds(c.want, 0x123456));
  }
}

TEST_F(GfxTest, ColourHighByteIsIgnored) {
  rt_draw_rect(0, 0, 1, 1, 0x7F102030);
  rt_draw_rect(1, 0, 1, 1, -1);
  EXPECT_EQ(at(0, 0), 0xFF102030u);
  EXPECT_EQ(at(1, 0), 0xFFFFFFFFu);
}

TEST_F(GfxTest, ViewportClipsAndMovesTheOrigin) {
  struct Case {
    int32_t vx, vy, vw, vh;
    int32_t x, y, w, h;
    Box want;
  } cases[] = {
      {100, 50, 20, 10, 0, 0, 1000, 1000, {100, 50, 120, 60}},
      {100, 50, 20, 10, -5, -5, 10, 10, {100, 50, 105, 55}},
      {100, 50, 20, 10, 3, 4, -2, -1, {101, 53, 103, 54}},
      // the origin stays off the screen while the clip is cut to it
      {-10, -20, 30, 40, 10, 20, 5, 5, {0, 0, 5, 5}},
      {-10, -20, 30, 40, 0, 0, 100, 100, {0, 0, 20, 20}},
      {630, 470, 30, 30, 0, 0, 100, 100, {630, 470, 640, 480}},
      // w or h <= 0: the whole screen, origin (0, 0)
      {50, 50, 0, 10, 1, 2, 3, 4, {1, 2, 4, 6}},
      {50, 50, 10, -1, 0, 0, 1000, 1000, {0, 0, 640, 480}},
      // entirely off the screen: nothing is drawn
      {700, 0, 10, 10, -100, 0, 1000, 1000, {0, 0, 0, 0}},
      {-50, 0, 50, 10, 0, 0, 1000, 1000, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "viewport " << c.vx << ", " << c.vy << ", " << c.vw << ", "
                                      << c.vh << " rect " << c.x << ", " << c.y);
    rt_frame_reset();
    rt_set_viewport(c.vx, c.vy, c.vw, c.vh);
    rt_draw_rect(c.x, c.y, c.w, c.h, 0xABCDEF);
    EXPECT_TRUE(frame_holds(c.want, 0xABCDEF));
  }
}

TEST_F(GfxTest, AlphaModes) {
  struct Case {
    int32_t dst, src;
    double mode;
    int32_t want;
  } cases[] = {
      {0x000000, 0xFFFFFF, -0.5, 0x808080},  // 127.5 rounds up
      {0xFFFFFF, 0x000000, -0.5, 0x808080},
      {0x000000, 0xFFFFFF, -0.7, 0xB3B3B3},  // 178.5 rounds up
      {0xFFFFFF, 0x000000, -0.7, 0x4D4D4D},  // 76.5
      {0x000000, 0xFFFFFF, -0.8, 0xCCCCCC},
      {0x102030, 0x0000FF, -0.5, 0x081098},  // per channel
      {0x000000, 0xFFFFFF, -3.0, 0xFFFFFF},  // opacity at most 1
      {0x123456, 0x654321, 0.0, 0x654321},
      {0x404040, 0x303030, 0.5, 0x585858},  // additive
      {0xF0F0F0, 0x808080, 1.0, 0xFFFFFF},  // saturating
      {0x102030, 0x010203, 7.0, 0x112233},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "mode " << c.mode << " src " << std::hex << c.src << " over " << c.dst);
    rt_frame_reset();
    rt_draw_rect(0, 0, 100, 100, c.dst);
    rt_set_alpha_mode(c.mode);
    rt_draw_rect(1, 1, 2, 2, c.src);
    rt_draw_rect(10, 10, 80, 80, c.src);  // large ones take another path
    EXPECT_EQ(at(1, 1), px(c.want));
    EXPECT_EQ(at(2, 2), px(c.want));
    EXPECT_EQ(at(10, 10), px(c.want));
    EXPECT_EQ(at(89, 89), px(c.want));
    EXPECT_EQ(at(0, 0), px(c.dst));
    EXPECT_EQ(at(90, 90), px(c.dst));
  }
}

// The blend every alpha mode is held to, per channel: d + (s - d) x a (or
// d + s x a, at most 255, when additive), rounded half up, with the hair
// above one half that makes 255 x 0.7 = 178.5 round up.
uint32_t blended(uint32_t s, uint32_t d, double mode) {
  const double a = std::min(1.0, std::fabs(mode));
  const double dd = d, ss = s;
  if (mode < 0) return static_cast<uint32_t>(dd + (ss - dd) * a + (0.5 + 1e-9));
  const double v = dd + ss * a + (0.5 + 1e-9);
  return v >= 255.0 ? 255u : static_cast<uint32_t>(v);
}

// Row y of a 256 x 256 block blends source colour source(y) over the frame
// colour below(x): each channel meets every pair of byte values.
int32_t source(int32_t y) { return y | (255 - y) << 8 | (y ^ 0xA5) << 16; }
int32_t below(int32_t x) { return (x ^ 0x33) | x << 8 | (255 - x) << 16; }

::testing::AssertionResult block_is_blended(double mode, const char* how) {
  for (int32_t y = 0; y < 256; ++y) {
    for (int32_t x = 0; x < 256; ++x) {
      const uint32_t s = px(source(y)), d = px(below(x));
      uint32_t want = kBlack;
      for (int shift = 0; shift < 24; shift += 8)
        want |= blended((s >> shift) & 0xFFu, (d >> shift) & 0xFFu, mode) << shift;
      if (at(x, y) != want) {
        return ::testing::AssertionFailure()
               << how << ", mode " << mode << ": source " << std::hex << s << " over " << d
               << " gives " << at(x, y) << ", want " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Opacities the toolkit uses (-0.5 dims and makes bold, -0.7 fades labels
// and tooltips, -0.8 faded captions) and others the modes allow.
TEST_F(GfxTest, BlendsGiveTheExactByteForEveryPairOfValues) {
  RtImage back(256, 256);
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) back.at(x, y) = px(below(x));
  rt_sprite_set(1, back);
  // One glyph per source colour, 64 x 1 pixels of it.
  RtImage grid(16 * 64, 16);
  for (int32_t c = 0; c < 256; ++c)
    for (int32_t i = 0; i < 64; ++i) grid.at((c % 16) * 64 + i, c / 16) = px(source(c));
  ASSERT_TRUE(rt_font_from_grid(grid));

  for (double mode : {-0.5, -0.7, -0.8, -0.25, -1.0 / 3, -0.3, -0.9, -0.999, -0.001, -0.123,
                      -1.0, -3.0, 0.5,  0.7,   0.8,      1.0,  7.0,  0.001,  0.123,  0.999}) {
    auto start = [&] {
      rt_frame_reset();
      rt_draw_sprite(1, 0, 0);
      rt_set_alpha_mode(mode);
    };
    start();
    for (int32_t y = 0; y < 256; ++y) rt_draw_rect(0, y, 256, 1, source(y));
    EXPECT_TRUE(block_is_blended(mode, "long rows"));

    start();
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 256; x += 3) rt_draw_rect(x, y, 3, 1, source(y));
    EXPECT_TRUE(block_is_blended(mode, "short rows"));

    // Text: whole glyph rows and, cut by the viewport, a glyph row's end.
    start();
    rt_set_viewport(0, 0, 255, 256);
    for (int32_t y = 0; y < 256; ++y) rt_print(RtStr(std::string(4, static_cast<char>(y))), 0, y);
    rt_set_viewport(255, 0, 1, 256);
    for (int32_t y = 0; y < 256; ++y) rt_print(RtStr(std::string(1, static_cast<char>(y))), -1, y);
    EXPECT_TRUE(block_is_blended(mode, "glyphs"));
  }
}

TEST_F(GfxTest, NewFrameClearsAndResetsViewportAndAlpha) {
  rt_draw_rect(0, 0, 10, 10, 0xFFFFFF);
  rt_set_viewport(100, 100, 10, 10);
  rt_set_alpha_mode(-0.5);
  rt_frame_reset();
  EXPECT_EQ(at(0, 0), kBlack);
  rt_draw_rect(0, 0, 2, 2, 0xFFFFFF);
  EXPECT_TRUE(frame_holds(Box{0, 0, 2, 2}, 0xFFFFFF));
}

TEST_F(GfxTest, TransparentColourRectangleIsNeverBlended) {
  for (double mode : {-0.5, 0.0, 1.0}) {
    rt_frame_reset();
    rt_draw_rect(0, 0, 4, 4, 0xFFFFFF);
    rt_set_alpha_mode(mode);
    rt_draw_rect(0, 0, 2, 2, 0x8000FF);
    rt_draw_rect(2, 0, 2, 2, 0x5A8000FF);  // high byte ignored here too
    EXPECT_EQ(at(0, 0), 0xFF8000FFu) << mode;
    EXPECT_EQ(at(3, 1), 0xFF8000FFu) << mode;
  }
  // Another transparent colour: the old one blends like any colour.
  rt_set_transparent_colour(0x00FF00);
  rt_frame_reset();
  rt_set_alpha_mode(-0.5);
  rt_draw_rect(0, 0, 1, 1, 0x8000FF);
  rt_draw_rect(1, 0, 1, 1, 0x00FF00);
  EXPECT_EQ(at(0, 0), px(0x400080));
  EXPECT_EQ(at(1, 0), px(0x00FF00));
}

// ---- triangle batches ----

struct Vtx {
  double x, y;
  int32_t colour;
};

void batch(int32_t mode, std::initializer_list<Vtx> vs, int32_t sprite = -1) {
  rt_poly_begin(sprite, mode);
  for (const Vtx& v : vs) rt_poly_vertex(v.x, v.y, 0, 0, v.colour);
  rt_poly_end();
}

// The six-vertex strips of a shaded box, in the order the toolkit sends them.
void box_strip(double x, double y, double dx, double dy, int32_t c1, int32_t c2, bool wide) {
  if (wide) {
    batch(RT_POLY_STRIP, {{x + dx, y, c1},
                          {x, y, c1},
                          {x + dx, y + 0.35 * dy, c2},
                          {x, y + 0.35 * dy, c2},
                          {x + dx, y + dy, c2},
                          {x, y + dy, c2}});
  } else {
    batch(RT_POLY_STRIP, {{x, y, c1},
                          {x, y + dy, c1},
                          {x + 0.35 * dx, y, c2},
                          {x + 0.35 * dx, y + dy, c2},
                          {x + dx, y, c2},
                          {x + dx, y + dy, c2}});
  }
}

// Drawn at half opacity, a pixel covered twice would differ from the
// rectangle, so equal frames mean the same pixels, each drawn once.
TEST_F(GfxTest, StripCoversExactlyTheRectangle) {
  struct Case {
    int32_t vx, vy, vw, vh;  // viewport
    int32_t x, y, dx, dy;
  } cases[] = {
      {0, 0, 0, 0, 10, 10, 10, 6},      {0, 0, 0, 0, 3, 7, 7, 13},
      {0, 0, 0, 0, 0, 0, 1, 1},         {0, 0, 0, 0, 5, 5, 3, 20},
      {0, 0, 0, 0, 1, 2, 33, 17},       {0, 0, 0, 0, 0, 0, 640, 480},
      {0, 0, 0, 0, 600, 450, 100, 57},  {0, 0, 0, 0, -7, -3, 20, 11},
      {0, 0, 0, 0, 20, 20, -9, 14},     {100, 100, 50, 50, -5, 40, 30, 21},
      {-10, -20, 60, 60, 3, 12, 25, 9},
  };
  for (const Case& c : cases) {
    for (bool wide : {true, false}) {
      SCOPED_TRACE(::testing::Message()
                   << "box " << c.x << ", " << c.y << ", " << c.dx << ", " << c.dy
                   << (wide ? " wide" : " tall") << " viewport " << c.vx << ", " << c.vy);
      rt_frame_reset();
      rt_set_viewport(c.vx, c.vy, c.vw, c.vh);
      rt_set_alpha_mode(-0.5);
      rt_draw_rect(c.x, c.y, c.dx, c.dy, 0x3C78B4);
      const RtImage want = rt_frame();
      rt_frame_reset();
      rt_set_viewport(c.vx, c.vy, c.vw, c.vh);
      rt_set_alpha_mode(-0.5);
      box_strip(c.x, c.y, c.dx, c.dy, 0x3C78B4, 0x3C78B4, wide);
      EXPECT_TRUE(rt_frame().px == want.px);
    }
  }
}

TEST_F(GfxTest, FanCoversTheRectangleInEitherWinding) {
  rt_set_alpha_mode(-0.5);
  rt_draw_rect(5, 6, 7, 8, 0xFFFFFF);
  const RtImage want = rt_frame();
  for (bool reverse : {false, true}) {
    rt_frame_reset();
    rt_set_alpha_mode(-0.5);
    if (reverse) {
      batch(RT_POLY_FAN,
            {{5, 6, 0xFFFFFF}, {5, 14, 0xFFFFFF}, {12, 14, 0xFFFFFF}, {12, 6, 0xFFFFFF}});
    } else {
      batch(RT_POLY_FAN,
            {{5, 6, 0xFFFFFF}, {12, 6, 0xFFFFFF}, {12, 14, 0xFFFFFF}, {5, 14, 0xFFFFFF}});
    }
    EXPECT_TRUE(rt_frame().px == want.px) << reverse;
  }
}

// Edges through pixel centres: top and left edges take them, bottom and
// right ones do not.
TEST_F(GfxTest, TopLeftFillRule) {
  batch(RT_POLY_FAN, {{0.5, 0.5, 0xFF}, {4.5, 0.5, 0xFF}, {4.5, 4.5, 0xFF}, {0.5, 4.5, 0xFF}});
  EXPECT_TRUE(frame_holds(Box{0, 0, 4, 4}, 0xFF));
}

TEST_F(GfxTest, StripShadesFromFirstColourToSecondAt35Percent) {
  box_strip(0, 0, 100, 100, 0x000000, 0x0000C8, true);
  // Red runs 200 * (row + 0.5) / 35 over the first 35 rows, then stays 200.
  const struct { int32_t row, red; } rows[] = {{0, 3}, {17, 100}, {34, 197}, {35, 200}, {99, 200}};
  for (const auto& r : rows) {
    for (int32_t x : {0, 50, 99}) EXPECT_EQ(at(x, r.row), px(r.red)) << r.row << " " << x;
  }
  EXPECT_EQ(at(0, 100), kBlack);
  EXPECT_EQ(at(100, 0), kBlack);
}

TEST_F(GfxTest, VertexColoursInterpolatePerChannel) {
  batch(RT_POLY_FAN, {{0, 0, 0x0000FF}, {10, 0, 0x00FF00}, {0, 10, 0xFF0000}});
  // At the centre (0.5, 0.5): weights 0.9, 0.05, 0.05.
  EXPECT_EQ(at(0, 0), px(0x0D0DE6));
  // At (4.5, 4.5): 0.1, 0.45, 0.45.
  EXPECT_EQ(at(4, 4), px(0x73731A));
  EXPECT_EQ(at(5, 5), kBlack);  // beyond the hypotenuse
}

TEST_F(GfxTest, BatchesThatDrawNothingOrGoFarOff) {
  batch(RT_POLY_FAN, {{0, 0, 0xFFFFFF}, {100, 0, 0xFFFFFF}, {0, 100, 0xFFFFFF}}, 3);  // textured
  batch(RT_POLY_STRIP, {{0, 0, 0xFFFFFF}, {100, 0, 0xFFFFFF}});                       // too few
  batch(RT_POLY_FAN, {{0, 0, 0xFFFFFF}, {50, 50, 0xFFFFFF}, {100, 100, 0xFFFFFF}});   // degenerate
  rt_poly_vertex(0, 0, 0, 0, 0xFFFFFF);  // outside a batch
  rt_poly_end();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  batch(RT_POLY_FAN, {{nan, 0, 0xFFFFFF}, {nan, nan, 0xFFFFFF}, {0, nan, 0xFFFFFF}});
  EXPECT_TRUE(frame_holds(Box{0, 0, 0, 0}, 0));

  batch(RT_POLY_FAN, {{-1e12, -1e12, 0x00FF00}, {1e12, -1e12, 0x00FF00}, {0, 1e15, 0x00FF00}});
  EXPECT_TRUE(frame_holds(Box{0, 0, 640, 480}, 0x00FF00));
}

// ---- scenes of every primitive ----

// A small generator of its own, so that scenes are the same everywhere.
struct Dice {
  uint64_t state;
  uint32_t next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
  }
  int32_t in(int32_t lo, int32_t hi) {  // lo .. hi
    return lo + static_cast<int32_t>(next() % static_cast<uint32_t>(hi - lo + 1));
  }
  double real(double lo, double hi) { return lo + (hi - lo) * (next() / 4294967296.0); }
  int32_t colour() {
    const int32_t k = in(0, 7);
    return k == 0   ? 0
           : k == 1 ? 0xFFFFFF
           : k == 2 ? 0x8000FF
                    : static_cast<int32_t>(next() & 0xFFFFFF);
  }
  uint32_t pixel() {  // any alpha, often none or full
    const uint32_t k = next() % 4;
    const uint32_t alpha = k == 0 ? 0 : k == 1 ? 255 : next() >> 24;
    return (next() & 0xFFFFFF) | alpha << 24;
  }
};

uint64_t frame_hash() {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : rt_frame().px) h = (h ^ p) * 1099511628211ull;
  return h;
}

// Draws `steps` random operations on a w x h screen and answers the hash of
// every frame on the way: rectangles, shaded boxes and other triangle
// batches, sprites as they are and stretched, text in a font of cells of
// every kind, in every alpha mode, viewport and transparent colour. Each
// throw of the dice is a statement of its own, as C++ leaves the order of a
// call's arguments open; a call's values are thrown last argument first,
// the order the pinned hashes were made in.
uint64_t scene(uint64_t seed, int32_t w, int32_t h, int32_t cell_w, int steps) {
  RtProjectSettings settings;
  settings.screen_width = w;
  settings.screen_height = h;
  rt_apply_project_settings(settings);
  rt_gfx_reset();
  Dice dice{seed};
  for (int32_t slot = 1; slot <= 3; ++slot) {
    const int32_t sprite_h = dice.in(1, 16);
    const int32_t sprite_w = dice.in(1, 20);
    RtImage img(sprite_w, sprite_h);
    for (uint32_t& p : img.px) p = dice.pixel();
    rt_sprite_set(slot, img);
  }
  // Glyphs: blank, of one colour (in a few colours) or of mixed pixels.
  RtImage grid(16 * cell_w, 16 * 9);
  for (int32_t c = 0; c < 256; ++c) {
    const int32_t kind = dice.in(0, 3);
    const uint32_t ink = kind == 1 ? 0xFF000000u : dice.pixel() | 0xFF000000u;
    for (int32_t y = 0; y < 9; ++y) {
      for (int32_t x = 0; x < cell_w; ++x) {
        uint32_t& p = grid.at((c % 16) * cell_w + x, (c / 16) * 9 + y);
        p = kind == 0            ? dice.next() & 0xFFFFFF
            : kind == 3          ? dice.pixel()
            : dice.in(0, 2) == 0 ? ink
                                 : 0;
      }
    }
  }
  rt_font_from_grid(grid);

  const double modes[] = {0, -0.5, -0.7, -0.8, -0.3, -1.0, -2.0, 0.5, 1.0, 7.0, 0.25, -0.123};
  uint64_t chain = 0;
  for (int i = 0; i < steps; ++i) {
    if (dice.in(0, 9) == 0) {
      if (dice.in(0, 2) == 0) {
        rt_set_viewport(0, 0, 0, 0);
      } else {
        const int32_t vh = dice.in(-3, h + 10);
        const int32_t vw = dice.in(-3, w + 10);
        const int32_t vy = dice.in(-20, h);
        const int32_t vx = dice.in(-20, w);
        rt_set_viewport(vx, vy, vw, vh);
      }
    }
    if (dice.in(0, 4) == 0) {
      const double m = modes[dice.in(0, static_cast<int32_t>(std::size(modes)) - 1)];
      rt_set_alpha_mode(dice.in(0, 5) == 0 ? -dice.real(0, 1.2) : m);
    }
    if (dice.in(0, 150) == 0) rt_set_transparent_colour(dice.in(0, 1) ? 0x8000FF : dice.colour());
    switch (dice.in(0, 10)) {
      case 0: {
        const int32_t c = dice.colour();
        const int32_t rh = dice.in(-40, 60);
        const int32_t rw = dice.in(-40, 60);
        const int32_t y = dice.in(-10, h);
        const int32_t x = dice.in(-10, w);
        rt_draw_rect(x, y, rw, rh, c);
        break;
      }
      case 1: {
        const int32_t c = dice.colour();
        const int32_t rh = dice.in(h / 2, h + 20);
        const int32_t rw = dice.in(w / 2, w + 20);
        const int32_t y = dice.in(-10, 10);
        const int32_t x = dice.in(-10, 10);
        rt_draw_rect(x, y, rw, rh, c);
        break;
      }
      case 2:
      case 3: {  // shaded boxes at odd sizes, both ways round, both ways up
        const int32_t dx = dice.in(0, 5) == 0 ? dice.in(-80, -1) : dice.in(0, 80);
        const int32_t dy = dice.in(0, 5) == 0 ? dice.in(-60, -1) : dice.in(0, 60);
        const bool wide = dice.in(0, 1) == 0;
        const int32_t c2 = dice.colour();
        const int32_t c1 = dice.colour();
        const int32_t y = dice.in(-20, h);
        const int32_t x = dice.in(-20, w);
        box_strip(x, y, dx, dy, c1, c2, wide);
        break;
      }
      case 4: {
        const int32_t mode = dice.in(0, 1) == 0 ? RT_POLY_FAN : RT_POLY_STRIP;
        rt_poly_begin(dice.in(0, 8) == 0 ? 2 : -1, mode);
        for (int n = dice.in(2, 7); n > 0; --n) {
          const int32_t c = dice.colour();
          const double y = dice.real(-20, h + 20);
          const double x = dice.real(-20, w + 20);
          rt_poly_vertex(x, y, 0, 0, c);
        }
        rt_poly_end();
        break;
      }
      case 5: {
        std::string text;
        for (int n = dice.in(0, 10); n > 0; --n) text += static_cast<char>(dice.in(0, 255));
        const double y = dice.real(-10, h);
        const double x = dice.real(-20, w);
        rt_print(RtStr(text), x, y);
        break;
      }
      case 6: {
        const int32_t y = dice.in(-20, h);
        const int32_t x = dice.in(-20, w);
        const int32_t slot = dice.in(0, 4);
        rt_draw_sprite(slot, x, y);
        break;
      }
      case 7: {
        const int32_t sh = dice.in(-3, 50);
        const int32_t sw = dice.in(-3, 70);
        const int32_t y = dice.in(-20, h);
        const int32_t x = dice.in(-20, w);
        const int32_t slot = dice.in(1, 3);
        rt_draw_sprite_sized(slot, x, y, sw, sh);
        break;
      }
      case 8: {
        const int32_t gh = dice.in(0, 30);
        const int32_t gw = dice.in(0, 30);
        const int32_t y = dice.in(-5, h);
        const int32_t x = dice.in(-5, w);
        rt_grab_sprite_from_frame(4, x, y, gw, gh);
        break;
      }
      case 9: {  // a box in one colour as a fan
        const double x = dice.in(-10, w), y = dice.in(-10, h), dx = dice.in(-30, 70),
                     dy = dice.in(-30, 50);
        const int32_t c = dice.colour();
        batch(RT_POLY_FAN, {{x, y, c}, {x + dx, y, c}, {x + dx, y + dy, c}, {x, y + dy, c}});
        break;
      }
      case 10: {  // a strip of rungs in any direction, also through pixel centres
        const bool rows = dice.in(0, 1) == 0;
        auto place = [&](double lo, double hi) {
          const int32_t k = dice.in(0, 2);
          const double at = dice.in(static_cast<int32_t>(lo), static_cast<int32_t>(hi));
          return k == 0 ? at : k == 1 ? at + 0.5 : dice.real(lo, hi);
        };
        const double a = place(-20, w + 20), b = place(-20, w + 20);
        double at = place(-20, h), step = place(-30, 30);
        rt_poly_begin(-1, RT_POLY_STRIP);
        for (int n = dice.in(2, 5); n > 0; --n, at += dice.in(0, 3) == 0 ? 0 : step) {
          const int32_t c = dice.colour();
          rt_poly_vertex(rows ? a : at, rows ? at : a, 0, 0, c);
          rt_poly_vertex(rows ? b : at, rows ? at : b, 0, 0, c);
        }
        rt_poly_end();
        break;
      }
    }
    chain = (chain ^ frame_hash()) * 1099511628211ull + 7;
  }
  return chain;
}

// The hashes are those of the frames drawn before the primitives took their
// faster paths: every pixel of every step stays the same.
TEST_F(GfxTest, PrimitiveScenesKeepTheirPixels) {
  struct Case {
    uint64_t seed;
    int32_t w, h, cell_w;
    int steps;
    uint64_t want;
  } cases[] = {
      {1, 97, 61, 7, 1500, 11182823804165695251ull},
      {2, 97, 61, 8, 1500, 17094593355104890339ull},
      {3, 160, 90, 66, 800, 16766590286327174014ull},  // cells too wide for row masks
      {4, 13, 7, 5, 1500, 16855191839707724091ull},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scene(c.seed, c.w, c.h, c.cell_w, c.steps), c.want)
        << "seed " << c.seed << " on " << c.w << " x " << c.h;
  }
}

// Drawing wholly inside a held box draws nothing and changes nothing;
// drawing that reaches out of it draws all of itself, and the setters still
// apply.
TEST_F(GfxTest, DrawingWhollyInsideAHeldBoxDrawsNothing) {
  RtImage sprite(4, 4, px(0x00FF00));
  rt_sprite_set(7, sprite);
  struct Case {
    const char* what;
    std::function<void()> draw;
    bool inside;
    bool viewport = false;  // drawn through the viewport (50, 20, 100, 100)
    int64_t setters = 0;    // state calls among its own, each a change
  };
  const auto fan = [](double x, double y) {
    rt_poly_begin(-1, RT_POLY_FAN);
    rt_poly_vertex(x, y, 0, 0, 0xFF);
    rt_poly_vertex(x + 8, y, 0, 0, 0xFF);
    rt_poly_vertex(x, y + 8, 0, 0, 0xFF);
    rt_poly_end();
  };
  const Case cases[] = {
      {"a rectangle inside", [] { rt_draw_rect(10, 10, 80, 40, 0xFF); }, true},
      {"a rectangle across the edge", [] { rt_draw_rect(5, 10, 10, 10, 0xFF); }, false},
      {"a rectangle through a viewport", [] { rt_draw_rect(0, 0, 10, 10, 0xFF); }, true, true},
      {"the same, across the edge", [] { rt_draw_rect(0, 0, 60, 10, 0xFF); }, false, true},
      {"text inside", [] { rt_print("AB", 20, 20); }, true},
      {"a glyph across the edge", [] { rt_print("A", 95, 20); }, false},
      {"a batch inside", [&fan] { fan(20, 20); }, true, false, 4},
      {"a batch across the edge", [&fan] { fan(95, 20); }, false, false, 4},
      {"a sprite inside", [] { rt_draw_sprite(7, 30, 30); }, true},
      {"a sprite across the edge", [] { rt_draw_sprite_sized(7, 30, 8, 8, 8); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What the case draws with nothing held.
    rt_frame_reset();
    if (c.viewport) rt_set_viewport(50, 20, 100, 100);
    c.draw();
    const RtImage want = rt_frame();

    rt_frame_reset();
    if (c.viewport) rt_set_viewport(50, 20, 100, 100);
    rt_set_draw_hold(RtDrawHold{10, 10, 90, 50});
    const int64_t serial = rt_draw_serial();
    c.draw();
    if (c.inside) {
      EXPECT_EQ(rt_draw_serial(), serial + c.setters);
      EXPECT_TRUE(frame_holds(Box{0, 0, 0, 0}, 0));
    } else {
      EXPECT_GT(rt_draw_serial(), serial + c.setters);
      EXPECT_TRUE(rt_frame().px == want.px);
    }
    rt_set_draw_hold(RtDrawHold{});
  }
}

TEST_F(GfxTest, SettersApplyWhileDrawingIsHeld) {
  rt_set_draw_hold(RtDrawHold{0, 0, 640, 480});
  EXPECT_EQ(rt_draw_hold().w, 640);
  rt_set_alpha_mode(-0.5);
  rt_set_viewport(100, 100, 10, 10);
  rt_draw_rect(0, 0, 10, 10, 0xFFFFFF);
  rt_set_draw_hold(RtDrawHold{});
  rt_draw_rect(0, 0, 1, 1, 0xFFFFFF);
  EXPECT_EQ(rt_frame().at(100, 100), px(0x808080));
  EXPECT_EQ(rt_frame().at(101, 101), kBlack);
}

TEST_F(GfxTest, BoxesOverlap) {
  struct Case {
    int32_t x1, y1, w1, h1, x2, y2, w2, h2, want;
  } cases[] = {
      {0, 1, 40, 10, 39, 5, 1, 1, 1},  // last column of a 40-wide tab
      {0, 1, 40, 10, 40, 5, 1, 1, 0},  // first column of the next
      {40, 1, 40, 10, 40, 5, 1, 1, 1},
      {0, 0, 10, 10, 5, 10, 1, 1, 0},
      {0, 0, 10, 10, -5, -5, 6, 6, 1},
      {0, 0, 10, 10, -5, -5, 5, 5, 0},
      {0, 0, 10, 10, 2, 2, 3, 3, 1},  // inside
      {2, 2, 3, 3, 0, 0, 10, 10, 1},
      {0, 0, 0, 10, 0, 0, 10, 10, 0},  // empty boxes cover nothing
      {0, 0, 10, 10, 5, 5, 1, -1, 0},
      {0, 0, -10, 10, -5, 0, 1, 1, 0},
      {INT_MAX - 1, 0, 10, 10, INT_MAX - 1, 5, 1, 1, 1},
      {INT_MIN, 0, INT_MAX, 10, -2, 0, 1, 1, 1},
      {INT_MIN, 0, INT_MAX, 10, -1, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt_boxes_overlap(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.want)
        << c.x1 << "," << c.y1 << "," << c.w1 << "," << c.h1 << " / " << c.x2 << "," << c.y2 << ","
        << c.w2 << "," << c.h2;
  }
}

}  // namespace
