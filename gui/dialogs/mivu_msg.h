// The message box: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// Modal message box captioned caption_Str: yes_no 0 shows one "OK" button,
// any other value "Yes" and "No" ("Ja" and "Nein" for the language "de").
// 1 for "Yes" or "OK", 0 for "No".
double Mivu_msg(const RtStr& text_Str, int32_t yes_no, const RtStr& caption_Str);
