// The conversion run: list entries in, one output file of DATA blocks out.
// The output is whole or not there: the run writes an unfinished file beside
// the chosen one, which takes its place only once every line is written
// (RT_FILE_REPLACE), so until "Finished" the chosen file keeps what it had.
// Failures inside the run are thrown as their message text and shown once,
// after the unfinished file is removed. A write that fails does not end the
// program: the output channel is checked, and the run stops and says so.
#include "process.h"

#include <string_view>

#include "converter.h"
#include "mivu.h"
#include "writer.h"

namespace {

// A failure of the run; text is what the message box shows.
struct ConversionFailure {
  RtStr text;
};

// What went wrong with the output path, in the system's words on a line of
// their own.
ConversionFailure fileFailure(const RtStr& what_Str, const RtStr& outputFile_Str) {
  return {what_Str + outputFile_Str + "\n" + rt_file_last_error()};
}

// 1 for a PNG or BMP name, judged by the text after the last "." (the text
// after an earlier one holds a "." and so names no type).
int32_t acceptedType(const RtStr& fileLoop_Str) {
  const std::size_t dot = fileLoop_Str.view().rfind('.');
  if (dot == std::string_view::npos) return 0;
  const RtStr ext_Str = rt_str_upper(RtStr(fileLoop_Str.view().substr(dot + 1), 0));
  if (ext_Str == RtStr("PNG") || ext_Str == RtStr("BMP")) return 1;
  if (ext_Str == RtStr("JPEG") || ext_Str == RtStr("JPG")) {
    Mivu_msg("JPEG files are not currently supported.  File will be skipped", 0, kCaption);
  }
  return 0;
}

}  // namespace

void processFiles(const RtStr& widget_Str, const RtStr& label_Str) {
  int32_t handle = -1;
  RtStr outputFile_Str;
  try {
    RtArray<RtStr> files_Str;
    rt_str_split(Mivu_get_Str(widget_Str, "TEXT"), files_Str, "|");
    if (files_Str.empty()) throw ConversionFailure{"There is nothing to process"};

    outputFile_Str = Mivu_filedialog_Str(0, "*.zant");
    if (outputFile_Str.empty()) return;

    // The save dialog creates a missing file, so this asks on every run. The
    // file stays as it is until the new one is complete.
    if (rt_file_exists(outputFile_Str) &&
        Mivu_msg("The file already exists.  Do you want to overwrite it ?", 1, kCaption) == 0) {
      return;
    }

    int32_t count = 1;
    const int32_t maxDataPerLine = 32;
    handle = rt_file_free_channel();
    if (handle < 0 || rt_file_open(handle, outputFile_Str, RT_FILE_REPLACE) == 0) {
      throw fileFailure("Unable to open ", outputFile_Str);
    }
    rt_file_set_checked(handle);

    RtArray<int32_t> data;
    for (const RtStr& fileLoop_Str : files_Str) {
      if (acceptedType(fileLoop_Str) == 0) {
        Mivu_msg(
            "The file type is not valid - only PNG and BMP files are allowed.  File will be "
            "skipped",
            0, kCaption);
        continue;
      }
      if (rt_file_exists(fileLoop_Str) == 0) throw ConversionFailure{"A file doesn't exist"};

      const int32_t sprite = rt_sprite_free_slot();
      if (sprite < 0) throw ConversionFailure{"Unable to get a sprite handle"};

      statusUpdate(kProcessResult, RtStr("Loading : ") + fileLoop_Str);
      rt_load_sprite(fileLoop_Str, sprite);
      int32_t sW = 0;
      int32_t sH = 0;
      rt_sprite_size(sprite, sW, sH);
      if (sW < 1 || sH < 1) throw ConversionFailure{"Sprite size is invalid"};

      data.clear();
      const RtStr size_Str = RtStr() + sW + " " + sH + "\n";
      rt_debug_print(size_Str);
      if (rt_sprite_to_pixels(data, sprite) == 0) {
        throw ConversionFailure{"Unable to convert a sprite to data"};
      }
      rt_debug_print(size_Str);

      writeSpriteData(handle, data, maxDataPerLine, fileLoop_Str, count, sW, sH, label_Str,
                      kProcessResult);
      // Counts list entries, not written images: a skipped entry still
      // leaves a separator after the last block.
      if (count < files_Str.size()) rt_file_write_line(handle, "\n");
      ++count;
      rt_load_sprite("", sprite);
      if (rt_file_failed(handle) != 0) throw fileFailure("Unable to write to ", outputFile_Str);
    }

    const int32_t committed = rt_file_commit(handle);
    handle = -1;
    if (committed == 0) throw fileFailure("Unable to write to ", outputFile_Str);
    statusUpdate(kProcessResult, "Finished");
  } catch (const ConversionFailure& failure) {
    // Removes the unfinished file; the chosen one keeps what it had.
    if (handle >= 0) rt_file_close(handle);
    Mivu_msg(failure.text, 0, kCaption);
  }
}
