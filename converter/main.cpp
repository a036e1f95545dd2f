// Hexquill's process entry: the composition root. It chooses the window
// backend; the runtime then starts the program.
#include "converter.h"
#include "rt.h"
#include "rt_sdl.h"

int main(int argc, char** argv) {
  rt_install_window_backend();
  return rt_program_entry(argc, argv, RtProgram{applyProjectSettings, mainProgram});
}
