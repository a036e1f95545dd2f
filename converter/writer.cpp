// DATA block writer and hexadecimal formatter. Every line goes out through
// rt_file_write_line (bytes + CR LF). Frames are drawn only when one is due,
// so the writer never waits for the frame rate.
#include "writer.h"

#include <cstdint>

#include "mivu.h"

const RtStr dataIndent = "    ";

namespace {

// Every this many pixels the writer lets a due frame be presented, so the
// window stays alive through long stretches without a status update.
constexpr int32_t kKeepAlivePixels = 4096;

// A frame of the current dialog, drawn and presented only when one is due.
void presentWhenDue() {
  if (rt_frame_due() == 0) return;
  Mvshow(0);
  rt_present_frame();
}

}  // namespace

// ---- status ----

void statusUpdate(const RtStr& processResult_Str, const RtStr& text) {
  Mivu_set(processResult_Str, "TEXT", text);
  presentWhenDue();
}

// ---- block writer ----

void writeSpriteData(int32_t handle, const RtArray<int32_t>& data, int32_t maxDataPerLine,
                     const RtStr& fileName_Str, int32_t count, int32_t sprWidth, int32_t sprHeight,
                     const RtStr& label_Str, const RtStr& processResult_Str) {
  const int32_t n = data.size();
  // The groups of the line being collected, and the DATA line written from
  // them: both reused for every line.
  RtStr line;
  RtStr out;
  int32_t i = 0;
  int32_t numPerLine = 0;
  int32_t written = 0;

  // Run once, right before the first group line of the image.
  auto start = [&] {
    statusUpdate(processResult_Str, "Writing decompression routine");
    if (count == 1) writeDecompressionRoutine(handle);
    statusUpdate(processResult_Str, "Writing DATA start");
    rt_file_write_line(handle, RtStr("// This is the data for the file ") + fileName_Str);
    rt_file_write_line(handle, RtStr("STARTDATA ") + label_Str + "_" + count + ":");
    rt_file_write_line(handle, dataIndent + "DATA " + sprWidth + "," + sprHeight);
  };
  auto writeGroupLine = [&] {
    if (written == 0) start();
    out.bytes().assign(dataIndent.bytes());
    out.bytes().append("DATA \"").append(line.bytes()).append("\"");
    rt_file_write_line(handle, out);
    written = 1;
  };

  int64_t keepAlive = kKeepAlivePixels;
  while (i < n) {
    const int32_t v = data[i];
    int32_t countDup = 1;
    ++i;
    // Runs follow the array, not the rows; data[n] is never read.
    while (i < n && countDup < 65535 && data[i] == v) {
      if (rt_mod_int(i, 4096) == 0) {
        statusUpdate(processResult_Str, RtStr() + i + "/" + countDup);
      }
      ++i;
      ++countDup;
    }
    if (countDup > 1) {
      line += "*";
      line += decToHex(countDup, sizeDataHexSize);
    }
    line += decToHex(v, graphicDataHexSize);
    ++numPerLine;

    if (numPerLine > maxDataPerLine) {
      writeGroupLine();
      line.bytes().clear();
      numPerLine = 0;
    }
    if (i >= keepAlive) {
      keepAlive = int64_t{i} + kKeepAlivePixels;
      presentWhenDue();
    }
  }

  if (!line.empty()) {
    statusUpdate(processResult_Str, "Writing left-over text");
    writeGroupLine();
  }

  if (written == 1) {
    statusUpdate(processResult_Str, "Writing terminator");
    rt_file_write_line(handle, dataIndent + "DATA \"--------\"");
    rt_file_write_line(handle, "ENDDATA");
  }
}

// ---- decoder routine ----

void writeDecompressionRoutine(int32_t handle) {
  rt_data_restore(decompressionRoutineData);
  RtStr item = rt_data_read_str();
  while (item != RtStr("*")) {
    item = rt_str_replace(item, "'", "\"");
    item = rt_str_replace(item, "@", "\\");
    Mivu_wait(1, -1);
    rt_file_write_line(handle, item);
    item = rt_data_read_str();
  }
}

// ---- hexadecimal ----

RtStr decToHex(int32_t value, int32_t length) {
  if (length < 1) return "0";
  static constexpr char kDigits[] = "0123456789ABCDEF";
  uint32_t u = static_cast<uint32_t>(value);
  std::string s(static_cast<std::size_t>(length), '0');
  for (int32_t k = length - 1; k >= 0; --k) {
    s[static_cast<std::size_t>(k)] = kDigits[u % 16];
    u >>= 4;
  }
  return RtStr(std::move(s));
}
