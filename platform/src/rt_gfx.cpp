// The software framebuffer: viewport, rectangles, triangle batches and the
// blitter that the font and the sprites draw through. Every pixel they draw
// meets the frame by the alpha mode, through the blends of rt_gfx_blend.h.
#include "rt_gfx.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rt_gfx_blend.h"
#include "rt_gfx_internal.h"
#include "rt_internal.h"
#include "rt_life.h"

namespace {

using rt_blend::apply;
using rt_blend::Blend;
using rt_blend::fill_span;
using rt_blend::FillPlan;
using rt_blend::g_blend;
using rt_blend::kOpaqueBlack;
using rt_blend::kRound;
using rt_blend::plan_for;
using rt_blend::put;
using rt_blend::store_plan;
using rt_blend::with_blend;
#if defined(__SSE2__)
using rt_blend::load4;
using rt_blend::store4;
using rt_blend::with_simd_op;
#endif

RtImage g_frame;
// The frame last presented: what the screen shows. Swapped with g_frame at
// each presentation, so neither is copied.
RtImage g_shown;

// Kept by the frame section below: a drawing operation asks before it
// writes the pixels x0 .. x1 - 1, y0 .. y1 - 1 (false: held, draw nothing);
// a state setter reports its change (rt_gfx_state_changed).
bool frame_write(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
bool frame_write_batch();

// Clip rectangle in screen pixels (x1, y1 exclusive) and the drawing origin,
// which may lie off the screen.
struct Viewport {
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int64_t ox = 0, oy = 0;
};
Viewport g_vp;

void viewport_full() { g_vp = Viewport{0, 0, g_frame.w, g_frame.h, 0, 0}; }

// A w x h box at (x, y) relative to the viewport origin: its top-left corner
// (x0, y0) in screen pixels, and its part inside the clip rectangle, columns
// ax .. bx - 1 and rows ay .. by - 1.
struct Placed {
  int64_t x0, y0, ax, bx, ay, by;
};

// False when no pixel of the box is inside the clip rectangle.
bool place(int64_t x, int64_t y, int64_t w, int64_t h, Placed& p) {
  p.x0 = x + g_vp.ox;
  p.y0 = y + g_vp.oy;
  p.ax = std::max(p.x0, g_vp.x0);
  p.bx = std::min(p.x0 + w, g_vp.x1);
  p.ay = std::max(p.y0, g_vp.y0);
  p.by = std::min(p.y0 + h, g_vp.y1);
  return p.ax < p.bx && p.ay < p.by;
}

uint32_t* row(int64_t y) {
  return g_frame.px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(g_frame.w);
}

// ---- triangle batches ----

// Vertex positions in screen space as fixed point with 8 fractional bits, so
// that edges shared by two triangles are decided exactly the same way for
// both (no gaps, no pixel drawn twice).
constexpr int64_t kSub = 256;
// Vertices further off the screen than this are pulled in; it keeps the
// edge arithmetic inside 64 bits.
constexpr double kFar = 1048576.0;

struct Vertex {
  int64_t x = 0, y = 0;
  double c[3] = {0, 0, 0};  // red, green, blue
};

std::vector<Vertex> g_batch;
int32_t g_batch_sprite = -1;
int32_t g_batch_mode = RT_POLY_FAN;
bool g_batch_open = false;

int64_t to_fixed(double v) {
  if (std::isnan(v)) v = 0;
  return std::llround(std::clamp(v, -kFar, kFar) * static_cast<double>(kSub));
}

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Twice the signed area of (a, b, p); positive when p lies on the inner side
// of a -> b for a triangle of positive orientation.
inline int64_t edge(const Vertex& a, const Vertex& b, int64_t px, int64_t py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Top-left fill rule: a pixel centre exactly on an edge belongs to the
// triangle only for a top edge (horizontal, inside below) or a left edge.
inline int64_t edge_bias(const Vertex& a, const Vertex& b) {
  const int64_t dx = b.x - a.x, dy = b.y - a.y;
  return (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1;
}

int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

// The shade of the pixel whose edge values are e0, e1, e2: the vertex
// colours weighted by e / area, each channel rounded and clamped. With
// `sure` it also tells whether every value within kShadeSlack of each
// channel's gives the same byte: pixels whose exact weighted sums are equal
// differ in their computed ones by far less (a few 1e-13), so one sure pixel
// stands for all of them.
constexpr double kShadeSlack = 1e-11;

inline uint32_t channel_byte(double v) {
  return v <= 0 ? 0u : v >= 255.0 ? 255u : static_cast<uint32_t>(v);
}

inline uint32_t shade(const Vertex& v0, const Vertex& v1, const Vertex& v2, double inv_area,
                      int64_t e0, int64_t e1, int64_t e2, bool* sure = nullptr) {
  const double w0 = static_cast<double>(e0) * inv_area, w1 = static_cast<double>(e1) * inv_area,
               w2 = static_cast<double>(e2) * inv_area;
  uint32_t colour = kOpaqueBlack;
  for (int k = 0; k < 3; ++k) {
    const double v = w0 * v0.c[k] + w1 * v1.c[k] + w2 * v2.c[k] + kRound;
    const uint32_t ch = channel_byte(v);
    if (sure && channel_byte(v - kShadeSlack) != channel_byte(v + kShadeSlack)) *sure = false;
    colour |= ch << (8 * k);
  }
  return colour;
}

// A shade worked out once for many pixels: not yet, sure, or not sure (then
// every pixel works out its own).
enum : uint8_t { kShadeUnknown, kShadeSure, kShadeUnsure };

void raster_triangle(const Vertex& a, const Vertex& b0, const Vertex& c0) {
  const Vertex* v0 = &a;
  const Vertex* v1 = &b0;
  const Vertex* v2 = &c0;
  int64_t area = edge(*v0, *v1, v2->x, v2->y);
  if (area == 0) return;
  if (area < 0) {  // both windings draw
    std::swap(v1, v2);
    area = -area;
  }
  const int64_t min_x = std::min({v0->x, v1->x, v2->x}), max_x = std::max({v0->x, v1->x, v2->x});
  const int64_t min_y = std::min({v0->y, v1->y, v2->y}), max_y = std::max({v0->y, v1->y, v2->y});
  // Pixels whose centres (p * kSub + kSub / 2) fall inside the bounds.
  const int64_t px0 = std::max(g_vp.x0, -floor_div(-(min_x - kSub / 2), kSub));
  const int64_t px1 = std::min(g_vp.x1 - 1, floor_div(max_x - kSub / 2, kSub));
  const int64_t py0 = std::max(g_vp.y0, -floor_div(-(min_y - kSub / 2), kSub));
  const int64_t py1 = std::min(g_vp.y1 - 1, floor_div(max_y - kSub / 2, kSub));
  if (px0 > px1 || py0 > py1) return;

  const int64_t bias[3] = {edge_bias(*v1, *v2), edge_bias(*v2, *v0), edge_bias(*v0, *v1)};
  // Steps of the edge functions per pixel to the right and per row down.
  const int64_t step[3] = {-(v2->y - v1->y) * kSub, -(v0->y - v2->y) * kSub,
                           -(v1->y - v0->y) * kSub};
  const int64_t down[3] = {(v2->x - v1->x) * kSub, (v0->x - v2->x) * kSub, (v1->x - v0->x) * kSub};
  const double inv_area = 1.0 / static_cast<double>(area);

  // Whether the colour stays the same along every row (and, if along every
  // column too, over the whole triangle); exactly, in integers.
  bool along_rows = true, along_columns = true;
  for (int k = 0; k < 3; ++k) {
    const int64_t c[3] = {static_cast<int64_t>(v0->c[k]), static_cast<int64_t>(v1->c[k]),
                          static_cast<int64_t>(v2->c[k])};
    along_rows = along_rows && c[0] * step[0] + c[1] * step[1] + c[2] * step[2] == 0;
    along_columns = along_columns && c[0] * down[0] + c[1] * down[1] + c[2] * down[2] == 0;
  }
  // One colour for the whole triangle: worked out once.
  uint8_t flat_state = kShadeUnknown;
  uint32_t flat_colour = 0;

  // The covered pixels of a row are px0 + lo .. px0 + hi, where e >= bias
  // for all three edges. A vertical edge bounds every row alike.
  int64_t lo0 = 0, hi0 = px1 - px0;
  const int64_t cx = px0 * kSub + kSub / 2, cy = py0 * kSub + kSub / 2;
  int64_t e_row[3] = {edge(*v1, *v2, cx, cy), edge(*v2, *v0, cx, cy), edge(*v0, *v1, cx, cy)};
  auto bound = [&](int k, int64_t e, int64_t& lo, int64_t& hi) {
    if (step[k] > 0) {
      lo = std::max(lo, ceil_div(bias[k] - e, step[k]));
    } else if (step[k] < 0) {
      hi = std::min(hi, floor_div(e - bias[k], -step[k]));
    } else if (e < bias[k]) {
      hi = -1;
    }
  };
  bool per_row[3];
  for (int k = 0; k < 3; ++k) {
    per_row[k] = down[k] != 0 || step[k] == 0;
    if (!per_row[k]) bound(k, e_row[k], lo0, hi0);
  }
  if (lo0 > hi0) return;

  with_blend([&](auto mode) {
    constexpr Blend B = decltype(mode)::value;
    for (int64_t py = py0; py <= py1;
         ++py, e_row[0] += down[0], e_row[1] += down[1], e_row[2] += down[2]) {
      int64_t lo = lo0, hi = hi0;
      for (int k = 0; k < 3 && lo <= hi; ++k)
        if (per_row[k]) bound(k, e_row[k], lo, hi);
      if (lo > hi) continue;
      int64_t e[3] = {e_row[0] + step[0] * lo, e_row[1] + step[1] * lo, e_row[2] + step[2] * lo};
      uint32_t* line = row(py) + px0;

      if (along_rows) {
        bool sure = true;
        uint32_t colour;
        if (flat_state == kShadeSure) {
          colour = flat_colour;
        } else {
          colour = shade(*v0, *v1, *v2, inv_area, e[0], e[1], e[2], &sure);
          if (along_columns && flat_state == kShadeUnknown) {
            flat_colour = colour;
            flat_state = sure ? kShadeSure : kShadeUnsure;
          }
        }
        if (sure) {
          if constexpr (B == Blend::Opaque) {
            std::fill(line + lo, line + hi + 1, colour);
          } else {
            for (int64_t t = lo; t <= hi; ++t) put<B>(line[t], colour);
          }
          continue;
        }
      }
      for (int64_t t = lo; t <= hi; ++t, e[0] += step[0], e[1] += step[1], e[2] += step[2])
        put<B>(line[t], shade(*v0, *v1, *v2, inv_area, e[0], e[1], e[2]));
    }
  });
}

// Shades of a strip of rungs, one per row or per column of the frame.
std::vector<uint32_t> g_rung_shade;

// Pixels p whose centres p * kSub + kSub / 2 lie in [lo, hi).
inline int64_t first_centre(int64_t lo) { return ceil_div(lo - kSub / 2, kSub); }

// A strip of rungs: vertex pairs (v[2i], v[2i + 1]), each pair on one row
// (or each on one column) in one colour, all from the same end to the same
// other end, going one way down (or across) the screen: an axis-aligned box
// shaded from rung to rung, as the toolkit's shaded boxes are sent. Between
// two rungs the strip's two triangles weigh the same two colours by the
// same distance, so each row (column) of the box has one exact shade; the
// box is drawn by rows with it, covering the pixels the triangles cover.
// False, with nothing drawn, for any other batch, or when a shade is not
// sure (the triangles then draw it).
bool draw_rung_strip(const std::vector<Vertex>& v) {
  const std::size_t n = v.size();
  if (n < 4 || n % 2 != 0) return false;
  const bool rows = v[0].y == v[1].y;  // rungs along rows: shading from row to row
  auto along = [rows](const Vertex& p) { return rows ? p.y : p.x; };
  auto across = [rows](const Vertex& p) { return rows ? p.x : p.y; };
  const int64_t end_a = across(v[0]), end_b = across(v[1]);
  if (end_a == end_b) return false;
  int64_t way = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    const Vertex &p = v[i], &q = v[i + 1];
    if (along(p) != along(q) || across(p) != end_a || across(q) != end_b) return false;
    if (p.c[0] != q.c[0] || p.c[1] != q.c[1] || p.c[2] != q.c[2]) return false;
    if (i == 0) continue;
    const int64_t d = along(p) - along(v[i - 2]);
    if ((d > 0 && way < 0) || (d < 0 && way > 0)) return false;
    if (d != 0) way = d;
  }
  if (way == 0) return false;

  // The pixels across the box, and the rows (columns) along it.
  const int64_t a0 = std::max(rows ? g_vp.x0 : g_vp.y0, first_centre(std::min(end_a, end_b)));
  const int64_t a1 = std::min(rows ? g_vp.x1 : g_vp.y1, first_centre(std::max(end_a, end_b)));
  const int64_t l0 =
      std::max(rows ? g_vp.y0 : g_vp.x0, first_centre(std::min(along(v[0]), along(v[n - 2]))));
  const int64_t l1 =
      std::min(rows ? g_vp.y1 : g_vp.x1, first_centre(std::max(along(v[0]), along(v[n - 2]))));
  if (a0 >= a1 || l0 >= l1) return true;

  // Each row (column) takes the shade of the pair of rungs whose span holds
  // its centre, worked out here with an error as small as the triangles'.
  // Going down (across) the screen meets the spans in order, first to last
  // or last to first.
  std::size_t i = way > 0 ? 0 : n - 4;
  std::size_t flat_span = n;  // the span of one colour whose shade is known
  for (int64_t l = l0; l < l1; ++l) {
    const int64_t c = l * kSub + kSub / 2;
    auto holds = [&](std::size_t k) {
      const int64_t p = along(v[k]), q = along(v[k + 2]);
      return std::min(p, q) <= c && c < std::max(p, q);
    };
    while (!holds(i)) i = way > 0 ? i + 2 : i - 2;
    const Vertex &p = v[i], &q = v[i + 2];
    // Between two rungs of one colour the shade is the same for every row.
    const bool flat = p.c[0] == q.c[0] && p.c[1] == q.c[1] && p.c[2] == q.c[2];
    if (flat && l > l0 && i == flat_span) {
      g_rung_shade[static_cast<std::size_t>(l)] = g_rung_shade[static_cast<std::size_t>(l - 1)];
      continue;
    }
    flat_span = flat ? i : n;
    const double t = static_cast<double>(c - along(p)) / static_cast<double>(along(q) - along(p));
    uint32_t colour = kOpaqueBlack;
    for (int k = 0; k < 3; ++k) {
      const double x = p.c[k] + (q.c[k] - p.c[k]) * t + kRound;
      if (channel_byte(x - kShadeSlack) != channel_byte(x + kShadeSlack)) return false;
      colour |= channel_byte(x) << (8 * k);
    }
    g_rung_shade[static_cast<std::size_t>(l)] = colour;
  }

  with_blend([&](auto mode) {
    constexpr Blend B = decltype(mode)::value;
    if (rows) {
      for (int64_t y = l0; y < l1; ++y) {
        const uint32_t colour = g_rung_shade[static_cast<std::size_t>(y)];
        uint32_t* line = row(y);
        if constexpr (B == Blend::Opaque) {
          std::fill(line + a0, line + a1, colour);
        } else {
          for (int64_t x = a0; x < a1; ++x) put<B>(line[x], colour);
        }
      }
      return;
    }
    const uint32_t* shades = g_rung_shade.data();
    for (int64_t y = a0; y < a1; ++y) {
      uint32_t* line = row(y);
      if constexpr (B == Blend::Opaque) {
        std::copy(shades + l0, shades + l1, line + l0);
      } else {
        for (int64_t x = l0; x < l1; ++x) put<B>(line[x], shades[x]);
      }
    }
  });
  return true;
}

}  // namespace

// ---- screen and viewport ----

void rt_screen_size(int32_t& w, int32_t& h) {
  w = g_frame.w;
  h = g_frame.h;
}

void rt_set_viewport(int32_t x, int32_t y, int32_t w, int32_t h) {
  rt_gfx_state_changed();
  if (w <= 0 || h <= 0) {
    viewport_full();
    return;
  }
  Viewport vp;
  vp.ox = x;
  vp.oy = y;
  vp.x0 = std::max<int64_t>(0, x);
  vp.y0 = std::max<int64_t>(0, y);
  vp.x1 = std::max(vp.x0, std::min<int64_t>(g_frame.w, int64_t{x} + w));
  vp.y1 = std::max(vp.y0, std::min<int64_t>(g_frame.h, int64_t{y} + h));
  g_vp = vp;
}

// ---- rectangles ----

void rt_draw_rect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
  int64_t x0 = x, y0 = y, ww = w, hh = h;
  if (ww < 0) {
    x0 += ww;
    ww = -ww;
  }
  if (hh < 0) {
    y0 += hh;
    hh = -hh;
  }
  if (ww == 0 || hh == 0) return;
  Placed box;
  if (!place(x0, y0, ww, hh, box)) return;
  if (!frame_write(box.ax, box.ay, box.bx, box.by)) return;
  const uint32_t px = rt_pixel_from_colour(colour);
  // The transparent colour is written as it is, never blended, so that a
  // later grab finds exactly that colour.
  const bool plain = g_blend == Blend::Opaque || rt_colour_of_pixel(px) == rt_transparent_colour();
  const FillPlan plan = plain ? store_plan(px) : plan_for(px);
  for (int64_t yy = box.ay; yy < box.by; ++yy) fill_span(row(yy) + box.ax, box.bx - box.ax, plan);
}

// ---- triangle batches ----

void rt_poly_begin(int32_t sprite, int32_t mode) {
  rt_gfx_state_changed();
  g_batch.clear();
  g_batch_sprite = sprite;
  g_batch_mode = mode;
  g_batch_open = true;
}

void rt_poly_vertex(double x, double y, double /*tx*/, double /*ty*/, int32_t colour) {
  if (!g_batch_open) return;
  rt_gfx_state_changed();
  Vertex v;
  v.x = to_fixed(static_cast<double>(g_vp.ox) + x);
  v.y = to_fixed(static_cast<double>(g_vp.oy) + y);
  const uint32_t px = rt_pixel_from_colour(colour);
  for (int k = 0; k < 3; ++k) v.c[k] = static_cast<double>((px >> (8 * k)) & 0xFFu);
  g_batch.push_back(v);
}

void rt_poly_end() {
  if (!g_batch_open) return;
  g_batch_open = false;
  // Textured batches are not drawn.
  if (g_batch_sprite != -1 || g_vp.x0 >= g_vp.x1 || g_vp.y0 >= g_vp.y1) return;
  if (!frame_write_batch()) return;
  const std::size_t n = g_batch.size();
  if (g_batch_mode == RT_POLY_FAN) {
    for (std::size_t i = 1; i + 1 < n; ++i) raster_triangle(g_batch[0], g_batch[i], g_batch[i + 1]);
  } else if (g_batch_mode == RT_POLY_STRIP && !draw_rung_strip(g_batch)) {
    for (std::size_t i = 0; i + 2 < n; ++i)
      raster_triangle(g_batch[i], g_batch[i + 1], g_batch[i + 2]);
  }
}

int32_t rt_boxes_overlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2,
                         int32_t w2, int32_t h2) {
  if (w1 <= 0 || h1 <= 0 || w2 <= 0 || h2 <= 0) return 0;
  const bool hit = int64_t{x1} < int64_t{x2} + w2 && int64_t{x2} < int64_t{x1} + w1 &&
                   int64_t{y1} < int64_t{y2} + h2 && int64_t{y2} < int64_t{y1} + h1;
  return hit ? 1 : 0;
}

// ---- blitting for the font and the sprites ----

void rt_gfx_blit(const RtImage& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int64_t x,
                 int64_t y) {
  Placed box;
  if (!place(x, y, w, h, box)) return;
  if (!frame_write(box.ax, box.ay, box.bx, box.by)) return;
  with_blend([&](auto mode) {
    constexpr Blend B = decltype(mode)::value;
    for (int64_t yy = box.ay; yy < box.by; ++yy) {
      uint32_t* line = row(yy);
      const uint32_t* from =
          src.px.data() +
          static_cast<std::size_t>(sy + (yy - box.y0)) * static_cast<std::size_t>(src.w) +
          static_cast<std::size_t>(sx + (box.ax - box.x0));
      for (int64_t xx = box.ax; xx < box.bx; ++xx) put<B>(line[xx], *from++);
    }
  });
}

void rt_gfx_blit_scaled(const RtImage& src, int64_t x, int64_t y, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || src.empty()) return;
  Placed box;
  if (!place(x, y, w, h, box)) return;
  if (!frame_write(box.ax, box.ay, box.bx, box.by)) return;
  with_blend([&](auto mode) {
    constexpr Blend B = decltype(mode)::value;
    for (int64_t yy = box.ay; yy < box.by; ++yy) {
      // The centre of target row i samples source row (i + 0.5) * src.h / h.
      const int64_t sy = ((yy - box.y0) * 2 + 1) * src.h / (int64_t{h} * 2);
      uint32_t* line = row(yy);
      const uint32_t* from =
          src.px.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(src.w);
      for (int64_t xx = box.ax; xx < box.bx; ++xx) {
        const int64_t sx = ((xx - box.x0) * 2 + 1) * src.w / (int64_t{w} * 2);
        put<B>(line[xx], from[sx]);
      }
    }
  });
}

void rt_gfx_mask_blit(const uint64_t* rows, int32_t w, int32_t h, uint32_t colour, int64_t x,
                      int64_t y) {
  Placed box;
  if (!place(x, y, w, h, box)) return;
  if (!frame_write(box.ax, box.ay, box.bx, box.by)) return;
  const FillPlan& plan = plan_for(colour);
  const int64_t skip = box.ax - box.x0;  // below w <= 64
  const int64_t n = box.bx - box.ax;
  // Bit i stands for line[i]; groups of four columns go at once where the
  // plan allows, the rest pixel by pixel.
  int64_t done = 0;
#if defined(__SSE2__)
  with_simd_op(plan, [&](auto op) {
    done = n & ~int64_t{3};
    const __m128i lane_bit = _mm_set_epi32(8, 4, 2, 1);
    for (int64_t yy = box.ay; yy < box.by; ++yy) {
      uint32_t* line = row(yy) + box.ax;
      const uint64_t bits = rows[yy - box.y0] >> skip;
      for (int64_t i = 0; i < done; i += 4) {
        const int nibble = static_cast<int>((bits >> i) & 0xFu);
        if (nibble == 0) continue;
        const __m128i old = load4(line + i);
        const __m128i set =
            _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(nibble), lane_bit), lane_bit);
        store4(line + i, _mm_or_si128(_mm_and_si128(set, op(old)), _mm_andnot_si128(set, old)));
      }
    }
  });
#endif
  if (done == n) return;
  const uint64_t rest = n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
  for (int64_t yy = box.ay; yy < box.by; ++yy) {
    uint32_t* line = row(yy) + box.ax;
    for (uint64_t m = ((rows[yy - box.y0] >> skip) & rest) >> done << done; m != 0; m &= m - 1) {
      const int i = std::countr_zero(m);
      line[i] = apply(plan, line[i]);
    }
  }
}

// ---- the frame ----

namespace {

// The frame under construction: pixels of its own in g_frame, a black frame
// that g_frame only becomes when first drawn on or read, or the frame on
// screen itself, kept as it is (g_shown).
enum class Frame : uint8_t { Own, ToClear, Kept };
Frame g_state = Frame::ToClear;

int64_t g_serial = 0;
int64_t g_setup_serial = 0;
int64_t g_serial_at_present = 0;  // the count right after the latest presentation

RtDrawHold g_hold;
// The held box in screen pixels, x1 and y1 exclusive.
bool g_holding = false;
int64_t g_hold_x0 = 0, g_hold_y0 = 0, g_hold_x1 = 0, g_hold_y1 = 0;

// g_frame made to hold the frame under construction.
void make_own() {
  if (g_state == Frame::ToClear) {
    std::fill(g_frame.px.begin(), g_frame.px.end(), kOpaqueBlack);
  } else if (g_state == Frame::Kept) {
    std::copy(g_shown.px.begin(), g_shown.px.end(), g_frame.px.begin());
  }
  g_state = Frame::Own;
  ++g_serial;
}

// The drawing state a frame starts with, set without counting as a change.
void start_drawing_state() {
  viewport_full();
  g_blend = Blend::Opaque;
  rt_blend::g_opacity = 1.0;
  g_batch.clear();
  g_batch_open = false;
}

bool frame_write(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (g_holding && x0 >= g_hold_x0 && y0 >= g_hold_y0 && x1 <= g_hold_x1 && y1 <= g_hold_y1)
    return false;
  if (g_state != Frame::Own) make_own();
  ++g_serial;
  return true;
}

// The batch's pixels lie among those whose centres its vertices enclose.
bool frame_write_batch() {
  if (g_batch.size() < 3 || (g_batch_mode != RT_POLY_FAN && g_batch_mode != RT_POLY_STRIP))
    return false;
  int64_t min_x = g_batch[0].x, max_x = min_x, min_y = g_batch[0].y, max_y = min_y;
  for (const Vertex& v : g_batch) {
    min_x = std::min(min_x, v.x);
    max_x = std::max(max_x, v.x);
    min_y = std::min(min_y, v.y);
    max_y = std::max(max_y, v.y);
  }
  const int64_t x0 = std::max(g_vp.x0, first_centre(min_x));
  const int64_t x1 = std::min(g_vp.x1, floor_div(max_x - kSub / 2, kSub) + 1);
  const int64_t y0 = std::max(g_vp.y0, first_centre(min_y));
  const int64_t y1 = std::min(g_vp.y1, floor_div(max_y - kSub / 2, kSub) + 1);
  return x0 < x1 && y0 < y1 && frame_write(x0, y0, x1, y1);
}

}  // namespace

const RtImage& rt_frame() {
  if (g_state == Frame::Kept) return g_shown;
  if (g_state == Frame::ToClear) make_own();
  return g_frame;
}

const RtImage& rt_frame_shown() { return g_shown; }

bool rt_frame_kept() { return g_state == Frame::Kept; }

void rt_frame_flip() {
  // A kept frame is the one on screen already.
  if (g_state != Frame::Kept) std::swap(g_frame, g_shown);
  g_state = Frame::ToClear;
  start_drawing_state();
  g_serial_at_present = g_serial;
}

void rt_frame_reset() {
  g_state = Frame::ToClear;
  start_drawing_state();
  ++g_serial;
}

int32_t rt_frame_untouched() { return g_serial == g_serial_at_present ? 1 : 0; }

int32_t rt_frame_keep() {
  if (g_serial != g_serial_at_present) return 0;
  // A change too: the frame is no longer the black one it started as.
  g_state = Frame::Kept;
  ++g_serial;
  return 1;
}

int64_t rt_draw_serial() { return g_serial; }

int64_t rt_draw_setup_serial() { return g_setup_serial; }

void rt_gfx_state_changed() { ++g_serial; }

void rt_gfx_setup_changed() {
  ++g_serial;
  ++g_setup_serial;
}

void rt_set_draw_hold(const RtDrawHold& box) {
  rt_gfx_state_changed();
  g_hold = box;
  g_holding = box.w > 0 && box.h > 0;
  g_hold_x0 = box.x;
  g_hold_y0 = box.y;
  g_hold_x1 = int64_t{box.x} + std::max(box.w, 0);
  g_hold_y1 = int64_t{box.y} + std::max(box.h, 0);
}

RtDrawHold rt_draw_hold() { return g_hold; }

void rt_gfx_reset() {
  const RtProjectSettings& s = rt_project_settings();
  g_frame = RtImage(s.screen_width, s.screen_height, kOpaqueBlack);
  g_shown = g_frame;
  g_rung_shade.assign(static_cast<std::size_t>(std::max(g_frame.w, g_frame.h)), 0);
  rt_frame_reset();
  rt_set_draw_hold(RtDrawHold{});
  rt_sprite_reset();
  rt_font_builtin();
  g_serial_at_present = g_serial;
}
