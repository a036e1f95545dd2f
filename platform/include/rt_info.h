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

// True while a debugger is attached; the backend's cached answer, so cheap
// enough to test before building a text that only a debugger would see.
bool rt_debug_attached();
// "TX" + text to standard error when a debugger is attached, else nothing.
void rt_debug_print(const RtStr& text);
