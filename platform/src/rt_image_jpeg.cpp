// JPEG files through libjpeg.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <span>
#include <utility>

#include "rt_image_decode.h"

// After <cstdio>: libjpeg's headers use FILE and size_t without declaring
// them.
#include <jerror.h>
#include <jpeglib.h>

namespace rt_decode {
namespace {

// libjpeg reports errors through error_exit, which longjmps back here; the
// same rules as for libpng (rt_image_png.cpp) apply.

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

}  // namespace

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

}  // namespace rt_decode

bool rt_decode_jpeg(const uint8_t* data, std::size_t size, RtImage& out) {
  rt_decode::Source src(data, size);
  return rt_decode::decode_jpeg(src, out);
}
