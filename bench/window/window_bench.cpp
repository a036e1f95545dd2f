// Runs Hexquill's main window in a real window for a while and prints what
// its frames cost: frames per second, frame interval percentiles, whether a
// slow frame is followed by a burst, and the CPU share of one core used by
// the whole process (all threads, from /proc/self/stat).
//
//   hexquill_window_bench [--seconds N] [--files N] [--slow] [--changing]
//     --seconds N  measure for N seconds after a one-second warm-up (10)
//     --files N    list N files in the main window before measuring (0)
//     --slow       make one frame take 100 ms, halfway through
//     --changing   make every frame differ from the one before (one pixel),
//                  so every frame is put on screen
// It also prints how long a frame's own work takes (from the end of the wait
// to the presentation), how long presenting takes, and how late the frame
// waits wake up after their deadlines.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "converter.h"
#include "mivu.h"
#include "rt.h"
#include "rt_sdl_internal.h"

namespace {

struct Options {
  double seconds = 10.0;
  int files = 0;
  bool slow = false;
  bool changing = false;
};

// utime + stime of the whole process, in seconds.
double process_cpu_seconds() {
  std::ifstream f("/proc/self/stat");
  std::string line;
  std::getline(f, line);
  // Fields after the command name, which is in parentheses.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; rest >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) {
      stime = std::stod(field);
      break;
    }
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// The window backend, with every presentation timed.
class Measuring final : public RtBackend {
 public:
  Measuring(std::unique_ptr<RtBackend> inner, Options options)
      : inner_(std::move(inner)), options_(options) {}

  bool open(const RtProjectSettings& s) override { return inner_->open(s); }
  void close() override { inner_->close(); }

  void present(const RtImage& frame, bool unchanged) override {
    const double now = inner_->now_ms();
    if (start_ms_ < 0) {
      start_ms_ = now;
      // The main window exists by its first presentation: fill its list as
      // "Add" would.
      RtStr list;
      for (int i = 0; i < options_.files; ++i) {
        list = list +
               RtStr(i < 10 ? "|/tmp/hq-idle.bench0/p/basn0g0" : "|/tmp/hq-idle.bench0/p/basn0g") +
               i + ".png";
      }
      if (options_.files > 0) Mivu_set("filesList", "TEXT", list);
    }
    const double elapsed = now - start_ms_;
    if (elapsed >= kWarmUpMs && cpu_start_ < 0) {
      cpu_start_ = process_cpu_seconds();
      measure_start_ms_ = now;
    }
    if (cpu_start_ >= 0) times_.push_back(now);
    if (cpu_start_ >= 0 && last_wake_ >= 0) work_ms_.push_back(now - last_wake_);
    if (cpu_start_ >= 0 && now - measure_start_ms_ >= options_.seconds * 1000.0) report();
    if (options_.slow && slow_index_ < 0 && cpu_start_ >= 0 &&
        now - measure_start_ms_ >= options_.seconds * 500.0) {
      slow_index_ = static_cast<long>(times_.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double before = inner_->now_ms();
    if (options_.changing) {
      copy_ = frame;
      copy_.px[0] ^= static_cast<uint32_t>(times_.size() & 1);
      inner_->present(copy_, false);
    } else {
      inner_->present(frame, unchanged);
    }
    if (cpu_start_ >= 0) present_ms_.push_back(inner_->now_ms() - before);
  }

  void dispatch(RtInputState& state, RtEvents& events) override { inner_->dispatch(state, events); }
  void sample(RtInputState& state) override { inner_->sample(state); }
  void sample_pointer(RtInputState& state) override { inner_->sample_pointer(state); }
  double now_ms() override { return inner_->now_ms(); }
  void wait_until(double ms) override {
    const bool waits = ms > inner_->now_ms();
    inner_->wait_until(ms);
    last_wake_ = inner_->now_ms();
    if (waits && cpu_start_ >= 0) {
      late_.push_back(last_wake_ - ms);
      wakes_.push_back(last_wake_);
    }
  }
  void warp_pointer(int32_t x, int32_t y) override { inner_->warp_pointer(x, y); }
  void show_pointer(bool on) override { inner_->show_pointer(on); }
  RtStr platform_name() override { return inner_->platform_name(); }
  RtStr locale() override { return inner_->locale(); }
  bool debugger_attached() override { return inner_->debugger_attached(); }
  void debug_output(const RtStr& text) override { inner_->debug_output(text); }
  [[noreturn]] void exit(int32_t code) override {
    inner_->exit(code);
    std::abort();  // not reached: the window backend leaves the process
  }

 private:
  static constexpr double kWarmUpMs = 1000.0;

  [[noreturn]] void report() {
    const double cpu = process_cpu_seconds() - cpu_start_;
    const double wall = (times_.back() - times_.front()) / 1000.0;
    std::vector<double> intervals;
    for (std::size_t i = 1; i < times_.size(); ++i) intervals.push_back(times_[i] - times_[i - 1]);
    std::printf("frames          %zu in %.2f s: %.2f frames per second\n", intervals.size(), wall,
                static_cast<double>(intervals.size()) / wall);
    std::printf("interval ms     p50 %.3f  p99 %.3f  max %.3f  min %.3f (presentations)\n",
                percentile(intervals, 50), percentile(intervals, 99), percentile(intervals, 100),
                percentile(intervals, 0));
    std::vector<double> starts;
    for (std::size_t i = 1; i < wakes_.size(); ++i) starts.push_back(wakes_[i] - wakes_[i - 1]);
    std::printf("interval ms     p50 %.3f  p99 %.3f  max %.3f  min %.3f (frame starts)\n",
                percentile(starts, 50), percentile(starts, 99), percentile(starts, 100),
                percentile(starts, 0));
    std::printf("frame work ms   p50 %.3f  p99 %.3f (drawing and input, before presenting)\n",
                percentile(work_ms_, 50), percentile(work_ms_, 99));
    std::printf("present ms      p50 %.3f  p99 %.3f\n", percentile(present_ms_, 50),
                percentile(present_ms_, 99));
    std::printf("wake-up late ms p50 %.3f  p99 %.3f  max %.3f\n", percentile(late_, 50),
                percentile(late_, 99), percentile(late_, 100));
    if (slow_index_ > 0) {
      std::printf("after the slow frame (ms):");
      for (long i = slow_index_ - 1; i < slow_index_ + 5 && i < static_cast<long>(intervals.size());
           ++i) {
        std::printf(" %.2f", intervals[static_cast<std::size_t>(i)]);
      }
      std::printf("\n");
    }
    std::printf("cpu             %.2f %% of one core (%.3f s over %.2f s, all threads)\n",
                100.0 * cpu / wall, cpu, wall);
    std::fflush(stdout);
    exit(0);
  }

  std::unique_ptr<RtBackend> inner_;
  Options options_;
  RtImage copy_;
  std::vector<double> times_;
  std::vector<double> late_;        // how long after its deadline each wait returned
  std::vector<double> wakes_;       // when each wait returned: the frames' starts
  std::vector<double> present_ms_;  // wall time of each presentation
  std::vector<double> work_ms_;     // from the end of a wait to the next presentation
  double last_wake_ = -1;
  double start_ms_ = -1;
  double measure_start_ms_ = -1;
  double cpu_start_ = -1;
  long slow_index_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      options.seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc) {
      options.files = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--slow") == 0) {
      options.slow = true;
    } else if (std::strcmp(argv[i], "--changing") == 0) {
      options.changing = true;
    } else {
      std::fprintf(stderr, "usage: %s [--seconds N] [--files N] [--slow] [--changing]\n", argv[0]);
      return 2;
    }
  }
  rt_set_backend(std::make_unique<Measuring>(rt_make_sdl_backend(), options));
  return rt_program_entry(argc, argv, RtProgram{applyProjectSettings, mainProgram});
}
