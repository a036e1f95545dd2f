// Sprite slots 0 .. 65503 and the transparent colour. Any other slot number
// is an empty slot: it measures 0 x 0 and every operation on it does nothing.
#include <algorithm>
#include <limits>
#include <vector>

#include "rt_gfx.h"
#include "rt_gfx_internal.h"
#include "rt_image_load.h"
#include "rt_internal.h"
#include "rt_life.h"

namespace {

std::vector<RtImage> g_slots;
// Every slot below this one holds an image, so the search for a free slot
// starts here.
int32_t g_free_from = 0;
int32_t g_transparent = RT_DEFAULT_TRANSPARENT;

// Grabs beyond this many pixels are refused as out of memory.
constexpr int64_t kMaxGrabPixels = int64_t{1} << 28;

RtImage* slot_image(int32_t slot) {
  if (slot < 0 || slot >= RT_SPRITE_SLOTS) return nullptr;
  if (g_slots.empty()) g_slots.resize(RT_SPRITE_SLOTS);
  return &g_slots[static_cast<std::size_t>(slot)];
}

const RtImage* filled_slot(int32_t slot) {
  const RtImage* img = slot_image(slot);
  return img && !img->empty() ? img : nullptr;
}

void store(int32_t slot, RtImage&& image) {
  RtImage* img = slot_image(slot);
  if (!img) return;
  rt_gfx_setup_changed();
  // An image whose pixels do not match its size would be read out of bounds.
  if (image.empty() ||
      image.px.size() != static_cast<std::size_t>(image.w) * static_cast<std::size_t>(image.h)) {
    image = RtImage();
  }
  *img = std::move(image);
  if (img->empty() && slot < g_free_from) g_free_from = slot;
}

// Copies a rectangle of the image into the slot; off-image parts and the
// transparent colour become transparent, 0 x 0 empties the slot.
void grab(const RtImage& frame, int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!slot_image(slot)) return;
  if (w <= 0 || h <= 0) {
    store(slot, RtImage());
    return;
  }
  if (int64_t{w} * h > kMaxGrabPixels) rt_fail(RT_ERR_CHANNEL, "out of memory for a sprite grab");
  RtImage img(w, h, 0);
  for (int32_t j = 0; j < h; ++j) {
    const int64_t fy = int64_t{y} + j;
    if (fy < 0 || fy >= frame.h) continue;
    for (int32_t i = 0; i < w; ++i) {
      const int64_t fx = int64_t{x} + i;
      if (fx < 0 || fx >= frame.w) continue;
      const uint32_t p = frame.at(static_cast<int32_t>(fx), static_cast<int32_t>(fy));
      if (rt_colour_of_pixel(p) != g_transparent) img.at(i, j) = p;
    }
  }
  store(slot, std::move(img));
}

}  // namespace

void rt_set_transparent_colour(int32_t colour) {
  rt_gfx_setup_changed();
  g_transparent = colour & 0xFFFFFF;
}

int32_t rt_transparent_colour() { return g_transparent; }

int32_t rt_sprite_free_slot() {
  for (int32_t s = g_free_from; s < RT_SPRITE_SLOTS; ++s) {
    if (!filled_slot(s)) {
      g_free_from = s;
      return s;
    }
  }
  g_free_from = RT_SPRITE_SLOTS;
  return -1;
}

void rt_sprite_size(int32_t slot, int32_t& w, int32_t& h) {
  const RtImage* img = filled_slot(slot);
  w = img ? img->w : 0;
  h = img ? img->h : 0;
}

void rt_draw_sprite(int32_t slot, int32_t x, int32_t y) {
  if (const RtImage* img = filled_slot(slot)) rt_gfx_blit(*img, 0, 0, img->w, img->h, x, y);
}

void rt_draw_sprite_sized(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (const RtImage* img = filled_slot(slot)) rt_gfx_blit_scaled(*img, x, y, w, h);
}

void rt_grab_sprite(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h) {
  grab(rt_frame_shown(), slot, x, y, w, h);
}

void rt_grab_sprite_from_frame(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h) {
  grab(rt_frame(), slot, x, y, w, h);
}

int32_t rt_sprite_collision(int32_t slot_a, int32_t xa, int32_t ya, int32_t slot_b, int32_t xb,
                            int32_t yb) {
  const RtImage* a = filled_slot(slot_a);
  const RtImage* b = filled_slot(slot_b);
  if (!a || !b) return 0;
  const int64_t x0 = std::max<int64_t>(xa, xb),
                x1 = std::min(int64_t{xa} + a->w, int64_t{xb} + b->w);
  const int64_t y0 = std::max<int64_t>(ya, yb),
                y1 = std::min(int64_t{ya} + a->h, int64_t{yb} + b->h);
  for (int64_t y = y0; y < y1; ++y) {
    for (int64_t x = x0; x < x1; ++x) {
      const uint32_t pa = a->at(static_cast<int32_t>(x - xa), static_cast<int32_t>(y - ya));
      const uint32_t pb = b->at(static_cast<int32_t>(x - xb), static_cast<int32_t>(y - yb));
      if ((pa >> 24) != 0 && (pb >> 24) != 0) return 1;
    }
  }
  return 0;
}

void rt_load_sprite(const RtStr& path, int32_t slot) {
  if (!slot_image(slot)) return;
  store(slot, RtImage());
  if (path.empty()) return;
  RtImage img;
  if (rt_image_load_file(path, g_transparent, img)) store(slot, std::move(img));
}

int32_t rt_sprite_to_pixels(RtArray<int32_t>& pixels, int32_t slot) {
  const RtImage* img = filled_slot(slot);
  if (!img || img->px.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    return 0;
  }
  // The same bits, signed: one copy, into memory that is not zero-filled
  // first.
  const auto* src = reinterpret_cast<const int32_t*>(img->px.data());
  pixels.storage().assign(src, src + img->px.size());
  return 1;
}

void rt_sprite_set(int32_t slot, RtImage image) { store(slot, std::move(image)); }

void rt_sprite_reset() {
  g_slots.clear();
  g_slots.shrink_to_fit();
  g_free_from = 0;
  g_transparent = RT_DEFAULT_TRANSPARENT;
}
