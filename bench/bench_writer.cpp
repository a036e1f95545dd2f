// The DATA block writer on one 1024 x 1024 image: noise (no two neighbours
// equal, so one group per pixel) and flat pixels (one colour, runs of 65535),
// written to a file in the temporary folder under the main window's status
// label, as a conversion writes it. Prints M pixels/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "mivu.h"
#include "rt.h"
#include "rt_headless.h"
#include "writer.h"

namespace {

constexpr int32_t kSide = 1024;

RtArray<int32_t> noise_pixels() {
  RtArray<int32_t> a(kSide * kSide);
  uint32_t x = 1;
  for (int32_t& v : a) {
    x = x * 1103515245u + 12345u;
    v = static_cast<int32_t>(0xFF000000u | (x >> 8));
  }
  return a;
}

RtArray<int32_t> flat_pixels() {
  RtArray<int32_t> a(kSide * kSide);
  for (int32_t& v : a) v = static_cast<int32_t>(0xFF2040C0u);
  return a;
}

void run_writer(benchmark::State& state, const RtArray<int32_t>& data) {
  rt_headless_start();
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_widget("processResult", "", 632, 0);
  const RtStr out((std::filesystem::temp_directory_path() / "hexquill_bench_writer.zant").string());
  for (auto _ : state) {
    if (rt_file_open(0, out, RT_FILE_WRITE) == 0) {
      state.SkipWithError("cannot open the output file");
      break;
    }
    // Image 2: the block alone, without the decoder routine.
    writeSpriteData(0, data, 32, "img.png", 2, kSide, kSide, "graphic", "processResult");
    rt_file_close(0);
  }
  rt_file_delete(out);
  state.counters["Mpx_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}

void BM_WriterNoise(benchmark::State& state) { run_writer(state, noise_pixels()); }
void BM_WriterFlat(benchmark::State& state) { run_writer(state, flat_pixels()); }

BENCHMARK(BM_WriterNoise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriterFlat)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
