// The blends of the drawing primitives (rt_gfx.cpp, through which the font
// and the sprites draw): the alpha modes, the exact blend of one pixel, and
// the plans that fill spans of one colour with integer arithmetic on packed
// pixels, four at once where there is SSE2. Runtime-internal.
#pragma once
#ifndef HEXQUILL_RUNTIME_INTERNALS
#error "runtime-internal header: the toolkit and the converter reach the runtime through rt.h"
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rt_blend {

inline constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// How source pixels meet the frame: opacity is min(1, |a|) of the mode.
enum class Blend { Opaque, Mix, Add };
// The alpha mode (rt_set_alpha_mode).
extern Blend g_blend;
extern double g_opacity;

// Added before truncating to round to nearest. The hair above one half
// settles ties the way decimal values mean them (0.7 is stored a little
// below 0.7, yet 255 x 0.7 = 178.5 should round up).
inline constexpr double kRound = 0.5 + 1e-9;

// One channel of src over dst at opacity a in [0, 1].
inline uint32_t mix_channel(uint32_t s, uint32_t d, double a) {
  const double v = static_cast<double>(d) + (static_cast<double>(s) - static_cast<double>(d)) * a;
  return static_cast<uint32_t>(v + kRound);
}

inline uint32_t add_channel(uint32_t s, uint32_t d, double a) {
  const double v = static_cast<double>(d) + static_cast<double>(s) * a + kRound;
  return v >= 255.0 ? 255u : static_cast<uint32_t>(v);
}

// Source pixel s onto frame pixel d at opacity a, channel by channel; the
// frame itself stays opaque.
template <Blend B>
inline uint32_t blend_exact(uint32_t d, uint32_t s, double a) {
  uint32_t out = kOpaqueBlack;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t sc = (s >> shift) & 0xFFu;
    const uint32_t dc = (d >> shift) & 0xFFu;
    out |= (B == Blend::Add ? add_channel(sc, dc, a) : mix_channel(sc, dc, a)) << shift;
  }
  return out;
}

// Writes source pixel s (with its own alpha) onto frame pixel d by alpha
// mode B.
template <Blend B>
inline void put(uint32_t& d, uint32_t s) {
  const uint32_t sa = s >> 24;
  if (sa == 0) return;
  if constexpr (B == Blend::Opaque) {
    if (sa == 255) {
      d = s;
      return;
    }
    d = blend_exact<Blend::Mix>(d, s, sa / 255.0);
  } else {
    d = blend_exact<B>(d, s, g_opacity * (sa / 255.0));
  }
}

// Calls f with the alpha mode as a compile-time constant, so that loops over
// pixels are made once per mode instead of testing it at every pixel.
template <class F>
void with_blend(F&& f) {
  switch (g_blend) {
    case Blend::Opaque:
      f(std::integral_constant<Blend, Blend::Opaque>{});
      return;
    case Blend::Mix:
      f(std::integral_constant<Blend, Blend::Mix>{});
      return;
    case Blend::Add:
      f(std::integral_constant<Blend, Blend::Add>{});
      return;
  }
}

// ---- fills of one colour ----

// What one opaque source colour does to every frame pixel in one alpha mode,
// as integer arithmetic on packed pixels. A plan is only made of arithmetic
// that gives, for each of the 256 values of every channel, exactly the byte
// of the blend above; where none is found it keeps to that blend.
struct FillPlan {
  enum class Kind : uint8_t {
    Store,    // the source replaces the pixel
    Average,  // (d + s + 1) / 2: half opacity
    Scale,    // (d * w + b) >> shift
    Add,      // d + k, saturating
    Exact,    // blend_exact
  };
  uint32_t src = 0;
  Blend blend = Blend::Opaque;
  double opacity = 1.0;
  Kind kind = Kind::Store;
  uint32_t shift = 8;
  std::array<uint32_t, 3> w{}, b{};
  uint32_t add = 0;  // k per channel as bytes, alpha byte 255
};

inline FillPlan store_plan(uint32_t src) {
  FillPlan p;
  p.src = src;
  return p;
}

// The plan of an opaque source pixel in the current alpha mode, good until
// the next call.
const FillPlan& plan_for(uint32_t src);

inline uint32_t apply(const FillPlan& p, uint32_t d) {
  switch (p.kind) {
    case FillPlan::Kind::Store:
      return p.src;
    case FillPlan::Kind::Average:
      // Per byte: (d | s) - ((d ^ s) >> 1) rounds the mean up.
      return ((d | p.src) - (((d ^ p.src) >> 1) & 0x7F7F7F7Fu)) | kOpaqueBlack;
    case FillPlan::Kind::Scale: {
      uint32_t out = kOpaqueBlack;
      for (uint32_t c = 0; c < 3; ++c)
        out |= ((((d >> (8 * c)) & 0xFFu) * p.w[c] + p.b[c]) >> p.shift) << (8 * c);
      return out;
    }
    case FillPlan::Kind::Add: {
      uint32_t out = kOpaqueBlack;
      for (uint32_t c = 0; c < 3; ++c)
        out |= std::min(255u, ((d >> (8 * c)) & 0xFFu) + ((p.add >> (8 * c)) & 0xFFu)) << (8 * c);
      return out;
    }
    case FillPlan::Kind::Exact:
      break;
  }
  return p.blend == Blend::Add ? blend_exact<Blend::Add>(d, p.src, p.opacity)
                               : blend_exact<Blend::Mix>(d, p.src, p.opacity);
}

#if defined(__SSE2__)
// Calls f with the plan's arithmetic on four pixels at once; false, without
// calling f, for a plan that has none.
template <class F>
bool with_simd_op(const FillPlan& p, F&& f) {
  auto lane16 = [](uint32_t v) { return static_cast<short>(static_cast<uint16_t>(v)); };
  const __m128i zero = _mm_setzero_si128();
  switch (p.kind) {
    case FillPlan::Kind::Store: {
      const __m128i s = _mm_set1_epi32(static_cast<int>(p.src));
      f([s](__m128i) { return s; });
      return true;
    }
    case FillPlan::Kind::Average: {
      const __m128i s = _mm_set1_epi32(static_cast<int>(p.src | kOpaqueBlack));
      f([s](__m128i x) { return _mm_avg_epu8(x, s); });
      return true;
    }
    case FillPlan::Kind::Add: {
      const __m128i k = _mm_set1_epi32(static_cast<int>(p.add));
      f([k](__m128i x) { return _mm_adds_epu8(x, k); });
      return true;
    }
    case FillPlan::Kind::Scale: {
      const __m128i w = _mm_set_epi16(0, lane16(p.w[2]), lane16(p.w[1]), lane16(p.w[0]), 0,
                                      lane16(p.w[2]), lane16(p.w[1]), lane16(p.w[0]));
      if (p.shift == 8) {
        // d * w + b stays below 2^16 (the plan was fitted so).
        const __m128i b =
            _mm_set_epi16(lane16(0xFF00), lane16(p.b[2]), lane16(p.b[1]), lane16(p.b[0]),
                          lane16(0xFF00), lane16(p.b[2]), lane16(p.b[1]), lane16(p.b[0]));
        f([=](__m128i x) {
          const __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), w);
          const __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), w);
          return _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(lo, b), 8),
                                  _mm_srli_epi16(_mm_add_epi16(hi, b), 8));
        });
        return true;
      }
      const __m128i b = _mm_set_epi32(static_cast<int>(0xFFu << p.shift), static_cast<int>(p.b[2]),
                                      static_cast<int>(p.b[1]), static_cast<int>(p.b[0]));
      const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(p.shift));
      // Two pixels in 16-bit lanes: 32-bit products from their low and high
      // halves.
      auto two = [=](__m128i h) {
        const __m128i pl = _mm_mullo_epi16(h, w), ph = _mm_mulhi_epu16(h, w);
        const __m128i a = _mm_srl_epi32(_mm_add_epi32(_mm_unpacklo_epi16(pl, ph), b), shift);
        const __m128i c = _mm_srl_epi32(_mm_add_epi32(_mm_unpackhi_epi16(pl, ph), b), shift);
        return _mm_packs_epi32(a, c);
      };
      f([=](__m128i x) {
        return _mm_packus_epi16(two(_mm_unpacklo_epi8(x, zero)), two(_mm_unpackhi_epi8(x, zero)));
      });
      return true;
    }
    case FillPlan::Kind::Exact:
      break;
  }
  return false;
}

inline __m128i load4(const uint32_t* q) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}
inline void store4(uint32_t* q, __m128i x) { _mm_storeu_si128(reinterpret_cast<__m128i*>(q), x); }
#endif

// Fills the n pixels from q by the plan.
void fill_span(uint32_t* q, int64_t n, const FillPlan& p);

}  // namespace rt_blend
