// File names between the runtime's text and the system. The runtime's text
// is one byte a character in Latin-1; names on disk are UTF-8 by
// convention, but any bytes but "/" and zero may occur. Paths convert one
// "/"-separated component at a time; pure-ASCII components stay as they are
// and cost nothing.
//
// Inward (system -> runtime): a component that is valid UTF-8 with every
// character in Latin-1 becomes its Latin-1 bytes; any other (characters
// beyond Latin-1, bytes that are not UTF-8) is handed out raw, and so is
// one whose Latin-1 form is itself the name of another entry of the same
// folder, which that form reaches.
//
// Outward (runtime -> system): a component names the entry of its own bytes
// when that exists, else the entry of its Latin-1 characters in UTF-8 when
// that exists. A name that exists in neither form is the UTF-8 one, except
// for a component that is valid UTF-8 holding a character beyond Latin-1:
// only a raw name handed out earlier reads so, and it keeps its bytes.
//
// Every name handed out inward leads back outward to its own entry, as long
// as the folder does not change in between.
#pragma once
#ifndef HEXQUILL_RUNTIME_INTERNALS
#error "runtime-internal header: the toolkit and the converter reach the runtime through rt.h"
#endif

#include <string>
#include <string_view>

#include "rt_str.h"

// The system path for a path of the runtime's text; relative components are
// looked up from the current directory.
std::string rt_path_to_os(const RtStr& path);
// The runtime's text for a system path, whose parents are looked at (from
// the current directory when it is relative) where a name is ambiguous.
RtStr rt_path_from_os(std::string_view os_path);
// The runtime's text for the name of one entry of the folder open as dir_fd
// (AT_FDCWD: the current directory).
RtStr rt_name_from_os(std::string_view os_name, int dir_fd);
