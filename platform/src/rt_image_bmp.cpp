// BMP files, decoded here: every header size from OS/2 1.x to version 5,
// indexed, 16-, 24- and 32-bit pixels, bit fields, RLE8 and RLE4.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "rt_image_decode.h"

namespace rt_decode {
namespace {

// Little-endian fields of the first `held` bytes of a file of `size` bytes:
// ranges are checked against the whole file, values read from what is held
// (0 beyond it).
class Bytes {
 public:
  Bytes(const uint8_t* data, std::size_t held, uint64_t size) : d_(data), held_(held), n_(size) {}
  uint64_t size() const { return n_; }
  bool has(uint64_t off, uint64_t len) const { return off <= n_ && len <= n_ - off; }
  uint32_t u8(uint64_t off) const { return off < held_ ? d_[off] : 0; }
  uint32_t u16(uint64_t off) const { return u8(off) | u8(off + 1) << 8; }
  uint32_t u32(uint64_t off) const { return u16(off) | u16(off + 2) << 16; }
  int32_t i32(uint64_t off) const { return static_cast<int32_t>(u32(off)); }

 private:
  const uint8_t* d_;
  std::size_t held_;
  uint64_t n_;
};

// Everything the header reads lies within this many bytes: the file header,
// the largest info header and the largest palette (the masks after a 40-byte
// header fit in what the larger headers take).
constexpr std::size_t kBmpHeadBytes = 14 + 124 + 256 * 4;

// Plain pixel rows are read this many bytes at a time (at least one row).
constexpr uint64_t kBmpBlockBytes = uint64_t{256} << 10;

enum : uint32_t {
  BMP_RGB = 0,
  BMP_RLE8 = 1,
  BMP_RLE4 = 2,
  BMP_BITFIELDS = 3,
  BMP_ALPHABITFIELDS = 6,
};

// A colour channel given by a bit mask, scaled to 0..255 over its full range
// (truncating, so 5-bit 16 gives 131).
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint64_t max = 0;

  // False for a mask whose bits are not one contiguous run.
  bool set(uint32_t m) {
    mask = m;
    shift = 0;
    max = 0;
    if (m == 0) return true;
    while (((m >> shift) & 1u) == 0) ++shift;
    max = m >> shift;
    return (max & (max + 1)) == 0;
  }
  uint32_t get(uint32_t v) const {
    if (mask == 0) return 0;
    const uint64_t x = (v & mask) >> shift;
    return static_cast<uint32_t>(x * 255 / max);
  }
};

struct BmpHeader {
  uint64_t data_off = 0;   // pixel data
  uint64_t data_size = 0;  // bytes of pixel data available
  uint64_t stride = 0;     // bytes per row, uncompressed
  int32_t w = 0;
  int32_t h = 0;
  bool top_down = false;
  uint32_t bpp = 0;
  uint32_t compression = BMP_RGB;
  Channel r, g, b, a;
  std::vector<uint32_t> palette;  // opaque pixels
};

// The densities of a sound file stay far below this (over 25000 dots per
// inch); larger values mark a corrupt header.
constexpr int64_t kMaxDensity = 1000000;

bool bmp_header(const Bytes& f, BmpHeader& hd) {
  if (!f.has(0, 18) || f.u8(0) != 'B' || f.u8(1) != 'M') return false;
  // A file shorter than its header says was cut short.
  if (f.u32(2) > f.size()) return false;
  const uint64_t hsize = f.u32(14);
  const bool core = hsize == 12;  // OS/2 1.x: 16-bit sizes, 3-byte palette
  if (!core && hsize != 40 && hsize != 52 && hsize != 56 && hsize != 108 && hsize != 124) {
    return false;
  }
  if (!f.has(14, hsize)) return false;
  int64_t w = 0, h = 0;
  uint32_t planes = 0, used = 0;
  uint64_t image_size = 0;
  if (core) {
    w = f.u16(18);
    h = f.u16(20);
    planes = f.u16(22);
    hd.bpp = f.u16(24);
  } else {
    w = f.i32(18);
    h = f.i32(22);
    planes = f.u16(26);
    hd.bpp = f.u16(28);
    hd.compression = f.u32(30);
    image_size = f.u32(34);
    const int64_t xd = f.i32(38), yd = f.i32(42);
    if (xd > kMaxDensity || yd > kMaxDensity || xd < -kMaxDensity || yd < -kMaxDensity) {
      return false;
    }
    used = f.u32(46);
  }
  if (planes != 1) return false;
  if (h < 0) {
    hd.top_down = true;
    h = -h;
  }
  if (!pixel_count_ok(w, h)) return false;
  hd.w = static_cast<int32_t>(w);
  hd.h = static_cast<int32_t>(h);

  const uint32_t bpp = hd.bpp;
  const bool indexed = bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8;
  switch (hd.compression) {
    case BMP_RGB:
      if (!indexed && bpp != 16 && bpp != 24 && bpp != 32) return false;
      if (core && bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return false;
      break;
    case BMP_RLE8:
    case BMP_RLE4:
      if (bpp != (hd.compression == BMP_RLE8 ? 8u : 4u) || hd.top_down) return false;
      break;
    case BMP_BITFIELDS:
    case BMP_ALPHABITFIELDS:
      if (bpp != 16 && bpp != 32) return false;
      break;
    default:
      return false;  // embedded JPEG or PNG, Huffman, RLE24, ...
  }

  // Masks sit in the header from 52 bytes on; a 40-byte header is followed
  // by them. Both ways they start at file offset 54.
  uint64_t table = 14 + hsize;  // palette position
  uint32_t masks[4] = {0, 0, 0, 0};
  if (hd.compression == BMP_BITFIELDS || hd.compression == BMP_ALPHABITFIELDS) {
    const bool with_alpha = hsize >= 56 || hd.compression == BMP_ALPHABITFIELDS;
    if (hsize == 40) table += with_alpha ? 16 : 12;
    if (!f.has(54, with_alpha ? 16 : 12)) return false;
    for (int i = 0; i < (with_alpha ? 4 : 3); ++i)
      masks[i] = f.u32(54 + 4 * static_cast<uint64_t>(i));
  } else if (bpp == 16) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  } else if (bpp == 32) {
    masks[0] = 0xFF0000;  // the fourth byte is reserved, not alpha
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
  if (bpp == 16 || bpp == 32) {
    const uint64_t limit = bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) {
      if (masks[i] > limit || (i < 3 && masks[i] == 0)) return false;
      for (int j = 0; j < i; ++j) {
        if (masks[i] & masks[j]) return false;
      }
    }
    if (!hd.r.set(masks[0]) || !hd.g.set(masks[1]) || !hd.b.set(masks[2]) || !hd.a.set(masks[3])) {
      return false;
    }
  }

  if (indexed) {
    const uint64_t entry = core ? 3 : 4;
    const uint64_t full = uint64_t{1} << bpp;
    uint64_t count = used != 0 ? used : full;
    // An OS/2 palette has no count: it fills the room before the pixels.
    if (core && f.u32(10) > table) count = std::min(full, (f.u32(10) - table) / entry);
    if (!f.has(table, count * entry)) return false;
    count = std::min(count, full);
    hd.palette.resize(count);
    for (uint64_t i = 0; i < count; ++i) {
      const uint64_t p = table + i * entry;
      hd.palette[i] = pack(f.u8(p + 2), f.u8(p + 1), f.u8(p), 0xFF);
    }
  }

  hd.data_off = f.u32(10);
  if (hd.data_off < table || hd.data_off > f.size()) return false;
  hd.data_size = f.size() - hd.data_off;
  if (image_size > hd.data_size) return false;  // promises more than the file has
  if (hd.compression == BMP_RLE8 || hd.compression == BMP_RLE4) {
    if (image_size != 0) hd.data_size = image_size;
    return true;
  }
  // Every row must be there before the image is allocated; the last one may
  // go without its padding.
  const uint64_t uw = static_cast<uint64_t>(hd.w), row_bytes = (uw * bpp + 7) / 8;
  hd.stride = (row_bytes + 3) / 4 * 4;
  return hd.data_size >= hd.stride * static_cast<uint64_t>(hd.h - 1) + row_bytes;
}

// The palette as pixels, keyed, with 0 past its end; `entries` is how many
// it has.
struct BmpPalette {
  std::array<uint32_t, 256> px{};
  uint32_t entries = 0;
};

BmpPalette bmp_palette(const BmpHeader& hd, uint32_t key) {
  BmpPalette pal;
  pal.entries = static_cast<uint32_t>(hd.palette.size());
  for (uint32_t i = 0; i < pal.entries; ++i) pal.px[i] = keyed(hd.palette[i], key);
  return pal;
}

// Rows are read in blocks of several (a bottom-up file's from its end) and
// go into the image top row first.
bool bmp_plain(Source& src, const BmpHeader& hd, uint32_t key, RtImage& img) {
  const uint64_t h = static_cast<uint64_t>(hd.h);
  const std::size_t w = static_cast<std::size_t>(hd.w);
  const uint32_t bpp = hd.bpp;
  const uint64_t row_bytes = (uint64_t{w} * bpp + 7) / 8;
  const uint64_t block_rows = std::max<uint64_t>(1, kBmpBlockBytes / hd.stride);
  const BmpPalette pal = bmp_palette(hd, key);
  Buffer scratch;
  start_image(img, hd.w, hd.h);
  for (uint64_t y0 = 0; y0 < h; y0 += block_rows) {
    const uint64_t k = std::min(block_rows, h - y0);
    const uint64_t first = hd.top_down ? y0 : h - y0 - k;  // lowest file row of the block
    const uint8_t* block =
        src.view(hd.data_off + first * hd.stride,
                 static_cast<std::size_t>((k - 1) * hd.stride + row_bytes), scratch);
    if (!block) return false;
    for (uint64_t y = y0; y < y0 + k; ++y) {
      const uint8_t* s = block + ((hd.top_down ? y : h - 1 - y) - first) * hd.stride;
      if (bpp <= 8) {
        const uint32_t mask = (1u << bpp) - 1;
        uint32_t top = 0;  // largest index of the row
        append_pixels(img.px, w, [&](std::size_t i) {
          const std::size_t bit = i * bpp;
          const uint32_t index = (s[bit / 8] >> (8 - bpp - bit % 8)) & mask;
          top = std::max(top, index);
          return pal.px[index];
        });
        if (top >= pal.entries) return false;
      } else if (bpp == 24) {
        append_pixels(img.px, w, [&](std::size_t i) {
          return keyed(pack(s[i * 3 + 2], s[i * 3 + 1], s[i * 3], 0xFF), key);
        });
      } else {
        append_pixels(img.px, w, [&](std::size_t i) {
          const uint32_t v = bpp == 16
                                 ? uint32_t{s[i * 2]} | uint32_t{s[i * 2 + 1]} << 8
                                 : uint32_t{s[i * 4]} | uint32_t{s[i * 4 + 1]} << 8 |
                                       uint32_t{s[i * 4 + 2]} << 16 | uint32_t{s[i * 4 + 3]} << 24;
          return keyed(pack(hd.r.get(v), hd.g.get(v), hd.b.get(v), hd.a.mask ? hd.a.get(v) : 0xFF),
                       key);
        });
      }
    }
  }
  return true;
}

// RLE8 and RLE4. Pixels the data skips (deltas, early line or bitmap ends)
// stay transparent black. A run or absolute block that passes the row's end
// is cut there (some encoders pad every row to a multiple of four pixels
// that way); moves past the image, pixels past the last row and data that
// ends before the last row is done are refused.
bool bmp_rle(Source& src, const BmpHeader& hd, uint32_t key, RtImage& img) {
  Buffer scratch;
  const uint8_t* data = src.view(hd.data_off, static_cast<std::size_t>(hd.data_size), scratch);
  if (!data) return false;
  const Bytes f(data, static_cast<std::size_t>(hd.data_size), hd.data_size);
  const BmpPalette pal = bmp_palette(hd, key);
  img = RtImage(hd.w, hd.h, 0);
  const bool four = hd.compression == BMP_RLE4;
  const uint64_t end = hd.data_size;
  uint64_t pos = 0;
  int64_t x = 0, y = 0;  // y counts rows from the bottom
  auto put = [&](uint32_t index) {
    if (y >= hd.h) return false;
    if (x >= hd.w) return true;  // cut at the row's end
    if (index >= pal.entries) return false;
    img.at(static_cast<int32_t>(x), static_cast<int32_t>(hd.h - 1 - y)) = pal.px[index];
    ++x;
    return true;
  };
  while (pos + 2 <= end) {
    const uint32_t count = f.u8(pos), value = f.u8(pos + 1);
    pos += 2;
    if (count > 0) {  // a run of one index (RLE4: two alternating)
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = four ? ((i & 1) ? value & 15 : value >> 4) : value;
        if (!put(index)) return false;
      }
    } else if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      if (pos + 2 > end) return false;
      x += f.u8(pos);
      y += f.u8(pos + 1);
      pos += 2;
      if (x > hd.w || y > hd.h) return false;
    } else {  // absolute: `value` indexes, padded to a 16-bit boundary
      const uint64_t bytes = four ? (value + 1) / 2 : value;
      if (pos + bytes > end) return false;
      for (uint32_t i = 0; i < value; ++i) {
        const uint32_t b = f.u8(pos + (four ? i / 2 : i));
        if (!put(four ? ((i & 1) ? b & 15 : b >> 4) : b)) return false;
      }
      pos += (bytes + 1) & ~uint64_t{1};
    }
  }
  return y >= hd.h;  // data ran out: complete only when every row was ended
}

}  // namespace

bool decode_bmp(Source& src, uint32_t key, RtImage& out) {
  out = RtImage();
  try {
    Buffer scratch;
    const std::size_t held =
        static_cast<std::size_t>(std::min<uint64_t>(src.size(), kBmpHeadBytes));
    const uint8_t* head = src.view(0, held, scratch);
    if (!head) return false;
    BmpHeader hd;
    if (!bmp_header(Bytes(head, held, src.size()), hd)) return false;
    RtImage img;
    const bool rle = hd.compression == BMP_RLE8 || hd.compression == BMP_RLE4;
    if (!(rle ? bmp_rle(src, hd, key, img) : bmp_plain(src, hd, key, img))) return false;
    out = std::move(img);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace rt_decode

bool rt_decode_bmp(const uint8_t* data, std::size_t size, int32_t transparent, RtImage& out) {
  rt_decode::Source src(data, size);
  return rt_decode::decode_bmp(src, rt_decode::key_of(transparent), out);
}
