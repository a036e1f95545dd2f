// The busy screen: a darkened snapshot of the screen with five pulsing bars,
// at most one frame per 16.7 ms however often it is called.
#include "mivu_wait.h"

#include "mivu_dialogs_internal.h"
#include "mivu_internal.h"

namespace {

// Shared by all calls for the life of the program.
int32_t isprite = -1;  // sprite slot holding the snapshot; -1 while there is none
double nexttime = 0;   // time (ms) after which the next busy frame may be drawn

[[maybe_unused]] const bool kResetRegistered = mivu_register_reset(mivu_wait_reset);

}  // namespace

int32_t mivu_wait_sprite() { return isprite; }
double mivu_wait_due() { return nexttime; }
void mivu_wait_set_due(double ms) { nexttime = ms; }

void mivu_wait_reset() {
  isprite = -1;
  nexttime = 0;
}

void Mivu_wait(int32_t bWait, int32_t iSpriteId) {
  if (bWait == 0) {
    nexttime = 0;
    if (isprite >= 0) {
      rt_grab_sprite(isprite, 0, 0, 0, 0);  // an empty image frees the slot
      isprite = -1;
    }
    return;
  }

  double time = rt_time_ms();
  if (time <= nexttime) return;
  nexttime = time + 16.7;

  int32_t scx = 0, scy = 0;
  rt_screen_size(scx, scy);
  if (isprite < 0) {
    if (iSpriteId < 0) iSpriteId = rt_sprite_free_slot();
    // With every slot taken there is no snapshot: the darkened frame and the
    // bars are still drawn, and the next due call looks for a slot again.
    isprite = iSpriteId;
    if (isprite >= 0) rt_grab_sprite(isprite, 0, 0, scx, scy);
  }
  if (isprite >= 0) rt_draw_sprite(isprite, 0, 0);

  rt_set_alpha_mode(-0.5);
  rt_draw_rect(0, 0, scx, scy, 0);
  rt_set_alpha_mode(0);

  time = time * 0.1;
  scx = scx / 2;
  scy = scy / 2;
  for (int32_t i = 0; i <= 4; ++i) {
    const double x = scx + (i - 2) * 24.0;
    const int32_t g = rt_int(rt_abs(rt_sin_deg(i / 5.0 * 90.0 + time)) * 225.0 + 30.0);
    const int32_t col = g | g << 8 | g << 16;
    rt_draw_rect(rt_int(x - 8), scy - 16, 16, 32, col);
  }
  rt_present_frame();
}
