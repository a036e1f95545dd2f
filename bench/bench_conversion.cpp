// The real conversion of one image, started from the main window as a user
// would start it (the list filled, "Process", the output file named in the
// save dialog, "Yes" to overwriting), on the real clock: the time from the
// "Yes" to the status "Finished" on the wall next to the process's CPU time
// over the same stretch. A conversion that waits for frames shows a wall
// time far above its CPU time. The input images are made at start: a
// 2048 x 2048 PNG of one colour and a 4096 x 4096 PNG of noise, in the
// benchmarks' own temporary folder.
//
// The dialogs before the run go by on the virtual clock, so they cost no
// waiting; the real clock takes over for the run itself.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_files.h"
#include "converter.h"
#include "mivu.h"
#include "mivu_internal.h"
#include "mivu_test_hooks.h"
#include "rt.h"
#include "rt_headless.h"
#include "support/scripted_user.h"

namespace fs = std::filesystem;

namespace {

// ---- clocks ----

double cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double wall_ms() {
  const std::chrono::duration<double, std::milli> d =
      std::chrono::steady_clock::now().time_since_epoch();
  return d.count();
}

// ---- the scripted user (support/scripted_user.h) ----

RtStr status_text() {
  MIVU_DLG& d = mivu_stack[0];
  const int32_t i = mivu_index_widget(d, kProcessResult, 0);
  return i < 0 ? RtStr() : d.widgets[i].text_Str;
}

struct Measured {
  double wall = 0, cpu = 0;
  int64_t frames = 0;
};

// One conversion of the image into out.zant; false when it did not finish.
bool convert(const fs::path& image, Measured& m) {
  rt_headless_start();
  mivu_reset();

  double wall0 = 0, cpu0 = 0;
  int64_t frames0 = 0;
  bool finished = false;
  ScriptedUser user;
  user.wait_until("the list", [&image] {
    if (!ScriptedUser::top_has("filesList")) return false;
    Mivu_set("filesList", "TEXT", RtStr("|") + RtStr(image.string()));
    return true;
  });
  user.click("process");
  user.wait_until("the save dialog", [] {
    if (!ScriptedUser::top_has("tx_file")) return false;
    Mivu_set("tx_file", "TEXT", "out");
    return true;
  });
  user.click("bt_ok");
  user.click("bt_yes");
  // The dispatch of the message box's last frame: the real clock takes
  // over, and waiting out that frame's period here keeps its wait out of
  // the stretch measured.
  user.then("the real clock", [&] {
    rt_headless_set_real_clock(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(17));
    wall0 = wall_ms();
    cpu0 = cpu_ms();
    frames0 = rt_headless_frames_presented();
  });
  user.wait_until("the end of the run", [&] {
    // A message instead of the end: not finished.
    if (ScriptedUser::top_has("tx_text")) return true;
    if (status_text() != RtStr("Finished")) return false;
    m.wall = wall_ms() - wall0;
    m.cpu = cpu_ms() - cpu0;
    m.frames = rt_headless_frames_presented() - frames0;
    rt_headless_set_real_clock(false);
    finished = true;
    return true;
  });
  const ScriptedUser::Outcome out = user.run(
      [] {
        try {
          mainProgram();
        } catch (const RtProgramEnd&) {
        }
      },
      100000);
  return out.finished() && finished;
}

void run_conversion(benchmark::State& state, const fs::path& image) {
  const fs::path home = fs::current_path();
  fs::current_path(image.parent_path());
  double wall = 0, cpu = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    Measured m;
    if (!convert(image, m)) {
      state.SkipWithError("the conversion did not finish");
      break;
    }
    state.SetIterationTime(m.wall / 1e3);
    wall += m.wall;
    cpu += m.cpu;
    frames += m.frames;
  }
  fs::current_path(home);
  const double n = static_cast<double>(state.iterations());
  state.counters["wall_ms"] = wall / n;
  state.counters["cpu_ms"] = cpu / n;
  state.counters["wall_per_cpu"] = cpu > 0 ? wall / cpu : 0;
  state.counters["frames"] = static_cast<double>(frames) / n;
}

void BM_ConversionFlat2048(benchmark::State& state) {
  run_conversion(state, bench_files::flat_png(2048, 2048, 0x3080C0u));
}
void BM_ConversionNoise4096(benchmark::State& state) {
  run_conversion(state, bench_files::noise_png(4096, 4096));
}

BENCHMARK(BM_ConversionFlat2048)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConversionNoise4096)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
