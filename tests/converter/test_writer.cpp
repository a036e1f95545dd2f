// The DATA block writer: byte-exact blocks of run-length hexadecimal
// groups, the decoder routine ahead of the first block, the status updates
// shown while writing, and the hexadecimal formatter.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gui/mivu_test_support.h"
#include "writer.h"

namespace {

const std::string kCrLf = "\r\n";

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Eight upper-case hex digits of a pixel value, made without the writer.
std::string hex8(uint32_t v) {
  char b[9];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}

std::string group(uint32_t v, int32_t run = 1) {
  if (run == 1) return hex8(v);
  char b[6];
  std::snprintf(b, sizeof b, "*%04X", static_cast<unsigned>(run));
  return b + hex8(v);
}

std::string group_line(const std::string& groups) { return "    DATA \"" + groups + "\"" + kCrLf; }

// The complete block of one image.
std::string block(const std::string& path, const std::string& label, int count, int w, int h,
                  const std::vector<std::string>& group_lines) {
  std::string s = "// This is the data for the file " + path + kCrLf;
  s += "STARTDATA " + label + "_" + std::to_string(count) + ":" + kCrLf;
  s += "    DATA " + std::to_string(w) + "," + std::to_string(h) + kCrLf;
  for (const std::string& g : group_lines) s += group_line(g);
  s += "    DATA \"--------\"" + kCrLf;
  s += "ENDDATA" + kCrLf;
  return s;
}

RtArray<int32_t> pixels(const std::vector<uint32_t>& v) {
  RtArray<int32_t> a(static_cast<int32_t>(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) {
    a[static_cast<int32_t>(i)] = static_cast<int32_t>(v[i]);
  }
  return a;
}

std::vector<uint32_t> same(uint32_t v, int n) {
  return std::vector<uint32_t>(static_cast<std::size_t>(n), v);
}
std::vector<uint32_t> distinct(int n, uint32_t first = 1) {
  std::vector<uint32_t> v;
  for (int i = 0; i < n; ++i) v.push_back(first + static_cast<uint32_t>(i));
  return v;
}
std::vector<uint32_t> operator+(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The groups of distinct(n, first), as one string.
std::string distinct_groups(int n, uint32_t first = 1) {
  std::string s;
  for (int i = 0; i < n; ++i) s += hex8(first + static_cast<uint32_t>(i));
  return s;
}

constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// A main window with the status label, an output file in the temporary
// folder, and the status text of every frame presented. Work takes more
// than a frame period at every reading of the clock, so every status update
// finds a frame due and presents it.
class WriterTest : public MivuTest {
 protected:
  void SetUp() override {
    MivuTest::SetUp();
    rt_headless_set_work_ms(kWorkMs);
    Mivu_pushdialog(0, 0, 640, 480);
    Mivu_widget("processResult", "", 400, 16);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("hexquill_writer_") + info->name() + ".zant");
    rt_headless_on_dispatch(
        [this](int64_t) { frames_.push_back(Mivu_get_Str("processResult", "TEXT").bytes()); });
  }
  static constexpr double kWorkMs = 20.0;

  // Each status text shown, once per change; frames of the empty label
  // before the first one are left out.
  std::vector<std::string> shown() const {
    std::vector<std::string> v;
    for (const std::string& f : frames_) {
      if (!f.empty() && (v.empty() || v.back() != f)) v.push_back(f);
    }
    return v;
  }
  void TearDown() override {
    std::filesystem::remove(path_);
    MivuTest::TearDown();
  }

  int32_t open() {
    const int32_t ch = rt_file_free_channel();
    EXPECT_NE(rt_file_open(ch, RtStr(path_.string()), 0), 0);
    return ch;
  }
  void write(int32_t ch, const std::vector<uint32_t>& px, int32_t count, int32_t w, int32_t h,
             const char* file = "img.png", int32_t max_per_line = 32) {
    writeSpriteData(ch, pixels(px), max_per_line, RtStr(std::string(file)), count, w, h, "graphic",
                    "processResult");
  }
  // Writes one image as image 2 (no decoder routine) and answers the file.
  std::string write_one(const std::vector<uint32_t>& px, int32_t w, int32_t h,
                        int32_t max_per_line = 32) {
    const int32_t ch = open();
    write(ch, px, 2, w, h, "img.png", max_per_line);
    rt_file_close(ch);
    return read_file(path_);
  }

  std::filesystem::path path_;
  std::vector<std::string> frames_;
};

std::string golden_routine() {
  return read_file(std::filesystem::path(HEXQUILL_TESTDATA) / ".." / "converter" / "golden" /
                   "decoder_routine.txt");
}

// ---- hexadecimal ---------------------------------------------------------------

TEST(DecToHex, FixedWidthUpperCaseDigitsOfTheUnsignedValue) {
  struct Case {
    int32_t value, length;
    const char* text;
  };
  const Case cases[] = {
      {-1, 8, "FFFFFFFF"},
      {255, 4, "00FF"},
      {300, 2, "2C"},
      {7, 10, "0000000007"},
      {7, 0, "0"},
      {7, -3, "0"},
      {0, 8, "00000000"},
      {INT32_MIN, 8, "80000000"},
      {-1, 12, "0000FFFFFFFF"},
      {0x1234ABCD, 8, "1234ABCD"},
      {0x1234ABCD, 1, "D"},
      {65535, 4, "FFFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decToHex(c.value, c.length).bytes(), c.text) << c.value << ", " << c.length;
  }
}

// ---- group lines -----------------------------------------------------------------

TEST_F(WriterTest, GroupsRunsAndLinesAreByteExact) {
  struct Case {
    const char* name;
    std::vector<uint32_t> px;
    int32_t w, h;
    std::vector<std::string> lines;
    int32_t max_per_line = 32;
  };
  const std::string v = hex8(0x80402010);
  const Case cases[] = {
      {"red, white, white", {kRed, kWhite, kWhite}, 3, 1, {"FF0000FF*0002FFFFFFFF"}},
      {"single pixel", {0x00000000}, 1, 1, {"00000000"}},
      {"two equal neighbours", {5, 5}, 2, 1, {"*000200000005"}},
      {"singles between runs",
       {1, 2, 2, 2, 3, 1, 1},
       7,
       1,
       {"00000001*00030000000200000003*000200000001"}},
      {"run across the end of a row", {1, 2, 2, 3}, 2, 2, {"00000001*00020000000200000003"}},
      {"32 groups: one short line", distinct(32), 32, 1, {distinct_groups(32)}},
      {"33 groups: one full line", distinct(33), 33, 1, {distinct_groups(33)}},
      {"34 groups", distinct(34), 34, 1, {distinct_groups(33), distinct_groups(1, 34)}},
      {"66 groups", distinct(66), 66, 1, {distinct_groups(33), distinct_groups(33, 34)}},
      {"33 groups with runs",
       same(9, 4) + distinct(31) + same(7, 2),
       37,
       1,
       {group(9, 4) + distinct_groups(31) + group(7, 2)}},
      {"65535 equal", same(0x80402010, 65535), 65535, 1, {"*FFFF" + v}},
      {"65536 equal", same(0x80402010, 65536), 256, 256, {"*FFFF" + v + v}},
      {"70000 equal", same(0x80402010, 70000), 700, 100, {"*FFFF" + v + "*1171" + v}},
      {"two groups per line",
       distinct(5),
       5,
       1,
       {distinct_groups(2), distinct_groups(2, 3), distinct_groups(1, 5)},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(write_one(c.px, c.w, c.h, c.max_per_line),
              block("img.png", "graphic", 2, c.w, c.h, c.lines));
  }
}

TEST_F(WriterTest, AnEmptyArrayWritesNothingAndShowsNothing) {
  EXPECT_EQ(write_one({}, 0, 0), "");
  const int32_t ch = open();
  write(ch, {}, 1, 0, 0);
  rt_file_close(ch);
  EXPECT_EQ(read_file(path_), "") << "not even the decoder routine";
  EXPECT_TRUE(frames_.empty());
}

// ---- the decoder routine and whole files -------------------------------------------

TEST_F(WriterTest, FirstImageGetsTheDecoderRoutineAheadOfItsBlock) {
  const std::string routine = golden_routine();
  ASSERT_EQ(std::count(routine.begin(), routine.end(), '\n'), 84);
  EXPECT_EQ(decompressionRoutineData.items.size(), 85u);
  EXPECT_EQ(decompressionRoutineData.items.back(), RtStr("*"));

  const int32_t ch = open();
  write(ch, {kRed}, 1, 1, 1, "C:/pics/one pixel.png");
  rt_file_close(ch);
  EXPECT_EQ(read_file(path_),
            routine + block("C:/pics/one pixel.png", "graphic", 1, 1, 1, {"FF0000FF"}));
  // The busy screen ran while the routine was written and holds its snapshot.
  ASSERT_GE(mivu_wait_sprite(), 0);
  int32_t w = 0, h = 0;
  rt_sprite_size(mivu_wait_sprite(), w, h);
  EXPECT_EQ(w, 640);
}

TEST_F(WriterTest, TwoImagesShareOneRoutineWithASeparatorLineBetween) {
  const int32_t ch = open();
  write(ch, {kRed, kWhite, kWhite}, 1, 3, 1, "a.png");
  rt_file_write_line(ch, "\n");  // the run's separator: count 1 < 2 entries
  write(ch, same(kWhite, 4), 2, 2, 2, "b.bmp");
  rt_file_close(ch);
  const std::string expected = golden_routine() +
                               block("a.png", "graphic", 1, 3, 1, {"FF0000FF*0002FFFFFFFF"}) +
                               "\n\r\n" + block("b.bmp", "graphic", 2, 2, 2, {"*0004FFFFFFFF"});
  EXPECT_EQ(read_file(path_), expected);
}

TEST_F(WriterTest, EachRunWritesTheRoutineFromItsFirstLine) {
  // The table is rewound on every call, whatever was read from it before.
  for (int run = 0; run < 2; ++run) {
    const int32_t ch = open();
    write(ch, {kRed}, 1, 1, 1);
    rt_file_close(ch);
    EXPECT_EQ(read_file(path_),
              golden_routine() + block("img.png", "graphic", 1, 1, 1, {"FF0000FF"}));
  }
}

// ---- status updates ------------------------------------------------------------------

TEST_F(WriterTest, StatusTextsInTheOrderTheBlockIsWritten) {
  struct Case {
    const char* name;
    std::vector<uint32_t> px;
    int32_t count;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      // The start step comes after the left-over text's update when the
      // first group line is also the last.
      {"short image",
       {1, 2, 2},
       2,
       {"Writing left-over text", "Writing decompression routine", "Writing DATA start",
        "Writing terminator"}},
      {"exactly one full line",
       distinct(33),
       2,
       {"Writing decompression routine", "Writing DATA start", "Writing terminator"}},
      {"full and short line",
       distinct(40),
       3,
       {"Writing decompression routine", "Writing DATA start", "Writing left-over text",
        "Writing terminator"}},
      // Image 1: busy frames while the routine is written.
      {"first image",
       {1},
       1,
       {"Writing left-over text", "Writing decompression routine", "Writing DATA start",
        "Writing terminator"}},
      {"8192 equal",
       same(3, 8192),
       2,
       {"4096/4096", "Writing left-over text", "Writing decompression routine",
        "Writing DATA start", "Writing terminator"}},
      // A run that starts at a multiple of 4096 gives no update for its
      // first pixel, nor does a run that ends right before one.
      {"runs meeting at 4096",
       same(3, 4096) + same(4, 2),
       2,
       {"Writing left-over text", "Writing decompression routine", "Writing DATA start",
        "Writing terminator"}},
      {"run from 4095",
       same(5, 4095) + same(4, 4098),
       2,
       {"4096/1", "8192/4097", "Writing left-over text", "Writing decompression routine",
        "Writing DATA start", "Writing terminator"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frames_.clear();
    Mivu_set("processResult", "TEXT", "");
    mivu_wait_reset();
    const int32_t ch = open();
    write(ch, c.px, c.count, static_cast<int32_t>(c.px.size()), 1);
    rt_file_close(ch);
    EXPECT_EQ(shown(), c.shown);
  }
}

TEST_F(WriterTest, ProgressInsideLongRunsAtEveryMultipleOf4096) {
  const int32_t ch = open();
  write(ch, same(kWhite, 70000), 2, 700, 100);
  rt_file_close(ch);
  std::vector<std::string> expected;
  for (int i = 4096; i < 65535; i += 4096) {
    expected.push_back(std::to_string(i) + "/" + std::to_string(i));
  }
  // The second run starts at 65535: its second pixel sits at 65536.
  expected.insert(expected.end(), {"65536/1", "69632/4097"});
  expected.insert(expected.end(), {"Writing left-over text", "Writing decompression routine",
                                   "Writing DATA start", "Writing terminator"});
  EXPECT_EQ(shown(), expected);
  EXPECT_EQ(Mivu_get_Str("processResult", "TEXT"), RtStr("Writing terminator"));
}

// Runs of every length around the points where the writer's scan stops
// (multiples of 4096, the longest run of 65535), neighbouring runs of one
// colour that merge, and singles: the block and the progress texts are
// those of a plain pixel-by-pixel encoding.
TEST_F(WriterTest, MatchesAPlainEncodingOfRunsOfEveryLength) {
  const int32_t lengths[] = {1, 1, 2, 3, 4095, 4096, 4097, 8191, 8193, 65534, 65535, 65536, 70000};
  std::vector<uint32_t> px;
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  while (px.size() < 600000) {
    const int32_t len = lengths[next() % std::size(lengths)];
    px.insert(px.end(), static_cast<std::size_t>(len), 0xFF000000u | (next() % 3));
  }

  // The plain encoding.
  std::vector<std::string> lines(1);
  std::vector<std::string> progress;
  int32_t groups = 0;
  for (std::size_t i = 0; i < px.size();) {
    const uint32_t v = px[i++];
    int32_t run = 1;
    for (; i < px.size() && run < 65535 && px[i] == v; ++i, ++run) {
      if (i % 4096 == 0) progress.push_back(std::to_string(i) + "/" + std::to_string(run));
    }
    if (groups++ == 33) {
      lines.emplace_back();
      groups = 1;
    }
    lines.back() += group(v, run);
  }

  const int32_t ch = open();
  write(ch, px, 2, static_cast<int32_t>(px.size()), 1);
  rt_file_close(ch);
  const int w = static_cast<int>(px.size());
  EXPECT_EQ(read_file(path_), block("img.png", "graphic", 2, w, 1, lines));
  std::vector<std::string> shown_progress;
  for (const std::string& t : shown()) {
    if (t.find('/') != std::string::npos) shown_progress.push_back(t);
  }
  EXPECT_EQ(shown_progress, progress);
}

// A status update sets the text and returns at once when no frame is due:
// on a clock that stands still nothing is drawn or waited for.
TEST_F(WriterTest, StatusUpdatesNeverWaitForAFrame) {
  rt_headless_set_work_ms(0);
  rt_present_frame();
  frames_.clear();
  const double before = rt_time_ms();
  // Long runs (progress updates), singles and the block's steps.
  const std::vector<uint32_t> px = same(kWhite, 70000) + distinct(9000) + same(kRed, 2);
  const int32_t ch = open();
  write(ch, px, 2, static_cast<int32_t>(px.size()), 1);
  rt_file_close(ch);
  EXPECT_TRUE(frames_.empty());
  EXPECT_EQ(rt_time_ms(), before);
  EXPECT_EQ(Mivu_get_Str("processResult", "TEXT"), RtStr("Writing terminator"));
}

// Through a long stretch without status updates (no two neighbours equal)
// the writer presents a due frame every 4096 pixels, so the user can still
// end the program; every line written before the end is in the file.
TEST_F(WriterTest, LongStretchesWithoutUpdatesStillPresentAndEscapeEnds) {
  const int32_t n = 128 * 128;
  const std::string started = "Writing DATA start";
  const int32_t ch = open();
  write(ch, distinct(n), 2, 128, 128);
  rt_file_close(ch);
  // Its own update, then at 4096, 8192, 12288 and 16384 pixels.
  EXPECT_EQ(std::count(frames_.begin(), frames_.end(), started), 5);

  // Escape at the frame after 8192 pixels: 248 full lines (8184 groups)
  // were written by then.
  rt_headless_on_dispatch([&](int64_t) {
    frames_.push_back(Mivu_get_Str("processResult", "TEXT").bytes());
    if (std::count(frames_.begin(), frames_.end(), started) == 3) {
      rt_headless_tap(RT_KEY_ESCAPE);
    }
  });
  frames_.clear();
  const int32_t ch2 = open();
  EXPECT_EQ(program_end_code([&] { write(ch2, distinct(n), 2, 128, 128); }), 0);
  std::vector<std::string> lines;
  for (uint32_t k = 0; k < 248; ++k) lines.push_back(distinct_groups(33, 1 + 33 * k));
  std::string expected = block("img.png", "graphic", 2, 128, 128, lines);
  expected.resize(expected.size() - std::string("    DATA \"--------\"\r\nENDDATA\r\n").size());
  EXPECT_EQ(read_file(path_), expected);
}

// ---- failures --------------------------------------------------------------------------

TEST_F(WriterTest, AWriteThatFailsEndsTheProgramKeepingWhatWasWritten) {
  const int32_t ch = open();
  write(ch, {kRed}, 2, 1, 1, "a.png");
  rt_file_close(ch);
  EXPECT_EQ(program_end_code([&] { write(ch, {kRed}, 2, 1, 1, "b.png"); }), RT_ERR_FILE);
  EXPECT_EQ(read_file(path_), block("a.png", "graphic", 2, 1, 1, {"FF0000FF"}));
  EXPECT_EQ(program_end_code([&] { write(9, {kRed}, 2, 1, 1); }), RT_ERR_CHANNEL);
}

}  // namespace
