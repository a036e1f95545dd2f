// Shared helpers of the runtime and toolkit tests.
#pragma once

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "rt_gfx.h"
#include "rt_gfx_internal.h"  // rt_sprite_set: slots filled with exact images
#include "rt_headless.h"

// A new empty folder "hexquill-NAME-XXXXXX" in the temporary folder (TMPDIR,
// else /tmp), by its canonical path; empty when it cannot be made.
inline std::filesystem::path fresh_temp_dir(const std::string& name) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("hexquill-" + name + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return std::filesystem::canonical(pattern);
}

// Answered by program_end_code_of when the code under test returns normally.
inline constexpr int32_t kNoProgramEnd = INT32_MIN;

// The error code of the program end that f causes, or kNoProgramEnd.
template <class F>
int32_t program_end_code_of(F&& f) {
  try {
    f();
  } catch (const RtProgramEnd& end) {
    return end.code;
  }
  return kNoProgramEnd;
}

// The same on a freshly started headless runtime.
template <class F>
int32_t fresh_end_code(F&& f) {
  rt_headless_start();
  return program_end_code_of(f);
}

// A slot's image as the program reads it (size and pixels), nothing for an
// empty slot.
inline std::optional<RtImage> slot_image(int32_t slot) {
  RtArray<int32_t> pixels;
  if (rt_sprite_to_pixels(pixels, slot) == 0) return std::nullopt;
  int32_t w = 0, h = 0;
  rt_sprite_size(slot, w, h);
  RtImage image(w, h);
  for (std::size_t i = 0; i < image.px.size(); ++i) {
    image.px[i] = static_cast<uint32_t>(pixels.storage()[i]);
  }
  return image;
}

// While it lives, this thread is bound by file permissions as an
// unprivileged user is, also in a test run as root: the thread drops the
// capabilities that let root pass them (its own, per thread; they come back
// at the end of the object's life). A user without them is already bound.
class UnprivilegedFiles {
 public:
  UnprivilegedFiles() {
    if (!read(saved_)) return;
    Caps caps = saved_;
    caps[0].effective &= ~kPassPermissions;
    dropped_ = write(caps);
  }
  ~UnprivilegedFiles() { restore(); }
  UnprivilegedFiles(const UnprivilegedFiles&) = delete;
  UnprivilegedFiles& operator=(const UnprivilegedFiles&) = delete;

  // The capabilities as they were (also done at the end of the object's
  // life).
  void restore() {
    if (dropped_) write(saved_);
    dropped_ = false;
  }
  // True when this thread can pass no file permission now.
  static bool bound() {
    Caps caps{};
    return read(caps) && (caps[0].effective & kPassPermissions) == 0;
  }

 private:
  using Caps = std::array<__user_cap_data_struct, 2>;
  static constexpr uint32_t kPassPermissions =
      (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

  static bool read(Caps& caps) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, caps.data()) == 0;
  }
  static bool write(Caps& caps) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, caps.data()) == 0;
  }

  Caps saved_{};
  bool dropped_ = false;
};

// A file size limit for this process while it lives: writes past it fail
// (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ign, &old_act_);
    ::getrlimit(RLIMIT_FSIZE, &old_lim_);
    rlimit lim = old_lim_;
    lim.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_lim_);
    ::sigaction(SIGXFSZ, &old_act_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct sigaction old_act_ {};
  rlimit old_lim_{};
};
