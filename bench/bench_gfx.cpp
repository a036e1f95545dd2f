// Drawing costs that every frame pays: clearing the frame and filling
// rectangles (a dimmed screen included), and one-byte text calls as the text
// layout makes them.
#include <benchmark/benchmark.h>

#include "rt_gfx.h"
#include "rt_internal.h"
#include "rt_life.h"

namespace {

void setup() {
  rt_apply_project_settings(RtProjectSettings{});
  rt_gfx_reset();
}

void BM_ClearAndRects(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    rt_frame_reset();
    rt_draw_rect(0, 0, 640, 480, 0xC0C0C0);
    for (int32_t i = 0; i < 40; ++i) rt_draw_rect(8 + i * 15, 40, 12, 300, 0xFFFFFF);
    rt_set_alpha_mode(-0.5);
    rt_draw_rect(0, 0, 640, 480, 0);  // dimming the dialogs below
    rt_set_alpha_mode(0);
    benchmark::DoNotOptimize(rt_frame().px.data());
  }
}
BENCHMARK(BM_ClearAndRects);

void BM_Print1000OneByteCalls(benchmark::State& state) {
  setup();
  const RtStr chars[] = {"a", "b", "c", "d"};
  for (auto _ : state) {
    for (int32_t i = 0; i < 1000; ++i) rt_print(chars[i & 3], (i % 78) * 8, (i / 78) * 8);
    benchmark::DoNotOptimize(rt_frame().px.data());
  }
}
BENCHMARK(BM_Print1000OneByteCalls);

}  // namespace
