// Border and box pixels on both shading paths, and the user-widget hooks.
#include <string>

#include "gui/mivu_test_support.h"

namespace {

using MivuDraw = MivuTest;

// Red is kept in the low byte and blue in bits 16 to 23, as red() and blue() read them.
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kBlue = 0xFF0000;

int32_t red(int32_t c) { return c & 0xFF; }
int32_t blue(int32_t c) { return (c >> 16) & 0xFF; }

// A 10x6 border at (5,5) spans x 5 to 14 and y 5 to 10: 8 pixels each on top and bottom, 4 on each
// side, 24 in all, with the four corner pixels left at 0.
TEST_F(MivuDraw, BorderLeavesOutTheCorners) {
  mivu_draw_border(5, 5, 10, 6, kRed);
  EXPECT_EQ(count_colour(6, 5, 8, 1, kRed), 8);   // top
  EXPECT_EQ(count_colour(6, 10, 8, 1, kRed), 8);  // bottom
  EXPECT_EQ(count_colour(5, 6, 1, 4, kRed), 4);   // left
  EXPECT_EQ(count_colour(14, 6, 1, 4, kRed), 4);  // right
  EXPECT_EQ(count_colour(0, 0, 40, 40, kRed), 24);
  for (const auto& [x, y] : {std::pair{5, 5}, {14, 5}, {5, 10}, {14, 10}})
    EXPECT_EQ(frame_colour(x, y), 0);
}

// Whether shading is undecided (-1), flat (0) or shaded (1), two equal colours fill the 7x9 box
// exactly: 63 pixels inside it and none beyond.
TEST_F(MivuDraw, OneColourIsOneFullRectangleOnBothPaths) {
  for (int32_t shading : {-1, 0, 1}) {
    rt_frame_reset();
    gMivuPolyShading = shading;
    mivu_draw_box(kRed, kRed, 3, 4, 7, 9);
    EXPECT_EQ(count_colour(3, 4, 7, 9, kRed), 63) << shading;
    EXPECT_EQ(count_colour(0, 0, 20, 20, kRed), 63) << shading;
  }
}

// gMivuPolyShading starts at -1 and the first box sets it, here to 1.
TEST_F(MivuDraw, PlatformIsAskedOnTheFirstBoxOnly) {
  EXPECT_EQ(gMivuPolyShading, -1);
  mivu_draw_box(kRed, kRed, 0, 0, 1, 1);  // a single colour still asks
  EXPECT_EQ(gMivuPolyShading, 1);         // the headless rasteriser shades
  gMivuPolyShading = 0;
  // With 0 forced, the 20x10 box counts as wide and is drawn flat: its first int(10 x 0.35) = 3
  // rows are red, 3 x 20 = 60 pixels.
  mivu_draw_box(kRed, kBlue, 0, 0, 20, 10);
  EXPECT_EQ(gMivuPolyShading, 0);
  // Not asked again: the flat fallback was drawn.
  EXPECT_EQ(count_colour(0, 0, 20, 3, kRed), 60);
}

// Which way a box shades: wide boxes top to bottom, others left to right;
// dx = 0.65 x dy counts as wide.
struct BoxCase {
  int32_t dx, dy;
  bool wide;
};
// Each pair of cases sits on the two sides of the 0.65 threshold.
constexpr BoxCase kBoxes[] = {{40, 20, true},  {20, 20, true}, {13, 20, true},
                              {12, 20, false}, {26, 40, true}, {25, 40, false}};

TEST_F(MivuDraw, FlatFallbackBands) {
  for (const BoxCase& b : kBoxes) {
    rt_frame_reset();
    gMivuPolyShading = 0;
    const int32_t x = 3;
    const int32_t y = 5;
    mivu_draw_box(kRed, kBlue, x, y, b.dx, b.dy);
    const int32_t along = b.wide ? b.dy : b.dx;
    // The first band takes the truncated 35 % of the length: a box 20 long gives 7 red steps and
    // then 13 blue ones.
    const int32_t first = static_cast<int32_t>(along * 0.35);
    for (int32_t i = 0; i < along; ++i) {
      const int32_t want = i < first ? kRed : kBlue;
      // The sample runs along the box's middle line, crossing both bands.
      const int32_t px = b.wide ? x + b.dx / 2 : x + i;
      const int32_t py = b.wide ? y + i : y + b.dy / 2;
      EXPECT_EQ(frame_colour(px, py), want) << b.dx << "x" << b.dy << " at " << i;
    }
    // Nothing beyond the box.
    EXPECT_EQ(count_colour(0, 0, 60, 60, kRed) + count_colour(0, 0, 60, 60, kBlue), b.dx * b.dy)
        << b.dx << "x" << b.dy;
  }
}

TEST_F(MivuDraw, FlatFallbackTenPixelsTall) {
  gMivuPolyShading = 0;
  mivu_draw_box(kRed, kBlue, 0, 0, 30, 10);
  // The 30x10 box is wide: 3 rows of red (90 pixels), 7 of blue (210), and row 10 below the box is
  // left at 0.
  EXPECT_EQ(count_colour(0, 0, 30, 3, kRed), 90);
  EXPECT_EQ(count_colour(0, 3, 30, 7, kBlue), 210);
  EXPECT_EQ(frame_colour(0, 10), 0);
}

TEST_F(MivuDraw, ShadedBoxIsPlainSecondColourBeyond35Percent) {
  for (const BoxCase& b : kBoxes) {
    rt_frame_reset();
    gMivuPolyShading = 1;
    mivu_draw_box(kRed, kBlue, 0, 0, b.dx, b.dy);
    const int32_t along = b.wide ? b.dy : b.dx;
    const int32_t across = b.wide ? b.dx : b.dy;
    // Pixel centres past 35 % of the box lie in the plain part.
    for (int32_t i = 0; i < along; ++i) {
      for (int32_t j = 0; j < across; ++j) {
        const int32_t px = b.wide ? j : i;
        const int32_t py = b.wide ? i : j;
        const int32_t c = frame_colour(px, py);
        // A pixel's centre is i + 0.5: along 20 the limit is 7, so step 6 (6.5) is still shaded
        // and step 7 (7.5) is plain blue.
        if (i + 0.5 > 0.35 * along) {
          EXPECT_EQ(c, kBlue) << b.dx << "x" << b.dy << " at " << px << "," << py;
        } else if (i == 0) {
          EXPECT_GT(red(c), blue(c)) << b.dx << "x" << b.dy << " at " << px << "," << py;
        }
      }
    }
    // The pixels just past the right edge and just below the bottom edge stay at 0.
    EXPECT_EQ(frame_colour(b.dx, 0), 0);
    EXPECT_EQ(frame_colour(0, b.dy), 0);
  }
}

// ---- user widget kinds -----------------------------------------------------

struct Seen {
  // Fields a to d hold the hook's arguments in call order, and calls counts the calls made so far.
  std::string id;
  int32_t a = 0, b = 0, c = 0, d = 0;
  int32_t calls = 0;
};
Seen g_seen;

TEST_F(MivuDraw, UserHooksCanBeReplacedAndRestored) {
  g_seen = Seen{};
  // The lambdas capture nothing, so they record into the global g_seen, each adding one to the
  // previous call count.
  mivu_set_draw_user([](const RtStr& id, int32_t w, int32_t h, int32_t ytop) {
    g_seen = Seen{id.bytes(), w, h, ytop, 0, g_seen.calls + 1};
  });
  mivu_set_handle_user([](const RtStr& id, int32_t mx, int32_t my, int32_t b1, int32_t b2) {
    g_seen = Seen{id.bytes(), mx, my, b1, b2, g_seen.calls + 1};
  });
  mivu_draw_user("u", 30, 20, -4);
  EXPECT_EQ(g_seen.id, "u");
  EXPECT_EQ(g_seen.a, 30);
  EXPECT_EQ(g_seen.b, 20);
  EXPECT_EQ(g_seen.c, -4);
  mivu_handle_user("v", 3, 4, -1, 0);
  EXPECT_EQ(g_seen.id, "v");
  EXPECT_EQ(g_seen.a, 3);
  EXPECT_EQ(g_seen.b, 4);
  EXPECT_EQ(g_seen.c, -1);
  EXPECT_EQ(g_seen.calls, 2);
  EXPECT_EQ(count_colour(0, 0, 640, 480, 0), 640 * 480);  // the defaults drew nothing

  // Back to the default placeholder: black shading into white, at the origin.
  mivu_set_draw_user(nullptr);
  rt_set_viewport(100, 100, 40, 20);
  mivu_draw_user("u", 40, 20, -7);
  EXPECT_EQ(g_seen.calls, 2);
  // The 40x20 box is wide and shades top to bottom, so its last row is plain white; the columns
  // just left and right of the viewport stay at 0.
  EXPECT_EQ(frame_colour(120, 119), 0xFFFFFF);
  EXPECT_EQ(frame_colour(99, 119), 0);
  EXPECT_EQ(frame_colour(140, 119), 0);
}

TEST_F(MivuDraw, DefaultInputHookShowsItsNoticeAndEnds) {
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_set("w", "TYPE", "MYKIND");
  int32_t dispatches = 0;
  // The button is down only on the second dispatch, so a press and then a release take at least
  // three dispatches.
  rt_headless_on_dispatch([&dispatches](int64_t) {
    ++dispatches;
    rt_headless_mouse(5, 5, dispatches == 2);
  });
  // Caught here rather than by program_end_code, which restarts the runtime
  // and so would drop the presented frame.
  int32_t code = -999;
  try {
    mivu_handle_user("w", 1, 2, 1, 0);
  } catch (const RtProgramEnd& e) {
    code = e.code;
  }
  // The routine ends with code 0, caught as RtProgramEnd.
  EXPECT_EQ(code, 0);
  EXPECT_GE(dispatches, 3);  // the click was waited for

  const RtImage& shown = rt_headless_presented();
  ASSERT_EQ(shown.w, 640);
  // This counts the pixels in a band of 8 rows that differ from the background 0x4080FF.
  const auto ink_rows = [&shown](int32_t y0) {
    int32_t n = 0;
    for (int32_t y = y0; y < y0 + 8; ++y)
      for (int32_t x = 0; x < 640; ++x) n += rt_colour_of_pixel(shown.at(x, y)) == 0x4080FF ? 0 : 1;
    return n;
  };
  EXPECT_EQ(rt_colour_of_pixel(shown.at(639, 479)), 0x4080FF);
  EXPECT_GT(ink_rows(0), 0);
  // Bands of ink at rows 0, 20 and 40 are separated by blank bands at rows 8, 28 and 48.
  EXPECT_EQ(ink_rows(8) + ink_rows(28) + ink_rows(48), 0);
  EXPECT_GT(ink_rows(20), 0);
  EXPECT_GT(ink_rows(40), 0);
}

}  // namespace
