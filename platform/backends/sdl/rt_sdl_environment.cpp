// What the window backend asks of the process's surroundings: the user's
// language and whether a debugger traces the process.
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "rt_sdl_internal.h"

RtStr rt_locale_from_environment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // Unset or empty variables pass to the next; the first non-empty one decides, even when it
    // yields "us".
    if (!value || !*value) continue;
    const std::string_view v(value);
    // Cuts off the codeset and modifier, so "en_US.UTF-8" gives "en_US" and "C.UTF-8" gives "C".
    const std::string_view base = v.substr(0, v.find_first_of(".@"));
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    if (base == "C" || base == "POSIX" || v.size() < 2 || !letter(v[0]) || !letter(v[1])) {
      return RtStr("us");
    }
    // "de_DE.UTF-8" gives "de".
    return RtStr(std::string{lower(v[0]), lower(v[1])});
  }
  return RtStr("us");
}

bool rt_tracer_attached() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The text after the ten-character prefix is the tracer's process id, 0 when nothing traces.
    if (line.rfind("TracerPid:", 0) == 0) return rt_str_to_int(RtStr(line.substr(10))) != 0;
  }
  // Also reached when the status file cannot be opened.
  return false;
}
