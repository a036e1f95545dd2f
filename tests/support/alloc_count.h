// Counts the heap allocations made while a counter lives: through the
// sanitizer's allocator hooks in a sanitized build, through the global
// operator new otherwise. Counters do not nest.
#pragma once

#include <cstdint>

class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  // Allocations since the counter began.
  int64_t count() const;
};
