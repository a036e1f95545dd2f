// The system file requester: an open (open = 1) or save (open = 0) dialog of
// the desktop, run as an external file chooser (zenity, else kdialog, the
// first found on PATH), starting in the current directory.
//
// The filter is "|"-separated: pairs of a description and its patterns (the
// patterns of one entry separated by ";"), or a bare pattern such as "*.*".
// "*.*" means every file, also names without a dot.
//
// Blocks until the chooser closes; no frame is drawn or presented meanwhile.
// Answers the chosen path ("/" separators as the system gives them, names in
// the runtime's text as rt_file.h hands them out), or "NO_FILE" when the
// user cancels, no chooser exists, or that path is longer than 259 bytes
// (such a path is not a choice: cut short, it would name another file).
//
// The environment variable HEXQUILL_FILE_CHOOSER, when set and not empty,
// names the one chooser to run instead (a path, or a name looked up on PATH);
// it gets kdialog's arguments when its file name starts with "kdialog", else
// zenity's.
#pragma once

#include <cstdint>

#include "rt_str.h"

inline constexpr int32_t RT_REQUESTER_MAX_PATH = 259;

RtStr rt_file_requester(int32_t open, const RtStr& filter);
