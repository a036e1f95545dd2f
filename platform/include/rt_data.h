// DATA blocks: read-only lists of text items compiled into the program.
#pragma once

#include <cstddef>
#include <source_location>
#include <span>

#include "rt_str.h"

struct RtDataBlock {
  std::span<const RtStr> items;
};

// Select a block and rewind it to its first item.
void rt_data_restore(const RtDataBlock& block);
// The next item of the selected block; past the end (or with no block
// selected) the program ends with code 20, naming the caller's line.
RtStr rt_data_read_str(std::source_location where = std::source_location::current());
