// The conversion run, started from the main window as a user would: images
// listed, "Process" clicked, the output file chosen in the save dialog, the
// overwrite question answered. The output is checked byte for byte against
// the block writer fed with the images' pixels, and read back on its own:
// the decoder routine once, the blocks with their groups decoding to the
// pixels, the separator lines. Skipped entries, failures, refusals and
// program ends during a run show their messages and leave the chosen file
// as it was before the run: only a finished run replaces it.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "converter_test_support.h"
#include "writer.h"

namespace {

using Strings = std::vector<std::string>;

const std::string kCrLf = "\r\n";
const char* const kOverwrite = "The file already exists.  Do you want to overwrite it ?";
const char* const kJpeg = "JPEG files are not currently supported.  File will be skipped";
const char* const kNotValid =
    "The file type is not valid - only PNG and BMP files are allowed.  File will be skipped";

// A message as the message box shows it: the box's label is 640 / 3 - 16
// pixels wide, and long paths are broken to fit it.
std::string shown(const std::string& text) {
  return mivu_msg_fold(RtStr(text), 640 / 3 - 16).bytes();
}

std::string golden_routine() {
  std::ifstream in(std::filesystem::path(HEXQUILL_TESTDATA) / ".." / "converter" / "golden" /
                       "decoder_routine.txt",
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An image as the runtime loads it.
struct Image {
  std::string entry;  // the list entry naming it
  int32_t w = 0;
  int32_t h = 0;
  RtArray<int32_t> pixels;
};

Image load(const std::filesystem::path& file, const std::string& entry) {
  Image img;
  img.entry = entry;
  const int32_t slot = rt_sprite_free_slot();
  rt_load_sprite(RtStr(file.string()), slot);
  rt_sprite_size(slot, img.w, img.h);
  EXPECT_EQ(rt_sprite_to_pixels(img.pixels, slot), 1) << file;
  rt_load_sprite("", slot);
  return img;
}

std::size_t count_of(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

uint32_t hex_value(const std::string& s, std::size_t pos, std::size_t len) {
  return static_cast<uint32_t>(std::stoul(s.substr(pos, len), nullptr, 16));
}

// The groups of one DATA line expanded to pixel values; answers the number
// of groups.
int32_t expand_groups(const std::string& groups, std::vector<uint32_t>& out) {
  int32_t n = 0;
  std::size_t p = 0;
  while (p < groups.size()) {
    if (groups[p] == '*') {
      const uint32_t run = hex_value(groups, p + 1, 4);
      const uint32_t v = hex_value(groups, p + 5, 8);
      out.insert(out.end(), run, v);
      p += 13;
    } else {
      out.push_back(hex_value(groups, p, 8));
      p += 8;
    }
    ++n;
  }
  return n;
}

// A block read back from the file on its own terms.
struct ReadBlock {
  std::string comment, start, size;
  std::vector<uint32_t> pixels;
  std::vector<int32_t> groups_per_line;
  bool separator_after = false;
};

// The blocks of everything after the decoder routine; every line must be
// one of the block's lines or a separator.
std::vector<ReadBlock> read_blocks(const std::string& rest) {
  std::vector<std::string> lines;
  std::size_t p = 0;
  while (p < rest.size()) {
    const std::size_t e = rest.find(kCrLf, p);
    EXPECT_NE(e, std::string::npos) << "a line without CR LF at the end of the file";
    if (e == std::string::npos) break;
    lines.push_back(rest.substr(p, e - p));
    p = e + 2;
  }
  std::vector<ReadBlock> blocks;
  std::size_t i = 0;
  const auto next = [&]() -> std::string { return i < lines.size() ? lines[i++] : "<end>"; };
  while (i < lines.size()) {
    ReadBlock b;
    b.comment = next();
    b.start = next();
    b.size = next();
    for (std::string l = next(); l != "    DATA \"--------\""; l = next()) {
      if (l.rfind("    DATA \"", 0) != 0 || l.back() != '"') {
        ADD_FAILURE() << "not a group line: " << l;
        return blocks;
      }
      b.groups_per_line.push_back(expand_groups(l.substr(10, l.size() - 11), b.pixels));
    }
    EXPECT_EQ(next(), "ENDDATA");
    if (i < lines.size() && lines[i] == "\n") {
      b.separator_after = true;
      ++i;
    }
    blocks.push_back(std::move(b));
  }
  return blocks;
}

// Checks one block read back against its image.
void expect_block(const ReadBlock& b, const Image& img, const std::string& label, int count) {
  EXPECT_EQ(b.comment, "// This is the data for the file " + img.entry);
  EXPECT_EQ(b.start, "STARTDATA " + label + "_" + std::to_string(count) + ":");
  EXPECT_EQ(b.size, "    DATA " + std::to_string(img.w) + "," + std::to_string(img.h));
  std::vector<uint32_t> want;
  for (const int32_t v : img.pixels) want.push_back(static_cast<uint32_t>(v));
  EXPECT_EQ(b.pixels, want) << img.entry;
  ASSERT_FALSE(b.groups_per_line.empty());
  for (std::size_t k = 0; k + 1 < b.groups_per_line.size(); ++k)
    EXPECT_EQ(b.groups_per_line[k], 33) << img.entry << " line " << k;
  EXPECT_GE(b.groups_per_line.back(), 1);
  EXPECT_LE(b.groups_per_line.back(), 33);
}

class Process : public ConverterTest {
 protected:
  void add_entry(const std::string& entry) {
    enter_text("fileToLoad", entry);
    click("add");
  }
  void wait_for_entries(int32_t n) {
    wait_until("list entries", [n] { return top_prop("filesList", "COUNT") == n; });
  }
  // Process, the output file "out" (the save dialog adds .zant), "Yes" to
  // overwriting the file the dialog has just created.
  void run_into_out() {
    click("process");
    file_dialog_ok("out");
    answer("bt_yes");
  }
  void wait_for_status(const std::string& text, std::size_t times = 1) {
    wait_until("status " + text, [this, text, times] {
      return static_cast<std::size_t>(std::count(status_.begin(), status_.end(), text)) >= times;
    });
  }

  // The file the block writer makes of the images: the run's own sequence,
  // with a separator after image k while k < entries.
  std::string written_by_writer(const std::vector<const Image*>& images, int32_t entries,
                                const std::string& label) {
    mivu_wait_reset();
    const int32_t ch = rt_file_free_channel();
    EXPECT_NE(rt_file_open(ch, RtStr(path("expected.zant").string()), 0), 0);
    int32_t count = 1;
    for (const Image* img : images) {
      writeSpriteData(ch, img->pixels, 32, RtStr(img->entry), count, img->w, img->h, RtStr(label),
                      "processResult");
      if (count < entries) rt_file_write_line(ch, "\n");
      ++count;
    }
    rt_file_close(ch);
    return read_file("expected.zant");
  }

  bool status_seen(const std::string& text) const {
    return std::find(status_.begin(), status_.end(), text) != status_.end();
  }

  // The names in the test's folder, sorted: no unfinished file among them.
  Strings names_here() const {
    Strings v;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }
};

// ---- a run over two images ----

TEST_F(Process, TwoImagesBecomeTheRoutineAndTwoBlocksByteForByte) {
  // Work takes more than a frame period at every reading of the clock, so
  // every status update presents a frame.
  rt_headless_set_work_ms(20);
  copy_in("pngsuite/basn2c08.png", "a.png");
  copy_in("bmpsuite/g/rgb24.bmp", "b.bmp");
  add_entry("a.png");
  add_entry("b.bmp");
  wait_for_entries(2);
  run_into_out();
  wait_for_status("Finished");
  std::string first_run;
  std::string debug;
  then("keep the first file", [&] {
    first_run = read_file("out.zant");
    debug = take_debug();
  });
  // The pass that ran the conversion presents the frame it began before
  // the run; the next one shows the window again.
  back_in_main_window();
  then("a picture", [] {
    std::filesystem::create_directories(HEXQUILL_TEST_OUTPUT);
    EXPECT_TRUE(rt_headless_save_png(
        rt_headless_presented(), RtStr(std::string(HEXQUILL_TEST_OUTPUT) + "/main_window.png")));
  });
  // A second run into the same file asks again and writes it anew.
  run_into_out();
  wait_for_status("Finished", 2);
  back_in_main_window();
  then("channels and slots are free again", [] {
    EXPECT_EQ(rt_file_free_channel(), 0);
    EXPECT_EQ(rt_sprite_free_slot(), 0);
  });
  EXPECT_EQ(run_program(), 0);

  EXPECT_EQ(message_texts(), Strings({kOverwrite, kOverwrite}));
  for (const ShownMessage& m : messages_) EXPECT_EQ(m.caption, "Information");
  // The debug output names each image's size twice, the status line shows
  // every image loaded and the end.
  EXPECT_EQ(debug, "TX32 32\nTX32 32\nTX127 64\nTX127 64\n");
  const auto loading_a = std::find(status_.begin(), status_.end(), "Loading : a.png");
  const auto loading_b = std::find(status_.begin(), status_.end(), "Loading : b.bmp");
  const auto finished = std::find(status_.begin(), status_.end(), "Finished");
  EXPECT_TRUE(loading_a < loading_b && loading_b < finished);
  EXPECT_EQ(std::count(status_.begin(), status_.end(), "Writing decompression routine"), 4);

  const std::string out = read_file("out.zant");
  EXPECT_EQ(out, first_run);

  const Image a = load(path("a.png"), "a.png");
  const Image b = load(path("b.bmp"), "b.bmp");
  ASSERT_EQ(a.w, 32);
  ASSERT_EQ(b.w, 127);
  EXPECT_EQ(out, written_by_writer({&a, &b}, 2, "graphic"));

  // Read back without the writer: the routine once, at the very start.
  const std::string routine = golden_routine();
  ASSERT_EQ(out.compare(0, routine.size(), routine), 0);
  EXPECT_EQ(count_of(out, "FUNCTION readSpriteData%"), 1u);
  const std::vector<ReadBlock> blocks = read_blocks(out.substr(routine.size()));
  ASSERT_EQ(blocks.size(), 2u);
  expect_block(blocks[0], a, "graphic", 1);
  expect_block(blocks[1], b, "graphic", 2);
  // A separator between the two, none after the last of two entries.
  EXPECT_TRUE(blocks[0].separator_after);
  EXPECT_FALSE(blocks[1].separator_after);
  EXPECT_EQ(out.substr(out.size() - 9), "ENDDATA" + kCrLf);
}

// ---- names with accents ----

// The list holds Latin-1 text, the files have UTF-8 names: the image and
// the output file are found by them, and the comment line carries the path
// as the list holds it, one byte a character.
TEST_F(Process, NamesWithAccentsReachTheirFilesAndTheCommentIsLatinOne) {
  rt_headless_set_work_ms(20);  // every status update presents a frame
  copy_in("pngsuite/basn2c08.png", "M\xC3\xBCller.png");
  add_entry("M\xFCller.png");
  wait_for_entries(1);
  click("process");
  file_dialog_ok("\xE9t\xE9");
  answer("bt_yes");
  wait_for_status("Finished");
  EXPECT_EQ(run_program(), 0);

  EXPECT_EQ(message_texts(), Strings({kOverwrite}));
  EXPECT_TRUE(status_seen("Loading : M\xFCller.png"));
  EXPECT_FALSE(exists("\xE9t\xE9.zant"));
  const std::string out = read_file("\xC3\xA9t\xC3\xA9.zant");
  const Image a = load(path("M\xC3\xBCller.png"), "M\xFCller.png");
  ASSERT_EQ(a.w, 32);
  EXPECT_EQ(out, written_by_writer({&a}, 1, "graphic"));
  EXPECT_NE(out.find("\r\n// This is the data for the file M\xFCller.png\r\n"), std::string::npos);
}

// ---- the busy screen ----

// While the decoder routine is written the busy screen shows the main window
// as it was last presented, darkened by half, with the five bars.
TEST_F(Process, BusyFramesShowTheMainWindowDarkenedBehindTheBars) {
  rt_headless_set_work_ms(20);  // every busy-screen call is due
  copy_in("pngsuite/basn2c08.png", "a.png");
  add_entry("a.png");
  wait_for_entries(1);
  run_into_out();

  RtImage window;  // the last frame presented before the first busy frame
  int32_t busy = 0, wrong = 0;
  int64_t frames = -1;
  double due = mivu_wait_due();
  auto in_bar = [](int32_t x, int32_t y) {
    return y >= 224 && y < 256 && x >= 264 && x < 376 && (x - 264) % 24 < 16;
  };
  wait_until("busy frames until the run is finished", [&] {
    if (rt_headless_frames_presented() != frames) {
      frames = rt_headless_frames_presented();
      const RtImage& shown = rt_headless_presented();
      if (mivu_wait_due() == due) {
        if (busy == 0) window = shown;
      } else {
        due = mivu_wait_due();
        ++busy;
        for (int32_t y = 0; y < shown.h; ++y) {
          for (int32_t x = 0; x < shown.w; ++x) {
            if (in_bar(x, y)) continue;
            const uint32_t w = window.at(x, y);
            const uint32_t half = ((w & 0xFEFEFEu) >> 1) + (w & 0x010101u);  // rounded up
            if (rt_colour_of_pixel(shown.at(x, y)) != static_cast<int32_t>(half)) ++wrong;
          }
        }
      }
    }
    return status_seen("Finished");
  });
  back_in_main_window();
  EXPECT_EQ(run_program(), 0);

  EXPECT_GE(busy, 10);
  EXPECT_EQ(wrong, 0) << "pixels of busy frames that are not the main window at half brightness";
  ASSERT_EQ(window.w, 640);
  // The window is the main window, not a black screen: its empty list is white.
  EXPECT_EQ(rt_colour_of_pixel(window.at(320, 300)), 0xFFFFFF);
}

// ---- skipped entries ----

TEST_F(Process, SkippedEntriesAreNamedAndTheRunGoesOn) {
  copy_in("pngsuite/s05n3p02.png", "a.PNG");
  copy_in("pngsuite-bmp/s07n3p02.bmp", "c.Bmp");
  std::filesystem::create_directory(path("dir.png"));
  // The text after the last "." decides: a "." earlier in the path is not
  // the type.
  std::filesystem::create_directory(path("my.pics"));
  copy_in("pngsuite/s01n3p01.png", "my.pics/d.png");
  for (const char* name :
       {"photo.jpg", "notes.txt", "p.JPEG", "x.png.txt", "y.", "noext", "dir.png/file"}) {
    write_file(name, "x");
  }
  const Strings entries = {"photo.jpg", "a.PNG", "notes.txt",    "p.JPEG",        "x.png.txt",
                           "y.",        "noext", "dir.png/file", "my.pics/d.png", "c.Bmp"};
  for (const std::string& e : entries) add_entry(e);
  wait_for_entries(10);
  // A label of blanks is a label.
  enter_text("labelText", "  ");
  run_into_out();
  for (int i = 0; i < 9; ++i) answer();
  wait_for_status("Finished");
  EXPECT_EQ(run_program(), 0);

  EXPECT_EQ(message_texts(), Strings({kOverwrite, kJpeg, kNotValid, kNotValid, kJpeg, kNotValid,
                                      kNotValid, kNotValid, kNotValid, kNotValid}));
  const Image a = load(path("a.PNG"), "a.PNG");
  const Image d = load(path("my.pics/d.png"), "my.pics/d.png");
  const Image c = load(path("c.Bmp"), "c.Bmp");
  const std::string out = read_file("out.zant");
  EXPECT_EQ(out, written_by_writer({&a, &d, &c}, 10, "  "));
  const std::string routine = golden_routine();
  ASSERT_EQ(out.compare(0, routine.size(), routine), 0);
  const std::vector<ReadBlock> blocks = read_blocks(out.substr(routine.size()));
  ASSERT_EQ(blocks.size(), 3u);
  expect_block(blocks[0], a, "  ", 1);
  expect_block(blocks[1], d, "  ", 2);
  expect_block(blocks[2], c, "  ", 3);
  // The separators count list entries: one after the last block too.
  for (const ReadBlock& b : blocks) EXPECT_TRUE(b.separator_after);
}

TEST_F(Process, OnlySkippedEntriesStillGiveAnEmptyFileAndFinished) {
  write_file("b.jpg", "x");
  add_entry("b.jpg");
  wait_for_entries(1);
  run_into_out();
  answer();
  answer();
  wait_for_status("Finished");
  EXPECT_EQ(run_program(), 0);
  EXPECT_EQ(message_texts(), Strings({kOverwrite, kJpeg, kNotValid}));
  EXPECT_TRUE(exists("out.zant"));
  EXPECT_EQ(read_file("out.zant"), "");
}

// ---- failures ----

TEST_F(Process, NothingToProcessAsksForNoFile) {
  click("process");
  wait_until("a message over the main window only",
             [] { return message_box_up() && mivu_stack.size() == 2; });
  answer();
  back_in_main_window();
  EXPECT_EQ(run_program(), 0);
  EXPECT_EQ(message_texts(), Strings({"There is nothing to process"}));
  EXPECT_EQ(messages_.at(0).caption, "Information");
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(Process, AFailureLeavesTheChosenFileAsItWas) {
  copy_in("pngsuite/basn2c08.png", "a.png");
  copy_in("pngsuite/basn2c08.png", "gone.png");
  copy_in("pngsuite/s05n3p02.png", "c.png");
  write_file("out.zant", "old bytes");
  add_entry("a.png");
  add_entry("gone.png");
  add_entry("c.png");
  wait_for_entries(3);
  then("the second file goes away", [this] { std::filesystem::remove(path("gone.png")); });
  run_into_out();
  answer();
  back_in_main_window();
  then("the channel is free again", [] { EXPECT_EQ(rt_file_free_channel(), 0); });
  EXPECT_EQ(run_program(), 0);

  EXPECT_EQ(message_texts(), Strings({kOverwrite, "A file doesn't exist"}));
  // Block 1 was written, but the chosen file never saw it; c.png never
  // looked at; no "Finished".
  EXPECT_EQ(read_file("out.zant"), "old bytes");
  EXPECT_EQ(names_here(), Strings({"a.png", "c.png", "out.zant"}));
  EXPECT_FALSE(status_seen("Finished"));
  EXPECT_FALSE(status_seen("Loading : c.png"));
  EXPECT_EQ(status_.back(), "Writing terminator");
}

TEST_F(Process, AnImageThatCannotBeDecodedEndsTheRun) {
  copy_in("pngsuite/xs1n0g01.png", "bad.png");
  add_entry("bad.png");
  wait_for_entries(1);
  run_into_out();
  answer();
  back_in_main_window();
  then("slot and channel are free", [] {
    EXPECT_EQ(rt_file_free_channel(), 0);
    EXPECT_EQ(rt_sprite_free_slot(), 0);
  });
  EXPECT_EQ(run_program(), 0);
  EXPECT_EQ(message_texts(), Strings({kOverwrite, "Sprite size is invalid"}));
  EXPECT_EQ(read_file("out.zant"), "");
  EXPECT_EQ(status_.back(), "Loading : bad.png");
}

// Whatever keeps the output from being made is said, with the path and the
// system's reason, and the chosen file stays as it was: no free channel, a
// path that turned into a folder before the run or while it ran; no free
// sprite slot ends the run too.
TEST_F(Process, NoChannelNoSpriteSlotOrAnOutputPathThatCannotBeMadeIsSaid) {
  copy_in("pngsuite/s05n3p02.png", "a.png");
  write_file("x.jpg", "x");
  add_entry("a.png");
  wait_for_entries(1);
  // Done while the overwrite question (or a message) is up, so that the
  // save dialog, which creates the file, still has what it needs.
  const auto while_asked = [this](const std::string& what, std::function<void()> fn) {
    wait_until("a question, then " + what, [fn] {
      if (!message_box_up()) return false;
      fn();
      return true;
    });
  };

  // Every file channel in use.
  write_file("full.zant", "full's bytes");
  click("process");
  file_dialog_ok("full");
  while_asked("every channel taken", [this] {
    for (int32_t ch = 0; ch < 8; ++ch) {
      const std::string name = "ch" + std::to_string(ch) + ".txt";
      ASSERT_NE(rt_file_open(ch, RtStr(path(name).string()), RT_FILE_WRITE), 0);
    }
  });
  answer("bt_yes");
  answer();
  back_in_main_window();
  then("the channels given back", [this] {
    for (int32_t ch = 0; ch < 8; ++ch) {
      rt_file_close(ch);
      std::filesystem::remove(path("ch" + std::to_string(ch) + ".txt"));
    }
  });

  // Every sprite slot taken: the output file is opened, then dropped again.
  click("process");
  file_dialog_ok("slots");
  std::vector<int32_t> taken;
  while_asked("every slot taken", [&taken] {
    for (int32_t s = rt_sprite_free_slot(); s >= 0; s = rt_sprite_free_slot()) {
      rt_sprite_set(s, RtImage(1, 1, 0xFF000000u));
      taken.push_back(s);
    }
  });
  answer("bt_yes");
  answer();
  back_in_main_window();
  then("the slots given back", [&taken] {
    EXPECT_EQ(rt_file_free_channel(), 0);
    for (const int32_t s : taken) rt_sprite_set(s, RtImage());
  });

  // The output path turned into a folder before the run: it cannot be
  // opened.
  click("process");
  file_dialog_ok("dir");
  while_asked("the file replaced by a folder", [this] {
    std::filesystem::remove(path("dir.zant"));
    std::filesystem::create_directory(path("dir.zant"));
  });
  answer("bt_yes");
  answer();
  back_in_main_window();

  // ... and while the run is under way, held at a message: the finished
  // output cannot take its place.
  then("a JPEG entry after the image", [] { main_widget("filesList").text_Str = "|a.png|x.jpg"; });
  click("process");
  file_dialog_ok("late");
  answer("bt_yes");
  while_asked("the file replaced by a folder", [this] {
    std::filesystem::remove(path("late.zant"));
    std::filesystem::create_directory(path("late.zant"));
  });
  answer();
  answer();
  answer();
  back_in_main_window();
  then("the channel is free", [] { EXPECT_EQ(rt_file_free_channel(), 0); });
  EXPECT_EQ(run_program(), 0);

  EXPECT_GT(taken.size(), 65000u);
  const std::string here = std::filesystem::canonical(dir_).string() + "/";
  EXPECT_EQ(
      message_texts(),
      Strings({kOverwrite, shown("Unable to open " + here + "full.zant\nToo many open files"),
               kOverwrite, "Unable to get a sprite handle", kOverwrite,
               shown("Unable to open " + here + "dir.zant\nIs a directory"), kOverwrite, kJpeg,
               kNotValid, shown("Unable to write to " + here + "late.zant\nIs a directory")}));
  for (const ShownMessage& m : messages_) EXPECT_EQ(m.caption, "Information");
  EXPECT_EQ(read_file("full.zant"), "full's bytes");
  EXPECT_EQ(read_file("slots.zant"), "");
  EXPECT_TRUE(std::filesystem::is_empty(path("dir.zant")));
  EXPECT_TRUE(std::filesystem::is_empty(path("late.zant")));
  EXPECT_EQ(names_here(),
            Strings({"a.png", "dir.zant", "full.zant", "late.zant", "slots.zant", "x.jpg"}));
  EXPECT_FALSE(status_seen("Finished"));
}

// A folder that takes no new file (read-only, for this test's user too): the
// run says so before a line is written, and the file there keeps its bytes.
TEST_F(Process, AFolderThatTakesNoNewFileLeavesTheChosenFileAsItWas) {
  copy_in("pngsuite/s05n3p02.png", "a.png");
  std::filesystem::create_directory(path("locked"));
  write_file("locked/out.zant", "keep me");
  add_entry("a.png");
  wait_for_entries(1);
  click("process");
  file_dialog_ok("locked/out");
  // While the question is up, the folder stops taking files, for this
  // test's user too.
  std::unique_ptr<UnprivilegedFiles> as_user;
  wait_until("the question, then a folder that takes no file", [&as_user, this] {
    if (!message_box_up()) return false;
    std::filesystem::permissions(path("locked"), static_cast<std::filesystem::perms>(0555));
    as_user = std::make_unique<UnprivilegedFiles>();
    EXPECT_TRUE(as_user->bound());
    return true;
  });
  answer("bt_yes");
  answer();
  then("root again", [&as_user] { as_user.reset(); });
  back_in_main_window();
  then("the channel is free", [] { EXPECT_EQ(rt_file_free_channel(), 0); });
  EXPECT_EQ(run_program(), 0);
  as_user.reset();
  std::filesystem::permissions(path("locked"), static_cast<std::filesystem::perms>(0755));

  const std::string locked = std::filesystem::canonical(dir_).string() + "/locked/out.zant";
  EXPECT_EQ(message_texts(),
            Strings({kOverwrite, shown("Unable to open " + locked + "\nPermission denied")}));
  for (const ShownMessage& m : messages_) EXPECT_EQ(m.caption, "Information");
  EXPECT_EQ(read_file("locked/out.zant"), "keep me");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("locked")),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_FALSE(status_seen("Loading : a.png"));
  EXPECT_FALSE(status_seen("Finished"));
}

// A write that fails (the file size limit of a child process, in which
// writes past it fail instead of raising SIGXFSZ) does not end the program:
// the run stops at the failure and says so, the chosen file keeps its old
// bytes, the list and the label stay, and a retry writes the whole file.
// Met inside the first block (a full buffer) and at the end (the last
// lines).
TEST_F(Process, AFailedWriteLeavesTheChosenFileSaysSoAndARetryWorks) {
  RtImage noise(128, 128, 0);
  uint32_t x = 7;
  for (uint32_t& p : noise.px) {
    x = x * 1103515245u + 12345u;
    p = 0xFF000000u | (x >> 8);
  }
  ASSERT_TRUE(rt_headless_save_png(noise, RtStr(path("noise.png").string())));
  copy_in("pngsuite/basn2c08.png", "b.png");
  write_file("out.zant", "old bytes");
  const std::string unable =
      shown("Unable to write to " + std::filesystem::canonical(dir_).string() +
            "/out.zant\nFile too large");

  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The child never returns into the test program: whatever happens in
    // the scenario, it leaves with its verdict.
    try {
      [&] {
        std::optional<FileSizeLimit> limit;
        // Every status update presents, so the status line shows how far a run got.
        rt_headless_set_work_ms(20);
        std::string whole;
        then("the file a run must write", [this, &whole] {
          const Image a = load(path("noise.png"), "noise.png");
          const Image b = load(path("b.png"), "b.png");
          whole = written_by_writer({&a, &b}, 2, "graphic");
          std::filesystem::remove(path("expected.zant"));
          Mivu_wait(0, -1);  // the busy screen gives its slot back
          ASSERT_GT(whole.size(), 2u * 65536) << "the first block must fill the buffer";
        });
        add_entry("noise.png");
        add_entry("b.png");
        wait_for_entries(2);
        for (const bool at_close : {false, true}) {
          then("a file size limit", [this, at_close, &limit, &whole] {
            limit.emplace(at_close ? whole.size() - 1 : 8192);
            status_.clear();
          });
          run_into_out();
          answer();
          back_in_main_window();
          then("nothing left of the run", [this, at_close] {
            EXPECT_EQ(read_file("out.zant"), "old bytes");
            EXPECT_EQ(names_here(), Strings({"b.png", "noise.png", "out.zant"}));
            EXPECT_EQ(top_text("filesList"), "|noise.png|b.png");
            EXPECT_EQ(top_text("labelText"), "graphic");
            EXPECT_FALSE(status_seen("Finished"));
            EXPECT_EQ(status_seen("Loading : b.png"), at_close) << "the run stops at the failure";
            EXPECT_EQ(rt_file_free_channel(), 0);
            EXPECT_EQ(rt_sprite_free_slot(), 0);
          });
        }
        // Lines still waiting when another failure ends the run: they are
        // dropped with the unfinished file, and the failure that stopped the
        // run is what the user hears of.
        then("a small block, then an entry that is gone; no frame in the run", [&limit] {
          limit.emplace(8192);
          rt_headless_set_work_ms(0);
          main_widget("filesList").text_Str = "|b.png|gone.png";
        });
        run_into_out();
        answer();
        back_in_main_window();
        then("the old file", [this] {
          EXPECT_EQ(read_file("out.zant"), "old bytes");
          EXPECT_EQ(names_here(), Strings({"b.png", "noise.png", "out.zant"}));
        });

        then("no limit", [&limit] {
          limit.reset();
          main_widget("filesList").text_Str = "|noise.png|b.png";
        });
        run_into_out();
        wait_for_status("Finished");
        EXPECT_EQ(run_program(), 0);
        EXPECT_EQ(message_texts(), Strings({kOverwrite, unable, kOverwrite, unable, kOverwrite,
                                            "A file doesn't exist", kOverwrite}));
        EXPECT_EQ(read_file("out.zant"), whole);
      }();
    } catch (...) {
      ADD_FAILURE() << "an exception left the scenario";
    }
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the child process failed (its messages are above)";
}

// ---- program ends during a run ----

// Escape while a block is written, or the window closed while the run waits
// at a message: the program ends, the unfinished output goes with it, and
// the chosen file keeps the bytes it had.
TEST_F(Process, AProgramEndDuringARunLeavesTheChosenFileAsItWas) {
  const struct {
    const char* name;
    const char* at_status;  // the end comes at this status, or else at the JPEG message
    std::function<void()> end;
    Strings messages;
  } cases[] = {
      {"Escape", "Writing DATA start", [] { rt_headless_tap(RT_KEY_ESCAPE); }, {kOverwrite}},
      {"window closed", nullptr, [] { rt_headless_close_window(); }, {kOverwrite, kJpeg}},
  };
  copy_in("pngsuite/basn2c08.png", "a.png");
  write_file("x.jpg", "x");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(RtProjectSettings{});
    rt_headless_set_work_ms(20);  // every status update presents
    messages_.clear();
    status_.clear();
    write_file("out.zant", "old bytes");
    add_entry("a.png");
    add_entry("x.jpg");
    wait_for_entries(2);
    run_into_out();
    if (c.at_status != nullptr) {
      wait_for_status(c.at_status);
    } else {
      wait_until("the JPEG message", [this] {
        if (!message_box_up()) return false;
        messages_.push_back({top_text(""), top_text("tx_text")});
        return true;
      });
    }
    then("the end", c.end);
    EXPECT_EQ(run_program(), 0);
    EXPECT_EQ(message_texts(), c.messages);
    EXPECT_TRUE(status_seen("Loading : a.png"));
    EXPECT_FALSE(status_seen("Finished"));
    EXPECT_EQ(read_file("out.zant"), "old bytes");
    EXPECT_EQ(names_here(), Strings({"a.png", "out.zant", "x.jpg"}));
    mivu_reset();
  }
}

// A file named as the unfinished output would be (left over from a run that
// was killed, or the user's) is never touched; the run finishes all the same.
TEST_F(Process, AFileNamedAsTheUnfinishedOutputIsNeverTouched) {
  copy_in("pngsuite/s05n3p02.png", "a.png");
  write_file("out.zant", "old bytes");
  write_file("out.zant.unfinished", "left over");
  add_entry("a.png");
  wait_for_entries(1);
  run_into_out();
  wait_for_status("Finished");
  EXPECT_EQ(run_program(), 0);
  const Image a = load(path("a.png"), "a.png");
  EXPECT_EQ(read_file("out.zant"), written_by_writer({&a}, 1, "graphic"));
  EXPECT_EQ(read_file("out.zant.unfinished"), "left over");
  EXPECT_EQ(names_here(), Strings({"a.png", "expected.zant", "out.zant", "out.zant.unfinished"}));
}

// ---- refusals ----

TEST_F(Process, CancellingOrRefusingLeavesTheFilesAsTheyWere) {
  copy_in("pngsuite/s05n3p02.png", "a.png");
  write_file("old.zant", "keep me");
  add_entry("a.png");
  wait_for_entries(1);
  // The save dialog cancelled: no question, no file.
  click("process");
  file_dialog_cancel();
  back_in_main_window();
  // An existing file not overwritten.
  click("process");
  file_dialog_ok("old");
  answer("bt_no");
  back_in_main_window();
  // "No" for a name that was new: the dialog's empty file stays.
  click("process");
  file_dialog_ok("new");
  answer("bt_no");
  back_in_main_window();
  EXPECT_EQ(run_program(), 0);

  EXPECT_EQ(message_texts(), Strings({kOverwrite, kOverwrite}));
  EXPECT_EQ(read_file("old.zant"), "keep me");
  EXPECT_TRUE(exists("new.zant"));
  EXPECT_EQ(read_file("new.zant"), "");
  EXPECT_FALSE(exists("out.zant"));
  EXPECT_FALSE(status_seen("Loading : a.png"));
}

}  // namespace
