// Number text both ways and splitting, as the toolkit uses them every frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "rt_array.h"
#include "rt_str.h"

namespace {

void BM_FloatToText(benchmark::State& state) {
  // The value steps up by 0.37 on every iteration (0.01, 0.38, 0.75 and on), so each call formats
  // a different number.
  double v = 0.01;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt_str_from_float(v));
    v += 0.37;
  }
}
BENCHMARK(BM_FloatToText);

void BM_IntToText(benchmark::State& state) {
  // Starts at 16777215 and steps down by 7, so the first calls format eight-digit numbers that
  // differ each time.
  int32_t n = 16777215;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt_str_from_int(n));
    n -= 7;
  }
}
BENCHMARK(BM_IntToText);

void BM_TextToFloat(benchmark::State& state) {
  const RtStr texts[] = {"0.25", "  -1.5e-3", "1234567890", "2x", "0.3333333333"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt_str_to_float(texts[i]));
    // The index walks 0 to 4 and wraps, so the five texts are parsed in turn.
    i = (i + 1) % 5;
  }
}
BENCHMARK(BM_TextToFloat);

void BM_TextToInt(benchmark::State& state) {
  const RtStr texts[] = {"12px", "-3", "16777215", "abc"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt_str_to_int(texts[i]));
    i = (i + 1) % 4;
  }
}
BENCHMARK(BM_TextToInt);

// A list widget's TEXT of n items split at "|".
void BM_Split(benchmark::State& state) {
  RtStr text;
  for (int64_t i = 0; i < state.range(0); ++i)
    text += RtStr("|/home/user/images/sprite_") + static_cast<int32_t>(i) + ".png";
  // The output array is made once and handed to every split.
  RtArray<RtStr> out;
  for (auto _ : state) benchmark::DoNotOptimize(rt_str_split(text, out, "|"));
  // Each split counts as range(0) items, so the rate reads in list items per second.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Split)->Arg(10)->Arg(1000);

}  // namespace
