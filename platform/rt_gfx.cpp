// The software framebuffer: viewport, alpha modes, rectangles, triangle
// batches and the blitter that the font and the sprites draw through.
#include "rt_gfx.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "rt_gfx_internal.h"
#include "rt_internal.h"
#include "rt_life.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

RtImage g_frame;

// Clip rectangle in screen pixels (x1, y1 exclusive) and the drawing origin,
// which may lie off the screen.
struct Viewport {
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int64_t ox = 0, oy = 0;
};
Viewport g_vp;

// How source pixels meet the frame: opacity is min(1, |a|) of the mode.
enum class Blend { Opaque, Mix, Add };
Blend g_blend = Blend::Opaque;
double g_opacity = 1.0;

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

// Added before truncating to round to nearest. The hair above one half
// settles ties the way decimal values mean them (0.7 is stored a little
// below 0.7, yet 255 x 0.7 = 178.5 should round up).
constexpr double kRound = 0.5 + 1e-9;

// One channel of src over dst at opacity a in [0, 1].
inline uint32_t mix_channel(uint32_t s, uint32_t d, double a) {
  const double v = static_cast<double>(d) + (static_cast<double>(s) - static_cast<double>(d)) * a;
  return static_cast<uint32_t>(v + kRound);
}

inline uint32_t add_channel(uint32_t s, uint32_t d, double a) {
  const double v = static_cast<double>(d) + static_cast<double>(s) * a + kRound;
  return v >= 255.0 ? 255u : static_cast<uint32_t>(v);
}

// Writes source pixel s (with its own alpha) onto frame pixel d by the
// alpha mode. The frame itself stays opaque.
inline void put(uint32_t& d, uint32_t s) {
  const uint32_t sa = s >> 24;
  if (sa == 0) return;
  double a;
  if (g_blend == Blend::Opaque) {
    if (sa == 255) {
      d = s;
      return;
    }
    a = sa / 255.0;
  } else {
    a = g_opacity * (sa / 255.0);
  }
  uint32_t out = kOpaqueBlack;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t sc = (s >> shift) & 0xFFu;
    const uint32_t dc = (d >> shift) & 0xFFu;
    out |= (g_blend == Blend::Add ? add_channel(sc, dc, a) : mix_channel(sc, dc, a)) << shift;
  }
  d = out;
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

  const int64_t bias0 = edge_bias(*v1, *v2), bias1 = edge_bias(*v2, *v0),
                bias2 = edge_bias(*v0, *v1);
  // Steps of the edge functions per pixel to the right.
  const int64_t step0 = -(v2->y - v1->y) * kSub, step1 = -(v0->y - v2->y) * kSub,
                step2 = -(v1->y - v0->y) * kSub;
  const double inv_area = 1.0 / static_cast<double>(area);
  for (int64_t py = py0; py <= py1; ++py) {
    const int64_t cy = py * kSub + kSub / 2;
    const int64_t cx = px0 * kSub + kSub / 2;
    int64_t e0 = edge(*v1, *v2, cx, cy), e1 = edge(*v2, *v0, cx, cy), e2 = edge(*v0, *v1, cx, cy);
    uint32_t* line = row(py);
    for (int64_t px = px0; px <= px1; ++px, e0 += step0, e1 += step1, e2 += step2) {
      if (e0 < bias0 || e1 < bias1 || e2 < bias2) continue;
      const double w0 = static_cast<double>(e0) * inv_area, w1 = static_cast<double>(e1) * inv_area,
                   w2 = static_cast<double>(e2) * inv_area;
      uint32_t colour = kOpaqueBlack;
      for (int k = 0; k < 3; ++k) {
        const double v = w0 * v0->c[k] + w1 * v1->c[k] + w2 * v2->c[k] + kRound;
        const uint32_t ch = v <= 0 ? 0u : v >= 255.0 ? 255u : static_cast<uint32_t>(v);
        colour |= ch << (8 * k);
      }
      put(line[px], colour);
    }
  }
}

}  // namespace

// ---- screen, viewport and alpha mode ----

void rt_screen_size(int32_t& w, int32_t& h) {
  w = g_frame.w;
  h = g_frame.h;
}

void rt_set_viewport(int32_t x, int32_t y, int32_t w, int32_t h) {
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

void rt_set_alpha_mode(double a) {
  if (std::isnan(a) || a == 0) {
    g_blend = Blend::Opaque;
    g_opacity = 1.0;
    return;
  }
  g_blend = a < 0 ? Blend::Mix : Blend::Add;
  g_opacity = std::min(1.0, std::fabs(a));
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
  const int64_t ax = box.ax, bx = box.bx, ay = box.ay, by = box.by;
  const uint32_t px = rt_pixel_from_colour(colour);
  // The transparent colour is written as it is, never blended, so that a
  // later grab finds exactly that colour.
  const bool plain = g_blend == Blend::Opaque || rt_colour_of_pixel(px) == rt_transparent_colour();
  if (plain) {
    for (int64_t yy = ay; yy < by; ++yy) std::fill(row(yy) + ax, row(yy) + bx, px);
    return;
  }
  // One colour at one opacity: every channel value of the frame maps to a
  // fixed result, so large rectangles (a dimmed screen) look it up.
  if ((bx - ax) * (by - ay) < 1024) {
    for (int64_t yy = ay; yy < by; ++yy)
      for (int64_t xx = ax; xx < bx; ++xx) put(row(yy)[xx], px);
    return;
  }
  uint32_t lut[3][256];
  for (int k = 0; k < 3; ++k) {
    for (uint32_t d = 0; d < 256; ++d) {
      uint32_t p = kOpaqueBlack | (d << (8 * k));
      put(p, px);
      lut[k][d] = p & (0xFFu << (8 * k));
    }
  }
  for (int64_t yy = ay; yy < by; ++yy) {
    uint32_t* line = row(yy);
    for (int64_t xx = ax; xx < bx; ++xx) {
      const uint32_t d = line[xx];
      line[xx] = kOpaqueBlack | lut[0][d & 0xFFu] | lut[1][(d >> 8) & 0xFFu] | lut[2][(d >> 16) & 0xFFu];
    }
  }
}

// ---- triangle batches ----

void rt_poly_begin(int32_t sprite, int32_t mode) {
  g_batch.clear();
  g_batch_sprite = sprite;
  g_batch_mode = mode;
  g_batch_open = true;
}

void rt_poly_vertex(double x, double y, double tx, double ty, int32_t colour) {
  (void)tx;
  (void)ty;
  if (!g_batch_open) return;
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
  const std::size_t n = g_batch.size();
  if (g_batch_mode == RT_POLY_FAN) {
    for (std::size_t i = 1; i + 1 < n; ++i) raster_triangle(g_batch[0], g_batch[i], g_batch[i + 1]);
  } else if (g_batch_mode == RT_POLY_STRIP) {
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
  const int64_t x0 = box.x0, y0 = box.y0, ax = box.ax, bx = box.bx, ay = box.ay, by = box.by;
  for (int64_t yy = ay; yy < by; ++yy) {
    uint32_t* line = row(yy);
    const uint32_t* from = src.px.data() +
                           static_cast<std::size_t>(sy + (yy - y0)) * static_cast<std::size_t>(src.w) +
                           static_cast<std::size_t>(sx + (ax - x0));
    for (int64_t xx = ax; xx < bx; ++xx) put(line[xx], *from++);
  }
}

void rt_gfx_blit_scaled(const RtImage& src, int64_t x, int64_t y, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || src.empty()) return;
  Placed box;
  if (!place(x, y, w, h, box)) return;
  const int64_t x0 = box.x0, y0 = box.y0, ax = box.ax, bx = box.bx, ay = box.ay, by = box.by;
  for (int64_t yy = ay; yy < by; ++yy) {
    // The centre of target row i samples source row (i + 0.5) * src.h / h.
    const int64_t sy = ((yy - y0) * 2 + 1) * src.h / (int64_t{h} * 2);
    uint32_t* line = row(yy);
    const uint32_t* from = src.px.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(src.w);
    for (int64_t xx = ax; xx < bx; ++xx) {
      const int64_t sx = ((xx - x0) * 2 + 1) * src.w / (int64_t{w} * 2);
      put(line[xx], from[sx]);
    }
  }
}

// ---- the frame ----

const RtImage& rt_frame() { return g_frame; }

void rt_frame_reset() {
  std::fill(g_frame.px.begin(), g_frame.px.end(), kOpaqueBlack);
  viewport_full();
  rt_set_alpha_mode(0);
  g_batch.clear();
  g_batch_open = false;
}

void rt_gfx_reset() {
  const RtProjectSettings& s = rt_project_settings();
  g_frame = RtImage(s.screen_width, s.screen_height, kOpaqueBlack);
  rt_frame_reset();
  rt_sprite_reset();
  rt_font_builtin();
}
