// Frames that nothing changed are kept, not drawn again, and the top dialog
// of Mvshow(0) is not drawn twice where its live pass paints over its dimmed
// image: whatever is kept, every frame presented is the frame drawn in full.
// Each session runs twice, drawing every frame in full and then as the
// toolkit does, and the hashes of the frames presented must agree. With
// HEXQUILL_FRAME_HASHES naming a file, the hashes are also written there,
// one line per frame, to compare with another build.
#include <cstdlib>
#include <fstream>

#include "frame_sessions.h"

namespace {

class FrameReuse : public FrameSessions {
 protected:
  struct Run {
    std::vector<uint64_t> hashes;
    int64_t unchanged = 0;  // frames presented as kept
  };

  // The session once drawing in full, once reusing frames, each in a fresh
  // runtime, toolkit and folder.
  void compare(const char* name, const std::function<std::vector<uint64_t>()>& session,
               int64_t min_kept) {
    Run runs[2];
    for (const bool reuse : {false, true}) {
      start(RtProjectSettings{});
      mivu_set_frame_reuse(reuse);
      std::filesystem::remove_all(dir_);
      std::filesystem::create_directories(dir_);
      std::filesystem::current_path(dir_);
      Run& r = runs[reuse ? 1 : 0];
      SCOPED_TRACE(reuse ? "frames reused" : "every frame drawn");
      r.hashes = session();
      r.unchanged = unchanged_;
    }
    ASSERT_EQ(runs[0].hashes.size(), runs[1].hashes.size());
    for (std::size_t i = 0; i < runs[0].hashes.size(); ++i)
      ASSERT_EQ(runs[0].hashes[i], runs[1].hashes[i]) << name << ": frame " << i + 1;
    fprintf(stderr, "%s: %zu frames, %ld kept\n", name, runs[1].hashes.size(),
            (long)runs[1].unchanged);
    EXPECT_EQ(runs[0].unchanged, 0);
    EXPECT_GE(runs[1].unchanged, min_kept) << name;
    if (const char* file = std::getenv("HEXQUILL_FRAME_HASHES")) {
      std::ofstream out(file, std::ios::app);
      for (const uint64_t h : runs[1].hashes) out << name << ' ' << std::hex << h << '\n';
    }
  }
};

TEST_F(FrameReuse, MainWindowSessionPresentsTheSameFrames) {
  compare(
      "main", [this] { return main_window_session(); }, 300);
}

TEST_F(FrameReuse, MainWindowSessionWithTimeSpentOnWorkPresentsTheSameFrames) {
  compare(
      "mainwork", [this] { return main_window_session(20); }, 100);
}

TEST_F(FrameReuse, EveryKindOverAnotherDialogPresentsTheSameFrames) {
  compare(
      "gallery", [this] { return gallery_session(); }, 150);
}

TEST_F(FrameReuse, TextInputDialogPresentsTheSameFrames) {
  compare(
      "input", [this] { return input_session(); }, 80);
}

TEST_F(FrameReuse, BusyScreenPresentsTheSameFrames) {
  compare(
      "busy", [this] { return busy_session(); }, 20);
}

}  // namespace
