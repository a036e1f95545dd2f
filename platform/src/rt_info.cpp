// Platform questions and debugger text.
#include "rt_info.h"

#include <string_view>

#include "rt_backend.h"
#include "rt_internal.h"

// An empty key answers the platform name, a "GLEXT:" key answers "1" or "0", "LOCALE" answers the
// locale, and any other key answers an empty string.
RtStr rt_platform_info(const RtStr& key) {
  if (key.empty()) return rt_backend().platform_name();
  constexpr std::string_view glext = "GLEXT:";
  if (key.view().starts_with(glext)) {
    // The software rasteriser draws interpolated triangles.
    return key.view().substr(glext.size()) == "glDrawRangeElements" ? RtStr("1") : RtStr("0");
  }
  if (key == RtStr("LOCALE")) return rt_backend().locale();
  return RtStr();
}

bool rt_debug_attached() { return rt_backend().debugger_attached(); }

void rt_debug_print(const RtStr& text) {
  // Without a debugger attached, the text is dropped before reaching the backend.
  if (!rt_debug_attached()) return;
  rt_backend().debug_output(RtStr("TX") + text);
}
