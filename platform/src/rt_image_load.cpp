// Image files into RtImages: each format is tried on the file by its
// content, its decoder reading the file in pieces as it asks for them.
#include "rt_image_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <string>

#include "rt_gfx.h"
#include "rt_image_decode.h"
#include "rt_internal.h"
#include "rt_path.h"

namespace {

// Files above this size are not read: an image within the pixel cap never
// needs that much, whatever its format.
constexpr int64_t kMaxFileBytes = int64_t{1} << 30;

}  // namespace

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
      rt_decode::Source src(fd, static_cast<uint64_t>(st.st_size));
      const uint32_t key = rt_decode::key_of(transparent);
      ok = rt_decode::decode_bmp(src, key, out) || rt_decode::decode_png(src, key, out) ||
           rt_decode::decode_jpeg(src, out);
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
