// Hexquill's process entry: the runtime starts the program.
#include "converter.h"
#include "rt.h"

int main(int argc, char** argv) {
  return rt_program_entry(argc, argv, RtProgram{applyProjectSettings, mainProgram});
}
