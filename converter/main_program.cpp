// Start-up settings and the main program.
#include "converter.h"
#include "rt.h"

void applyProjectSettings() {
  RtProjectSettings s;
  s.screen_width = 640;
  s.screen_height = 480;
  s.frame_rate = 60;
  s.full_screen = 0;
  s.multisample = 0;
  s.mouse_input = 1;
  s.debug_mode = 1;
  s.project_name = "Hexquill";
  rt_apply_project_settings(s);
}

void mainProgram() {
  // Until the main window exists: present frames until the program ends.
  for (;;) rt_present_frame();
}
