// Operations of the runtime that neither the toolkit nor the converter
// calls: their tests reach them here, out of the headers an application
// sees. Runtime-internal.
#pragma once
#ifndef HEXQUILL_RUNTIME_INTERNALS
#error "runtime-internal header: the toolkit and the converter reach the runtime through rt.h"
#endif

#include <cstdint>

#include "rt_str.h"

// ---- text ----

// First byte as 0..255, 0 for "".
int32_t rt_str_asc(const RtStr& s);

// ---- numbers ----

int32_t rt_min_int(int32_t a, int32_t b);
int32_t rt_max_int(int32_t a, int32_t b);
// An integer against a number truncated toward zero.
int32_t rt_min_int_float(int32_t a, double b);
int32_t rt_max_int_float(int32_t a, double b);

// ---- font ----

// The font's cell size (rt_font_char_size) as numbers.
void rt_font_char_size_float(double& w, double& h);
