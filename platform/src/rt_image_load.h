// Image file decoding for the sprite slots and the font: BMP (own code),
// PNG (libpng) and JPEG (libjpeg) into RtImage pixels (red | green << 8 |
// blue << 16 | alpha << 24, top row first). Runtime-internal.
#pragma once
#ifndef HEXQUILL_RUNTIME_INTERNALS
#error "runtime-internal header: the toolkit and the converter reach the runtime through rt.h"
#endif

#include <cstddef>
#include <cstdint>

#include "rt_image.h"
#include "rt_str.h"

// Decoded images above this many pixels are refused (no decoder allocates
// for more).
inline constexpr int64_t RT_IMAGE_MAX_PIXELS = int64_t{1} << 26;

// Each decoder answers false, leaving out empty, for anything it cannot
// decode completely, damaged data and a lack of memory included.
// `transparent` is the 0xBBGGRR colour whose pixels load as 0x00000000 (BMP
// files, and PNG files without alpha).
bool rt_decode_bmp(const uint8_t* data, std::size_t size, int32_t transparent, RtImage& out);
bool rt_decode_png(const uint8_t* data, std::size_t size, int32_t transparent, RtImage& out);
bool rt_decode_jpeg(const uint8_t* data, std::size_t size, RtImage& out);

// Tries BMP, then PNG, then JPEG on the file, each by its content (not by
// the name), reading it in pieces as the decoder asks; false for a missing,
// unreadable or undecodable file.
bool rt_image_load_file(const RtStr& path, int32_t transparent, RtImage& out);

// Font 0 from "font.png", else "font.bmp" (relative to the current
// directory); without either, font 0 stays as it is (at start-up the
// built-in font, put in place by rt_gfx_reset just before).
void rt_font_load_files();
