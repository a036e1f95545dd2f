// Decoding one mid-size image (512 x 384, a smooth picture with some noise)
// from memory, as a PNG and as a 24-bit BMP: the cost of each image a
// conversion loads.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "rt_image_load.h"

namespace {

constexpr int32_t kW = 512, kH = 384;

std::vector<uint8_t> picture_rgb() {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(kW * kH * 3));
  uint32_t noise = 1;
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      noise = noise * 1103515245u + 12345u;
      rgb.push_back(static_cast<uint8_t>(x / 2));
      rgb.push_back(static_cast<uint8_t>(y * 2 / 3));
      rgb.push_back(static_cast<uint8_t>((x + y) / 4 + (noise >> 28)));
    }
  }
  return rgb;
}

std::vector<uint8_t> as_png(const std::vector<uint8_t>& rgb) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = kW;
  png.height = kH;
  png.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  png_image_write_get_memory_size(png, size, 0, rgb.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&png, out.data(), &size, 0, rgb.data(), 0, nullptr);
  out.resize(size);
  png_image_free(&png);
  return out;
}

std::vector<uint8_t> as_bmp(const std::vector<uint8_t>& rgb) {
  const uint32_t stride = kW * 3;  // already a multiple of 4
  const uint32_t size = 54 + stride * kH;
  std::vector<uint8_t> b(size, 0);
  auto put32 = [&b](std::size_t at, uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, kW);
  put32(22, kH);
  b[26] = 1;
  b[28] = 24;
  for (std::size_t y = 0; y < kH; ++y) {
    for (std::size_t x = 0; x < kW; ++x) {
      const uint8_t* s = &rgb[(y * kW + x) * 3];
      uint8_t* d = &b[54 + (kH - 1 - y) * stride + x * 3];
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
    }
  }
  return b;
}

void BM_DecodePng(benchmark::State& state) {
  const std::vector<uint8_t> file = as_png(picture_rgb());
  RtImage img;
  for (auto _ : state) {
    if (!rt_decode_png(file.data(), file.size(), 0x8000FF, img)) state.SkipWithError("no image");
    benchmark::DoNotOptimize(img.px.data());
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_DecodePng);

void BM_DecodeBmp(benchmark::State& state) {
  const std::vector<uint8_t> file = as_bmp(picture_rgb());
  RtImage img;
  for (auto _ : state) {
    if (!rt_decode_bmp(file.data(), file.size(), 0x8000FF, img)) state.SkipWithError("no image");
    benchmark::DoNotOptimize(img.px.data());
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_DecodeBmp);

}  // namespace
