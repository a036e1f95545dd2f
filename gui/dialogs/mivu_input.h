// The text input dialog with its on-screen keyboard: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// Modal dialog for editing a text with the pointer alone: a text field over
// an on-screen keyboard whose pages ("ABC", "abc", "123", and with
// bSpecialChars non-zero a page of accented Latin-1 letters) a tab bar
// selects. The edited text on OK; text_Str unchanged on Cancel ("Abbrechen"
// for the language "de").
RtStr Mivu_input_Str(const RtStr& text_Str, int32_t bSpecialChars);
