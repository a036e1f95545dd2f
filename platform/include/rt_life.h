// Program life cycle: project settings, start-up, error codes and the one
// path by which the program ends.
#pragma once

#include <cstdint>
#include <source_location>

#include "rt_str.h"

// Error codes recorded by rt_set_error and reported at the end.
enum : int32_t {
  RT_ERR_NONE = 0,
  RT_ERR_DISPLAY = 1,       // no window: no display at start-up, or the display lost
  RT_ERR_FILE = 3,          // no such file or failed file write
  RT_ERR_CHANNEL = 7,       // out of memory or bad file channel
  RT_ERR_ARRAY_OP = 8,      // invalid array operation
  RT_ERR_INDEX = 9,         // index out of bounds
  RT_ERR_OUT_OF_DATA = 20,  // read past the end of a DATA block
  RT_ERR_ASSERT = 21,
};

// What the program hands the runtime before the window exists.
struct RtProjectSettings {
  int32_t screen_width = 640;
  int32_t screen_height = 480;
  int32_t frame_rate = 60;
  int32_t full_screen = 0;
  int32_t multisample = 0;
  int32_t mouse_input = 1;
  int32_t debug_mode = 1;
  RtStr project_name = "Hexquill";
};

void rt_apply_project_settings(const RtProjectSettings& settings);
const RtProjectSettings& rt_project_settings();

// The program's own start-up hooks, called by rt_program_entry in order.
struct RtProgram {
  void (*apply_project_settings)() = nullptr;
  void (*main_program)() = nullptr;  // never returns
};

// The process entry: applies the project settings, starts the runtime on
// the backend installed before it (the program's main installs the window
// backend, rt_sdl.h; tests the headless one), clears the error state and
// runs the main program. Memory running out (std::bad_alloc,
// std::length_error) ends the program through the one end path with code 7.
// Answers the exit status (only reached under a backend that returns from
// an end, which the window backend does not). With no backend installed
// nothing starts: a line on standard error says so and the answer is 1. The
// program takes no options: argc and argv go unread.
int rt_program_entry(int argc, char** argv, const RtProgram& program);

// Starts the runtime on the backend chosen beforehand: window, drawing
// context, input, the program's folder as the current directory (for the
// program's own process, rt_sdl.h), font 0, and the error log deleted in
// debug mode. Leaves a cleared frame open with full-screen viewport and
// opaque drawing.
void rt_startup();

void rt_set_error(int32_t code);

// What a program end throws under a backend that hands the end back instead
// of leaving the process (the headless one, for tests); rt_program_entry
// answers its code.
struct RtProgramEnd {
  int32_t code = 0;
};

// End the program at once with the recorded error code: the end record is
// appended to the error log, every file channel is flushed and closed
// (unfinished files of RT_FILE_REPLACE channels removed), the window is
// closed and the process exits with the code. Under the headless backend
// this throws RtProgramEnd instead. An end that an end signal started
// (rt_sdl.h) dies of that signal after the same steps.
[[noreturn]] void rt_end(std::source_location where = std::source_location::current());
[[noreturn]] void rt_end_program(std::source_location where = std::source_location::current());

// A fatal runtime error: records the code, prints a one-line reason on
// standard error and ends the program.
[[noreturn]] void rt_fail(int32_t code, std::string_view reason,
                          std::source_location where = std::source_location::current());
