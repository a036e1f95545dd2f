// The converter application: start-up, main window, conversion run.
#pragma once

// Hands the project settings to the runtime before its window exists.
void applyProjectSettings();
// The main program; never returns.
[[noreturn]] void mainProgram();
