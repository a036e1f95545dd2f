// DATA blocks: the selected block and the position of its next item.
#include "rt_data.h"

#include "rt_internal.h"
#include "rt_life.h"

namespace {
bool g_selected = false;
RtDataBlock g_block;  // a view of the program's static items
std::size_t g_next = 0;
}  // namespace

void rt_data_restore(const RtDataBlock& block) {
  g_block = block;
  g_selected = true;
  g_next = 0;
}

RtStr rt_data_read_str(std::source_location where) {
  if (!g_selected) rt_fail(RT_ERR_OUT_OF_DATA, "DATA read with no block selected", where);
  if (g_next >= g_block.items.size()) {
    rt_fail(RT_ERR_OUT_OF_DATA, "DATA read past the last item", where);
  }
  return g_block.items[g_next++];
}

void rt_data_reset() {
  g_selected = false;
  g_block = {};
  g_next = 0;
}
