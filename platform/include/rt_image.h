// RtImage: a block of 32-bit pixels, red in the low byte, then green, blue
// and alpha (red | green << 8 | blue << 16 | alpha << 24), top row first.
// The framebuffer, sprite slots and the font are all RtImages.
#pragma once

#include <cstdint>
#include <vector>

struct RtImage {
  int32_t w = 0;
  int32_t h = 0;
  std::vector<uint32_t> px;

  RtImage() = default;
  RtImage(int32_t width, int32_t height, uint32_t fill = 0)
      : w(width > 0 && height > 0 ? width : 0),
        h(width > 0 && height > 0 ? height : 0),
        px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  bool empty() const { return w <= 0 || h <= 0; }
  uint32_t at(int32_t x, int32_t y) const {
    return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
              static_cast<std::size_t>(x)];
  }
  uint32_t& at(int32_t x, int32_t y) {
    return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
              static_cast<std::size_t>(x)];
  }
};

// 0xBBGGRR colour (high byte ignored) as an opaque pixel, and back.
inline uint32_t rt_pixel_from_colour(int32_t colour) {
  return (static_cast<uint32_t>(colour) & 0xFFFFFFu) | 0xFF000000u;
}
inline int32_t rt_colour_of_pixel(uint32_t px) { return static_cast<int32_t>(px & 0xFFFFFFu); }
