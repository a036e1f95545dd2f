// File names with characters above 127: the runtime's text is Latin-1, names
// on disk are UTF-8 (or any other bytes). The conversion both ways, then the
// file and directory operations and image loading on names of every kind,
// each reaching its own file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rt.h"
#include "rt_headless.h"
#include "rt_path.h"
#include "support/bmp_file.h"
#include "support/rt_test_support.h"

namespace fs = std::filesystem;

namespace {

// Names as bytes, whatever the locale.
fs::path os(const std::string& bytes) { return fs::path(bytes); }

std::string slurp(const std::string& os_name) {
  std::ifstream in(os(os_name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const std::string& os_name, const std::string& bytes) {
  std::ofstream out(os(os_name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> listing(const RtArray<RtStr>& a) {
  std::vector<std::string> v;
  for (const RtStr& s : a) v.push_back(s.bytes());
  return v;
}

// The first line of a file named in the runtime's text, "<none>" when it
// does not open.
std::string first_line(const std::string& text) {
  if (rt_file_open(0, RtStr(text), RT_FILE_READ) == 0) return "<none>";
  std::string line = rt_file_read_line(0).bytes();
  rt_file_close(0);
  return line;
}

// Each test runs in a fresh temporary directory, which is current meanwhile.
class Names : public ::testing::Test {
 protected:
  void SetUp() override {
    rt_headless_start();
    home_ = fs::current_path();
    dir_ = fresh_temp_dir("names").string();
    ASSERT_FALSE(dir_.empty());
    fs::current_path(dir_);
  }
  void TearDown() override {
    rt_file_close_all();
    fs::current_path(home_);
    fs::remove_all(dir_);
  }

  fs::path home_;
  std::string dir_;  // ASCII: the temporary folder's own name
};

// ---- the conversion ----------------------------------------------------------

// In an empty folder: nothing on disk to choose between forms.
TEST_F(Names, ConvertsPerComponentBothWays) {
  const struct {
    const char* text;
    const char* os;
  } outward[] = {
      {"plain/a.png", "plain/a.png"},
      {"M\xFCller.png", "M\xC3\xBCller.png"},
      {"/abs/caf\xE9/", "/abs/caf\xC3\xA9/"},
      {"\xE6\x97\xA5\xE6\x9C\xAC.png", "\xE6\x97\xA5\xE6\x9C\xAC.png"},  // a raw name kept
      {"\xFF\xFE.png", "\xC3\xBF\xC3\xBE.png"},                          // not UTF-8: Latin-1
      {"\xC1\xBC", "\xC3\x81\xC2\xBC"},                                  // overlong: no UTF-8
      {"\xC3\xBC", "\xC3\x83\xC2\xBC"},  // the text reads "Ã¼": a new name reads so too
      {"d\xE9j\xE0/\xE6\x97\xA5/x\xFC.png", "d\xC3\xA9j\xC3\xA0/\xE6\x97\xA5/x\xC3\xBC.png"},
  };
  for (const auto& c : outward) {
    EXPECT_EQ(rt_path_to_os(RtStr(std::string(c.text))), std::string(c.os)) << c.text;
  }

  const struct {
    const char* os;
    const char* text;
  } inward[] = {
      {"plain/a.png", "plain/a.png"},
      {"M\xC3\xBCller.png", "M\xFCller.png"},
      {"/abs/caf\xC3\xA9/", "/abs/caf\xE9/"},
      {"\xE6\x97\xA5\xE6\x9C\xAC.png", "\xE6\x97\xA5\xE6\x9C\xAC.png"},  // beyond Latin-1: raw
      {"\xFC.png", "\xFC.png"},                                          // not UTF-8: raw
      {"\xC3\x83\xC2\xBC", "\xC3\xBC"},                                  // a name reading "Ã¼"
      {"\xC2\x85", "\x85"},
      {"\xED\xA0\x80", "\xED\xA0\x80"},          // a surrogate is no UTF-8
      {"\xE0\x80\xBC", "\xE0\x80\xBC"},          // nor an overlong form
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // beyond the first plane
      {"x\xC3", "x\xC3"},                        // cut short
      {"d\xC3\xA9j\xC3\xA0/\xE6\x97\xA5/x\xC3\xBC.png", "d\xE9j\xE0/\xE6\x97\xA5/x\xFC.png"},
  };
  for (const auto& c : inward) {
    EXPECT_EQ(rt_path_from_os(c.os).bytes(), std::string(c.text)) << c.os;
  }
}

// ---- names on disk ------------------------------------------------------------

// Names of every kind side by side, also pairs that read alike: the listing
// shows each readably where it can, and every name it hands out opens the
// file it lists, in the listed folder and through an absolute path.
TEST_F(Names, EveryListedNameReachesItsOwnFile) {
  const struct {
    const char* os;      // the name on disk
    const char* listed;  // as the listing hands it out
  } files[] = {
      // In listing order: sorted without case by the names handed out.
      {"b\xC3\xA4r", "b\xC3\xA4r"},  // its Latin-1 form names the next one
      {"b\xE4r", "b\xE4r"},          // Latin-1 bytes, no UTF-8
      {"M\xC3\xBCller.png", "M\xFCller.png"},
      {"plain.txt", "plain.txt"},
      {"\xC3\x83\xC2\xBC", "\xC3\x83\xC2\xBC"},  // reads "Ã¼"; "ü" is here too
      {"\xC3\x83\xC2\xBC.txt", "\xC3\xBC.txt"},  // reads "Ã¼.txt"
      {"\xE6\x97\xA5\xE6\x9C\xAC.png", "\xE6\x97\xA5\xE6\x9C\xAC.png"},
      {"\xC3\xBC", "\xFC"},
      {"\xFC.png", "\xFC.png"},
  };
  for (const auto& f : files) spit(f.os, std::string("file ") + f.os);
  fs::create_directory(os("\xC3\xA9"));

  RtArray<RtStr> out;
  const int32_t n = rt_dir_list("*.*", out);
  std::vector<std::string> want = {".", "..", "\xE9"};
  for (const auto& f : files) want.push_back(f.listed);
  EXPECT_EQ(listing(out), want);
  EXPECT_EQ(n, 3 * 65536 + static_cast<int32_t>(std::size(files)));

  for (const auto& f : files) {
    SCOPED_TRACE(f.os);
    EXPECT_EQ(rt_file_exists(RtStr(std::string(f.listed))), 1);
    EXPECT_EQ(first_line(f.listed), std::string("file ") + f.os);
    EXPECT_EQ(first_line(dir_ + "/" + f.listed), std::string("file ") + f.os);
  }
  // Patterns see the names as listed: "?" is one character.
  EXPECT_EQ(rt_dir_list("M?ller.*", out), 3 * 65536 + 1);
  EXPECT_EQ(out[3], RtStr("M\xFCller.png"));

  // Deleting by the listed names takes each file and no other.
  for (const auto& f : files) {
    EXPECT_EQ(rt_file_delete(RtStr(std::string(f.listed))), 1) << f.os;
    EXPECT_FALSE(fs::exists(os(f.os))) << f.os;
  }
  EXPECT_EQ(rt_dir_list("*.*", out), 3 * 65536);
}

TEST_F(Names, LatinOneTextReachesUtf8NamesForEveryOperation) {
  spit("M\xC3\xBCller.png", "old\n");
  // Open, existence, append: the UTF-8 file, no second one in Latin-1.
  EXPECT_EQ(rt_file_exists("M\xFCller.png"), 1);
  EXPECT_EQ(rt_file_exists(RtStr(dir_ + "/M\xFCller.png")), 1);
  EXPECT_EQ(first_line("M\xFCller.png"), "old");
  ASSERT_EQ(rt_file_open(1, "M\xFCller.png", RT_FILE_APPEND), 1);
  rt_file_write_line(1, "more");
  EXPECT_EQ(rt_file_close(1), 1);
  EXPECT_EQ(slurp("M\xC3\xBCller.png"), "old\nmore\r\n");
  EXPECT_FALSE(fs::exists(os("M\xFCller.png")));
  // A new file gets the UTF-8 name.
  ASSERT_EQ(rt_file_open(2, "n\xE9w.zant", RT_FILE_WRITE), 1);
  rt_file_write_line(2, "caf\xE9");  // contents stay bytes
  EXPECT_EQ(rt_file_close(2), 1);
  EXPECT_EQ(slurp("n\xC3\xA9w.zant"), "caf\xE9\r\n");
  EXPECT_EQ(rt_file_delete("n\xE9w.zant"), 1);
  EXPECT_FALSE(fs::exists(os("n\xC3\xA9w.zant")));

  // Folders: in and out by Latin-1 and by raw names; the current directory
  // in the runtime's text, per component, and usable as a path again.
  fs::create_directories(os("\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC"));
  spit("\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC/f\xC3\xBC.txt", "deep\n");
  EXPECT_EQ(rt_file_exists("\xE9/\xE6\x97\xA5\xE6\x9C\xAC/f\xFC.txt"), 1);
  ASSERT_EQ(rt_dir_change("\xE9/"), 1);
  EXPECT_EQ(rt_dir_current().bytes(), dir_ + "/\xE9/");
  ASSERT_EQ(rt_dir_change("\xE6\x97\xA5\xE6\x9C\xAC"), 1);
  const RtStr deep = rt_dir_current();
  EXPECT_EQ(deep.bytes(), dir_ + "/\xE9/\xE6\x97\xA5\xE6\x9C\xAC/");
  RtArray<RtStr> out;
  EXPECT_EQ(rt_dir_list("*.txt", out), 2 * 65536 + 1);
  EXPECT_EQ(out[2], RtStr("f\xFC.txt"));
  ASSERT_EQ(rt_dir_change(RtStr(dir_)), 1);
  EXPECT_EQ(rt_dir_change(deep), 1);
  EXPECT_EQ(rt_dir_current(), deep);
  EXPECT_EQ(first_line(deep.bytes() + "f\xFC.txt"), "deep");
  EXPECT_EQ(rt_dir_change(RtStr(dir_)), 1);
  EXPECT_EQ(rt_dir_change("\xE9/missing"), 0);
}

TEST_F(Names, ImagesLoadByLatinOneAndRawNames) {
  const std::vector<uint8_t> bmp = bmp24(
      3, 2, [](int32_t x, int32_t y) { return static_cast<uint32_t>(0x102030 + x + 16 * y); });
  const std::string bytes(bmp.begin(), bmp.end());
  spit("M\xC3\xBCller.bmp", bytes);
  spit("\xE6\x97\xA5\xE6\x9C\xAC.bmp", bytes);
  spit("\xFC.bmp", bytes);  // Latin-1 bytes on disk
  for (const char* name : {"M\xFCller.bmp", "\xE6\x97\xA5\xE6\x9C\xAC.bmp", "\xFC.bmp"}) {
    const int32_t slot = rt_sprite_free_slot();
    rt_load_sprite(RtStr(std::string(name)), slot);
    int32_t w = 0;
    int32_t h = 0;
    rt_sprite_size(slot, w, h);
    EXPECT_EQ(w, 3) << name;
    EXPECT_EQ(h, 2) << name;
  }
}

}  // namespace
