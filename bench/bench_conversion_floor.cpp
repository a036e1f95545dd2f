// The conversion of one 4096 x 4096 noise PNG against its floor, libpng
// decoding the same file alone. The conversion is what the program does for
// the image: load it into a sprite slot, copy its pixels into the integer
// array, and write its DATA block (decoder routine first) to a file through
// a file channel, with the status label of a main window on the headless
// runtime. Counters give the CPU of each part in milliseconds per iteration
// and `ratio`, the conversion's CPU over the floor's.
#include <benchmark/benchmark.h>
#include <png.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_files.h"
#include "mivu.h"
#include "rt.h"
#include "rt_headless.h"
#include "writer.h"

namespace {

constexpr int32_t kSide = 4096;

double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The floor: libpng's own simple reader decodes the file into 8-bit RGBA
// pixels in fresh memory.
bool libpng_read(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGBA;
  const auto px = std::make_unique_for_overwrite<png_byte[]>(PNG_IMAGE_SIZE(png));
  const bool ok = png_image_finish_read(&png, nullptr, px.get(), 0, nullptr) != 0;
  benchmark::DoNotOptimize(px.get());
  return ok;
}

void BM_ConversionOverLibpng(benchmark::State& state) {
  const std::string png = bench_files::noise_png(kSide, kSide);
  const std::string out = (bench_files::folder() / "out.zant").string();
  rt_headless_start();
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_widget("processResult", "", 400, 16);
  double floor = 0, load = 0, copy = 0, write = 0;
  for (auto _ : state) {
    double t = cpu_ms();
    if (!libpng_read(png)) state.SkipWithError("libpng failed");
    floor += cpu_ms() - t;

    t = cpu_ms();
    const int32_t slot = rt_sprite_free_slot();
    rt_load_sprite(RtStr(png), slot);
    int32_t w = 0, h = 0;
    rt_sprite_size(slot, w, h);
    load += cpu_ms() - t;

    t = cpu_ms();
    RtArray<int32_t> data;
    if (rt_sprite_to_pixels(data, slot) != 1) state.SkipWithError("no pixels");
    copy += cpu_ms() - t;

    t = cpu_ms();
    const int32_t ch = rt_file_free_channel();
    if (rt_file_open(ch, RtStr(out), 0) == 0) state.SkipWithError("no output file");
    writeSpriteData(ch, data, 32, RtStr(png), 1, w, h, "noise", "processResult");
    rt_file_close(ch);
    rt_load_sprite("", slot);
    write += cpu_ms() - t;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floor / n;
  state.counters["load_ms"] = load / n;
  state.counters["copy_ms"] = copy / n;
  state.counters["write_ms"] = write / n;
  state.counters["ratio"] = (load + copy + write) / floor;
  std::filesystem::remove(out);
}
BENCHMARK(BM_ConversionOverLibpng)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
