// One reset for the whole toolkit: every source that keeps state registers
// its part, so that this file names none of them.
#include <cstdint>
#include <cstdlib>

#include "mivu_core.h"
#include "mivu_internal.h"
#include "mivu_test_hooks.h"

namespace {

// Constant-initialised, so the order in which the sources' registrations
// run does not matter.
constexpr int32_t kMaxParts = 32;
constinit MivuResetPart g_parts[kMaxParts] = {};
constinit int32_t g_part_count = 0;

}  // namespace

bool mivu_register_reset(MivuResetPart part) {
  // A fixed table: more parts than it holds is a mistake of the build.
  if (g_part_count == kMaxParts) std::abort();
  g_parts[g_part_count++] = part;
  return true;
}

void mivu_reset() {
  for (int32_t i = 0; i < g_part_count; ++i) g_parts[i]();
}
