// The alpha modes and the plans that fill spans of one colour: made by
// fitting integer arithmetic to the exact blend, and kept for the few
// colours a frame draws blended.
#include "rt_gfx_blend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "rt_gfx.h"
#include "rt_gfx_internal.h"

namespace rt_blend {

Blend g_blend = Blend::Opaque;
double g_opacity = 1.0;

namespace {

// Scales of 2^8 suit 16-bit lanes; up to 2^16 the weights still fit them.
constexpr uint32_t kMinShift = 8, kMaxShift = 16;

// Finds w and b with (d * w + b) >> shift == want[d] for every d, if any.
bool fit_scale(const uint8_t (&want)[256], double keep, uint32_t shift, uint32_t& w, uint32_t& b) {
  const int64_t one = int64_t{1} << shift;
  const auto w0 = static_cast<int64_t>(keep * static_cast<double>(one));
  for (int64_t cw = std::max<int64_t>(0, w0 - 1); cw <= std::min<int64_t>(0xFFFF, w0 + 2); ++cw) {
    int64_t lo = 0, hi = INT64_MAX;
    for (int64_t d = 0; d < 256; ++d) {
      lo = std::max(lo, want[d] * one - d * cw);
      hi = std::min(hi, (want[d] + 1) * one - 1 - d * cw);
    }
    if (lo <= hi) {
      w = static_cast<uint32_t>(cw);
      b = static_cast<uint32_t>(lo);
      return true;
    }
  }
  return false;
}

FillPlan make_plan(uint32_t src, Blend blend, double opacity) {
  FillPlan p = store_plan(src);
  p.blend = blend;
  p.opacity = opacity;
  if (blend == Blend::Opaque) return p;
  uint8_t want[3][256];
  for (int c = 0; c < 3; ++c) {
    const uint32_t s = (src >> (8 * c)) & 0xFFu;
    for (uint32_t d = 0; d < 256; ++d) {
      want[c][d] = static_cast<uint8_t>(blend == Blend::Mix ? mix_channel(s, d, opacity)
                                                            : add_channel(s, d, opacity));
    }
  }
  auto fits = [&](auto formula) {
    for (uint32_t c = 0; c < 3; ++c)
      for (uint32_t d = 0; d < 256; ++d)
        if (want[c][d] != formula(c, d)) return false;
    return true;
  };
  if (blend == Blend::Add) {
    p.add = kOpaqueBlack;
    for (int c = 0; c < 3; ++c) p.add |= uint32_t{want[c][0]} << (8 * c);
    p.kind = fits([&](uint32_t c, uint32_t d) {
      return std::min(255u, d + ((p.add >> (8 * c)) & 0xFFu));
    })
                 ? FillPlan::Kind::Add
                 : FillPlan::Kind::Exact;
    return p;
  }
  if (fits([&](uint32_t c, uint32_t d) { return (d + ((src >> (8 * c)) & 0xFFu) + 1) >> 1; })) {
    p.kind = FillPlan::Kind::Average;
    return p;
  }
  for (uint32_t shift = kMinShift; shift <= kMaxShift; ++shift) {
    bool all = true;
    for (int c = 0; c < 3 && all; ++c)
      all = fit_scale(want[c], 1.0 - opacity, shift, p.w[c], p.b[c]);
    if (all) {
      p.kind = FillPlan::Kind::Scale;
      p.shift = shift;
      return p;
    }
  }
  p.kind = FillPlan::Kind::Exact;
  return p;
}

// The few colours drawn blended in a frame (the dim, faded text, tooltips)
// keep their plans.
std::array<FillPlan, 8> g_plans;
std::size_t g_plans_made = 0;

FillPlan g_store;  // opaque drawing needs no fitting

}  // namespace

// The plan of an opaque source pixel in the current alpha mode, good until
// the next call.
const FillPlan& plan_for(uint32_t src) {
  if (g_blend == Blend::Opaque) {
    g_store = store_plan(src);
    return g_store;
  }
  const std::size_t n = std::min(g_plans_made, g_plans.size());
  for (std::size_t i = 0; i < n; ++i) {
    const FillPlan& p = g_plans[i];
    if (p.src == src && p.blend == g_blend && p.opacity == g_opacity) return p;
  }
  FillPlan& p = g_plans[g_plans_made++ % g_plans.size()];
  p = make_plan(src, g_blend, g_opacity);
  return p;
}

void fill_span(uint32_t* q, int64_t n, const FillPlan& p) {
  if (p.kind == FillPlan::Kind::Store) {
    std::fill(q, q + n, p.src);
    return;
  }
  int64_t i = 0;
#if defined(__SSE2__)
  with_simd_op(p, [&](auto op) {
    for (; i + 4 <= n; i += 4) store4(q + i, op(load4(q + i)));
  });
#endif
  for (; i < n; ++i) q[i] = apply(p, q[i]);
}

}  // namespace rt_blend

// ---- alpha mode ----

void rt_set_alpha_mode(double a) {
  rt_gfx_state_changed();
  if (std::isnan(a) || a == 0) {
    rt_blend::g_blend = rt_blend::Blend::Opaque;
    rt_blend::g_opacity = 1.0;
    return;
  }
  rt_blend::g_blend = a < 0 ? rt_blend::Blend::Mix : rt_blend::Blend::Add;
  rt_blend::g_opacity = std::min(1.0, std::fabs(a));
}
