// Image decoding: a mid-size PNG (512 x 384, a smooth picture with some
// noise) from memory, and 4096 x 4096 noise files read as a conversion
// reads them; a slot's pixels into the integer array.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_files.h"
#include "rt_gfx.h"
#include "rt_gfx_internal.h"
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

// Whole files as a conversion loads them: a 4096 x 4096 noise image read
// from a file into fresh pixel memory each time (the image is dropped at the
// end of every iteration, as the slot is after its block is written).
constexpr int32_t kBig = 4096;

void decode_file(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    RtImage img;
    if (!rt_image_load_file(RtStr(path), 0x8000FF, img)) state.SkipWithError("no image");
    benchmark::DoNotOptimize(img.px.data());
  }
  state.SetItemsProcessed(state.iterations() * kBig * kBig);
}

void BM_DecodeBmpFile(benchmark::State& state) {
  decode_file(state, bench_files::noise_bmp(kBig, kBig));
}
BENCHMARK(BM_DecodeBmpFile)->Unit(benchmark::kMillisecond);

void BM_DecodePngFile(benchmark::State& state) {
  decode_file(state, bench_files::noise_png(kBig, kBig));
}
BENCHMARK(BM_DecodePngFile)->Unit(benchmark::kMillisecond);

// A slot's pixels into a fresh integer array, as the conversion's first
// image takes them.
void BM_SpriteToPixels(benchmark::State& state) {
  rt_sprite_set(0, RtImage(kBig, kBig, 0xFF123456u));
  for (auto _ : state) {
    RtArray<int32_t> pixels;
    if (rt_sprite_to_pixels(pixels, 0) != 1) state.SkipWithError("no pixels");
    benchmark::DoNotOptimize(pixels.storage().data());
  }
  rt_sprite_set(0, RtImage());
  state.SetItemsProcessed(state.iterations() * kBig * kBig);
}
BENCHMARK(BM_SpriteToPixels)->Unit(benchmark::kMillisecond);

}  // namespace
