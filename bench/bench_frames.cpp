// One frame of each window the user meets most: the main window with 20
// files listed, the text input dialog and the file dialog (20 files in the
// folder). The program runs under the headless backend until its window has
// settled; then each iteration draws one frame as the window's own loop does:
// a cleared frame and its Mvshow call (the main window shows the whole stack,
// the two dialogs only themselves). Presenting is left out (it belongs to the
// window backend). Per-frame time is the benchmark's time per iteration.
// The idle main window is timed as its loop runs it too: a presentation and
// Mvshow(0), the frame kept while nothing changes and drawn when the caret
// blinks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "converter.h"
#include "mivu.h"
#include "mivu_test_hooks.h"
#include "rt_gfx.h"
#include "rt_headless.h"

namespace {

constexpr int kFiles = 20;
// Frames presented before timing starts: automatic sizes and the layout
// settle over the first frames of a window.
constexpr int64_t kSettleFrames = 5;

RtStr file_name(int i) {
  return RtStr(std::string("sprite_") + (i < 10 ? "0" : "") + std::to_string(i) + ".png");
}

// Starts the runtime and the toolkit afresh, runs `program` (which loops on
// frames until the window closes) and times frames drawn by
// Mvshow(only_show_current) once it has settled, or with `idle` presented
// frames as the loop runs them. `at_start` runs at the first dispatch,
// inside the program's loop.
void time_frames(benchmark::State& state, int32_t only_show_current,
                 const std::function<void()>& program, const std::function<void()>& at_start = {},
                 bool idle = false) {
  rt_headless_start();
  mivu_reset();
  rt_headless_on_dispatch([&](int64_t frames) {
    if (frames == 1 && at_start) at_start();
    if (frames < kSettleFrames) return;
    for (auto _ : state) {
      if (idle) {
        rt_present_frame();
      } else {
        rt_frame_reset();
      }
      Mvshow(only_show_current);
      benchmark::DoNotOptimize(rt_frame().px.data());
    }
    rt_headless_close_window();
  });
  try {
    program();
  } catch (const RtProgramEnd&) {
  }
  rt_headless_on_dispatch({});
  mivu_reset();
}

void BM_FrameMainWindow20Files(benchmark::State& state) {
  time_frames(
      state, 0, [] { mainProgram(); },
      [] {
        RtStr list;
        for (int i = 1; i <= kFiles; ++i) list += RtStr("|/home/user/pictures/") + file_name(i);
        Mivu_set("filesList", "TEXT", list);
      });
}
BENCHMARK(BM_FrameMainWindow20Files)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameMainWindow20Files(benchmark::State& state) {
  time_frames(
      state, 0, [] { mainProgram(); },
      [] {
        RtStr list;
        for (int i = 1; i <= kFiles; ++i) list += RtStr("|/home/user/pictures/") + file_name(i);
        Mivu_set("filesList", "TEXT", list);
        Mivu_set("", "FOCUS", "fileToLoad");  // a caret blinking
      },
      true);
}
BENCHMARK(BM_IdleFrameMainWindow20Files)->Unit(benchmark::kMicrosecond);

void BM_FrameInputDialog(benchmark::State& state) {
  time_frames(state, 1, [] { Mivu_input_Str("Hexquill", 0); });
}
BENCHMARK(BM_FrameInputDialog)->Unit(benchmark::kMicrosecond);

void BM_FrameFileDialog(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "hexquill_bench_file_dialog";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (int i = 1; i <= kFiles; ++i) std::ofstream(dir / file_name(i).bytes()) << "x";
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  time_frames(state, 1, [] { Mivu_filedialog_Str(1, "*.*"); });
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameFileDialog)->Unit(benchmark::kMicrosecond);

}  // namespace
