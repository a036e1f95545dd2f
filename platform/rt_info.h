// Platform questions and debugger text.
#pragma once

#include "rt_str.h"

// "" : the platform's name ("LINUX"; "WINCE", "GP2X" and "IPHONE" are the
//      handheld names the toolkit tests for).
// "GLEXT:" + name : "1" for glDrawRangeElements (interpolated polygons are
//      drawn), "0" otherwise.
// "LOCALE" : the user-interface language as two lower-case letters, "us"
//      when unknown.
// Any other key answers "".
RtStr rt_platform_info(const RtStr& key);

// "TX" + text to standard error when a debugger is attached, else nothing.
// Cheap when no debugger is attached.
void rt_debug_print(const RtStr& text);
