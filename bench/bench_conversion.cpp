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
#include "rt.h"
#include "rt_headless.h"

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

// ---- the scripted user ----

bool top_has(const char* id) {
  return !mivu_stack.empty() && mivu_index_widget(mivu_current_dialog(), RtStr(id), 0) >= 0;
}

int32_t prop(const char* id, const char* name) { return rt_int(Mivu_get(RtStr(id), RtStr(name))); }

RtStr status_text() {
  MIVU_DLG& d = mivu_stack[0];
  const int32_t i = mivu_index_widget(d, kProcessResult, 0);
  return i < 0 ? RtStr() : d.widgets[i].text_Str;
}

// Steps run one per dispatch until each answers true.
class User {
 public:
  using Step = std::function<bool()>;
  void add(Step s) { steps_.push_back(std::move(s)); }

  // Presses the widget's centre once its place held still over two
  // dispatches, and lets go at the next one.
  void click(const char* id) {
    auto last = std::make_shared<std::array<int32_t, 4>>();
    auto pressed = std::make_shared<bool>(false);
    add([id, last, pressed] {
      if (*pressed) {
        rt_headless_mouse(rt_headless_input().mx, rt_headless_input().my, false);
        return true;
      }
      if (!top_has(id)) return false;
      const std::array<int32_t, 4> r{prop(id, "XPOS"), prop(id, "YPOS"), prop(id, "WIDTH"),
                                     prop(id, "HEIGHT")};
      const bool still = r == *last;
      *last = r;
      if (!still) return false;
      rt_headless_mouse(r[0] + r[2] / 2, r[1] + r[3] / 2, true);
      *pressed = true;
      return false;
    });
  }

  // Runs the main program with the steps; false when it got stuck.
  bool run() {
    std::size_t at = 0;
    int64_t dispatches = 0;
    bool stuck = false;
    rt_headless_on_dispatch([&](int64_t) {
      if (at < steps_.size() && ++dispatches < 100000) {
        if (steps_[at]()) ++at;
        return;
      }
      stuck = at < steps_.size();
      rt_headless_close_window();
    });
    try {
      mainProgram();
    } catch (const RtProgramEnd&) {
    }
    rt_headless_on_dispatch({});
    return !stuck;
  }

 private:
  std::vector<Step> steps_;
};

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
  User user;
  user.add([&image] {
    if (!top_has("filesList")) return false;
    Mivu_set("filesList", "TEXT", RtStr("|") + RtStr(image.string()));
    return true;
  });
  user.click("process");
  user.add([] {
    if (!top_has("tx_file")) return false;
    Mivu_set("tx_file", "TEXT", "out");
    return true;
  });
  user.click("bt_ok");
  user.click("bt_yes");
  // The dispatch of the message box's last frame: the real clock takes
  // over, and waiting out that frame's period here keeps its wait out of
  // the stretch measured.
  user.add([&] {
    rt_headless_set_real_clock(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(17));
    wall0 = wall_ms();
    cpu0 = cpu_ms();
    frames0 = rt_headless_frames_presented();
    return true;
  });
  user.add([&] {
    if (top_has("tx_text")) return true;  // a message instead of the end: not finished
    if (status_text() != RtStr("Finished")) return false;
    m.wall = wall_ms() - wall0;
    m.cpu = cpu_ms() - cpu0;
    m.frames = rt_headless_frames_presented() - frames0;
    rt_headless_set_real_clock(false);
    finished = true;
    return true;
  });
  const bool ran = user.run();
  return ran && finished;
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
