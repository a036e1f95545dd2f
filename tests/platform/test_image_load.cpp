// Image files into sprite slots: BMP, PNG and JPEG decoding against the
// image suites in tests/data, keyed transparency, reading a slot's pixels,
// hostile files, and font files at start-up.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "rt_gfx.h"
#include "rt_headless.h"
#include "rt_image_load.h"
#include "support/bmp_file.h"
#include "support/rt_test_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = HEXQUILL_TESTDATA;

std::vector<uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<fs::path> files_in(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ext) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// What rt_load_sprite puts into a slot (empty when the slot stays empty).
RtImage load(const fs::path& p, int32_t slot = 7) {
  rt_load_sprite(RtStr(p.string()), slot);
  return slot_image(slot).value_or(RtImage());
}

// A PNG read by libpng's own simplified reader as 8-bit RGBA, independent of
// the runtime's PNG path.
RtImage reference_png(const fs::path& p) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, p.string().c_str())) return {};
  png.format = PNG_FORMAT_RGBA;
  RtImage img(static_cast<int32_t>(png.width), static_cast<int32_t>(png.height));
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) return {};
  for (std::size_t i = 0; i < img.px.size(); ++i) {
    img.px[i] = rgba[i * 4] | uint32_t{rgba[i * 4 + 1]} << 8 | uint32_t{rgba[i * 4 + 2]} << 16 |
                uint32_t{rgba[i * 4 + 3]} << 24;
  }
  return img;
}

bool write_png(const fs::path& p, int32_t w, int32_t h, uint32_t format,
               const std::vector<uint8_t>& bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(w);
  png.height = static_cast<png_uint_32>(h);
  png.format = format;
  const bool ok =
      png_image_write_to_file(&png, p.string().c_str(), 0, bytes.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

void put_be32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t get_be32(const std::vector<uint8_t>& b, std::size_t at) {
  return uint32_t{b.at(at)} << 24 | uint32_t{b.at(at + 1)} << 16 | uint32_t{b.at(at + 2)} << 8 |
         b.at(at + 3);
}

struct PngChunk {
  std::string name;
  std::vector<uint8_t> data;
};

// A PNG file of these chunks, each with its CRC.
std::vector<uint8_t> png_of(const std::vector<PngChunk>& chunks) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const PngChunk& c : chunks) {
    put_be32(b, static_cast<uint32_t>(c.data.size()));
    const std::size_t from = b.size();
    b.insert(b.end(), c.name.begin(), c.name.end());
    b.insert(b.end(), c.data.begin(), c.data.end());
    put_be32(b,
             static_cast<uint32_t>(crc32(0, b.data() + from, static_cast<uInt>(b.size() - from))));
  }
  return b;
}

// The chunks of a sound PNG file, in order.
std::vector<PngChunk> chunks_of(const std::vector<uint8_t>& file) {
  std::vector<PngChunk> out;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::size_t n = get_be32(file, at);
    const auto data = file.begin() + static_cast<std::ptrdiff_t>(at + 8);
    out.push_back({std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4), data),
                   std::vector<uint8_t>(data, data + static_cast<std::ptrdiff_t>(n))});
    at += 12 + n;
  }
  return out;
}

// A PNG made by hand: IHDR, PLTE when palette_rgb is given, one IDAT of the
// compressed scanlines (each with its filter byte), cut to idat_keep bytes
// when that is smaller, and IEND.
std::vector<uint8_t> png_file(uint32_t w, uint32_t h, uint8_t depth, uint8_t type, bool interlaced,
                              const std::vector<uint8_t>& palette_rgb,
                              const std::vector<uint8_t>& scanlines,
                              std::size_t idat_keep = SIZE_MAX) {
  std::vector<uint8_t> ihdr;
  put_be32(ihdr, w);
  put_be32(ihdr, h);
  ihdr.insert(ihdr.end(), {depth, type, 0, 0, static_cast<uint8_t>(interlaced ? 1 : 0)});
  std::vector<PngChunk> chunks = {{"IHDR", ihdr}};
  if (!palette_rgb.empty()) chunks.push_back({"PLTE", palette_rgb});
  uLongf size = compressBound(static_cast<uLong>(scanlines.size()));
  std::vector<uint8_t> z(size);
  compress2(z.data(), &size, scanlines.data(), static_cast<uLong>(scanlines.size()), 9);
  z.resize(std::min<std::size_t>(size, idat_keep));
  chunks.push_back({"IDAT", z});
  chunks.push_back({"IEND", {}});
  return png_of(chunks);
}

// A 4 x 2 RLE BMP (compression 1: RLE8, 2: RLE4) of the pixel data given,
// with a palette of four colours.
std::vector<uint8_t> rle_bmp(uint32_t compression, const std::vector<uint8_t>& data) {
  constexpr std::size_t kHead = 54 + 16;
  std::vector<uint8_t> b(kHead + data.size(), 0);
  auto put32 = [&b](std::size_t at, uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, static_cast<uint32_t>(kHead));
  put32(14, 40);
  put32(18, 4);
  put32(22, 2);
  b[26] = 1;
  b[28] = compression == 1 ? 8 : 4;
  put32(30, compression);
  put32(34, static_cast<uint32_t>(data.size()));
  put32(46, 4);
  // Blue, green, red, 0 per entry: red, green, blue, white.
  const uint8_t palette[16] = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
  std::memcpy(&b[54], palette, sizeof palette);
  std::copy(data.begin(), data.end(), b.begin() + kHead);
  return b;
}

// A JPEG of w x h pixels (components 3: RGB bytes, 1: grey bytes).
bool write_jpeg(const fs::path& p, int32_t w, int32_t h, int components,
                const std::vector<uint8_t>& samples) {
  std::FILE* f = std::fopen(p.string().c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = components;
  c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    auto* row = const_cast<JSAMPLE*>(samples.data()) +
                std::size_t{c.next_scanline} * static_cast<std::size_t>(w * components);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
  return true;
}

// A progressive grey JPEG of w x h pixels, in memory.
std::vector<uint8_t> progressive_jpeg(int32_t w, int32_t h) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<std::size_t>(w));
  while (c.next_scanline < c.image_height) {
    for (std::size_t x = 0; x < row.size(); ++x)
      row[x] = static_cast<uint8_t>(x * 8 + c.next_scanline);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> out(buf, buf + size);
  std::free(buf);
  return out;
}

// Where each scan of a JPEG lies: from its SOS marker to the next marker.
std::vector<std::pair<std::size_t, std::size_t>> jpeg_scans(const std::vector<uint8_t>& b) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t i = 2;  // after SOI
  while (i + 4 <= b.size() && b[i] == 0xFF && b[i + 1] != 0xD9) {
    std::size_t next = i + 2 + (std::size_t{b[i + 2]} << 8 | b[i + 3]);
    if (b[i + 1] == 0xDA) {
      // Entropy-coded data: 0xFF is followed by a stuffed 0 or a restart marker.
      while (next + 1 < b.size() &&
             !(b[next] == 0xFF && b[next + 1] != 0 && (b[next + 1] < 0xD0 || b[next + 1] > 0xD7))) {
        ++next;
      }
      out.emplace_back(i, next);
    }
    i = next;
  }
  return out;
}

int channel(uint32_t p, int i) { return static_cast<int>((p >> (8 * i)) & 0xFF); }

// The first difference of two images, "" when they are equal.
std::string difference(const RtImage& a, const RtImage& b) {
  if (a.w != b.w || a.h != b.h) {
    return "size " + std::to_string(a.w) + "x" + std::to_string(a.h) + " vs " +
           std::to_string(b.w) + "x" + std::to_string(b.h);
  }
  for (int32_t y = 0; y < a.h; ++y) {
    for (int32_t x = 0; x < a.w; ++x) {
      if (a.at(x, y) != b.at(x, y)) {
        char text[80];
        std::snprintf(text, sizeof text, "at (%d, %d): %08X vs %08X", x, y, a.at(x, y), b.at(x, y));
        return text;
      }
    }
  }
  return "";
}

uint8_t png_colour_type(const fs::path& p) { return read_bytes(p).at(25); }

bool png_has_chunk(const fs::path& p, const std::string& name) {
  const std::vector<uint8_t> b = read_bytes(p);
  return std::search(b.begin(), b.end(), name.begin(), name.end()) != b.end();
}

class ImageLoad : public ::testing::Test {
 protected:
  void SetUp() override { rt_headless_start(); }
};

// ---- BMP -------------------------------------------------------------------

TEST_F(ImageLoad, EveryGoodBmpGivesTheExpectedPixels) {
  const auto files = files_in(kData / "bmpsuite/g", ".bmp");
  ASSERT_EQ(files.size(), 27u);
  for (const fs::path& f : files) {
    // The supplied pal4rle.png is mis-decoded (absolute runs); the file
    // holds the pal4 picture.
    const std::string name = f.stem() == "pal4rle" ? "pal4" : f.stem().string();
    const RtImage expected = reference_png(kData / "bmpsuite/expected" / (name + ".png"));
    ASSERT_FALSE(expected.empty()) << f;
    EXPECT_EQ(difference(load(f), expected), "") << f.filename();
  }
}

TEST_F(ImageLoad, EveryBadBmpIsRefused) {
  const auto files = files_in(kData / "bmpsuite/b", ".bmp");
  ASSERT_EQ(files.size(), 20u);
  for (const fs::path& f : files) {
    rt_sprite_set(7, RtImage(2, 2, 0xFF0000FFu));  // a load empties the slot first
    EXPECT_EQ(program_end_code_of([&] { EXPECT_TRUE(load(f).empty()) << f.filename(); }),
              kNoProgramEnd);
  }
}

TEST_F(ImageLoad, QuestionableBmpsLoadWholeOrNotAtAll) {
  int loaded = 0;
  for (const fs::path& f : files_in(kData / "bmpsuite/q", ".bmp")) {
    const RtImage img = load(f);
    if (img.empty()) continue;
    ++loaded;
    EXPECT_EQ(img.w, 127) << f.filename();
    EXPECT_EQ(img.h, 64) << f.filename();
  }
  EXPECT_GT(loaded, 0);
  // The reserved fourth byte of plain 32-bit pixels is no alpha ...
  EXPECT_EQ(difference(load(kData / "bmpsuite/q/rgb32fakealpha.bmp"),
                       reference_png(kData / "bmpsuite/expected/rgb32.png")),
            "");
  // ... while an alpha mask is.
  const RtImage alpha = load(kData / "bmpsuite/q/rgba32-1.bmp");
  ASSERT_FALSE(alpha.empty());
  EXPECT_TRUE(std::any_of(alpha.px.begin(), alpha.px.end(),
                          [](uint32_t p) { return (p >> 24) != 0 && (p >> 24) != 0xFF; }));
}

// Some encoders end every RLE8 row whose width is not a multiple of four with
// a run past the row's end (files written by ImageMagick, with the pixels an
// independent decoder read from them): they load cut at the row's end.
TEST_F(ImageLoad, Rle8RowsPaddedPastTheirEndLoadCut) {
  const fs::path dir = kData / ".." / "platform" / "fixtures";
  for (const std::string name : {"rle8-13x5", "rle8-14x5", "rle8-15x5"}) {
    const RtImage expected = reference_png(dir / (name + ".png"));
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_EQ(difference(load(dir / (name + ".bmp")), expected), "") << name;
  }
}

// Runs and absolute blocks that pass the row's end are cut there; pixels
// skipped stay transparent black; what leaves the image is refused.
TEST_F(ImageLoad, RleCutsAtTheRowsEndAndRefusesWhatLeavesTheImage) {
  constexpr uint32_t R = 0xFF0000FFu, G = 0xFF00FF00u, B = 0xFFFF0000u, W = 0xFFFFFFFFu;
  struct Case {
    const char* what;
    uint32_t compression;  // 1 RLE8, 2 RLE4
    std::vector<uint8_t> data;
    std::vector<uint32_t> top_first;  // empty: refused
  };
  const Case cases[] = {
      {"RLE8 run past the row's end", 1, {6, 1, 0, 0, 4, 2, 0, 1}, {B, B, B, B, G, G, G, G}},
      {"RLE8 absolute block past the row's end",
       1,
       {0, 5, 1, 2, 3, 1, 2, 0, 0, 0, 4, 0, 0, 1},
       {R, R, R, R, G, B, W, G}},
      {"RLE8 runs after a cut wait for the end of the line",
       1,
       {6, 1, 2, 2, 0, 0, 4, 3, 0, 1},
       {W, W, W, W, G, G, G, G}},
      {"RLE4 run past the row's end", 2, {6, 0x12, 0, 0, 4, 0x33, 0, 1}, {W, W, W, W, G, B, G, B}},
      {"RLE4 absolute block past the row's end",
       2,
       {0, 6, 0x12, 0x31, 0x23, 0, 0, 1},
       {0, 0, 0, 0, G, B, W, G}},
      {"pixels past the last row", 1, {4, 1, 0, 0, 4, 1, 0, 0, 1, 1, 0, 1}, {}},
      {"a move past the row's end", 1, {0, 2, 5, 0, 0, 1}, {}},
      {"a move past the last row", 1, {0, 2, 0, 3, 0, 1}, {}},
      {"data ending before the last row", 1, {4, 1, 0, 0, 4, 1}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> file = rle_bmp(c.compression, c.data);
    RtImage img(1, 1);
    EXPECT_EQ(rt_decode_bmp(file.data(), file.size(), 0x8000FF, img), !c.top_first.empty())
        << c.what;
    EXPECT_EQ(img.px, c.top_first) << c.what;
  }
}

// ---- PNG -------------------------------------------------------------------

// Grey with alpha, by an alpha channel or a tRNS chunk, is refused; every
// other valid file loads at its size and matches the same picture stored as
// a BMP (transparent pixels compared by alpha only).
TEST_F(ImageLoad, PngSuiteLoadsAndMatchesItsBmpTwins) {
  int checked = 0;
  for (const fs::path& f : files_in(kData / "pngsuite", ".png")) {
    if (f.filename().string()[0] == 'x') continue;
    const uint8_t type = png_colour_type(f);
    const bool grey_alpha = type == 4 || (type == 0 && png_has_chunk(f, "tRNS"));
    const RtImage img = load(f);
    if (grey_alpha) {
      EXPECT_TRUE(img.empty()) << f.filename();
      continue;
    }
    const std::vector<uint8_t> b = read_bytes(f);
    const int32_t w = b[16] << 24 | b[17] << 16 | b[18] << 8 | b[19];
    const int32_t h = b[20] << 24 | b[21] << 16 | b[22] << 8 | b[23];
    ASSERT_EQ(img.w, w) << f.filename();
    ASSERT_EQ(img.h, h) << f.filename();
    const RtImage twin = load(kData / "pngsuite-bmp" / (f.stem().string() + ".bmp"), 8);
    ASSERT_EQ(twin.w, w) << f.filename();
    ASSERT_EQ(twin.h, h) << f.filename();
    int off = 0;
    for (std::size_t i = 0; i < img.px.size(); ++i) {
      const uint32_t p = img.px[i], q = twin.px[i];
      if ((p >> 24) == 0 && (q >> 24) == 0) continue;
      for (int c = 0; c < 4; ++c) off = std::max(off, std::abs(channel(p, c) - channel(q, c)));
    }
    // The BMPs round 16-bit channels where stripping truncates them.
    EXPECT_LE(off, b[24] == 16 ? 1 : 0) << f.filename();
    ++checked;
  }
  EXPECT_GT(checked, 140);
}

// A CRC-32 of an image's size and pixels, each value as four bytes from the
// low one; 0 for no image.
uint32_t pixel_crc(const RtImage& img) {
  if (img.empty()) return 0;
  std::vector<uint8_t> bytes;
  auto put = [&bytes](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(static_cast<uint32_t>(img.w));
  put(static_cast<uint32_t>(img.h));
  for (const uint32_t p : img.px) put(p);
  return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Every valid suite file loads to exactly these pixels (pixel_crc of the
// image; 0 for the files refused as grey with alpha): the checks for damaged
// data refuse none of them and change no pixel.
TEST_F(ImageLoad, PngSuitePixelsArePinned) {
  const std::pair<std::string, uint32_t> pinned[] = {
      {"basi0g01.png", 0x2D18BAB3}, {"basi0g02.png", 0x0E85DF22}, {"basi0g04.png", 0xADB559BC},
      {"basi0g08.png", 0xE32F559B}, {"basi0g16.png", 0xABFDE5B7}, {"basi2c08.png", 0x0F0F7D91},
      {"basi2c16.png", 0xD3014841}, {"basi3p01.png", 0x6D3E0C03}, {"basi3p02.png", 0xC4618B1B},
      {"basi3p04.png", 0x47A5B5A8}, {"basi3p08.png", 0x19E8BB25}, {"basi4a08.png", 0x00000000},
      {"basi4a16.png", 0x00000000}, {"basi6a08.png", 0x87F7CE8B}, {"basi6a16.png", 0x08E1D8C7},
      {"basn0g01.png", 0x2D18BAB3}, {"basn0g02.png", 0x0E85DF22}, {"basn0g04.png", 0xADB559BC},
      {"basn0g08.png", 0xE32F559B}, {"basn0g16.png", 0xABFDE5B7}, {"basn2c08.png", 0x0F0F7D91},
      {"basn2c16.png", 0xD3014841}, {"basn3p01.png", 0x6D3E0C03}, {"basn3p02.png", 0xC4618B1B},
      {"basn3p04.png", 0x47A5B5A8}, {"basn3p08.png", 0x19E8BB25}, {"basn4a08.png", 0x00000000},
      {"basn4a16.png", 0x00000000}, {"basn6a08.png", 0x87F7CE8B}, {"basn6a16.png", 0x08E1D8C7},
      {"bgai4a08.png", 0x00000000}, {"bgai4a16.png", 0x00000000}, {"bgan6a08.png", 0x87F7CE8B},
      {"bgan6a16.png", 0x08E1D8C7}, {"bgbn4a08.png", 0x00000000}, {"bggn4a16.png", 0x00000000},
      {"bgwn6a08.png", 0x87F7CE8B}, {"bgyn6a16.png", 0x08E1D8C7}, {"ccwn2c08.png", 0x601C9BDB},
      {"ccwn3p08.png", 0xB128820D}, {"cdfn2c08.png", 0xD26FB6B7}, {"cdhn2c08.png", 0x76A91486},
      {"cdsn2c08.png", 0x47DE72D6}, {"cdun2c08.png", 0xA7307B04}, {"ch1n3p04.png", 0x47A5B5A8},
      {"ch2n3p08.png", 0x19E8BB25}, {"cm0n0g04.png", 0x97F9D123}, {"cm7n0g04.png", 0x97F9D123},
      {"cm9n0g04.png", 0x97F9D123}, {"cs3n2c16.png", 0x2ABD6511}, {"cs3n3p08.png", 0xC176D133},
      {"cs5n2c08.png", 0xA499813F}, {"cs5n3p08.png", 0xA499813F}, {"cs8n2c08.png", 0x2ABD6511},
      {"cs8n3p08.png", 0x2ABD6511}, {"ct0n0g04.png", 0x97F9D123}, {"ct1n0g04.png", 0x97F9D123},
      {"cten0g04.png", 0x5779E979}, {"ctfn0g04.png", 0xDBB9F591}, {"ctgn0g04.png", 0x342FD9E6},
      {"cthn0g04.png", 0x4B98C97D}, {"ctjn0g04.png", 0x5A78685A}, {"ctzn0g04.png", 0x97F9D123},
      {"exif2c08.png", 0xA0632F91}, {"f00n0g08.png", 0x2B2A404B}, {"f00n2c08.png", 0xBA6E8D2C},
      {"f01n0g08.png", 0x01A3F4D8}, {"f01n2c08.png", 0xC3A73B55}, {"f02n0g08.png", 0xE08C0970},
      {"f02n2c08.png", 0x9AB77680}, {"f03n0g08.png", 0x1A264636}, {"f03n2c08.png", 0x4D935CD2},
      {"f04n0g08.png", 0x08469D16}, {"f04n2c08.png", 0xE57E870A}, {"f99n0g04.png", 0xD8DB4EB4},
      {"g03n0g16.png", 0x5C8C71FF}, {"g03n2c08.png", 0xD63211B8}, {"g03n3p04.png", 0x33F842EE},
      {"g04n0g16.png", 0x5162905A}, {"g04n2c08.png", 0xB206D144}, {"g04n3p04.png", 0xA4FBF8C8},
      {"g05n0g16.png", 0xD9D2F90F}, {"g05n2c08.png", 0x55F7F1D2}, {"g05n3p04.png", 0x0732F3EF},
      {"g07n0g16.png", 0x1B6C321D}, {"g07n2c08.png", 0x10F6F956}, {"g07n3p04.png", 0x19CDCCA5},
      {"g10n0g16.png", 0x83DA8557}, {"g10n2c08.png", 0x4D4C012B}, {"g10n3p04.png", 0xA1B7CBAA},
      {"g25n0g16.png", 0x312DF3C4}, {"g25n2c08.png", 0xD34B1DE6}, {"g25n3p04.png", 0xDBCBD20E},
      {"oi1n0g16.png", 0xABFDE5B7}, {"oi1n2c16.png", 0xD3014841}, {"oi2n0g16.png", 0xABFDE5B7},
      {"oi2n2c16.png", 0xD3014841}, {"oi4n0g16.png", 0xABFDE5B7}, {"oi4n2c16.png", 0xD3014841},
      {"oi9n0g16.png", 0xABFDE5B7}, {"oi9n2c16.png", 0xD3014841}, {"pp0n2c16.png", 0xD3014841},
      {"pp0n6a08.png", 0x2E5A61C6}, {"ps1n0g08.png", 0xE32F559B}, {"ps1n2c16.png", 0xD3014841},
      {"ps2n0g08.png", 0xE32F559B}, {"ps2n2c16.png", 0xD3014841}, {"s01i3p01.png", 0x92FC9861},
      {"s01n3p01.png", 0x92FC9861}, {"s02i3p01.png", 0xA01AB549}, {"s02n3p01.png", 0xA01AB549},
      {"s03i3p01.png", 0x48603936}, {"s03n3p01.png", 0x48603936}, {"s04i3p01.png", 0x2E5DD096},
      {"s04n3p01.png", 0x2E5DD096}, {"s05i3p02.png", 0xB0CBACE5}, {"s05n3p02.png", 0xB0CBACE5},
      {"s06i3p02.png", 0x53D99512}, {"s06n3p02.png", 0x53D99512}, {"s07i3p02.png", 0xA5CA68CB},
      {"s07n3p02.png", 0xA5CA68CB}, {"s08i3p02.png", 0xB1771689}, {"s08n3p02.png", 0xB1771689},
      {"s09i3p02.png", 0x00481636}, {"s09n3p02.png", 0x00481636}, {"s32i3p04.png", 0xB4AAEF02},
      {"s32n3p04.png", 0xB4AAEF02}, {"s33i3p04.png", 0x65DD310D}, {"s33n3p04.png", 0x65DD310D},
      {"s34i3p04.png", 0xAB53B58E}, {"s34n3p04.png", 0xAB53B58E}, {"s35i3p04.png", 0xACD2D42A},
      {"s35n3p04.png", 0xACD2D42A}, {"s36i3p04.png", 0x2FBDC2E8}, {"s36n3p04.png", 0x2FBDC2E8},
      {"s37i3p04.png", 0xECE6F965}, {"s37n3p04.png", 0xECE6F965}, {"s38i3p04.png", 0xE29D3CEA},
      {"s38n3p04.png", 0xE29D3CEA}, {"s39i3p04.png", 0x3ED5E60E}, {"s39n3p04.png", 0x3ED5E60E},
      {"s40i3p04.png", 0x6451C315}, {"s40n3p04.png", 0x6451C315}, {"tbbn0g04.png", 0x00000000},
      {"tbbn2c16.png", 0x23CAD22E}, {"tbbn3p08.png", 0xBDECF0C0}, {"tbgn2c16.png", 0x23CAD22E},
      {"tbgn3p08.png", 0xBDECF0C0}, {"tbrn2c08.png", 0x23CAD22E}, {"tbwn0g16.png", 0x00000000},
      {"tbwn3p08.png", 0xBDECF0C0}, {"tbyn3p08.png", 0xBDECF0C0}, {"tm3n3p02.png", 0xC7609A52},
      {"tp0n0g08.png", 0x772C65D3}, {"tp0n2c08.png", 0x47271913}, {"tp0n3p08.png", 0x33B09CC2},
      {"tp1n3p08.png", 0xBDECF0C0}, {"z00n2c08.png", 0x479331B2}, {"z03n2c08.png", 0x479331B2},
      {"z06n2c08.png", 0x479331B2}, {"z09n2c08.png", 0x479331B2},
  };
  std::vector<std::string> names;
  for (const fs::path& f : files_in(kData / "pngsuite", ".png")) {
    if (f.filename().string()[0] != 'x') names.push_back(f.filename().string());
  }
  ASSERT_EQ(names.size(), std::size(pinned));
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(names[i], pinned[i].first);
    EXPECT_EQ(pixel_crc(load(kData / "pngsuite" / names[i])), pinned[i].second) << names[i];
  }
}

TEST_F(ImageLoad, PngSpotChecks) {
  // Low-bit grey spreads over the full range.
  for (const auto& [name, step] : {std::pair{"basn0g01.png", 255},
                                   {"basn0g02.png", 85},
                                   {"basn0g04.png", 17},
                                   {"basi0g04.png", 17}}) {
    const RtImage img = load(kData / "pngsuite" / name);
    ASSERT_EQ(img.w, 32) << name;
    std::vector<int> seen;
    for (const uint32_t p : img.px) {
      EXPECT_EQ(p >> 24, 0xFFu) << name;
      EXPECT_EQ(channel(p, 0), channel(p, 1)) << name;
      EXPECT_EQ(channel(p, 0) % step, 0) << name;
      seen.push_back(channel(p, 0));
    }
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.front(), 0) << name;
    EXPECT_GE(seen.size(), step == 255 ? 2u : 4u) << name;
  }
  // A palette with tRNS gives transparent pixels; without, all are opaque.
  const RtImage trns = load(kData / "pngsuite/tbbn3p08.png");
  EXPECT_TRUE(std::any_of(trns.px.begin(), trns.px.end(), [](uint32_t p) { return p >> 24 == 0; }));
  const RtImage opaque = load(kData / "pngsuite/tp0n3p08.png");
  EXPECT_TRUE(
      std::all_of(opaque.px.begin(), opaque.px.end(), [](uint32_t p) { return p >> 24 == 0xFF; }));
  // Interlaced and plain files hold the same picture.
  EXPECT_EQ(
      difference(load(kData / "pngsuite/basi6a08.png"), load(kData / "pngsuite/basn6a08.png")), "");
  EXPECT_EQ(
      difference(load(kData / "pngsuite/s39i3p04.png"), load(kData / "pngsuite/s39n3p04.png")), "");
  // 8-bit RGBA equals libpng's own reading where no gamma is involved.
  EXPECT_EQ(difference(load(kData / "pngsuite/f04n2c08.png"),
                       reference_png(kData / "pngsuite/f04n2c08.png")),
            "");
}

// A palette index past the palette refuses the file, as in BMP, at any bit
// depth, interlaced or not; indexes within it give its colours.
TEST_F(ImageLoad, PngPaletteIndexPastThePaletteIsRefused) {
  constexpr uint32_t R = 0xFF0000FFu, G = 0xFF00FF00u, B = 0xFFFF0000u;
  const std::vector<uint8_t> red_green_blue = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
  struct Case {
    const char* what;
    uint32_t w;
    uint8_t depth;
    bool interlaced;
    std::size_t entries;
    std::vector<uint8_t> scanlines;
    std::vector<uint32_t> pixels;  // empty: refused
  };
  // A 3 x 1 interlaced image holds x 0, then x 2, then x 1, each its own row.
  const Case cases[] = {
      {"8-bit, indexes within", 3, 8, false, 3, {0, 0, 1, 2}, {R, G, B}},
      {"8-bit, index 2 of 2", 3, 8, false, 2, {0, 0, 1, 2}, {}},
      {"2-bit, indexes within", 4, 2, false, 3, {0, 0x18}, {R, G, B, R}},
      {"2-bit, index 3 of 3", 4, 2, false, 3, {0, 0x1B}, {}},
      {"interlaced, indexes within", 3, 8, true, 3, {0, 0, 0, 2, 0, 1}, {R, G, B}},
      {"interlaced, index 2 of 2", 3, 8, true, 2, {0, 0, 0, 2, 0, 1}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> palette(
        red_green_blue.begin(),
        red_green_blue.begin() + static_cast<std::ptrdiff_t>(3 * c.entries));
    const std::vector<uint8_t> file =
        png_file(c.w, 1, c.depth, 3, c.interlaced, palette, c.scanlines);
    RtImage img(1, 1);
    EXPECT_EQ(rt_decode_png(file.data(), file.size(), 0x8000FF, img), !c.pixels.empty()) << c.what;
    EXPECT_EQ(img.px, c.pixels) << c.what;
  }
}

TEST_F(ImageLoad, CorruptPngsAreRefused) {
  int n = 0;
  for (const fs::path& f : files_in(kData / "pngsuite", ".png")) {
    if (f.filename().string()[0] != 'x') continue;
    ++n;
    rt_sprite_set(7, RtImage(2, 2, 0xFF0000FFu));
    EXPECT_TRUE(load(f).empty()) << f.filename();
  }
  EXPECT_EQ(n, 14);
}

// Chunks whose CRC fits but which libpng drops, cuts or doubts, warning and
// going on: where the pixels are made from the chunk the file is refused
// (libpng would load an image the file does not hold), otherwise it loads as
// the unchanged file does.
TEST_F(ImageLoad, PngChunksLibpngStepsOverRefuseTheFileWhereThePixelsDependOnThem) {
  using Chunks = std::vector<PngChunk>;
  auto at = [](const Chunks& c, const std::string& name) {
    const auto it =
        std::find_if(c.begin(), c.end(), [&](const PngChunk& k) { return k.name == name; });
    EXPECT_NE(it, c.end()) << name;
    return it - c.begin();
  };
  // A new chunk ahead of the first one named `before`.
  auto put = [&](Chunks& c, const char* before, const char* name, std::vector<uint8_t> data) {
    c.insert(c.begin() + at(c, before), PngChunk{name, std::move(data)});
  };
  struct Case {
    const char* what;
    const char* file;
    std::function<void(Chunks&)> change;
    bool refused;
  };
  const Case cases[] = {
      {"palette tRNS twice", "tbbn3p08.png",
       [&](Chunks& c) { c.insert(c.begin() + at(c, "tRNS"), c[at(c, "tRNS")]); }, true},
      {"palette tRNS ahead of PLTE", "tbbn3p08.png",
       [&](Chunks& c) { std::swap(c[at(c, "PLTE")], c[at(c, "tRNS")]); }, true},
      {"palette tRNS longer than the palette", "tbbn3p08.png",
       [&](Chunks& c) { c[at(c, "tRNS")].data.resize(c[at(c, "PLTE")].data.size() / 3 + 1, 0); },
       true},
      {"RGB tRNS of 4 bytes", "tbrn2c08.png", [&](Chunks& c) { c[at(c, "tRNS")].data.resize(4); },
       true},
      {"8-bit RGB tRNS with a high byte set", "tbrn2c08.png",
       [&](Chunks& c) { c[at(c, "tRNS")].data[0] = 1; }, true},
      {"RGB PLTE after tRNS, which cancels it", "tbrn2c08.png",
       [&](Chunks& c) { put(c, "IDAT", "PLTE", std::vector<uint8_t>(9, 0x40)); }, true},
      {"RGBA tRNS", "basn6a08.png",
       [&](Chunks& c) { put(c, "IDAT", "tRNS", std::vector<uint8_t>(6, 0)); }, true},
      {"grey PLTE", "basn0g08.png",
       [&](Chunks& c) { put(c, "IDAT", "PLTE", std::vector<uint8_t>(9, 0x40)); }, true},
      {"RGB PLTE of 257 entries", "basn2c08.png",
       [&](Chunks& c) { put(c, "IDAT", "PLTE", std::vector<uint8_t>(257 * 3, 0x40)); }, true},
      {"IHDR a row shorter than the data", "basn2c08.png", [](Chunks& c) { --c[0].data[7]; }, true},
      {"bytes after the compressed data", "basn2c08.png",
       [&](Chunks& c) { c[at(c, "IEND") - 1].data.push_back(0); }, true},
      {"interlaced, bytes after the compressed data", "basi3p08.png",
       [&](Chunks& c) { c[at(c, "IEND") - 1].data.push_back(0); }, true},
      {"compressed data failing its check", "basn2c08.png",
       [&](Chunks& c) { c[at(c, "IEND") - 1].data.back() ^= 1; }, true},
      {"gAMA twice", "basn2c08.png",
       [&](Chunks& c) { c.insert(c.begin() + at(c, "gAMA"), c[at(c, "gAMA")]); }, false},
      {"iCCP that holds no profile", "basn2c08.png",
       [&](Chunks& c) {
         put(c, "IDAT", "iCCP", std::vector<uint8_t>{'p', 0, 0, 1, 2, 3});
       },
       false},
      {"sRGB of an unknown intent", "basn2c08.png",
       [&](Chunks& c) { put(c, "IDAT", "sRGB", std::vector<uint8_t>(1, 9)); }, false},
      {"bKGD ahead of PLTE", "basn3p08.png",
       [&](Chunks& c) { put(c, "PLTE", "bKGD", std::vector<uint8_t>(1, 0)); }, false},
      {"hIST ahead of PLTE", "basn3p08.png",
       [&](Chunks& c) { put(c, "PLTE", "hIST", std::vector<uint8_t>(512, 0)); }, false},
      {"no IEND after the image data", "basn3p08.png", [](Chunks& c) { c.pop_back(); }, false},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> whole = read_bytes(kData / "pngsuite" / c.file);
    Chunks chunks = chunks_of(whole);
    c.change(chunks);
    const std::vector<uint8_t> changed = png_of(chunks);
    RtImage img(1, 1), expected;
    EXPECT_EQ(rt_decode_png(changed.data(), changed.size(), 0x8000FF, img), !c.refused) << c.what;
    if (!c.refused) {
      ASSERT_TRUE(rt_decode_png(whole.data(), whole.size(), 0x8000FF, expected)) << c.file;
    }
    EXPECT_EQ(difference(img, expected), "") << c.what;
  }
}

// ---- the fixture files of the tests below live in a temporary directory ----

class ImageFiles : public ImageLoad {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fresh_temp_dir("image");
    ASSERT_FALSE(dir_.empty());
    fs::current_path(dir_);
    ImageLoad::SetUp();
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
    rt_headless_start();  // the built-in font again
  }
  fs::path old_, dir_;
};

// One byte of a chunk's data changed, so that its CRC fails: a chunk the
// pixels are made from refuses the file, the slot stays empty (libpng would
// drop a damaged tRNS and make a transparent image opaque); any other chunk
// is dropped, and the file loads to the pixels it has undamaged.
TEST_F(ImageFiles, PngWithADamagedChunkLoadsOnlyWhereNoPixelDependsOnIt) {
  // File and chunk. The tRNS of a palette, of 8- and 16-bit RGB, and of grey
  // (refused for its alpha, but without its tRNS it would load).
  const std::pair<const char*, const char*> refused[] = {
      {"tbbn3p08.png", "tRNS"}, {"tbrn2c08.png", "tRNS"}, {"tbbn2c16.png", "tRNS"},
      {"tbbn0g04.png", "tRNS"}, {"basn3p08.png", "PLTE"}, {"basn0g08.png", "IHDR"},
      {"basn2c08.png", "IDAT"}};
  const std::pair<const char*, const char*> loaded[] = {
      {"g03n2c08.png", "gAMA"}, {"ccwn2c08.png", "cHRM"}, {"cs3n2c16.png", "sBIT"},
      {"tbrn2c08.png", "bKGD"}, {"ch1n3p04.png", "hIST"}, {"cdfn2c08.png", "pHYs"},
      {"ps1n2c16.png", "sPLT"}, {"exif2c08.png", "eXIf"}, {"cm0n0g04.png", "tIME"},
      {"ct1n0g04.png", "tEXt"}, {"ctzn0g04.png", "zTXt"}, {"cten0g04.png", "iTXt"}};
  auto damaged = [](const char* file, const std::string& chunk) {
    std::vector<uint8_t> bytes = read_bytes(kData / "pngsuite" / file);
    std::size_t at = 8;
    while (at + 12 <= bytes.size() &&
           std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + 8)) != chunk) {
      at += 12 + get_be32(bytes, at);
    }
    EXPECT_LT(at + 12, bytes.size()) << file << " has no " << chunk;
    if (at + 12 < bytes.size()) bytes[at + 8 + get_be32(bytes, at) / 2] ^= 0x10;
    write_bytes("damaged.png", bytes);
    rt_sprite_set(7, RtImage(2, 2, 0xFF0000FFu));
    return load("damaged.png");
  };
  for (const auto& [file, chunk] : refused) {
    EXPECT_TRUE(damaged(file, chunk).empty()) << file << ", " << chunk;
  }
  for (const auto& [file, chunk] : loaded) {
    const RtImage expected = load(kData / "pngsuite" / file, 8);
    ASSERT_FALSE(expected.empty()) << file;
    EXPECT_EQ(difference(damaged(file, chunk), expected), "") << file << ", " << chunk;
  }
}

TEST_F(ImageFiles, TransparentColourKeysBmpAndAlphaLessPng) {
  // 0xBBGGRR colours: the transparent colour, one bit off it, opaque red.
  const std::vector<uint32_t> colours = {0x8000FF, 0x8000FE, 0x0000FF};
  write_bytes("k.bmp", bmp24(3, 1, colours));
  const std::vector<uint8_t> rgb = {0xFF, 0, 0x80, 0xFE, 0, 0x80, 0xFF, 0, 0};
  ASSERT_TRUE(write_png("k.png", 3, 1, PNG_FORMAT_RGB, rgb));
  const std::vector<uint8_t> rgba = {0xFF, 0, 0x80, 0xFF, 0xFE, 0, 0x80, 0xFF, 0xFF, 0, 0, 0x80};
  ASSERT_TRUE(write_png("ka.png", 3, 1, PNG_FORMAT_RGBA, rgba));

  const std::vector<uint32_t> keyed = {0x00000000u, 0xFF8000FEu, 0xFF0000FFu};
  EXPECT_EQ(load("k.bmp").px, keyed);
  EXPECT_EQ(load("k.png").px, keyed);
  EXPECT_EQ(load("ka.png").px, (std::vector<uint32_t>{0xFF8000FFu, 0xFF8000FEu, 0x800000FFu}));

  // The colour in force at load time keys.
  rt_set_transparent_colour(0x0000FF);
  EXPECT_EQ(load("k.bmp").px, (std::vector<uint32_t>{0xFF8000FFu, 0xFF8000FEu, 0x00000000u}));
  EXPECT_EQ(load("k.png").px, (std::vector<uint32_t>{0xFF8000FFu, 0xFF8000FEu, 0x00000000u}));
}

TEST_F(ImageFiles, GreyLoadsGreyWithAlphaIsRefused) {
  ASSERT_TRUE(write_png("g.png", 2, 1, PNG_FORMAT_GRAY, {0x10, 0xF0}));
  ASSERT_TRUE(write_png("ga.png", 2, 1, PNG_FORMAT_GA, {0x10, 0xFF, 0xF0, 0x80}));
  EXPECT_EQ(load("g.png").px, (std::vector<uint32_t>{0xFF101010u, 0xFFF0F0F0u}));
  EXPECT_TRUE(load("ga.png").empty());
}

TEST_F(ImageFiles, JpegLoadsRgbAndGrey) {
  // 16 x 8: a red block and a blue block, each one 8 x 8 coding unit.
  std::vector<uint8_t> rgb;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool red = x < 8;
      rgb.insert(rgb.end(),
                 {static_cast<uint8_t>(red ? 230 : 20), 20, static_cast<uint8_t>(red ? 20 : 230)});
    }
  }
  ASSERT_TRUE(write_jpeg("c.jpg", 16, 8, 3, rgb));
  ASSERT_TRUE(write_jpeg("g.jpeg", 8, 8, 1, std::vector<uint8_t>(64, 128)));

  const RtImage c = load("c.jpg");
  ASSERT_EQ(c.w, 16);
  ASSERT_EQ(c.h, 8);
  auto near = [](uint32_t p, int r, int g, int b) {
    return std::abs(channel(p, 0) - r) <= 12 && std::abs(channel(p, 1) - g) <= 12 &&
           std::abs(channel(p, 2) - b) <= 12 && (p >> 24) == 0xFF;
  };
  EXPECT_TRUE(near(c.at(3, 4), 230, 20, 20)) << std::hex << c.at(3, 4);
  EXPECT_TRUE(near(c.at(12, 4), 20, 20, 230)) << std::hex << c.at(12, 4);
  const RtImage g = load("g.jpeg");
  ASSERT_EQ(g.w, 8);
  for (const uint32_t p : g.px) EXPECT_TRUE(near(p, 128, 128, 128)) << std::hex << p;

  // A JPEG is never keyed.
  std::vector<uint8_t> key;
  for (int i = 0; i < 64; ++i) key.insert(key.end(), {0xFF, 0x00, 0x80});
  ASSERT_TRUE(write_jpeg("k.jpg", 8, 8, 3, key));
  const RtImage k = load("k.jpg");
  ASSERT_EQ(k.w, 8);
  EXPECT_TRUE(std::all_of(k.px.begin(), k.px.end(), [](uint32_t p) { return p >> 24 == 0xFF; }));
}

TEST_F(ImageFiles, ContentDecidesNotTheName) {
  fs::copy_file(kData / "pngsuite/basn2c08.png", "picture.bmp");
  fs::copy_file(kData / "bmpsuite/g/rgb24.bmp", "picture.jpg");
  ASSERT_TRUE(write_jpeg("picture.png", 8, 8, 1, std::vector<uint8_t>(64, 200)));
  EXPECT_EQ(load("picture.bmp").w, 32);
  EXPECT_EQ(load("picture.jpg").w, 127);
  EXPECT_EQ(load("picture.png").w, 8);
}

TEST_F(ImageFiles, WhatIsNoImageLeavesTheSlotEmpty) {
  fs::create_directory("folder.png");
  write_bytes("empty.bmp", {});
  write_bytes("text.png", {'h', 'e', 'l', 'l', 'o'});
  fs::copy_file(kData / "bmpsuite/g/rgb24.bmp", "good.bmp");
  for (const RtStr& name : {RtStr("missing.png"), RtStr("folder.png"), RtStr("empty.bmp"),
                            RtStr("text.png"), RtStr(std::string("good.bmp\0x", 10)), RtStr("")}) {
    rt_sprite_set(3, RtImage(4, 4, 0xFFFFFFFFu));
    rt_load_sprite(name, 3);
    EXPECT_FALSE(slot_image(3)) << name.bytes();
  }
  rt_load_sprite("good.bmp", 3);
  ASSERT_TRUE(slot_image(3));
  EXPECT_EQ(rt_sprite_free_slot(), 0);
  rt_load_sprite("text.png", 0);
  EXPECT_EQ(rt_sprite_free_slot(), 0);
}

// ---- pixels out of a slot ----------------------------------------------------

TEST_F(ImageFiles, SpriteToPixelsGivesRowsFromTheTop) {
  // Top row red, white; bottom row blue, the transparent colour.
  write_bytes("p.bmp", bmp24(2, 2, {0x0000FF, 0xFFFFFF, 0xFF0000, 0x8000FF}));
  rt_load_sprite("p.bmp", 5);
  RtArray<int32_t> pixels(9);
  pixels[0] = 1234;
  ASSERT_EQ(rt_sprite_to_pixels(pixels, 5), 1);
  ASSERT_EQ(pixels.size(), 4);
  EXPECT_EQ(pixels[0], static_cast<int32_t>(0xFF0000FFu));
  EXPECT_EQ(pixels[1], -1);  // opaque white
  EXPECT_EQ(pixels[2], static_cast<int32_t>(0xFFFF0000u));
  EXPECT_EQ(pixels[3], 0);

  // An empty slot, or none at all, answers 0 and leaves the array alone.
  for (const int32_t slot : {6, -1, int32_t{RT_SPRITE_SLOTS}}) {
    EXPECT_EQ(rt_sprite_to_pixels(pixels, slot), 0);
    EXPECT_EQ(pixels.size(), 4);
    EXPECT_EQ(pixels[1], -1);
  }
  rt_sprite_set(6, RtImage(3, 1, 0x11223344u));
  ASSERT_EQ(rt_sprite_to_pixels(pixels, 6), 1);
  EXPECT_EQ(pixels.size(), 3);
  EXPECT_EQ(pixels[2], 0x11223344);
}

// ---- font files at start-up --------------------------------------------------

// A 16 x 16 grid of cw x ch cells: every cell transparent except the cell of
// 'A', filled with red.
std::vector<uint8_t> font_grid(int32_t cw, int32_t ch) {
  const int32_t w = cw * 16, h = ch * 16;
  std::vector<uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 0);
  const int32_t gx = ('A' % 16) * cw, gy = ('A' / 16) * ch;
  for (int32_t y = gy; y < gy + ch; ++y) {
    for (int32_t x = gx; x < gx + cw; ++x) {
      uint8_t* p = &rgba[static_cast<std::size_t>((y * w + x) * 4)];
      p[0] = 0xFF;
      p[3] = 0xFF;
    }
  }
  return rgba;
}

void expect_cell(int32_t w, int32_t h) {
  int32_t cw = 0, ch = 0;
  rt_font_char_size(cw, ch);
  EXPECT_EQ(cw, w);
  EXPECT_EQ(ch, h);
}

TEST_F(ImageFiles, FontPngThenFontBmpThenBuiltIn) {
  ASSERT_TRUE(write_png("font.png", 6 * 16, 10 * 16, PNG_FORMAT_RGBA, font_grid(6, 10)));
  rt_headless_start();
  expect_cell(6, 10);
  rt_draw_rect(0, 0, 40, 40, 0xFFFFFF);
  rt_print("AB", 10, 10);
  EXPECT_EQ(rt_frame().at(10, 10), 0xFF0000FFu);  // the red glyph
  EXPECT_EQ(rt_frame().at(15, 19), 0xFF0000FFu);
  EXPECT_EQ(rt_frame().at(16, 10), 0xFFFFFFFFu);  // 'B' is empty: the face shows

  // A BMP font is keyed: the transparent colour lets the face show through.
  std::vector<uint32_t> cells(static_cast<std::size_t>(5 * 16 * 7 * 16), 0x8000FF);
  cells[static_cast<std::size_t>(('A' / 16) * 7 * 80 + ('A' % 16) * 5)] = 0x000000;
  write_bytes("font.bmp", bmp24(5 * 16, 7 * 16, cells));
  fs::remove("font.png");
  rt_headless_start();
  expect_cell(5, 7);
  rt_draw_rect(0, 0, 40, 40, 0xFFFFFF);
  rt_print("A", 0, 0);
  EXPECT_EQ(rt_frame().at(0, 0), 0xFF000000u);
  EXPECT_EQ(rt_frame().at(1, 0), 0xFFFFFFFFu);

  // A font.png that is no font (cells of 0 x 0, or no image) falls through.
  ASSERT_TRUE(
      write_png("font.png", 15, 200, PNG_FORMAT_RGBA, std::vector<uint8_t>(15 * 200 * 4, 0xFF)));
  rt_headless_start();
  expect_cell(5, 7);
  write_bytes("font.bmp", {'B', 'M', 0, 0});
  rt_headless_start();
  expect_cell(8, 8);
}

// ---- hostile files -------------------------------------------------------------

// Every cut and a run of random byte changes of sound files: each decoder
// answers a whole image or nothing (ASan and UBSan watch the rest).
TEST_F(ImageFiles, DamagedFilesNeverBreakTheDecoders) {
  std::vector<uint8_t> jpeg_bytes;
  {
    std::vector<uint8_t> rgb(24 * 16 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(write_jpeg("j.jpg", 24, 16, 3, rgb));
    jpeg_bytes = read_bytes("j.jpg");
  }
  std::vector<std::vector<uint8_t>> samples = {read_bytes(kData / "bmpsuite/g/pal8rle.bmp"),
                                               read_bytes(kData / "bmpsuite/g/pal4rle.bmp"),
                                               read_bytes(kData / "bmpsuite/g/rgb16-565.bmp"),
                                               read_bytes(kData / "bmpsuite/g/pal1.bmp"),
                                               read_bytes(kData / "pngsuite/basi3p08.png"),
                                               read_bytes(kData / "pngsuite/basn6a16.png"),
                                               jpeg_bytes};
  auto decode = [](const std::vector<uint8_t>& bytes) {
    for (int kind = 0; kind < 3; ++kind) {
      RtImage out(1, 1);
      const bool ok = kind == 0   ? rt_decode_bmp(bytes.data(), bytes.size(), 0x8000FF, out)
                      : kind == 1 ? rt_decode_png(bytes.data(), bytes.size(), 0x8000FF, out)
                                  : rt_decode_jpeg(bytes.data(), bytes.size(), out);
      if (ok) {
        ASSERT_FALSE(out.empty());
        ASSERT_EQ(out.px.size(), static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h));
      } else {
        ASSERT_TRUE(out.empty());
      }
    }
  };
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (const auto& sample : samples) {
    ASSERT_GT(sample.size(), 100u);
    for (std::size_t cut = 0; cut < sample.size(); cut += 1 + sample.size() / 60) {
      decode(
          std::vector<uint8_t>(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(cut)));
    }
    for (int round = 0; round < 150; ++round) {
      std::vector<uint8_t> bytes = sample;
      // Headers are where the sizes are: aim most changes at the first bytes.
      for (uint32_t n = 1 + next() % 4; n > 0; --n) {
        const std::size_t at =
            next() % (round % 2 ? bytes.size() : std::min<std::size_t>(bytes.size(), 128));
        bytes[at] = static_cast<uint8_t>(next());
      }
      decode(bytes);
    }
  }
}

// Damaged JPEG data is refused, whatever the file's name, where libjpeg would
// go on with invented pixels: a scan cut short but followed by the end
// marker, a frame header that claims more pixels than the data holds, stray
// bytes between segments.
TEST_F(ImageFiles, DamagedJpegDataIsRefused) {
  std::vector<uint8_t> rgb(32 * 32 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 13);
  ASSERT_TRUE(write_jpeg("whole.jpg", 32, 32, 3, rgb));
  const std::vector<uint8_t> whole = read_bytes("whole.jpg");
  const auto scans = jpeg_scans(whole);
  ASSERT_EQ(scans.size(), 1u);
  const auto [sos, eoi] = scans[0];
  ASSERT_EQ(eoi + 2, whole.size());
  const uint8_t sof0[] = {0xFF, 0xC0};
  const std::size_t sof = static_cast<std::size_t>(
      std::search(whole.begin(), whole.end(), sof0, sof0 + 2) - whole.begin());
  ASSERT_LT(sof + 9, sos);

  std::vector<uint8_t> cut(whole.begin(),
                           whole.begin() + static_cast<std::ptrdiff_t>((sos + eoi) / 2));
  cut.insert(cut.end(), {0xFF, 0xD9});
  std::vector<uint8_t> claims_more = whole;
  for (const std::size_t at : {sof + 5, sof + 7}) {  // height, width: 8192
    claims_more[at] = 0x20;
    claims_more[at + 1] = 0;
  }
  std::vector<uint8_t> stray = whole;
  stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(sof), {0x00, 0x11, 0x22});

  const std::pair<const char*, const std::vector<uint8_t>*> cases[] = {
      {"whole", &whole},
      {"scan cut short, end marker after it", &cut},
      {"frame header claims 8192 x 8192", &claims_more},
      {"stray bytes between segments", &stray},
  };
  for (const auto& [what, bytes] : cases) {
    write_bytes("picture.png", *bytes);
    rt_sprite_set(3, RtImage(4, 4, 0xFFFFFFFFu));
    rt_load_sprite("picture.png", 3);
    const std::optional<RtImage> img = slot_image(3);
    if (bytes == &whole) {
      ASSERT_TRUE(img);
      EXPECT_EQ(img->w, 32);
      EXPECT_EQ(img->h, 32);
    } else {
      EXPECT_FALSE(img) << what;
    }
  }
}

// Files larger than one read of a decoder (several blocks of BMP rows, bottom
// up and top down, many pieces of PNG and JPEG data) give the pixels they
// give from memory; cut short, nothing.
TEST_F(ImageFiles, LargeFilesReadInPiecesDecodeAsFromMemory) {
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  constexpr int32_t w = 200, h = 700;  // 600-byte rows: two blocks
  std::vector<uint32_t> colours(static_cast<std::size_t>(w * h));
  for (uint32_t& c : colours) c = next() & 0xFFFFFF;
  colours[5] = 0x8000FF;  // keyed in both row orders
  std::vector<uint32_t> expected;
  for (const uint32_t c : colours) expected.push_back(c == 0x8000FF ? 0 : c | 0xFF000000u);

  const std::vector<uint8_t> bottom_up = bmp24(w, h, colours);
  std::vector<uint8_t> top_down(bottom_up.begin(), bottom_up.begin() + 54);
  for (int32_t y = h - 1; y >= 0; --y) {
    const auto row = bottom_up.begin() + 54 + y * w * 3;
    top_down.insert(top_down.end(), row, row + w * 3);
  }
  const uint32_t negative = static_cast<uint32_t>(-h);
  for (std::size_t i = 0; i < 4; ++i) top_down[22 + i] = static_cast<uint8_t>(negative >> (8 * i));

  std::vector<uint8_t> noise(300 * 300 * 3);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(next());
  ASSERT_TRUE(write_png("noise.png", 300, 300, PNG_FORMAT_RGB, noise));
  ASSERT_TRUE(write_jpeg("noise.jpg", 300, 300, 3, noise));

  const std::pair<std::string, std::vector<uint8_t>> files[] = {
      {"bottom-up.bmp", bottom_up},
      {"top-down.bmp", top_down},
      {"noise.png", read_bytes("noise.png")},
      {"noise.jpg", read_bytes("noise.jpg")},
  };
  auto from_memory = [](const std::vector<uint8_t>& b) {
    RtImage img;
    if (!rt_decode_bmp(b.data(), b.size(), 0x8000FF, img) &&
        !rt_decode_png(b.data(), b.size(), 0x8000FF, img)) {
      rt_decode_jpeg(b.data(), b.size(), img);
    }
    return img;
  };
  for (const auto& [name, bytes] : files) {
    ASSERT_GT(bytes.size(), std::size_t{64} << 10) << name;
    write_bytes(name, bytes);
    const RtImage img = load(name);
    ASSERT_FALSE(img.empty()) << name;
    EXPECT_EQ(difference(img, from_memory(bytes)), "") << name;
    if (name.ends_with(".bmp")) {
      EXPECT_EQ(img.px, expected) << name;
    }
    for (const std::size_t keep : {bytes.size() / 2, bytes.size() * 3 / 4}) {
      const std::vector<uint8_t> cut(bytes.begin(),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(keep));
      write_bytes("cut-" + name, cut);
      EXPECT_TRUE(load("cut-" + name).empty()) << name << " cut to " << keep;
      EXPECT_TRUE(from_memory(cut).empty()) << name << " cut to " << keep;
    }
  }
}

// ---- memory running out ------------------------------------------------------

// Memory running out while decoding refuses the file and never ends the
// program. Each case runs in a child process (this test program again, the
// case named in its environment, allocations allowed to fail) whose address
// space is capped that many MiB above what it holds when the case starts.
const char* const kMemoryCase = "HEXQUILL_IMAGE_MEMORY_CASE";

uint64_t address_space_bytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

// Exit status: 0 refused, 1 loaded, 2 the cap could not be set.
int run_memory_case(const std::string& what) {
  const std::size_t colon = what.find(':');
  const std::string file = what.substr(0, colon);
  const uint64_t room_mib = std::stoull(what.substr(colon + 1));
  std::vector<uint8_t> bytes;
  if (file == "png-wide") {
    // 2^26 x 1 RGB, its data cut after the first bytes: libpng's own row
    // buffers take 384 MiB, the image 256 MiB.
    bytes = png_file(1u << 26, 1, 8, 2, false, {}, std::vector<uint8_t>(4096, 0), 16);
  } else {
    // 8192 x 8192 RLE8 of nothing but its end: 256 MiB of transparent pixels.
    bytes = rle_bmp(1, {0, 1});
    for (const std::size_t at : {18, 22}) {
      bytes[at] = 0;
      bytes[at + 1] = 0x20;
    }
  }
  if (room_mib > 0) {
    rlimit lim{};
    if (getrlimit(RLIMIT_AS, &lim) != 0) return 2;
    lim.rlim_cur = address_space_bytes() + (room_mib << 20);
    if (lim.rlim_cur > lim.rlim_max || setrlimit(RLIMIT_AS, &lim) != 0) return 2;
  }
  RtImage img;
  const bool ok = file == "png-wide" ? rt_decode_png(bytes.data(), bytes.size(), 0x8000FF, img)
                                     : rt_decode_bmp(bytes.data(), bytes.size(), 0x8000FF, img);
  return ok && img.w > 0 ? 1 : 0;
}

TEST(ImageMemory, RunningOutRefusesTheFileNeverEndsTheProgram) {
  if (const char* what = std::getenv(kMemoryCase)) _exit(run_memory_case(what));
  struct Case {
    const char* what;  // file:room in MiB, 0 for no cap
    int status;
  };
  std::vector<Case> cases = {
      {"png-wide:64", 0},  // libpng finds no room for its rows
      {"rle-huge:0", 1},   // with room it loads
  };
#ifndef __SANITIZE_ADDRESS__
  // The sanitizer ends the program where an allocation of the program's own
  // fails, whatever it is told: these run in the plain builds only.
  cases.push_back({"png-wide:640", 0});  // libpng's rows fit, the image does not
  cases.push_back({"rle-huge:64", 0});
#endif
  for (const Case& c : cases) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv(kMemoryCase, c.what, 1);
      const char* asan = std::getenv("ASAN_OPTIONS");
      setenv("ASAN_OPTIONS",
             (std::string(asan ? asan : "") + ":allocator_may_return_null=1").c_str(), 1);
      std::freopen("/dev/null", "w", stdout);
      execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=ImageMemory.*",
            static_cast<char*>(nullptr));
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << c.what << ": ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.what;
  }
}

// libjpeg only warns when a progressive scan repeats, and passes over the
// whole image for each scan: a small file of thousands of copies of one scan
// would stall the program. Up to 500 scans load; more are refused, by
// content, whatever the file's name.
TEST_F(ImageFiles, ProgressiveJpegOfTooManyScansIsRefused) {
  const std::vector<uint8_t> jpeg = progressive_jpeg(32, 32);
  const auto scans = jpeg_scans(jpeg);
  ASSERT_GE(scans.size(), 2u);
  const auto [from, to] = scans.back();
  ASSERT_EQ(to + 2, jpeg.size());  // the last scan ends at EOI
  auto with_scans = [&](std::size_t total) {
    std::vector<uint8_t> b(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(to));
    for (std::size_t n = scans.size(); n < total; ++n) {
      b.insert(b.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(from),
               jpeg.begin() + static_cast<std::ptrdiff_t>(to));
    }
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
  };
  for (const std::size_t total :
       {scans.size(), std::size_t{500}, std::size_t{501}, std::size_t{5000}}) {
    const std::vector<uint8_t> bytes = with_scans(total);
    ASSERT_EQ(jpeg_scans(bytes).size(), total);
    write_bytes("scans.png", bytes);
    rt_sprite_set(3, RtImage(4, 4, 0xFFFFFFFFu));
    rt_load_sprite("scans.png", 3);
    const std::optional<RtImage> img = slot_image(3);
    if (total <= 500) {
      ASSERT_TRUE(img) << total;
      EXPECT_EQ(img->w, 32);
    } else {
      EXPECT_FALSE(img) << total;
    }
    RtImage out(1, 1);
    EXPECT_EQ(rt_decode_jpeg(bytes.data(), bytes.size(), out), total <= 500) << total;
  }
}

}  // namespace
