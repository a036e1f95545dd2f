// What the standard dialogs share with the toolkit's tests: the file
// dialog's path routines, the popup requests the colour picker and the text
// input dialog answer, and the busy screen's state.
#pragma once
#ifndef HEXQUILL_TOOLKIT_INTERNALS
#error "toolkit-internal header: an application reaches the toolkit through mivu.h"
#endif

#include <cstdint>

#include "rt.h"

// ---- file dialog -------------------------------------------------------------

// A directory text split by its first two characters into the prefix (a
// drive "X:", the first "/" of a "//" network path, "~", or "" for a rooted
// path) and the non-empty components after it.
void mivu_split_dir(const RtStr& dir_Str, RtStr& pre_Str, RtArray<RtStr>& bread_Str);
// The path a directory click changes to: with up the parent of the directory
// split into pre_Str and bread_Str, else that directory + "/" + name_Str; a
// bare drive gets its "/".
RtStr mivu_compose_dir(const RtStr& pre_Str, const RtArray<RtStr>& bread_Str, int32_t up,
                       const RtStr& name_Str);
// outfile_Str with "." and the pattern's extension appended, unless the
// extension is "*" or the name already ends in it (letters without case).
RtStr mivu_default_ext(const RtStr& outfile_Str, const RtStr& filterstr_Str);
// The item texts of a directory listing (files_Str and n as rt_dir_list left
// them): "." and every name holding "|" removed, ".." offered by an empty
// listing. The number of directory entries left at the front of files_Str.
int32_t mivu_filedialog_items(RtArray<RtStr>& files_Str, int32_t n, RtStr& dirs_Str,
                              RtStr& fileitems_Str);

// ---- message box -------------------------------------------------------------

// text_Str as the message box's label shows it, wx pixels wide: a word (a
// run without blank, tab or line feed) wider than wx, which the label would
// cut off at its edge, gets line feeds, each piece as long as fits, ending
// after its last "/" when it has one past its first byte (a path breaks
// between its parts). Every other byte stays.
RtStr mivu_msg_fold(const RtStr& text_Str, int32_t wx);

// ---- popup requests ------------------------------------------------------------
// The registered handlers run these with Mivu_colorpicker and Mivu_input_Str.

using MivuColourPickerFn = int32_t (*)(int32_t colour);
// A colour button's request: picker runs on the colour of the caption code in
// TEXT of id_Str, whose answer becomes TEXT as "SPR_C" + the colour, with
// CLICKED set (a cancelled picker answers the old colour: CLICKED all the
// same).
void mivu_colour_request(const RtStr& id_Str, MivuColourPickerFn picker);

using MivuTextInputFn = RtStr (*)(const RtStr& text_Str, int32_t bSpecialChars);
// An editable text field's request: input runs on TEXT of id_Str, whose
// answer replaces TEXT; CLICKED stays.
void mivu_input_request(const RtStr& id_Str, MivuTextInputFn input);

// ---- busy screen -----------------------------------------------------------------

// The slot of the busy screen's snapshot, -1 while there is none.
int32_t mivu_wait_sprite();
// The time (ms) after which the next busy frame may be drawn.
double mivu_wait_due();
void mivu_wait_set_due(double ms);
// The busy screen's state at its start values: no snapshot, a frame due at
// once; the slot a snapshot held is left as it is.
void mivu_wait_reset();
