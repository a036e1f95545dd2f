// Mivu, the retained-widget toolkit, for an application: the core (records,
// dialog stack, properties, text, the show engine), the widget kinds and
// the standard dialogs. Each layer builds only on the ones before it. The
// toolkit's internal headers beside these are not for an application.
#pragma once

#include "core/mivu_core.h"
#include "dialogs/mivu_colorpicker.h"
#include "dialogs/mivu_filedialog.h"
#include "dialogs/mivu_input.h"
#include "dialogs/mivu_msg.h"
#include "dialogs/mivu_wait.h"
#include "widgets/mivu_button.h"
#include "widgets/mivu_checkbox.h"
#include "widgets/mivu_combo.h"
#include "widgets/mivu_file.h"
#include "widgets/mivu_list.h"
#include "widgets/mivu_radio.h"
#include "widgets/mivu_slider.h"
#include "widgets/mivu_tab.h"
#include "widgets/mivu_textfield.h"
#include "widgets/mivu_widget.h"
