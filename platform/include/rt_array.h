// RtArray: the runtime's dynamic array with tested indexes. An index below
// zero counts once from the end (-1 is the last element); any other index
// outside the array ends the program with error code 9. The storage is a
// std::vector unless another container is named: std::deque keeps existing
// elements in place while elements are appended or the last one removed.
#pragma once

#include <cstdint>
#include <deque>
#include <source_location>
#include <utility>
#include <vector>

#include "rt_life.h"
#include "rt_str.h"

[[noreturn]] void rt_index_fail(int32_t n, int32_t i, std::source_location where);

// The one checked-index helper: the element position for index i in an
// array of n elements, or the end of the program with code 9. Inline so the
// compiler sees that nothing follows a failed check.
inline int32_t rt_index(int32_t n, int32_t i,
                        std::source_location where = std::source_location::current()) {
  const int32_t p = i < 0 ? n + i : i;  // counts once from the end
  if (p < 0 || p >= n) rt_index_fail(n, i, where);
  return p;
}

template <class T, class Storage = std::vector<T>>
class RtArray {
 public:
  RtArray() = default;
  explicit RtArray(int32_t n) { create(n); }

  int32_t size() const { return static_cast<int32_t>(v_.size()); }
  bool empty() const { return v_.empty(); }

  T& at(int32_t i, std::source_location where = std::source_location::current()) {
    return v_[static_cast<std::size_t>(rt_index(size(), i, where))];
  }
  const T& at(int32_t i, std::source_location where = std::source_location::current()) const {
    return v_[static_cast<std::size_t>(rt_index(size(), i, where))];
  }
  T& operator[](int32_t i) { return at(i); }
  const T& operator[](int32_t i) const { return at(i); }

  // Re-create with n default elements (n < 0: code 8).
  void create(int32_t n, std::source_location where = std::source_location::current()) {
    check_size(n, where);
    v_.clear();
    v_.resize(static_cast<std::size_t>(n));
  }
  // Resize keeping the contents (n < 0: code 8).
  void resize(int32_t n, std::source_location where = std::source_location::current()) {
    check_size(n, where);
    v_.resize(static_cast<std::size_t>(n));
  }
  void clear() { v_.clear(); }
  T& append(T value) {
    v_.push_back(std::move(value));
    return v_.back();
  }
  // Insert before position pos, 0..size() (a negative pos counts from the
  // end as for access; size() appends).
  T& insert(int32_t pos, T value, std::source_location where = std::source_location::current()) {
    const int32_t p = pos == size() ? pos : rt_index(size(), pos, where);
    return *v_.insert(v_.begin() + p, std::move(value));
  }
  void remove(int32_t i, std::source_location where = std::source_location::current()) {
    v_.erase(v_.begin() + rt_index(size(), i, where));
  }

  auto begin() { return v_.begin(); }
  auto end() { return v_.end(); }
  auto begin() const { return v_.begin(); }
  auto end() const { return v_.end(); }
  Storage& storage() { return v_; }
  const Storage& storage() const { return v_; }

  // Element by element, for element types that compare.
  bool operator==(const RtArray&) const = default;

 private:
  static void check_size(int32_t n, std::source_location where) {
    if (n < 0) rt_fail(RT_ERR_ARRAY_OP, "array size below zero", where);
  }
  Storage v_;
};

template <class T>
using RtStableArray = RtArray<T, std::deque<T>>;

// Empties out and appends every maximal run of bytes of s that are not in
// delims, in order; never an empty piece. Answers the number of pieces.
int32_t rt_str_split(const RtStr& s, RtArray<RtStr>& out, const RtStr& delims);
// The count elements of items from position from on, with sep between each
// two of them ("" for count 0).
RtStr rt_str_join(const RtArray<RtStr>& items, const RtStr& sep, int32_t from, int32_t count);
