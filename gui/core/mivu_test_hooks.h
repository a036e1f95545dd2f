// What the toolkit's tests and benchmarks reach besides its internals: the
// toolkit put back at its start, popups answered by stand-ins, and frames
// drawn in full. No part of the program calls these.
#pragma once
#ifndef HEXQUILL_TOOLKIT_INTERNALS
#error "toolkit-internal header: an application reaches the toolkit through mivu.h"
#endif

#include "mivu_internal.h"

// Every state of the toolkit back at its start values, as at program start:
// no dialog, the global flags, the character tables, the user hooks, the
// show engine's pointer state and the state each widget kind and dialog
// keeps. For a runtime started afresh; it leaves the runtime alone.
void mivu_reset();

// Runs handler in place of the popup registered for the request; nullptr
// puts that back. mivu_reset puts every one back.
void mivu_set_popup_handler(MivuPopup request, MivuPopupHandler handler);

// False makes every Mvshow draw its frame in full, the top dialog twice in
// Mvshow(0), as if something had changed (true again by mivu_reset).
void mivu_set_frame_reuse(bool on);
