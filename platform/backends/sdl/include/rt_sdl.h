// The window backend (SDL2), for the program's entry to choose.
#pragma once

// Makes the window backend the runtime's backend for the program's own
// process; main calls it before rt_program_entry. Start-up then also makes
// the program's folder the current directory, so the files beside the
// program (font.png, font.bmp) are found wherever it was started from, and
// SIGTERM, SIGINT and SIGHUP end it through the runtime's end path.
void rt_install_window_backend();
