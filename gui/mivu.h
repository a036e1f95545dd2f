// Mivu, the retained-widget toolkit, for an application: the core (records,
// dialog stack, properties, text, the show engine), the widget kinds and
// the standard dialogs. Each layer builds only on the ones before it.
#pragma once

#include "mivu_button.h"
#include "mivu_checkbox.h"
#include "mivu_colorpicker.h"
#include "mivu_combo.h"
#include "mivu_core.h"
#include "mivu_file.h"
#include "mivu_filedialog.h"
#include "mivu_input.h"
#include "mivu_list.h"
#include "mivu_msg.h"
#include "mivu_radio.h"
#include "mivu_slider.h"
#include "mivu_tab.h"
#include "mivu_textfield.h"
#include "mivu_wait.h"
#include "mivu_widget.h"
