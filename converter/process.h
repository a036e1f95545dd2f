// The conversion run behind the main window's "Process" button.
#pragma once

#include "rt.h"

// Converts every PNG and BMP path of the list widget_Str into one DATA block
// of an output file the user chooses, labelled label_Str (not empty), with
// the progress in the status label and failures in a message box.
void processFiles(const RtStr& widget_Str, const RtStr& label_Str);
