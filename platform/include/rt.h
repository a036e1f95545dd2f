// The runtime: everything the toolkit and the converter reach the screen,
// input, files and time through.
#pragma once

#include "rt_array.h"
#include "rt_data.h"
#include "rt_file.h"
#include "rt_gfx.h"
#include "rt_image.h"
#include "rt_info.h"
#include "rt_input.h"
#include "rt_life.h"
#include "rt_num.h"
#include "rt_requester.h"
#include "rt_str.h"
#include "rt_time.h"
