// The colour picker: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// Modal colour dialog over the dimmed dialogs below: sliders for red, green,
// blue and brightness with a preview of the result. Answers the picked
// 0xBBGGRR colour on "OK", colour itself on "Cancel". The show engine opens
// it for a colour button.
int32_t Mivu_colorpicker(int32_t colour);
