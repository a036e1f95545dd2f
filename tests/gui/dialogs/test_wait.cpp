// The busy screen: pacing by the virtual clock, the darkened snapshot and
// its bars, and the handling of the snapshot's sprite slot.
#include <cmath>
#include <vector>

#include "gui/mivu_test_support.h"

namespace {

class WaitTest : public MivuTest {
 protected:
  // Moves the virtual clock on by polls x 5 ms (1..15 polls) through an
  // input wait that the pointer ends.
  static void advance_polls(int polls) {
    int seen = 0;
    rt_headless_on_dispatch([&seen, polls](int64_t) {
      if (++seen == polls) ++rt_headless_input().mx;
    });
    rt_idle_until_input();
    rt_headless_on_dispatch(nullptr);
  }

  // One call; true when it presented a frame.
  static bool busy_frame(int32_t slot = -1) {
    const int64_t before = rt_headless_frames_presented();
    Mivu_wait(1, slot);
    return rt_headless_frames_presented() != before;
  }
};

int32_t presented_colour(int32_t x, int32_t y) {
  return rt_colour_of_pixel(rt_headless_presented().at(x, y));
}

// Each channel of a colour at half of the full one (blending rounds either way).
bool halved(int32_t colour, int32_t full) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t c = (colour >> shift) & 255, f = (full >> shift) & 255;
    if (std::abs(2 * c - f) > 2) return false;
  }
  return true;
}

int32_t expected_grey(int32_t i, double time_ms) {
  const double deg = i * 18.0 + time_ms * 0.1;
  return static_cast<int32_t>(std::fabs(std::sin(deg * std::acos(-1.0) / 180.0)) * 225.0 + 30.0);
}

// ---- pacing ------------------------------------------------------------------

TEST_F(WaitTest, DrawsAtMostOneFramePer16_7MsAndEveryDueCallDraws) {
  // At start-up the clock reads 0, which is not later than the start value.
  EXPECT_FALSE(busy_frame());

  std::vector<double> drawn;
  double next = 0;
  for (int k = 0; k < 60; ++k) {
    advance_polls(1 + k % 4);  // 5 to 20 ms between calls
    const double t = rt_time_ms();
    const bool frame = busy_frame();
    EXPECT_EQ(frame, t > next) << "call " << k << " at " << t << " ms";
    if (frame) {
      next = t + 16.7;
      drawn.push_back(t);
    }
    EXPECT_FALSE(busy_frame()) << "a second call right away never draws";
  }
  ASSERT_GT(drawn.size(), 10u);
  for (std::size_t i = 1; i < drawn.size(); ++i) EXPECT_GT(drawn[i] - drawn[i - 1], 16.7);
}

TEST_F(WaitTest, AtSixtyFramesASecondEveryOtherFrameIsABusyFrame) {
  // Frame deadlines are 16.67 ms apart, just inside the 16.7 ms gap.
  rt_present_frame();
  for (int k = 0; k < 6; ++k) {
    EXPECT_TRUE(busy_frame()) << k;
    EXPECT_FALSE(busy_frame()) << k;
    rt_present_frame();
  }
}

// ---- the frame ---------------------------------------------------------------

TEST_F(WaitTest, FiveBarsCentredOnTheDarkenedSnapshot) {
  struct Screen {
    int32_t w, h;
    int32_t lefts[5];
    int32_t top;
  };
  const Screen screens[] = {
      {640, 480, {264, 288, 312, 336, 360}, 224},
      {321, 241, {104, 128, 152, 176, 200}, 104},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.w);
    RtProjectSettings settings;
    settings.screen_width = s.w;
    settings.screen_height = s.h;
    start(settings);
    advance_polls(3);
    rt_draw_rect(0, 0, s.w, s.h, 0xFFFFFF);
    rt_present_frame();  // the screen shows white
    const double t = rt_time_ms();
    ASSERT_TRUE(busy_frame());

    int32_t previous_grey = -1;
    bool differ = false;
    for (int32_t i = 0; i < 5; ++i) {
      const int32_t l = s.lefts[i], top = s.top;
      const int32_t g = presented_colour(l, top) & 255;
      EXPECT_NEAR(g, expected_grey(i, t), 1) << "bar " << i;
      EXPECT_EQ(presented_colour(l, top), g | g << 8 | g << 16);
      // The whole 16 x 32 bar is that grey; around it the darkened white.
      EXPECT_EQ(presented_colour(l + 15, top + 31), presented_colour(l, top));
      EXPECT_TRUE(halved(presented_colour(l - 1, top), 0xFFFFFF)) << "bar " << i;
      EXPECT_TRUE(halved(presented_colour(l + 16, top + 31), 0xFFFFFF)) << "bar " << i;
      EXPECT_TRUE(halved(presented_colour(l, top - 1), 0xFFFFFF)) << "bar " << i;
      EXPECT_TRUE(halved(presented_colour(l + 15, top + 32), 0xFFFFFF)) << "bar " << i;
      differ = differ || (previous_grey >= 0 && g != previous_grey);
      previous_grey = g;
    }
    EXPECT_TRUE(differ) << "each bar's angle is 18 degrees ahead of its neighbour's";
    EXPECT_TRUE(halved(presented_colour(0, 0), 0xFFFFFF));
    EXPECT_TRUE(halved(presented_colour(s.w - 1, s.h - 1), 0xFFFFFF));
  }
}

TEST_F(WaitTest, BarsPulseWithTheClock) {
  advance_polls(1);
  ASSERT_TRUE(busy_frame());
  const int32_t first = presented_colour(312, 224);
  // 900 ms later the angle has moved on by 90 degrees.
  for (int k = 0; k < 12; ++k) advance_polls(15);
  const double t = rt_time_ms();
  ASSERT_TRUE(busy_frame());
  EXPECT_NE(presented_colour(312, 224), first);
  EXPECT_NEAR(presented_colour(312, 224) & 255, expected_grey(2, t), 1);
}

// ---- the snapshot's slot -----------------------------------------------------

TEST_F(WaitTest, SnapshotTakenOnceIntoTheLowestFreeSlotAndKept) {
  rt_sprite_set(0, RtImage(2, 2, 0xFF00FF00));
  rt_sprite_set(1, RtImage(2, 2, 0xFF00FF00));
  advance_polls(1);
  rt_draw_rect(10, 10, 20, 20, 0x0000FF);  // red
  rt_present_frame();
  ASSERT_TRUE(busy_frame(-1));
  EXPECT_EQ(mivu_wait_sprite(), 2);
  int32_t w = 0, h = 0;
  rt_sprite_size(2, w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_TRUE(halved(presented_colour(15, 15), 0x0000FF));

  // A later call names another slot: the snapshot already held stays.
  rt_draw_rect(10, 10, 20, 20, 0xFF0000);  // blue
  rt_present_frame();
  advance_polls(4);
  ASSERT_TRUE(busy_frame(7));
  EXPECT_EQ(mivu_wait_sprite(), 2);
  rt_sprite_size(7, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_TRUE(halved(presented_colour(15, 15), 0x0000FF)) << "the first snapshot is shown";

  // Off: the slot is freed and the next on-call draws at once with a new
  // snapshot, here into the slot it names.
  Mivu_wait(0, -1);
  EXPECT_EQ(mivu_wait_sprite(), -1);
  EXPECT_EQ(mivu_wait_due(), 0);
  rt_sprite_size(2, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(rt_sprite_free_slot(), 2);
  rt_draw_rect(10, 10, 20, 20, 0xFF0000);
  rt_present_frame();
  ASSERT_TRUE(busy_frame(9)) << "due at once after the off call";
  EXPECT_EQ(mivu_wait_sprite(), 9);
  EXPECT_TRUE(halved(presented_colour(15, 15), 0xFF0000));
}

TEST_F(WaitTest, OffCallWithoutSnapshotOnlyResetsTheTime) {
  rt_sprite_set(5, RtImage(3, 3, 0xFF0000FF));
  mivu_wait_set_due(1e9);
  const int64_t frames = rt_headless_frames_presented();
  Mivu_wait(0, 5);
  EXPECT_EQ(mivu_wait_due(), 0);
  EXPECT_EQ(mivu_wait_sprite(), -1);
  int32_t w = 0, h = 0;
  rt_sprite_size(5, w, h);
  EXPECT_EQ(w, 3) << "the slot it names is left alone";
  EXPECT_EQ(rt_headless_frames_presented(), frames);
}

TEST_F(WaitTest, WithNoFreeSlotTheBarsAreDrawnWithoutSnapshot) {
  for (int32_t slot = 0; slot < RT_SPRITE_SLOTS; ++slot) {
    rt_sprite_set(slot, RtImage(1, 1, 0xFF000000));
  }
  ASSERT_EQ(rt_sprite_free_slot(), -1);
  advance_polls(1);
  rt_draw_rect(0, 0, 640, 480, 0xFFFFFF);
  ASSERT_TRUE(busy_frame(-1));
  EXPECT_EQ(mivu_wait_sprite(), -1);
  EXPECT_TRUE(halved(presented_colour(5, 5), 0xFFFFFF)) << "the frame drawn so far, darkened";
  EXPECT_NE(presented_colour(264, 224), presented_colour(5, 5));
  const std::optional<RtImage> first = slot_image(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->w, 1);

  // Once a slot is free again the next due call takes its snapshot there.
  rt_load_sprite("", 3);
  advance_polls(4);
  ASSERT_TRUE(busy_frame(-1));
  EXPECT_EQ(mivu_wait_sprite(), 3);
}

}  // namespace
