// The two drawing primitives behind every widget's look, and the hooks for
// widget kinds the application draws and handles itself.
#include <cstdint>

#include "mivu_core.h"
#include "mivu_internal.h"

int32_t gMivuPolyShading = -1;

// ---- primitives ------------------------------------------------------------

void mivu_draw_border(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t col) {
  const int64_t X = x, Y = y, DX = dx, DY = dy;
  rt_draw_rect(rt_clamp_int(X + 1), y, rt_clamp_int(DX - 2), 1, col);
  rt_draw_rect(x, rt_clamp_int(Y + 1), 1, rt_clamp_int(DY - 2), col);
  rt_draw_rect(rt_clamp_int(X + DX - 1), rt_clamp_int(Y + 1), 1, rt_clamp_int(DY - 2), col);
  rt_draw_rect(rt_clamp_int(X + 1), rt_clamp_int(Y + DY - 1), rt_clamp_int(DX - 2), 1, col);
}

namespace {

constexpr double hpos = 0.35;

// The two flat bands of a shaded box without polygons, along its shading
// direction: the first from its start, the second from `second_at`. Every
// value is truncated; the second is rounded up so that no gap is left.
struct Bands {
  bool wide;  // shaded from top to bottom
  int32_t first;
  int32_t second_at;
  int32_t second;
};

Bands flat_bands(int32_t x, int32_t y, int32_t dx, int32_t dy) {
  const double fx = x;
  const double fy = y;
  const double fdx = dx;
  const double fdy = dy;
  const double rest = 1 - hpos;
  const bool wide = fdx >= 0.65 * fdy;
  if (wide) return {true, rt_int(fdy * hpos), rt_int(fy + fdy * hpos), rt_int(fdy * rest + 0.99)};
  return {false, rt_int(fdx * hpos), rt_int(fx + fdx * hpos), rt_int(fdx * rest + 0.99)};
}

}  // namespace

void mivu_draw_box(int32_t col1, int32_t col2, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  // Asked before anything else so that the very first box decides, whatever
  // it draws; the answer holds for the rest of the run.
  if (gMivuPolyShading == -1)
    gMivuPolyShading = rt_str_to_int(rt_platform_info("GLEXT:glDrawRangeElements")) != 0 ? 1 : 0;

  if (col1 == col2) {
    rt_draw_rect(x, y, dx, dy, col1);
    return;
  }

  const double fx = x;
  const double fy = y;
  const double fdx = dx;
  const double fdy = dy;
  const bool wide = fdx >= 0.65 * fdy;

  if (gMivuPolyShading == 1) {
    rt_poly_begin(-1, RT_POLY_STRIP);
    if (wide) {
      rt_poly_vertex(fx + fdx, fy, 0, 0, col1);
      rt_poly_vertex(fx, fy, 0, 0, col1);
      rt_poly_vertex(fx + fdx, fy + hpos * fdy, 0, 0, col2);
      rt_poly_vertex(fx, fy + hpos * fdy, 0, 0, col2);
      rt_poly_vertex(fx + fdx, fy + fdy, 0, 0, col2);
      rt_poly_vertex(fx, fy + fdy, 0, 0, col2);
    } else {
      rt_poly_vertex(fx, fy, 0, 0, col1);
      rt_poly_vertex(fx, fy + fdy, 0, 0, col1);
      rt_poly_vertex(fx + hpos * fdx, fy, 0, 0, col2);
      rt_poly_vertex(fx + hpos * fdx, fy + fdy, 0, 0, col2);
      rt_poly_vertex(fx + fdx, fy, 0, 0, col2);
      rt_poly_vertex(fx + fdx, fy + fdy, 0, 0, col2);
    }
    rt_poly_end();
    return;
  }

  const Bands b = flat_bands(x, y, dx, dy);
  if (b.wide) {
    rt_draw_rect(x, y, dx, b.first, col1);
    rt_draw_rect(x, b.second_at, dx, b.second, col2);
  } else {
    rt_draw_rect(x, y, b.first, dy, col1);
    rt_draw_rect(b.second_at, y, b.second, dy, col2);
  }
}

bool mivu_box_fills(int32_t col1, int32_t col2, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  if (dx <= 0 || dy <= 0) return false;
  if (col1 == col2 || gMivuPolyShading == 1) return true;
  if (gMivuPolyShading != 0) return false;  // not decided yet
  // Truncation may leave a row or column between the bands, or short of
  // the far edge.
  const Bands b = flat_bands(x, y, dx, dy);
  const int64_t start = b.wide ? y : x;
  const int64_t end = start + (b.wide ? dy : dx);
  return b.first >= 0 && b.second_at <= start + b.first && int64_t{b.second_at} + b.second >= end;
}

// ---- user widget kinds -----------------------------------------------------

namespace {

MivuDrawUserFn g_draw_user = mivu_draw_user_default;
MivuHandleUserFn g_handle_user = mivu_handle_user_default;

void reset_drawing() {
  gMivuPolyShading = -1;
  g_draw_user = mivu_draw_user_default;
  g_handle_user = mivu_handle_user_default;
}

[[maybe_unused]] const bool kResetRegistered = mivu_register_reset(reset_drawing);

}  // namespace

bool mivu_user_hooks_installed() {
  return g_draw_user != mivu_draw_user_default || g_handle_user != mivu_handle_user_default;
}

void mivu_set_draw_user(MivuDrawUserFn fn) { g_draw_user = fn ? fn : mivu_draw_user_default; }

void mivu_set_handle_user(MivuHandleUserFn fn) {
  g_handle_user = fn ? fn : mivu_handle_user_default;
}

void mivu_draw_user(const RtStr& id_Str, int32_t width, int32_t height, int32_t ytop) {
  g_draw_user(id_Str, width, height, ytop);
}

void mivu_handle_user(const RtStr& id_Str, int32_t mx, int32_t my, int32_t b1, int32_t b2) {
  g_handle_user(id_Str, mx, my, b1, b2);
}

void mivu_draw_user_default(const RtStr& id_Str, int32_t width, int32_t height, int32_t /*ytop*/) {
  mivu_draw_box(0, 0xFFFFFF, 0, 0, width, height);
  rt_print(RtStr("user: id=") + id_Str, 0, 0);
}

void mivu_handle_user_default(const RtStr& id_Str, int32_t /*mx*/, int32_t /*my*/, int32_t /*b1*/,
                              int32_t /*b2*/) {
  rt_set_viewport(0, 0, 0, 0);
  rt_draw_rect(0, 0, 1024, 1024, 0x4080FF);
  rt_print("Must overwrite: mivu_handle_user", 0, 0);
  rt_print(RtStr("for item: ") + id_Str, 0, 20);
  rt_print(RtStr("type=") + Mivu_get_Str(id_Str, "TYPE"), 0, 40);
  rt_present_frame();
  rt_wait_mouse_click();
  rt_set_error(RT_ERR_NONE);
  rt_end();
}
