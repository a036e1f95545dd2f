// Text input dialog.
#include <cstdint>

#include "mivu.h"

// The input dialog itself comes later; until then every input is cancelled.
RtStr Mivu_input_Str(const RtStr& text_Str, int32_t bSpecialChars) {
  (void)bSpecialChars;
  return text_Str;
}
