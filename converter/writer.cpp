// DATA block writer and hexadecimal formatter. Every line goes out through
// rt_file_write_line (bytes + CR LF). Frames are drawn only when one is due,
// so the writer never waits for the frame rate.
#include "writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "mivu.h"

const RtStr dataIndent = "    ";

namespace {

// Every this many pixels the writer lets a due frame be presented, so the
// window stays alive through long stretches without a status update.
constexpr int32_t kKeepAlivePixels = 4096;

// Two upper-case hexadecimal digits of every byte value.
constexpr std::array<char, 512> kHexPairs = [] {
  std::array<char, 512> t{};
  constexpr char digits[] = "0123456789ABCDEF";
  for (int b = 0; b < 256; ++b) {
    t[static_cast<std::size_t>(2 * b)] = digits[b >> 4];
    t[static_cast<std::size_t>(2 * b + 1)] = digits[b & 15];
  }
  return t;
}();

// decToHex(v, 8) and decToHex(v, 4) into d, without a string.
static_assert(graphicDataHexSize == 8 && sizeDataHexSize == 4, "the group writers' widths");
inline char* putHex8(char* d, uint32_t v) {
  std::memcpy(d, &kHexPairs[2 * (v >> 24)], 2);
  std::memcpy(d + 2, &kHexPairs[2 * ((v >> 16) & 255)], 2);
  std::memcpy(d + 4, &kHexPairs[2 * ((v >> 8) & 255)], 2);
  std::memcpy(d + 6, &kHexPairs[2 * (v & 255)], 2);
  return d + 8;
}
inline char* putHex4(char* d, uint32_t v) {
  std::memcpy(d, &kHexPairs[2 * ((v >> 8) & 255)], 2);
  std::memcpy(d + 2, &kHexPairs[2 * (v & 255)], 2);
  return d + 4;
}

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
  // Read front to back, every index below n.
  const int32_t* const px = data.storage().data();
  // The groups of the line being collected: room for a full line (a run is
  // "*", its length and the pixel; never more groups than pixels).
  constexpr int64_t kGroupMax = 1 + sizeDataHexSize + graphicDataHexSize;
  const int64_t perLine = std::min<int64_t>(int64_t{std::max(maxDataPerLine, 0)} + 1, n);
  std::string groups(static_cast<std::size_t>(perLine * kGroupMax), '\0');
  char* const first = groups.data();
  char* at = first;
  // The DATA line written from them, its prefix kept between lines.
  RtStr out = dataIndent + "DATA \"";
  const std::size_t prefix = out.bytes().size();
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
    std::string& o = out.bytes();
    o.resize(prefix);
    o.append(first, static_cast<std::size_t>(at - first)).push_back('"');
    rt_file_write_line(handle, out);
    written = 1;
  };

  int64_t keepAlive = kKeepAlivePixels;
  while (i < n) {
    const int32_t v = px[i];
    int32_t countDup = 1;
    ++i;
    // Runs follow the array, not the rows; px[n] is never read. A status
    // update comes at every index that is a multiple of 4096 inside a run:
    // the scan stops at each, at the end and at the longest run.
    while (i < n && countDup < 65535 && px[i] == v) {
      if ((i & 4095) == 0) statusUpdate(processResult_Str, RtStr() + i + "/" + countDup);
      const int64_t limit =
          std::min({int64_t{n}, (int64_t{i} | 4095) + 1, int64_t{i} + (65535 - countDup)});
      int32_t j = i + 1;
      while (j < limit && px[j] == v) ++j;
      countDup += j - i;
      i = j;
    }
    if (countDup > 1) {
      *at++ = '*';
      at = putHex4(at, static_cast<uint32_t>(countDup));
    }
    at = putHex8(at, static_cast<uint32_t>(v));
    ++numPerLine;

    if (numPerLine > maxDataPerLine) {
      writeGroupLine();
      at = first;
      numPerLine = 0;
    }
    if (i >= keepAlive) {
      keepAlive = int64_t{i} + kKeepAlivePixels;
      presentWhenDue();
    }
  }

  if (at != first) {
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
