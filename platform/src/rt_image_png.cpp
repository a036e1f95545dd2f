// PNG files through libpng.
#include <png.h>

#include <algorithm>
#include <array>
#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "rt_image_decode.h"

namespace rt_decode {
namespace {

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

}  // namespace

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

}  // namespace rt_decode

bool rt_decode_png(const uint8_t* data, std::size_t size, int32_t transparent, RtImage& out) {
  rt_decode::Source src(data, size);
  return rt_decode::decode_png(src, rt_decode::key_of(transparent), out);
}
