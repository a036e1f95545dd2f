// The backend chosen at start-up.
#include "rt_backend.h"

#include <cstdio>
#include <cstdlib>

#include "rt_internal.h"

namespace {
std::unique_ptr<RtBackend> g_backend;
}

void rt_set_backend(std::unique_ptr<RtBackend> backend) { g_backend = std::move(backend); }

bool rt_backend_installed() { return g_backend != nullptr; }

RtBackend& rt_backend() {
  // Only a program that uses the runtime outside rt_program_entry (or a test
  // that skips rt_headless_start) gets here; there is no window to end
  // through.
  if (!g_backend) {
    std::fputs("runtime used before start-up (no backend installed)\n", stderr);
    std::abort();
  }
  return *g_backend;
}
