// What the image decoders share: the bytes of a file, read in pieces as a
// decoder asks for them and never whole, and the steps that store pixels.
// Every size and offset is checked against the file, and images above
// RT_IMAGE_MAX_PIXELS are refused before anything is allocated for them.
// Pixels are stored once, top row first, by the pass that makes them: the
// image's memory is reserved, never zero-filled first, and the transparent
// colour is keyed on the way in. One source per format (rt_image_bmp.cpp,
// rt_image_png.cpp, rt_image_jpeg.cpp); the file entry is rt_image_load.cpp.
// Runtime-internal.
#pragma once
#ifndef HEXQUILL_RUNTIME_INTERNALS
#error "runtime-internal header: the toolkit and the converter reach the runtime through rt.h"
#endif

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "rt_image.h"
#include "rt_image_load.h"

namespace rt_decode {

inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return r | g << 8 | b << 16 | a << 24;
}

inline bool pixel_count_ok(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= RT_IMAGE_MAX_PIXELS && h <= RT_IMAGE_MAX_PIXELS &&
         w * h <= RT_IMAGE_MAX_PIXELS;
}

// Keyed transparency: a pixel of exactly the key colour becomes transparent
// black, whatever its alpha. kNoKey matches no pixel.
inline constexpr uint32_t kNoKey = 0xFFFFFFFFu;

inline uint32_t keyed(uint32_t p, uint32_t key) { return (p & 0xFFFFFFu) == key ? 0 : p; }

inline uint32_t key_of(int32_t transparent) {
  return static_cast<uint32_t>(transparent) & 0xFFFFFFu;
}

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
inline void start_image(RtImage& img, int64_t w, int64_t h) {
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

// ---- the decoders ----------------------------------------------------------
// Each tells its format by the content, reading from the start of src, and
// answers as rt_decode_bmp, rt_decode_png and rt_decode_jpeg do; key is the
// keyed colour (key_of), kNoKey for none.

bool decode_bmp(Source& src, uint32_t key, RtImage& out);
bool decode_png(Source& src, uint32_t key, RtImage& out);
bool decode_jpeg(Source& src, RtImage& out);

}  // namespace rt_decode
