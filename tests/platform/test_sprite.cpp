// Sprite slots: free slot, size, drawing, stretching, grabbing, collision.
#include <gtest/gtest.h>

#include <climits>

#include "rt_gfx.h"
#include "rt_gfx_internal.h"
#include "rt_internal.h"
#include "rt_life.h"
#include "support/rt_screen_support.h"
#include "support/rt_test_support.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

RtImage image(int32_t w, int32_t h, std::initializer_list<uint32_t> pixels) {
  RtImage img(w, h);
  img.px.assign(pixels);
  return img;
}

using SpriteTest = ScreenTest;

TEST_F(SpriteTest, FreeSlotIsTheLowestEmptyOne) {
  EXPECT_EQ(rt_sprite_free_slot(), 0);
  rt_sprite_set(0, RtImage(1, 1, kRed));
  rt_sprite_set(1, RtImage(1, 1, kRed));
  rt_sprite_set(3, RtImage(1, 1, kRed));
  EXPECT_EQ(rt_sprite_free_slot(), 2);
  rt_sprite_set(2, RtImage(1, 1, kRed));
  EXPECT_EQ(rt_sprite_free_slot(), 4);
  rt_load_sprite("", 1);
  EXPECT_EQ(rt_sprite_free_slot(), 1);
  rt_grab_sprite(1, 0, 0, 2, 2);
  rt_grab_sprite(0, 0, 0, 0, 0);  // a 0 x 0 grab frees the slot
  EXPECT_EQ(rt_sprite_free_slot(), 0);

  for (int32_t s = 0; s < RT_SPRITE_SLOTS; ++s) rt_sprite_set(s, RtImage(1, 1, kRed));
  EXPECT_EQ(rt_sprite_free_slot(), -1);
  rt_sprite_set(40000, RtImage());
  EXPECT_EQ(rt_sprite_free_slot(), 40000);
  rt_gfx_reset();
  EXPECT_EQ(rt_sprite_free_slot(), 0);
}

TEST_F(SpriteTest, SlotsOutsideTheRangeAreEmptyAndInert) {
  rt_draw_rect(0, 0, 640, 480, 0xFFFFFF);
  for (int32_t s : {int32_t{-1}, int32_t{RT_SPRITE_SLOTS}, INT_MAX, INT_MIN}) {
    rt_sprite_set(s, RtImage(2, 2, kRed));
    rt_grab_sprite(s, 0, 0, 10, 10);
    rt_load_sprite("", s);
    rt_load_sprite("picture.png", s);
    int32_t w = -1, h = -1;
    rt_sprite_size(s, w, h);
    EXPECT_EQ(w, 0) << s;
    EXPECT_EQ(h, 0) << s;
    EXPECT_FALSE(slot_image(s)) << s;
    rt_draw_sprite(s, 0, 0);
    rt_draw_sprite_sized(s, 0, 0, 20, 20);
    EXPECT_EQ(rt_sprite_collision(s, 0, 0, s, 0, 0), 0);
  }
  EXPECT_EQ(at(0, 0), kWhite);
  EXPECT_EQ(rt_sprite_free_slot(), 0);
}

TEST_F(SpriteTest, SizeAndMalformedImages) {
  int32_t w = -1, h = -1;
  rt_sprite_size(3, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  rt_sprite_set(3, RtImage(32, 20, kRed));
  rt_sprite_size(3, w, h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 20);
  ASSERT_TRUE(slot_image(3));
  EXPECT_EQ(slot_image(3)->at(31, 19), kRed);

  // Pixels that do not match the size would be read out of bounds.
  RtImage bad(4, 4, kRed);
  bad.px.resize(3);
  rt_sprite_set(3, bad);
  rt_sprite_size(3, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_FALSE(slot_image(3));
}

TEST_F(SpriteTest, LoadEmptiesTheSlot) {
  rt_sprite_set(5, RtImage(2, 2, kRed));
  rt_load_sprite("no such file.png", 5);
  EXPECT_FALSE(slot_image(5));
  rt_sprite_set(5, RtImage(2, 2, kRed));
  rt_load_sprite("", 5);
  EXPECT_FALSE(slot_image(5));
}

TEST_F(SpriteTest, TransparentColour) {
  EXPECT_EQ(rt_transparent_colour(), 0x8000FF);
  rt_set_transparent_colour(0x7F123456);
  EXPECT_EQ(rt_transparent_colour(), 0x123456);
  rt_frame_reset();  // a new frame keeps it
  EXPECT_EQ(rt_transparent_colour(), 0x123456);
  rt_gfx_reset();
  EXPECT_EQ(rt_transparent_colour(), 0x8000FF);
}

TEST_F(SpriteTest, DrawHonoursViewportAlphaAndPixelAlpha) {
  rt_draw_rect(0, 0, 640, 480, 0xFFFFFF);
  rt_sprite_set(7, image(2, 2, {kRed, 0x00000000u, kGreen, 0x800000FFu}));
  rt_draw_sprite(7, 10, 20);
  EXPECT_EQ(at(10, 20), kRed);
  EXPECT_EQ(at(11, 20), kWhite);  // alpha 0 is skipped
  EXPECT_EQ(at(10, 21), kGreen);
  EXPECT_EQ(at(11, 21), 0xFF7F7FFFu);  // alpha 128: 255 + (0 - 255) * 128 / 255

  rt_set_viewport(100, 100, 1, 1);
  rt_set_alpha_mode(-0.5);
  rt_draw_sprite(7, 0, -1);  // only its lower-left pixel falls in the clip
  EXPECT_EQ(at(100, 100), 0xFF80FF80u);
  EXPECT_EQ(at(101, 100), kWhite);
  EXPECT_EQ(at(100, 99), kWhite);
}

TEST_F(SpriteTest, StretchedDrawSamplesNearestPixelCentres) {
  rt_sprite_set(1, image(2, 2, {kRed, kGreen, kBlue, kWhite}));
  rt_draw_sprite_sized(1, 0, 0, 4, 4);
  const uint32_t quads[4] = {kRed, kGreen, kBlue, kWhite};
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(at(x, y), quads[(y / 2) * 2 + x / 2]) << x << y;
  EXPECT_EQ(at(4, 0), kBlack);
  EXPECT_EQ(at(0, 4), kBlack);

  // Shrinking 3 -> 2 samples source columns 0 and 2; 4 x 4 -> 1 x 1 samples (2, 2).
  rt_frame_reset();
  rt_sprite_set(2, image(3, 1, {kRed, kGreen, kBlue}));
  rt_draw_sprite_sized(2, 0, 0, 2, 1);
  EXPECT_EQ(at(0, 0), kRed);
  EXPECT_EQ(at(1, 0), kBlue);
  RtImage big(4, 4, kRed);
  big.at(2, 2) = kGreen;
  rt_sprite_set(3, big);
  rt_draw_sprite_sized(3, 5, 5, 1, 1);
  EXPECT_EQ(at(5, 5), kGreen);

  // Zero or negative sizes and empty slots draw nothing.
  rt_frame_reset();
  rt_draw_sprite_sized(1, 10, 10, 0, 4);
  rt_draw_sprite_sized(1, 10, 10, 4, -2);
  rt_draw_sprite_sized(9, 10, 10, 4, 4);
  rt_draw_sprite(9, 10, 10);
  for (uint32_t p : rt_frame().px) ASSERT_EQ(p, kBlack);
}

TEST_F(SpriteTest, GrabReadsTheShownFrameInScreenCoordinates) {
  rt_draw_rect(630, 470, 10, 10, 0x0000FF);
  rt_draw_rect(635, 475, 2, 2, 0x8000FF);  // the transparent colour
  rt_frame_flip();                         // presented: the screen shows it
  rt_draw_rect(0, 0, 640, 480, 0xFFFFFF);  // the next frame is not shown yet
  rt_set_viewport(100, 100, 10, 10);       // the viewport does not move a grab
  rt_grab_sprite(4, 630, 470, 20, 20);
  const std::optional<RtImage> img = slot_image(4);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->w, 20);
  EXPECT_EQ(img->h, 20);
  EXPECT_EQ(img->at(0, 0), kRed);
  EXPECT_EQ(img->at(9, 9), kRed);
  EXPECT_EQ(img->at(5, 5), 0u);
  EXPECT_EQ(img->at(6, 6), 0u);
  EXPECT_EQ(img->at(7, 7), kRed);
  EXPECT_EQ(img->at(10, 0), 0u);  // off the screen
  EXPECT_EQ(img->at(0, 10), 0u);
  EXPECT_EQ(img->at(19, 19), 0u);

  rt_grab_sprite(5, -3, -3, 4, 4);
  ASSERT_TRUE(slot_image(5));
  EXPECT_EQ(slot_image(5)->at(0, 0), 0u);
  EXPECT_EQ(slot_image(5)->at(3, 3), kBlack);

  rt_grab_sprite(4, 0, 0, 0, 5);
  EXPECT_FALSE(slot_image(4));
}

// What the screen shows and what is drawn for the next frame are two
// images: each grab reads its own, also before the first presentation.
TEST_F(SpriteTest, GrabsReadTheShownFrameOrTheFrameUnderConstruction) {
  rt_draw_rect(0, 0, 4, 4, 0x0000FF);
  rt_grab_sprite(1, 0, 0, 4, 4);
  rt_grab_sprite_from_frame(2, 0, 0, 4, 4);
  ASSERT_TRUE(slot_image(1) && slot_image(2));
  EXPECT_EQ(slot_image(1)->at(3, 3), kBlack) << "nothing presented yet: a black screen";
  EXPECT_EQ(slot_image(2)->at(3, 3), kRed);

  rt_frame_flip();
  EXPECT_EQ(at(3, 3), kBlack) << "a new frame starts cleared";
  rt_draw_rect(0, 0, 4, 4, 0x00FF00);
  rt_grab_sprite(1, 0, 0, 4, 4);
  rt_grab_sprite_from_frame(2, 0, 0, 4, 4);
  EXPECT_EQ(slot_image(1)->at(3, 3), kRed);
  EXPECT_EQ(slot_image(2)->at(3, 3), kGreen);
  rt_frame_flip();
  rt_grab_sprite(1, 0, 0, 4, 4);
  EXPECT_EQ(slot_image(1)->at(3, 3), kGreen);
}

TEST_F(SpriteTest, CollisionOfOpaquePixels) {
  rt_sprite_set(1, image(2, 2, {kRed, 0, 0, kRed}));  // a diagonal
  rt_sprite_set(2, image(1, 1, {0x01000000u}));       // barely opaque
  rt_sprite_set(3, image(1, 1, {0x00FFFFFFu}));       // transparent
  struct Case {
    int32_t a, xa, ya, b, xb, yb, want;
  } cases[] = {
      {1, 10, 10, 2, 10, 10, 1},
      {1, 10, 10, 2, 11, 11, 1},
      {1, 10, 10, 2, 11, 10, 0},
      {1, 10, 10, 2, 12, 10, 0},
      {2, 12, 12, 1, 10, 10, 0},
      {2, 11, 11, 1, 10, 10, 1},
      {1, 0, 0, 3, 0, 0, 0},
      {1, 0, 0, 1, 1, 0, 0},
      {1, 0, 0, 1, 1, 1, 1},
      {1, 0, 0, 9, 0, 0, 0},
      {1, INT_MAX, 0, 2, INT_MIN, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt_sprite_collision(c.a, c.xa, c.ya, c.b, c.xb, c.yb), c.want)
        << c.a << "@" << c.xa << "," << c.ya << " " << c.b << "@" << c.xb << "," << c.yb;
  }
}

// How a glyph is measured for proportional text: erase a corner of the
// frame under construction in the transparent colour, print one character,
// grab its cell, then find its first inked column by colliding a one-pixel
// bar with it.
TEST_F(SpriteTest, GlyphGrabAndBarCollision) {
  rt_draw_rect(0, 0, 8, 8, 0xFFFFFF);
  rt_grab_sprite_from_frame(1, 0, 0, 1, 8);
  rt_draw_rect(0, 0, 10, 10, 0x8000FF);
  rt_print("I", 1, 1);
  rt_grab_sprite_from_frame(2, 1, 1, 8, 8);
  const std::optional<RtImage> glyph = slot_image(2);
  ASSERT_TRUE(glyph);
  int32_t first_ink = -1;
  for (int32_t x = 0; x < 8 && first_ink < 0; ++x)
    for (int32_t y = 0; y < 8; ++y)
      if (glyph->at(x, y) != 0) {
        EXPECT_EQ(glyph->at(x, y), kBlack);
        first_ink = x;
        break;
      }
  ASSERT_GT(first_ink, 0);
  int32_t left = -1;
  for (int32_t x = 0; x < 8 && left < 0; ++x)
    if (rt_sprite_collision(1, x, 0, 2, 0, 0)) left = x;
  EXPECT_EQ(left, first_ink);
}

}  // namespace
