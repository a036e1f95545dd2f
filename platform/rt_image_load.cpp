// Image files into RtImages: BMP decoded here, PNG through libpng, JPEG
// through libjpeg. Every decoder reads from a memory copy of the file, checks
// each size and offset against it, and refuses images above
// RT_IMAGE_MAX_PIXELS before allocating for them.
#include "rt_image_load.h"

#include <fcntl.h>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>  // ahead of jpeglib.h, which uses FILE
#include <cstring>
#include <vector>

#include "rt_gfx.h"
#include "rt_internal.h"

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

// Keyed transparency: pixels of exactly the transparent colour become
// transparent black, whatever their alpha.
void key_transparent(RtImage& img, int32_t transparent) {
  const uint32_t key = static_cast<uint32_t>(transparent) & 0xFFFFFFu;
  for (uint32_t& p : img.px) {
    if ((p & 0xFFFFFFu) == key) p = 0;
  }
}

// Rows decoded as R, G, B[, A] bytes at the start of each w * 4 byte row of
// img's own memory become packed pixels, in place (from the row's end, so
// nothing is overwritten before it is read).
void unpack_rows(RtImage& img, int channels) {
  auto* bytes = reinterpret_cast<uint8_t*>(img.px.data());
  const std::size_t w = static_cast<std::size_t>(img.w);
  for (std::size_t y = 0; y < static_cast<std::size_t>(img.h); ++y) {
    uint8_t* row = bytes + y * w * 4;
    for (std::size_t x = w; x-- > 0;) {
      const uint8_t* s = row + x * static_cast<std::size_t>(channels);
      const uint32_t a = channels == 4 ? s[3] : 0xFFu;
      const uint32_t p = pack(s[0], s[1], s[2], a);
      std::memcpy(row + x * 4, &p, 4);
    }
  }
}

// ---- BMP -------------------------------------------------------------------

class Bytes {
 public:
  Bytes(const uint8_t* data, std::size_t size) : d_(data), n_(size) {}
  uint64_t size() const { return n_; }
  bool has(uint64_t off, uint64_t len) const { return off <= n_ && len <= n_ - off; }
  uint32_t u8(uint64_t off) const { return has(off, 1) ? d_[off] : 0; }
  uint32_t u16(uint64_t off) const { return u8(off) | u8(off + 1) << 8; }
  uint32_t u32(uint64_t off) const { return u16(off) | u16(off + 2) << 16; }
  int32_t i32(uint64_t off) const { return static_cast<int32_t>(u32(off)); }
  const uint8_t* at(uint64_t off) const { return d_ + off; }

 private:
  const uint8_t* d_;
  std::size_t n_;
};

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

bool bmp_palette(const BmpHeader& hd, uint32_t index, uint32_t& px) {
  if (index >= hd.palette.size()) return false;
  px = hd.palette[index];
  return true;
}

bool bmp_plain(const Bytes& f, const BmpHeader& hd, RtImage& img) {
  const uint64_t h = static_cast<uint64_t>(hd.h);
  const uint32_t bpp = hd.bpp;
  for (uint64_t row = 0; row < h; ++row) {
    const uint8_t* s = f.at(hd.data_off + row * hd.stride);
    const int32_t y = static_cast<int32_t>(hd.top_down ? row : h - 1 - row);
    for (int32_t x = 0; x < hd.w; ++x) {
      const std::size_t i = static_cast<std::size_t>(x);
      uint32_t p = 0;
      if (bpp <= 8) {
        const std::size_t bit = i * bpp;
        const uint32_t index = (s[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        if (!bmp_palette(hd, index, p)) return false;
      } else if (bpp == 24) {
        p = pack(s[i * 3 + 2], s[i * 3 + 1], s[i * 3], 0xFF);
      } else {
        const uint32_t v = bpp == 16
                               ? uint32_t{s[i * 2]} | uint32_t{s[i * 2 + 1]} << 8
                               : uint32_t{s[i * 4]} | uint32_t{s[i * 4 + 1]} << 8 |
                                     uint32_t{s[i * 4 + 2]} << 16 | uint32_t{s[i * 4 + 3]} << 24;
        p = pack(hd.r.get(v), hd.g.get(v), hd.b.get(v), hd.a.mask ? hd.a.get(v) : 0xFF);
      }
      img.at(x, y) = p;
    }
  }
  return true;
}

// RLE8 and RLE4. Pixels the data skips (deltas, early line or bitmap ends)
// stay transparent black. Runs past the row's end, moves past the image and
// data that ends before the last row is done are refused.
bool bmp_rle(const Bytes& f, const BmpHeader& hd, RtImage& img) {
  const bool four = hd.compression == BMP_RLE4;
  const uint64_t end = hd.data_off + hd.data_size;
  uint64_t pos = hd.data_off;
  int64_t x = 0, y = 0;  // y counts rows from the bottom
  auto put = [&](uint32_t index) {
    uint32_t p = 0;
    if (y >= hd.h || x >= hd.w || !bmp_palette(hd, index, p)) return false;
    img.at(static_cast<int32_t>(x), static_cast<int32_t>(hd.h - 1 - y)) = p;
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

// ---- PNG -------------------------------------------------------------------
// libpng reports errors by longjmp. The function holding the setjmp keeps no
// object with a destructor and changes no local after it; everything it
// fills lives in the caller.

struct PngSource {
  const uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

void png_read_memory(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > src->size - src->pos) png_error(png, "file cut short");
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}

void png_quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet_warning(png_structp, png_const_charp) {}

bool png_decode(png_structp png, png_infop info, PngSource* src, RtImage* img, bool* alpha) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, src, png_read_memory);
  png_set_user_limits(png, static_cast<png_uint_32>(RT_IMAGE_MAX_PIXELS),
                      static_cast<png_uint_32>(RT_IMAGE_MAX_PIXELS));
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (!pixel_count_ok(w, h)) return false;
  const int type = png_get_color_type(png, info);
  *alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // Grey with alpha (a channel or a tRNS chunk) is not taken.
  if ((type & PNG_COLOR_MASK_COLOR) == 0 && *alpha) return false;
  png_set_expand(png);  // palette to RGB, low-bit grey to 8 bits, tRNS to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  if (!*alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4 ||
      png_get_rowbytes(png, info) != std::size_t{w} * 4) {
    return false;
  }
  *img = RtImage(static_cast<int32_t>(w), static_cast<int32_t>(h));
  auto* bytes = reinterpret_cast<png_bytep>(img->px.data());
  // Each pass adds to the rows the previous passes left.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, bytes + std::size_t{y} * w * 4, nullptr);
  }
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
// Warnings pass in silence, except the end of the data before the image is
// complete: libjpeg would fill the rest with grey.
void jpeg_quiet_message(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) jpeg_quiet_exit(cinfo);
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

bool jpeg_decode(jpeg_decompress_struct* cinfo, JpegError* err, jpeg_progress_mgr* progress,
                 const uint8_t* data, std::size_t size, RtImage* img) {
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  progress->progress_monitor = jpeg_scan_guard;
  cinfo->progress = progress;
  cinfo->mem->max_memory_to_use = kJpegMaxMemory;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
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
  *img = RtImage(static_cast<int32_t>(w), static_cast<int32_t>(cinfo->output_height));
  auto* bytes = reinterpret_cast<JSAMPLE*>(img->px.data());
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = bytes + std::size_t{cinfo->output_scanline} * w * 4;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
  }
  return true;
}

// ---- files -----------------------------------------------------------------

bool read_file(const RtStr& path, std::vector<uint8_t>& out) {
  if (!rt_path_usable(path)) return false;
  // Non-blocking, so that a pipe of that name does not stall the open.
  const int fd = ::open(path.bytes().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileBytes;
  if (ok) {
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
      const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    out.resize(got);  // a file that shrank meanwhile is decoded as it is now
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool rt_decode_bmp(const uint8_t* data, std::size_t size, int32_t transparent, RtImage& out) {
  out = RtImage();
  const Bytes f(data, size);
  BmpHeader hd;
  if (!bmp_header(f, hd)) return false;
  RtImage img(hd.w, hd.h, 0);
  const bool rle = hd.compression == BMP_RLE8 || hd.compression == BMP_RLE4;
  if (!(rle ? bmp_rle(f, hd, img) : bmp_plain(f, hd, img))) return false;
  key_transparent(img, transparent);
  out = std::move(img);
  return true;
}

bool rt_decode_png(const uint8_t* data, std::size_t size, int32_t transparent, RtImage& out) {
  out = RtImage();
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet_error, png_quiet_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  PngSource src{data, size, 0};
  RtImage img;
  bool alpha = false;
  const bool ok = info && png_decode(png, info, &src, &img, &alpha);
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!ok) return false;
  unpack_rows(img, 4);
  if (!alpha) key_transparent(img, transparent);
  out = std::move(img);
  return true;
}

bool rt_decode_jpeg(const uint8_t* data, std::size_t size, RtImage& out) {
  out = RtImage();
  if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) return false;
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  jpeg_progress_mgr progress{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_quiet_exit;
  err.mgr.emit_message = jpeg_quiet_message;
  RtImage img;
  const bool ok = jpeg_decode(&cinfo, &err, &progress, data, size, &img);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) return false;
  unpack_rows(img, 3);
  out = std::move(img);
  return true;
}

bool rt_image_load_file(const RtStr& path, int32_t transparent, RtImage& out) {
  out = RtImage();
  std::vector<uint8_t> file;
  if (!read_file(path, file)) return false;
  return rt_decode_bmp(file.data(), file.size(), transparent, out) ||
         rt_decode_png(file.data(), file.size(), transparent, out) ||
         rt_decode_jpeg(file.data(), file.size(), out);
}

void rt_font_load_files() {
  for (const RtStr& name : {RtStr("font.png"), RtStr("font.bmp")}) {
    RtImage grid;
    if (rt_image_load_file(name, rt_transparent_colour(), grid) && rt_font_from_grid(grid)) return;
  }
  // Otherwise the built-in font that rt_gfx_reset put in place stays.
}
