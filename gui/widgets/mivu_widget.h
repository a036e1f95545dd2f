// Widget creation: the label every kind's creator starts from, user kinds,
// spacers and the two ends of a framed group.
#pragma once

#include <cstdint>

#include "rt.h"

// A text label, or the existing record of that id turned back into one; the
// first step of every kind's creator. An empty id gets a generated one.
void Mivu_widget(const RtStr& id_Str, const RtStr& caption_Str, int32_t width, int32_t height);
// A widget of an application-defined kind, drawn and handled by the routines
// the application installs (user widget kinds, mivu_core.h).
void Mivu_user(const RtStr& id_Str, const RtStr& user_type_Str, int32_t width, int32_t height);
// An invisible entry of exactly that size; 10000 wide it ends the row.
void Mivu_spacer(int32_t width, int32_t height);
// Opens a framed group (width 0: automatic); every entry created up to the
// matching Mivu_unframe is a member.
void Mivu_frame(const RtStr& id_Str, const RtStr& caption_Str, int32_t width);
void Mivu_unframe();
