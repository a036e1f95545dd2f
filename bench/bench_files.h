// Image files the benchmarks read as the program does: generated once per
// run in a temporary folder (removed at exit), never kept in the tree.
#pragma once

#include <png.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/bmp_file.h"

namespace bench_files {

inline const std::filesystem::path& folder() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "hexquill-bench-XXXXXX").string();
      if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder f;
  return f.path;
}

// w x h pixels of R, G, B bytes of noise (no two neighbours alike, so no
// run folds and no filter predicts).
inline std::vector<uint8_t> noise_rgb(int32_t w, int32_t h) {
  std::vector<uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  uint64_t s = 0x9E3779B97F4A7C15u;
  for (uint8_t& b : rgb) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    b = static_cast<uint8_t>(s >> 24);
  }
  return rgb;
}

// An 8-bit RGB PNG of the pixels, written once under that name.
inline std::string rgb_png(const std::string& name, int32_t w, int32_t h,
                           const std::vector<uint8_t>& rgb) {
  const std::filesystem::path p = folder() / name;
  if (!std::filesystem::exists(p)) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(w);
    png.height = static_cast<png_uint_32>(h);
    png.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&png, p.string().c_str(), 0, rgb.data(), 0, nullptr);
    png_image_free(&png);
  }
  return p.string();
}

// A noise PNG (8-bit RGB, no alpha), made on first use.
inline std::string noise_png(int32_t w, int32_t h) {
  const std::string name = "noise" + std::to_string(w) + "x" + std::to_string(h) + ".png";
  if (std::filesystem::exists(folder() / name)) return (folder() / name).string();
  return rgb_png(name, w, h, noise_rgb(w, h));
}

// A PNG of one colour (0xBBGGRR), made on first use.
inline std::string flat_png(int32_t w, int32_t h, uint32_t colour) {
  const std::string name =
      "flat" + std::to_string(w) + "x" + std::to_string(h) + "_" + std::to_string(colour) + ".png";
  if (std::filesystem::exists(folder() / name)) return (folder() / name).string();
  std::vector<uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = static_cast<uint8_t>(colour);
    rgb[i + 1] = static_cast<uint8_t>(colour >> 8);
    rgb[i + 2] = static_cast<uint8_t>(colour >> 16);
  }
  return rgb_png(name, w, h, rgb);
}

// A noise BMP (24-bit, bottom-up rows), made on first use.
inline std::string noise_bmp(int32_t w, int32_t h) {
  const std::filesystem::path p =
      folder() / ("noise" + std::to_string(w) + "x" + std::to_string(h) + ".bmp");
  if (!std::filesystem::exists(p)) {
    const std::vector<uint8_t> rgb = noise_rgb(w, h);
    const std::vector<uint8_t> b = bmp24(w, h, [&rgb, w](int32_t x, int32_t y) {
      const uint8_t* s = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)) *
                              3];
      return uint32_t{s[0]} | uint32_t{s[1]} << 8 | uint32_t{s[2]} << 16;
    });
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  return p.string();
}

}  // namespace bench_files
