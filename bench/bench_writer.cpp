// The DATA block writer on square images of noise (no two neighbours equal,
// so one group per pixel) and of flat pixels (one colour, runs of 65535),
// written to a file in the temporary folder under a status label, on the
// real clock, so the frames the writer presents when one is due are in the
// figures. Prints M pixels/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "mivu.h"
#include "rt.h"
#include "rt_headless.h"
#include "writer.h"

namespace {

RtArray<int32_t> noise_pixels(int32_t side) {
  RtArray<int32_t> a(side * side);
  uint32_t x = 1;
  for (int32_t& v : a) {
    x = x * 1103515245u + 12345u;
    v = static_cast<int32_t>(0xFF000000u | (x >> 8));
  }
  return a;
}

RtArray<int32_t> flat_pixels(int32_t side) {
  RtArray<int32_t> a(side * side);
  for (int32_t& v : a) v = static_cast<int32_t>(0xFF2040C0u);
  return a;
}

void run_writer(benchmark::State& state, const RtArray<int32_t>& data) {
  const int32_t side = static_cast<int32_t>(state.range(0));
  rt_headless_start();
  rt_headless_set_real_clock(true);
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_widget("processResult", "", 632, 0);
  const RtStr out((std::filesystem::temp_directory_path() / "hexquill_bench_writer.zant").string());
  for (auto _ : state) {
    if (rt_file_open(0, out, RT_FILE_WRITE) == 0) {
      state.SkipWithError("cannot open the output file");
      break;
    }
    // Image 2: the block alone, without the decoder routine.
    writeSpriteData(0, data, 32, "img.png", 2, side, side, "graphic", "processResult");
    rt_file_close(0);
  }
  rt_file_delete(out);
  state.counters["Mpx_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * side * side / 1e6, benchmark::Counter::kIsRate);
}

void BM_WriterNoise(benchmark::State& state) {
  run_writer(state, noise_pixels(static_cast<int32_t>(state.range(0))));
}
void BM_WriterFlat(benchmark::State& state) {
  run_writer(state, flat_pixels(static_cast<int32_t>(state.range(0))));
}

// 4096 x 4096 noise is the write phase of the largest conversion the
// benchmark of whole conversions runs.
BENCHMARK(BM_WriterNoise)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriterFlat)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
