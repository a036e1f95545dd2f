// The open and save file dialog: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// Modal open (bOpen non-zero) or save dialog listing the files that match
// filterstr_Str; the chosen full path with "/" separators, or "" when
// cancelled. The current directory is restored before it returns.
RtStr Mivu_filedialog_Str(int32_t bOpen, const RtStr& filterstr_Str);
