// The conversion run: list entries in, one output file of DATA blocks out.
// Failures inside the run are thrown as their message text and shown once,
// after the output file is closed. A write that fails does not end the
// program: the output channel is checked, and a run whose file lost lines
// removes the file and says so.
#include "process.h"

#include <string_view>

#include "converter.h"
#include "mivu.h"
#include "writer.h"

namespace {

// A failure of the run; text is what the message box shows. A failed write
// also removes the output file, which would be cut off.
struct ConversionFailure {
  RtStr text;
  bool removeOutput = false;
};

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
  const auto writeFailure = [&outputFile_Str] {
    return ConversionFailure{RtStr("Unable to write to ") + outputFile_Str, true};
  };
  try {
    RtArray<RtStr> files_Str;
    rt_str_split(Mivu_get_Str(widget_Str, "TEXT"), files_Str, "|");
    if (files_Str.empty()) throw ConversionFailure{"There is nothing to process"};

    outputFile_Str = Mivu_filedialog_Str(0, "*.zant");
    if (outputFile_Str.empty()) return;

    // The save dialog creates a missing file, so this asks on every run.
    if (rt_file_exists(outputFile_Str)) {
      if (Mivu_msg("The file already exists.  Do you want to overwrite it ?", 1, kCaption) == 0) {
        return;
      }
      rt_file_delete(outputFile_Str);
      if (rt_file_exists(outputFile_Str)) {
        Mivu_msg("The file could not be deleted - it must be in use by a program", 0, kCaption);
        return;
      }
    }

    int32_t count = 1;
    const int32_t maxDataPerLine = 32;
    handle = rt_file_free_channel();
    if (handle < 0) return;
    if (rt_file_open(handle, outputFile_Str, RT_FILE_WRITE) == 0) {
      throw ConversionFailure{RtStr("Unable to open ") + outputFile_Str};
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
      if (rt_file_failed(handle) != 0) throw writeFailure();
    }

    const int32_t closed = rt_file_close(handle);
    handle = -1;
    if (closed == 0) throw writeFailure();
    statusUpdate(kProcessResult, "Finished");
  } catch (ConversionFailure& failure) {
    // Lines lost at the close turn any failure into a failed write.
    if (handle >= 0 && rt_file_close(handle) == 0) failure = writeFailure();
    if (failure.removeOutput) rt_file_delete(outputFile_Str);
    Mivu_msg(failure.text, 0, kCaption);
  }
}
