// The converter application: start-up, main window, conversion run.
#pragma once

#include "rt.h"

// Shown in the main window's caption.
extern const RtStr programVersion;
// The main window's status label, which the conversion run writes to.
inline const RtStr kProcessResult = "processResult";
// The caption of every message box the converter shows.
inline const RtStr kCaption = "Information";

// Hands the project settings to the runtime before its window exists.
void applyProjectSettings();
// The main program: builds the main window and runs its loop; never returns.
[[noreturn]] void mainProgram();
// Appends text_Str as one more item of the list widget_Str when it names an
// existing file; otherwise says so.
void addFileToList(const RtStr& widget_Str, const RtStr& text_Str);
// Removes the selected item of the list widget_Str after asking.
void removeFileFromList(const RtStr& widget_Str);
