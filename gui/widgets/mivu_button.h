// Buttons and sprite-button rows: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// A push button captioned with a text, or with a caption code: "SPR_B" + a
// sprite slot shows that sprite, "SPR_C" + a decimal 0xBBGGRR colour shows a
// swatch (and, when editable, opens the colour picker on release). A width
// or height of exactly 0 asks for an automatic size. An existing record of
// that id is rebuilt in place.
void Mivu_button(const RtStr& id_Str, const RtStr& caption_Str, int32_t width, int32_t height);
// One "SPR_B" button per (id, sprite) pair, all sized to the largest sprite,
// followed by a line break.
void Mivu_spritebuttons(const RtArray<RtStr>& id_buttons_Str, const RtArray<double>& id_sprites);
