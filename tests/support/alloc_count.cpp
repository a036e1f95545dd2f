/*
 * Counts heap allocations made while an AllocationCount lives. The constructor zeroes one shared
 * count and turns counting on, and the destructor turns it off. In an address-sanitized build the
 * sanitizer's malloc hooks feed count_one; otherwise the replaced global operator new and new[]
 * do.
 */
#include "support/alloc_count.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// One flag shared by all counters, so an inner counter's destructor stops counting for the outer
// one too.
bool g_counting = false;
int64_t g_count = 0;

void count_one() {
  if (g_counting) ++g_count;
}

}  // namespace

AllocationCount::AllocationCount() {
  g_count = 0;
  g_counting = true;
}

AllocationCount::~AllocationCount() { g_counting = false; }

int64_t AllocationCount::count() const { return g_count; }

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer owns operator new and malloc; it tells hooks of every
// allocation instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*,
                                                                           std::size_t),
                                                         void (*on_free)(const volatile void*));

namespace {

void on_malloc(const volatile void*, std::size_t) { count_one(); }
void on_free(const volatile void*) {}

// Installed during static initialization, before any counter starts.
[[maybe_unused]] const int kHooked = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);

}  // namespace

#else

void* operator new(std::size_t n) {
  count_one();
  // A zero-byte request asks malloc for one byte, so a null result always means failure and
  // throws.
  if (void* p = std::malloc(n != 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  count_one();
  if (void* p = std::malloc(n != 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
// Every delete form frees with free, matching the malloc in the replaced news.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#endif
