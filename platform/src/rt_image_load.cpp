// Image files into RtImages: BMP decoded here, PNG through libpng, JPEG
// through libjpeg. A file is read in pieces as its decoder asks for them,
// never whole; every size and offset is checked against the file, and images
// above RT_IMAGE_MAX_PIXELS are refused before anything is allocated for
// them. Pixels are stored once, top row first, by the pass that makes them:
// the image's memory is reserved, never zero-filled first, and the
// transparent colour is keyed on the way in.
#include "rt_image_load.h"

#include <fcntl.h>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>  // ahead of jpeglib.h, which uses FILE
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "rt_gfx.h"
#include "rt_internal.h"
#include "rt_path.h"

namespace {

// Files above this size are not read: an image within the pixel cap never
// needs that much, whatever its format.
constexpr int64_t kMaxFileBytes = int64_t{1} << 30;

uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return r | g << 8 | b << 16 | a << 24;
}

bool pixel_count_ok(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= RT_IMAGE_MAX_PIXELS && h <= RT_IMAGE_MAX_PIXELS &&
         w * h <= RT_IMAGE_MAX_PIXELS;
}

// Keyed transparency: a pixel of exactly the key colour becomes transparent
// black, whatever its alpha. kNoKey matches no pixel.
constexpr uint32_t kNoKey = 0xFFFFFFFFu;

uint32_t keyed(uint32_t p, uint32_t key) { return (p & 0xFFFFFFu) == key ? 0 : p; }

uint32_t key_of(int32_t transparent) { return static_cast<uint32_t>(transparent) & 0xFFFFFFu; }

// A buffer that grows as asked and is never zero-filled (its users overwrite
// what they ask for). Held as words, so rows of packed pixels can be read
// from it as such.
class Buffer {
 public:
  uint8_t* bytes(std::size_t n) {
    const std::size_t words = (n + 3) / 4;
    if (words > words_) {
      p_ = std::make_unique_for_overwrite<uint32_t[]>(words);
      words_ = words;
    }
    return reinterpret_cast<uint8_t*>(p_.get());
  }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(p_.get()); }
  const uint32_t* words() const { return p_.get(); }

 private:
  std::unique_ptr<uint32_t[]> p_;
  std::size_t words_ = 0;
};

// Appends n pixels, make(i) for i = 0 .. n - 1, to px, whose capacity is
// reserved for them: made in a small block that stays in the cache and
// copied on from there, so the image's memory is written once.
template <class Make>
void append_pixels(std::vector<uint32_t>& px, std::size_t n, Make make) {
  constexpr std::size_t kBlock = 1024;
  uint32_t block[kBlock];
  for (std::size_t i = 0; i < n; i += kBlock) {
    const std::size_t m = std::min(kBlock, n - i);
    for (std::size_t j = 0; j < m; ++j) block[j] = make(i + j);
    px.insert(px.end(), block, block + m);
  }
}

// Reserves the pixels of a w x h image, which the decoder then appends row
// by row (std::bad_alloc when there is no memory for them).
void start_image(RtImage& img, int64_t w, int64_t h) {
  img.w = static_cast<int32_t>(w);
  img.h = static_cast<int32_t>(h);
  img.px.reserve(static_cast<std::size_t>(w * h));
}

// ---- reading ---------------------------------------------------------------

// The bytes of an image file: a block of memory, or an open file read in
// pieces where the decoder asks for them.
class Source {
 public:
  Source(const uint8_t* data, std::size_t size) : memory_(true), mem_(data), size_(size) {}
  Source(int fd, uint64_t size)
      : fd_(fd), size_(size), buf_(std::make_unique_for_overwrite<uint8_t[]>(kPiece)) {}

  uint64_t size() const { return size_; }

  // len bytes at off: in place in memory, or read into scratch; nullptr when
  // the file holds fewer (it may have shrunk since it was opened).
  const uint8_t* view(uint64_t off, std::size_t len, Buffer& scratch) {
    if (off > size_ || len > size_ - off) return nullptr;
    if (memory_) return mem_ + off;
    uint8_t* out = scratch.bytes(len);
    return read_at(off, out, len) == len ? out : nullptr;
  }

  // Sequential reading, from the start of the file.
  void rewind() {
    pos_ = 0;
    used_ = have_ = 0;
  }
  // The next n bytes into out; false when the file ends first.
  bool read(uint8_t* out, std::size_t n) {
    if (memory_) {
      if (n > size_ - pos_) return false;
      std::memcpy(out, mem_ + pos_, n);
      pos_ += n;
      return true;
    }
    while (n > 0) {
      if (used_ == have_) {
        if (n >= kPiece) {  // large pieces go straight to their place
          const std::size_t got = read_at(pos_, out, n);
          pos_ += got;
          return got == n;
        }
        if (!fill()) return false;
      }
      const std::size_t m = std::min(n, have_ - used_);
      std::memcpy(out, buf_.get() + used_, m);
      used_ += m;
      out += m;
      n -= m;
    }
    return true;
  }
  // The bytes from the reading position on, as much as is at hand; empty at
  // the end of the file.
  std::span<const uint8_t> next() {
    if (memory_) {
      const std::span<const uint8_t> rest(mem_ + pos_, size_ - pos_);
      pos_ = size_;
      return rest;
    }
    if (used_ == have_ && !fill()) return {};
    const std::span<const uint8_t> piece(buf_.get() + used_, have_ - used_);
    used_ = have_;
    return piece;
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{64} << 10;

  std::size_t read_at(uint64_t off, uint8_t* out, std::size_t n) const {
    std::size_t got = 0;
    while (got < n) {
      const ssize_t r = ::pread(fd_, out + got, n - got, static_cast<off_t>(off + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    return got;
  }
  bool fill() {
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(kPiece, size_ - pos_));
    have_ = want > 0 ? read_at(pos_, buf_.get(), want) : 0;
    used_ = 0;
    pos_ += have_;
    return have_ > 0;
  }

  bool memory_ = false;
  const uint8_t* mem_ = nullptr;
  int fd_ = -1;
  uint64_t size_ = 0;
  uint64_t pos_ = 0;  // memory: next byte; file: next byte not yet buffered
  std::unique_ptr<uint8_t[]> buf_;
  std::size_t used_ = 0, have_ = 0;  // buffered bytes taken, and there
};

// ---- BMP -------------------------------------------------------------------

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

// ---- PNG -------------------------------------------------------------------
// libpng reports errors by longjmp. The function holding the setjmp keeps no
// object with a destructor and changes no local after it; everything it
// fills lives in the caller. Only its own allocations may throw (never from
// inside libpng), and the caller catches them.

// What libpng hands over per pixel after the transforms chosen: a palette
// index, grey, R G B, or R G B A, one byte each.
enum class PngRows { kIndex, kGrey, kRgb, kRgba };

struct PngJob {
  Source* src = nullptr;
  uint32_t key = kNoKey;
  RtImage img;
  Buffer rows;
  // Palette images: the palette as pixels (alpha from tRNS, keyed without
  // it), 0 past its end.
  std::array<uint32_t, 256> palette{};
  uint32_t entries = 0;
  // libpng warned about a chunk the pixels are made from.
  bool damaged = false;
};

void png_read_source(png_structp png, png_bytep out, png_size_t n) {
  if (!static_cast<Source*>(png_get_io_ptr(png))->read(out, n)) png_error(png, "file cut short");
}

void png_quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

constexpr png_uint_32 png_chunk(const char (&name)[5]) {
  return png_uint_32{static_cast<uint8_t>(name[0])} << 24 |
         png_uint_32{static_cast<uint8_t>(name[1])} << 16 |
         png_uint_32{static_cast<uint8_t>(name[2])} << 8 | static_cast<uint8_t>(name[3]);
}

// libpng goes on past damage it can step over, with a warning (benign errors
// included, see png_decode): an ancillary chunk whose CRC fails is dropped,
// so is one of the wrong size, a duplicate or one out of place, and image
// data that runs on past the image is cut. The chunk libpng is reading when
// it warns decides: where the pixels are made from it (header, palette,
// transparency, image data), the pixels libpng would go on with are not the
// file's (a damaged tRNS makes a transparent image opaque), so the file is
// refused, as damaged JPEG data is. No other chunk (colour profile, gamma,
// chromaticities, significant bits, background, histogram, text, time, ...)
// changes a pixel, as none of them is applied here.
void png_quiet_warning(png_structp png, png_const_charp) {
  const png_uint_32 chunk = png_get_io_chunk_type(png);
  if (chunk == png_chunk("IHDR") || chunk == png_chunk("PLTE") || chunk == png_chunk("tRNS") ||
      chunk == png_chunk("IDAT")) {
    static_cast<PngJob*>(png_get_error_ptr(png))->damaged = true;
  }
}

// Row `at` (its byte offset in job.rows) into the image; false for a palette
// index past the palette.
bool png_store_row(PngJob& job, PngRows kind, std::size_t at, std::size_t w) {
  std::vector<uint32_t>& px = job.img.px;
  const uint8_t* s = std::as_const(job.rows).bytes() + at;
  const uint32_t key = job.key;
  switch (kind) {
    case PngRows::kIndex: {
      uint32_t top = 0;  // largest index of the row
      append_pixels(px, w, [&](std::size_t i) {
        top = std::max<uint32_t>(top, s[i]);
        return job.palette[s[i]];
      });
      return top < job.entries;
    }
    case PngRows::kGrey:
      append_pixels(px, w, [&](std::size_t i) { return keyed(pack(s[i], s[i], s[i], 0xFF), key); });
      return true;
    case PngRows::kRgb:
      append_pixels(px, w, [&](std::size_t i) {
        if constexpr (std::endian::native == std::endian::little) {
          // Four bytes at once (the rows have a byte to spare at their end):
          // the fourth, the next pixel's red, gives way to the alpha.
          uint32_t v;
          std::memcpy(&v, s + i * 3, 4);
          return keyed((v & 0xFFFFFFu) | 0xFF000000u, key);
        } else {
          return keyed(pack(s[i * 3], s[i * 3 + 1], s[i * 3 + 2], 0xFF), key);
        }
      });
      return true;
    case PngRows::kRgba:
      if constexpr (std::endian::native == std::endian::little) {
        // R, G, B, A bytes are the packed pixels already: copied as they are.
        const uint32_t* row = job.rows.words() + at / 4;
        px.insert(px.end(), row, row + w);
      } else {
        append_pixels(px, w, [&](std::size_t i) {
          return pack(s[i * 4], s[i * 4 + 1], s[i * 4 + 2], s[i * 4 + 3]);
        });
      }
      return true;
  }
  return false;
}

// How rows come out of libpng: palette indexes (expanded here, which also
// checks them), grey and colour without alpha as they are (keyed here), and
// colour with alpha, tRNS made into an alpha channel. Never grey with alpha.
PngRows png_rows(png_structp png, int type, bool trns) {
  png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_PALETTE) {
    png_set_packing(png);  // low-bit indexes one byte each
    return PngRows::kIndex;
  }
  if ((type & PNG_COLOR_MASK_COLOR) == 0) {
    png_set_expand_gray_1_2_4_to_8(png);
    return PngRows::kGrey;
  }
  if (type & PNG_COLOR_MASK_ALPHA) return PngRows::kRgba;
  if (trns) {
    png_set_tRNS_to_alpha(png);
    return PngRows::kRgba;
  }
  return PngRows::kRgb;
}

// The palette as pixels: alpha from tRNS, keyed when there is none.
bool png_palette(png_structp png, png_infop info, bool trns, PngJob& job) {
  png_colorp plte = nullptr;
  int n = 0;
  if (png_get_PLTE(png, info, &plte, &n) == 0) return false;
  png_bytep trans = nullptr;
  int ntrans = 0;
  png_color_16p trans_colour = nullptr;
  if (trns) png_get_tRNS(png, info, &trans, &ntrans, &trans_colour);
  job.entries = static_cast<uint32_t>(std::clamp(n, 0, 256));
  for (uint32_t i = 0; i < job.entries; ++i) {
    const uint32_t a = trans && static_cast<int>(i) < ntrans ? trans[i] : 0xFF;
    job.palette[i] = keyed(pack(plte[i].red, plte[i].green, plte[i].blue, a), job.key);
  }
  return true;
}

bool png_decode(png_structp png, png_infop info, PngJob* job) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, job->src, png_read_source);
  png_set_user_limits(png, static_cast<png_uint_32>(RT_IMAGE_MAX_PIXELS),
                      static_cast<png_uint_32>(RT_IMAGE_MAX_PIXELS));
  // Damage libpng can step over reaches png_quiet_warning: a CRC error ends
  // the reading in a critical chunk and drops an ancillary one with a
  // warning (the default, made explicit), and benign errors are warnings
  // (the default of release builds only).
  png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_WARN_DISCARD);
  png_set_benign_errors(png, 1);
  png_read_info(png, info);
  if (job->damaged) return false;
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  // Before libpng allocates anything that grows with the image.
  if (!pixel_count_ok(w, h)) return false;
  const int type = png_get_color_type(png, info);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || trns;
  // Grey with alpha (a channel or a tRNS chunk) is not taken.
  if ((type & PNG_COLOR_MASK_COLOR) == 0 && alpha) return false;
  if (alpha) job->key = kNoKey;
  const PngRows kind = png_rows(png, type, trns);
  if (kind == PngRows::kIndex && !png_palette(png, info, trns, *job)) return false;
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t row_bytes = std::size_t{w} * (kind == PngRows::kRgba  ? 4
                                                  : kind == PngRows::kRgb ? 3
                                                                          : 1);
  if (png_get_bit_depth(png, info) != 8 || png_get_rowbytes(png, info) != row_bytes) return false;
  // libpng's row buffers came first: there is memory for the image only if
  // this succeeds too.
  start_image(job->img, w, h);
  if (passes == 1) {
    png_bytep row = job->rows.bytes(row_bytes + 1);
    for (png_uint_32 y = 0; y < h; ++y) {
      png_read_row(png, row, nullptr);
      if (!png_store_row(*job, kind, 0, w)) return false;
    }
    return !job->damaged;  // the last row also reads the end of the data
  }
  // Interlaced: each pass adds to the rows the previous passes left, so all
  // rows are held until the last pass.
  png_bytep rows = job->rows.bytes(row_bytes * h + 1);
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, rows + y * row_bytes, nullptr);
  }
  if (job->damaged) return false;
  for (png_uint_32 y = 0; y < h; ++y) {
    if (!png_store_row(*job, kind, y * row_bytes, w)) return false;
  }
  return true;
}

bool decode_png(Source& src, uint32_t key, RtImage& out) {
  out = RtImage();
  Buffer scratch;
  const uint8_t* sig = src.view(0, 8, scratch);
  if (!sig || png_sig_cmp(sig, 0, 8) != 0) return false;
  src.rewind();
  PngJob job;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, png_quiet_error, png_quiet_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  job.src = &src;
  job.key = key;
  bool ok = false;
  try {
    ok = info && png_decode(png, info, &job);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!ok) return false;
  out = std::move(job.img);
  return true;
}

// ---- JPEG ------------------------------------------------------------------
// libjpeg reports errors through error_exit, which longjmps back here; the
// same rules as for libpng apply.

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void jpeg_quiet_exit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
// A warning about the data (corrupt or cut-short entropy data, bytes out of
// place, a scan that does not fit the frame, an unknown colour transform)
// refuses the file: libjpeg would go on with invented pixels. Only an
// unknown JFIF revision, and a progression that repeats or skips a refinement
// (bounded by the scan guard below), pass.
void jpeg_quiet_message(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  const int code = cinfo->err->msg_code;
  if (code != JWRN_JFIF_MAJOR && code != JWRN_BOGUS_PROGRESSION) jpeg_quiet_exit(cinfo);
}

// Working memory libjpeg may take for one image (progressive files keep
// every coefficient).
constexpr long kJpegMaxMemory = 512L << 20;

// libjpeg only warns when a progressive scan repeats, and walks the whole
// image for every scan, so a small file of many copies of one scan would
// stall the program for minutes. Real files have a dozen scans or so.
constexpr int kJpegMaxScans = 500;

void jpeg_scan_guard(j_common_ptr cinfo) {
  if (cinfo->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kJpegMaxScans) {
    jpeg_quiet_exit(cinfo);
  }
}

// libjpeg's data source over a Source.
struct JpegSource {
  jpeg_source_mgr mgr;
  Source* src;
};

void jpeg_source_nothing(j_decompress_ptr) {}

boolean jpeg_source_fill(j_decompress_ptr cinfo) {
  auto* in = reinterpret_cast<JpegSource*>(cinfo->src);
  const std::span<const uint8_t> piece = in->src->next();
  if (piece.empty()) {
    WARNMS(cinfo, JWRN_JPEG_EOF);  // refuses the file: the handler does not return
    static const JOCTET kEnd[] = {0xFF, JPEG_EOI};
    in->mgr.next_input_byte = kEnd;
    in->mgr.bytes_in_buffer = sizeof kEnd;
    return TRUE;
  }
  in->mgr.next_input_byte = piece.data();
  in->mgr.bytes_in_buffer = piece.size();
  return TRUE;
}

void jpeg_source_skip(j_decompress_ptr cinfo, long n) {
  if (n <= 0) return;
  jpeg_source_mgr* m = cinfo->src;
  while (static_cast<unsigned long>(n) > m->bytes_in_buffer) {
    n -= static_cast<long>(m->bytes_in_buffer);
    jpeg_source_fill(cinfo);
  }
  m->next_input_byte += n;
  m->bytes_in_buffer -= static_cast<std::size_t>(n);
}

bool jpeg_decode(jpeg_decompress_struct* cinfo, JpegError* err, jpeg_progress_mgr* progress,
                 JpegSource* in, RtImage* img, Buffer* row_buf) {
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  progress->progress_monitor = jpeg_scan_guard;
  cinfo->progress = progress;
  cinfo->mem->max_memory_to_use = kJpegMaxMemory;
  cinfo->src = &in->mgr;
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (cinfo->jpeg_color_space != JCS_GRAYSCALE && cinfo->jpeg_color_space != JCS_YCbCr &&
      cinfo->jpeg_color_space != JCS_RGB) {
    return false;
  }
  if (!pixel_count_ok(cinfo->image_width, cinfo->image_height)) return false;
  cinfo->out_color_space = JCS_RGB;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_components != 3 || cinfo->output_width != cinfo->image_width ||
      cinfo->output_height != cinfo->image_height) {
    return false;
  }
  const std::size_t w = cinfo->output_width;
  start_image(*img, cinfo->output_width, cinfo->output_height);
  JSAMPROW row = row_buf->bytes(w * 3);
  while (cinfo->output_scanline < cinfo->output_height) {
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
    const uint8_t* s = row;
    append_pixels(img->px, w,
                  [s](std::size_t i) { return pack(s[i * 3], s[i * 3 + 1], s[i * 3 + 2], 0xFF); });
  }
  return true;
}

bool decode_jpeg(Source& src, RtImage& out) {
  out = RtImage();
  Buffer scratch;
  const uint8_t* sig = src.view(0, 3, scratch);
  if (!sig || sig[0] != 0xFF || sig[1] != 0xD8 || sig[2] != 0xFF) return false;
  src.rewind();
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  jpeg_progress_mgr progress{};
  JpegSource in{};
  in.mgr.init_source = jpeg_source_nothing;
  in.mgr.fill_input_buffer = jpeg_source_fill;
  in.mgr.skip_input_data = jpeg_source_skip;
  in.mgr.resync_to_restart = jpeg_resync_to_restart;
  in.mgr.term_source = jpeg_source_nothing;
  in.src = &src;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_quiet_exit;
  err.mgr.emit_message = jpeg_quiet_message;
  RtImage img;
  Buffer row;
  bool ok = false;
  try {
    ok = jpeg_decode(&cinfo, &err, &progress, &in, &img, &row);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  jpeg_destroy_decompress(&cinfo);
  if (!ok) return false;
  out = std::move(img);
  return true;
}

}  // namespace

bool rt_decode_bmp(const uint8_t* data, std::size_t size, int32_t transparent, RtImage& out) {
  Source src(data, size);
  return decode_bmp(src, key_of(transparent), out);
}

bool rt_decode_png(const uint8_t* data, std::size_t size, int32_t transparent, RtImage& out) {
  Source src(data, size);
  return decode_png(src, key_of(transparent), out);
}

bool rt_decode_jpeg(const uint8_t* data, std::size_t size, RtImage& out) {
  Source src(data, size);
  return decode_jpeg(src, out);
}

bool rt_image_load_file(const RtStr& path, int32_t transparent, RtImage& out) {
  out = RtImage();
  if (!rt_path_usable(path)) return false;
  const std::string os = rt_path_to_os(path);
  // Non-blocking, so that a pipe of that name does not stall the open.
  const int fd = ::open(os.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileBytes;
  if (ok) {
    try {
      Source src(fd, static_cast<uint64_t>(st.st_size));
      const uint32_t key = key_of(transparent);
      ok = decode_bmp(src, key, out) || decode_png(src, key, out) || decode_jpeg(src, out);
    } catch (const std::bad_alloc&) {  // the source's own buffer
      ok = false;
    }
  }
  ::close(fd);
  return ok;
}

void rt_font_load_files() {
  for (const RtStr& name : {RtStr("font.png"), RtStr("font.bmp")}) {
    RtImage grid;
    if (rt_image_load_file(name, rt_transparent_colour(), grid) && rt_font_from_grid(grid)) return;
  }
  // Otherwise the built-in font that rt_gfx_reset put in place stays.
}
