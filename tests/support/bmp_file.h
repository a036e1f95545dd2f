// BMP files of the commonest kind made in memory: 24 bits a pixel, rows
// bottom-up, each padded to 4 bytes, behind a 54-byte header.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

// The file of w x h pixels; colour(x, y) answers a pixel's 0xBBGGRR colour,
// (0, 0) being the top left one.
template <std::invocable<int32_t, int32_t> Colour>
std::vector<uint8_t> bmp24(int32_t w, int32_t h, Colour&& colour) {
  const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  const uint32_t size = 54 + stride * static_cast<uint32_t>(h);
  std::vector<uint8_t> b(size, 0);
  auto put32 = [&b](std::size_t at, uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  b[26] = 1;
  b[28] = 24;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      const std::size_t at =
          54 + static_cast<std::size_t>(h - 1 - y) * stride + static_cast<std::size_t>(x) * 3;
      b[at] = static_cast<uint8_t>(c >> 16);  // blue first
      b[at + 1] = static_cast<uint8_t>(c >> 8);
      b[at + 2] = static_cast<uint8_t>(c);
    }
  }
  return b;
}

// The same for colours given row by row, top row first.
inline std::vector<uint8_t> bmp24(int32_t w, int32_t h, const std::vector<uint32_t>& colours) {
  return bmp24(w, h, [&colours, w](int32_t x, int32_t y) {
    return colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                   static_cast<std::size_t>(x)];
  });
}
