// Colour picker.
#include <cstdint>

#include "mivu.h"

// The picker dialog itself comes later; until then every pick is cancelled.
int32_t Mivu_colorpicker(int32_t colour) { return colour; }
