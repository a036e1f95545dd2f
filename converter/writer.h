// The output file's content: DATA blocks of run-length hexadecimal pixels
// and the decoder routine written ahead of the first block.
#pragma once

#include <cstdint>

#include "rt.h"

// Hex digits of a pixel value and of a run length.
inline constexpr int32_t graphicDataHexSize = 8;
inline constexpr int32_t sizeDataHexSize = 4;
// Indent of every DATA line.
extern const RtStr dataIndent;
// The decoder routine's lines, "'" standing for a double quote and "@" for a
// backslash, ended by the item "*".
extern const RtDataBlock decompressionRoutineData;

// Shows text in the label processResult_Str of the current dialog from the
// next frame on; draws and presents that frame at once only when a frame is
// due, so long work never waits for the frame rate and the window stays
// alive.
void statusUpdate(const RtStr& processResult_Str, const RtStr& text);
// Writes one image block to the open channel handle (the decoder routine
// first when count is 1), maxDataPerLine + 1 groups per full DATA line,
// with a status update in the label processResult_Str of the current dialog
// at every step, and a due frame presented every 4096 pixels in between.
void writeSpriteData(int32_t handle, const RtArray<int32_t>& data, int32_t maxDataPerLine,
                     const RtStr& fileName_Str, int32_t count, int32_t sprWidth, int32_t sprHeight,
                     const RtStr& label_Str, const RtStr& processResult_Str);
// Writes the decoder routine's lines, with the busy screen on.
void writeDecompressionRoutine(int32_t handle);
// value as exactly length upper-case hexadecimal digits of its unsigned
// 32-bit form; "0" when length < 1.
RtStr decToHex(int32_t value, int32_t length);
