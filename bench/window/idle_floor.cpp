// The floors beneath the idle window's CPU share: a loop that only sleeps
// to the next 60 Hz deadline, and one that also clears a 640 x 480 frame
// and compares it with the one before at each tick, the least a program
// that draws every frame anew does to present it. It runs until it is ended;
// bench/idle_cpu.sh reads its CPU time beside the program's.
//
//   hexquill_idle_floor sleep | clear-compare
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr long kPeriodNs = 1000000000L / 60;

void next_deadline(timespec& t) {
  t.tv_nsec += kPeriodNs;
  if (t.tv_nsec >= 1000000000L) {
    t.tv_nsec -= 1000000000L;
    ++t.tv_sec;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool draw = argc == 2 && std::strcmp(argv[1], "clear-compare") == 0;
  if (argc != 2 || (!draw && std::strcmp(argv[1], "sleep") != 0)) {
    std::fprintf(stderr, "usage: %s sleep | clear-compare\n", argv[0]);
    return 2;
  }
  // Alike, as an idle window's frames are: the comparison runs to the end.
  std::vector<uint32_t> frame(640 * 480), shown(640 * 480, 0xFF000000u);
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  for (;;) {
    if (draw) {
      std::fill(frame.begin(), frame.end(), 0xFF000000u);
      const bool same = std::equal(frame.begin(), frame.end(), shown.begin());
      // Keeps the compiler from leaving out either pass.
      asm volatile("" : : "r"(same), "r"(frame.data()), "r"(shown.data()) : "memory");
    }
    next_deadline(t);
  }
}
