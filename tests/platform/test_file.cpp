// File channels, existence, deletion and directories against a temporary tree.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "rt_file.h"
#include "rt_headless.h"
#include "rt_time.h"
#include "support/rt_test_support.h"

namespace fs = std::filesystem;

namespace {

template <class F>
int32_t end_code(F&& f) {
  return fresh_end_code(f);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> listing(const RtArray<RtStr>& a) {
  std::vector<std::string> v;
  for (const RtStr& s : a) v.push_back(s.bytes());
  return v;
}

// TMPDIR, and so the error log, in a folder of the test's own while it lives.
class ScopedTmpdir {
 public:
  explicit ScopedTmpdir(const fs::path& dir) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    had_ = std::getenv("TMPDIR") != nullptr;
    ::setenv("TMPDIR", dir.c_str(), 1);
  }
  ~ScopedTmpdir() {
    if (had_) {
      ::setenv("TMPDIR", old_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  ScopedTmpdir(const ScopedTmpdir&) = delete;
  ScopedTmpdir& operator=(const ScopedTmpdir&) = delete;

 private:
  std::string old_;
  bool had_ = false;
};

// Each test runs in a fresh temporary directory, which is current meanwhile.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt_headless_start();
    home_ = fs::current_path();
    dir_ = fresh_temp_dir("file");
    ASSERT_FALSE(dir_.empty());
    fs::current_path(dir_);
  }
  void TearDown() override {
    rt_file_close_all();
    fs::current_path(home_);
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      if (e.is_directory() && !e.is_symlink()) fs::permissions(e.path(), fs::perms::owner_all);
    }
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path home_;
  fs::path dir_;
};

// ---- channels ----------------------------------------------------------------

TEST_F(FileTest, WriteLinesAreCrLfBytesUntranslated) {
  ASSERT_NE(rt_file_open(0, "out.zant", RT_FILE_WRITE), 0);
  rt_file_write_line(0, "DATA 1");
  rt_file_write_line(0, "\n");  // the separator line: bytes 10, 13, 10
  rt_file_write_line(0, "");
  rt_file_write_line(0, RtStr(std::string("\xE4\t\0z", 4)));
  EXPECT_EQ(rt_file_close(0), 1);
  EXPECT_EQ(slurp("out.zant"), std::string("DATA 1\r\n\n\r\n\r\n\xE4\t\0z\r\n", 19));
}

// Lines wait in the channel and reach the file at every flush point: a
// frame presentation, a close, any other file operation, a full buffer.
TEST_F(FileTest, LinesReachTheFileAtEveryFlushPoint) {
  spit("in.txt", "read me\n");
  const struct {
    const char* name;
    std::function<void()> flush;
  } cases[] = {
      {"frame presentation", [] { rt_present_frame(); }},
      {"close", [] { EXPECT_EQ(rt_file_close(0), 1); }},
      {"open of another channel", [] { ASSERT_NE(rt_file_open(1, "in.txt", RT_FILE_READ), 0); }},
      {"existence test", [] { rt_file_exists("other.txt"); }},
      {"delete", [] { rt_file_delete("other.txt"); }},
      {"listing",
       [] {
         RtArray<RtStr> out;
         rt_dir_list("*.zant", out);
       }},
      {"read", [] { rt_file_read_line(1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(rt_file_open(1, "in.txt", RT_FILE_READ), 0);
    ASSERT_NE(rt_file_open(0, "out.zant", RT_FILE_WRITE), 0);
    rt_file_write_line(0, "line");
    EXPECT_EQ(slurp("out.zant"), "");
    c.flush();
    EXPECT_EQ(slurp("out.zant"), "line\r\n");
    rt_file_close_all();
  }

  // A full buffer (64 KiB) goes out by itself, whole lines at a time.
  ASSERT_NE(rt_file_open(0, "out.zant", RT_FILE_WRITE), 0);
  const std::string line(998, 'x');  // 1000 bytes with CR LF
  std::string all;
  for (int i = 0; i < 70; ++i) {
    rt_file_write_line(0, RtStr(line));
    all += line + "\r\n";
  }
  EXPECT_EQ(slurp("out.zant"), all.substr(0, 66000));
  rt_file_close(0);
  EXPECT_EQ(slurp("out.zant"), all);
}

TEST_F(FileTest, ModesCreateAnewAppendAndRead) {
  spit("f.txt", "old contents that must go");
  ASSERT_NE(rt_file_open(3, "f.txt", RT_FILE_WRITE), 0);
  rt_file_close(3);
  EXPECT_EQ(slurp("f.txt"), "");  // mode 0: empty, even without a write

  ASSERT_NE(rt_file_open(3, "f.txt", RT_FILE_WRITE), 0);
  rt_file_write_line(3, "one");
  ASSERT_NE(rt_file_open(3, "f.txt", RT_FILE_APPEND), 0);  // closes first
  rt_file_write_line(3, "two");
  rt_file_close(3);
  EXPECT_EQ(slurp("f.txt"), "one\r\ntwo\r\n");

  ASSERT_NE(rt_file_open(4, "new.txt", RT_FILE_APPEND), 0);  // append creates
  rt_file_close(4);
  EXPECT_TRUE(fs::is_regular_file("new.txt"));

  spit("r.txt", "crlf\r\nlf\n\nlast");
  ASSERT_NE(rt_file_open(5, "r.txt", RT_FILE_READ), 0);
  std::vector<std::string> lines;
  while (rt_file_eof(5) == 0) lines.push_back(rt_file_read_line(5).bytes());
  EXPECT_EQ(lines, (std::vector<std::string>{"crlf", "lf", "", "last"}));
  EXPECT_EQ(rt_file_read_line(5).bytes(), "");  // at the end
  EXPECT_EQ(rt_file_eof(5), 1);
  rt_file_close(5);
}

TEST_F(FileTest, ReadingLongLines) {
  const std::string big(10000, 'x');
  spit("big.txt", big + "\r\n" + big);
  ASSERT_NE(rt_file_open(0, "big.txt", RT_FILE_READ), 0);
  EXPECT_EQ(rt_file_read_line(0).bytes(), big);
  EXPECT_EQ(rt_file_read_line(0).bytes(), big);
  EXPECT_EQ(rt_file_eof(0), 1);
}

TEST_F(FileTest, BadChannelsEndWithCode7ClosedWithCode3) {
  EXPECT_EQ(end_code([] { rt_file_open(8, "x", RT_FILE_WRITE); }), RT_ERR_CHANNEL);
  EXPECT_EQ(end_code([] { rt_file_open(-1, "x", RT_FILE_WRITE); }), RT_ERR_CHANNEL);
  EXPECT_EQ(end_code([] { rt_file_write_line(8, "x"); }), RT_ERR_CHANNEL);
  EXPECT_EQ(end_code([] { rt_file_write_line(-1, "x"); }), RT_ERR_CHANNEL);
  EXPECT_EQ(end_code([] { rt_file_close(8); }), RT_ERR_CHANNEL);
  EXPECT_EQ(end_code([] { rt_file_close(-1); }), RT_ERR_CHANNEL);
  EXPECT_EQ(end_code([] { rt_file_write_line(2, "x"); }), RT_ERR_FILE);  // closed
  EXPECT_EQ(end_code([] { rt_file_close(2); }), kNoProgramEnd);  // closing a closed one is fine
  EXPECT_EQ(end_code([] { rt_file_read_line(2); }), RT_ERR_FILE);
  EXPECT_EQ(end_code([] { rt_file_eof(2); }), RT_ERR_FILE);

  spit("r.txt", "x");
  EXPECT_EQ(end_code([] {
              ASSERT_NE(rt_file_open(1, "r.txt", RT_FILE_READ), 0);
              rt_file_write_line(1, "x");  // open for reading
            }),
            RT_ERR_FILE);
  EXPECT_EQ(end_code([] {
              ASSERT_NE(rt_file_open(1, "w.txt", RT_FILE_WRITE), 0);
              rt_file_read_line(1);  // open for writing
            }),
            RT_ERR_FILE);
}

TEST_F(FileTest, FailedOpenAnswersZeroAndLeavesTheChannelClosed) {
  fs::create_directory("sub");
  ::mkfifo("pipe", 0600);
  EXPECT_EQ(end_code([] {
              ASSERT_NE(rt_file_open(2, "a.txt", RT_FILE_WRITE), 0);
              EXPECT_EQ(rt_file_open(2, "missing/dir/a.txt", RT_FILE_WRITE), 0);
              EXPECT_EQ(rt_file_free_channel(), 0);
              rt_file_write_line(2, "x");
            }),
            RT_ERR_FILE);

  EXPECT_EQ(rt_file_open(2, "", RT_FILE_WRITE), 0);
  EXPECT_EQ(rt_file_open(2, "sub", RT_FILE_WRITE), 0);
  EXPECT_EQ(rt_file_open(2, "sub", RT_FILE_READ), 0);
  EXPECT_EQ(rt_file_open(2, "missing.txt", RT_FILE_READ), 0);
  EXPECT_EQ(rt_file_open(2, "pipe", RT_FILE_READ), 0);  // and does not hang
  EXPECT_EQ(rt_file_open(2, "pipe", RT_FILE_WRITE), 0);
  EXPECT_EQ(rt_file_open(2, "a.txt", 7), 0);
  EXPECT_EQ(rt_file_open(2, RtStr(std::string("a.txt\0b", 7)), RT_FILE_WRITE), 0);
  fs::create_symlink("sub", "sublink");
  EXPECT_EQ(rt_file_open(2, "sublink", RT_FILE_WRITE), 0);
  EXPECT_TRUE(fs::is_fifo("pipe"));  // never deleted by mode 0
  EXPECT_TRUE(fs::is_directory("sub"));
  EXPECT_TRUE(fs::is_symlink("sublink"));
}

// Ends naming the line of the call that met the failed write: the write
// that filled the buffer, the close, or, for a flush that a presentation,
// another file operation or a program end started, the last write.
TEST_F(FileTest, FailedWriteEndsWithCode3NamingItsLineKeepingEarlierLines) {
  const ScopedTmpdir tmpdir(dir_);  // the end record goes to a log of our own
  // Each case notes the line it expects named, then meets the failure.
  const struct {
    const char* name;
    std::function<void(uint32_t last_write, uint32_t& named)> fail;
  } cases[] = {
      {"close",
       [](uint32_t, uint32_t& named) {
         named = __LINE__ + 1;
         rt_file_close(0);
       }},
      {"full buffer",
       [](uint32_t, uint32_t& named) {
         named = __LINE__ + 1;
         rt_file_write_line(0, RtStr(std::string(70000, 'x')));
       }},
      {"reopening the channel",
       [](uint32_t, uint32_t& named) {
         named = __LINE__ + 1;
         rt_file_open(0, "other.txt", RT_FILE_WRITE);
       }},
      {"frame presentation",
       [](uint32_t last, uint32_t& named) {
         named = last;
         rt_present_frame();
       }},
      {"existence test",
       [](uint32_t last, uint32_t& named) {
         named = last;
         rt_file_exists("full.txt");
       }},
  };
  // The limit leaves room for the end record in the log.
  const std::string too_long = "a line much too long to fit in the file";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt_headless_start();
    uint32_t named = 0;
    const int32_t code = end_code([&] {
      ASSERT_NE(rt_file_open(0, "full.txt", RT_FILE_WRITE), 0);
      const FileSizeLimit limit(32);
      rt_file_write_line(0, "first");  // 7 bytes
      const uint32_t last = __LINE__ + 1;
      rt_file_write_line(0, RtStr(too_long));
      c.fail(last, named);
    });
    EXPECT_EQ(code, RT_ERR_FILE);
    EXPECT_EQ(slurp("full.txt"), ("first\r\n" + too_long).substr(0, 32));
    EXPECT_EQ(slurp((dir_ / "ErrorLog.txt").string()),
              "-End On Line 3 " + std::to_string(named) + "\r\n");
    EXPECT_EQ(rt_file_free_channel(), 0);
  }

  // At a program end the other channels still get their lines, and the end
  // that was clean carries the failure's code, in its record too.
  rt_headless_start();
  uint32_t last = 0;
  const int32_t code = end_code([&] {
    ASSERT_NE(rt_file_open(0, "full.txt", RT_FILE_WRITE), 0);
    ASSERT_NE(rt_file_open(1, "kept.txt", RT_FILE_WRITE), 0);
    const FileSizeLimit limit(32);
    last = __LINE__ + 1;
    rt_file_write_line(0, RtStr(too_long));
    rt_file_write_line(1, "kept");
    rt_end();
  });
  EXPECT_EQ(code, RT_ERR_FILE);
  EXPECT_EQ(slurp("kept.txt"), "kept\r\n");
  EXPECT_EQ(slurp((dir_ / "ErrorLog.txt").string()),
            "-End On Line 3 " + std::to_string(last) + "\r\n");
}

// A checked channel leaves failed writes to its caller: nothing ends, the
// lines after the failure are dropped, and the close says so.
TEST_F(FileTest, CheckedChannelAnswersFailuresInsteadOfEnding) {
  const struct {
    const char* name;
    std::function<void()> meet;  // where the failure is met
  } cases[] = {
      {"full buffer", [] { rt_file_write_line(0, RtStr(std::string(70000, 'x'))); }},
      {"frame presentation", [] { rt_present_frame(); }},
      {"listing",
       [] {
         RtArray<RtStr> out;
         rt_dir_list("*.*", out);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t code = end_code([&] {
      ASSERT_NE(rt_file_open(0, "full.txt", RT_FILE_WRITE), 0);
      rt_file_set_checked(0);
      const FileSizeLimit limit(16);
      rt_file_write_line(0, "a line too long to fit");
      EXPECT_EQ(rt_file_failed(0), 0);
      c.meet();
      EXPECT_EQ(rt_file_failed(0), 1);
      rt_file_write_line(0, "dropped");
      rt_present_frame();
      EXPECT_EQ(rt_file_close(0), 0);
      EXPECT_EQ(rt_file_failed(0), 0);  // closed: a new start
    });
    EXPECT_EQ(code, kNoProgramEnd);
    EXPECT_EQ(slurp("full.txt"), "a line too long ");  // up to the limit
  }

  // Met first at the close.
  EXPECT_EQ(end_code([] {
              ASSERT_NE(rt_file_open(2, "full.txt", RT_FILE_WRITE), 0);
              rt_file_set_checked(2);
              const FileSizeLimit limit(16);
              rt_file_write_line(2, "a line too long to fit");
              EXPECT_EQ(rt_file_close(2), 0);
            }),
            kNoProgramEnd);
  // Without a failure a checked channel is an ordinary one, and it is
  // checked only until it is closed.
  EXPECT_EQ(end_code([] {
              ASSERT_NE(rt_file_open(2, "fine.txt", RT_FILE_WRITE), 0);
              rt_file_set_checked(2);
              rt_file_write_line(2, "fine");
              EXPECT_EQ(rt_file_close(2), 1);
              ASSERT_NE(rt_file_open(2, "full.txt", RT_FILE_WRITE), 0);
              const FileSizeLimit limit(16);
              rt_file_write_line(2, "a line too long to fit");
              rt_file_close(2);
            }),
            RT_ERR_FILE);
  EXPECT_EQ(slurp("fine.txt"), "fine\r\n");
  // Only a channel open for writing can be checked.
  spit("r.txt", "x");
  EXPECT_EQ(end_code([] { rt_file_set_checked(3); }), RT_ERR_FILE);
  EXPECT_EQ(end_code([] {
              ASSERT_NE(rt_file_open(3, "r.txt", RT_FILE_READ), 0);
              rt_file_set_checked(3);
            }),
            RT_ERR_FILE);
  EXPECT_EQ(end_code([] { rt_file_set_checked(8); }), RT_ERR_CHANNEL);
  EXPECT_EQ(end_code([] { rt_file_failed(-1); }), RT_ERR_CHANNEL);
}

TEST_F(FileTest, FreeChannelAndCloseAll) {
  for (int32_t ch = 0; ch < RT_FILE_CHANNELS; ++ch) {
    EXPECT_EQ(rt_file_free_channel(), ch);
    ASSERT_NE(rt_file_open(ch, RtStr("c") + ch, RT_FILE_WRITE), 0);
  }
  EXPECT_EQ(rt_file_free_channel(), -1);
  rt_file_close(5);
  EXPECT_EQ(rt_file_free_channel(), 5);
  rt_file_write_line(7, "kept");
  rt_file_close_all();
  EXPECT_EQ(rt_file_free_channel(), 0);
  EXPECT_EQ(slurp("c7"), "kept\r\n");
  EXPECT_EQ(end_code([] {
              ASSERT_NE(rt_file_open(7, "c7", RT_FILE_APPEND), 0);
              rt_file_close_all();
              rt_file_write_line(7, "x");
            }),
            RT_ERR_FILE);
}

// ---- replacing -----------------------------------------------------------------

// The names in the test's folder, sorted.
std::vector<std::string> names_here() {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(".")) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

// The path keeps its bytes while the lines go into an unfinished file beside
// it; the commit puts the whole file in its place, in the folder the path
// named when it was opened, with the permissions of any new file.
TEST_F(FileTest, ReplaceKeepsThePathUntilTheCommitPutsTheWholeFileThere) {
  spit("out.zant", "old bytes");
  fs::permissions("out.zant", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directory("elsewhere");
  const mode_t old_mask = ::umask(027);
  ASSERT_NE(rt_file_open(2, "out.zant", RT_FILE_REPLACE), 0);
  rt_file_write_line(2, "new");
  rt_present_frame();  // a flush point: the line is in the unfinished file
  EXPECT_EQ(slurp("out.zant.unfinished"), "new\r\n");
  EXPECT_EQ(slurp("out.zant"), "old bytes");
  fs::current_path("elsewhere");
  rt_file_write_line(2, "whole");
  EXPECT_EQ(rt_file_commit(2), 1);
  fs::current_path(dir_);
  EXPECT_EQ(slurp("out.zant"), "new\r\nwhole\r\n");
  EXPECT_EQ(names_here(), (std::vector<std::string>{"elsewhere", "out.zant"}));
  EXPECT_TRUE(fs::is_empty("elsewhere"));
  EXPECT_EQ(rt_file_free_channel(), 0);
  EXPECT_EQ(fs::status("out.zant").permissions(), static_cast<fs::perms>(0640));

  // A path that names nothing yet, and a commit with no line at all.
  ::umask(022);
  ASSERT_NE(rt_file_open(0, "elsewhere/new.zant", RT_FILE_REPLACE), 0);
  EXPECT_FALSE(fs::exists("elsewhere/new.zant"));
  EXPECT_EQ(rt_file_commit(0), 1);
  EXPECT_EQ(slurp("elsewhere/new.zant"), "");
  EXPECT_EQ(fs::status("elsewhere/new.zant").permissions(), static_cast<fs::perms>(0644));
  ::umask(old_mask);
}

// Every way a replacing channel closes without its commit leaves the path as
// it was and no unfinished file: a close, the channel opened again, every
// channel closed, and program ends of every kind, a failed write among them.
TEST_F(FileTest, ReplaceWithoutACommitLeavesThePathAsItWas) {
  const ScopedTmpdir tmpdir(dir_);  // the end records go to a log of our own
  const struct {
    const char* name;
    int32_t code;  // of the program end, kNoProgramEnd for none
    std::function<void()> close;
  } cases[] = {
      {"close", kNoProgramEnd, [] { EXPECT_EQ(rt_file_close(4), 1); }},
      {"channel opened again", kNoProgramEnd,
       [] { ASSERT_NE(rt_file_open(4, "other.txt", RT_FILE_APPEND), 0); }},
      {"every channel closed", kNoProgramEnd, [] { rt_file_close_all(); }},
      {"program end", 0, [] { rt_end(); }},
      {"index out of range", RT_ERR_INDEX, [] { RtArray<int32_t>(1).at(5) = 0; }},
      {"Escape", 0,
       [] {
         rt_headless_tap(RT_KEY_ESCAPE);
         rt_present_frame();
       }},
      {"window closed in an input wait", 0,
       [] {
         rt_headless_close_window();
         rt_idle_until_input();
       }},
      {"failed write", RT_ERR_FILE,
       [] {
         const FileSizeLimit limit(1000);
         rt_file_write_line(4, RtStr(std::string(70000, 'x')));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    spit("out.zant", "old bytes");
    const int32_t code = end_code([&c] {
      ASSERT_NE(rt_file_open(4, "out.zant", RT_FILE_REPLACE), 0);
      // A full buffer: lines in the unfinished file, others still waiting.
      for (int i = 0; i < 70; ++i) rt_file_write_line(4, RtStr(std::string(998, 'n')));
      ASSERT_TRUE(fs::is_regular_file("out.zant.unfinished"));
      c.close();
    });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(slurp("out.zant"), "old bytes");
    EXPECT_FALSE(fs::exists("out.zant.unfinished"));
    rt_file_close_all();
    fs::remove("other.txt");
    fs::remove("ErrorLog.txt");
  }
}

// An unfinished file is created anew: a file of its name, left over or the
// user's, is never opened or removed, and the next name is taken. A name
// the folder takes only just gets a shortened unfinished name, never cut
// inside a UTF-8 character.
TEST_F(FileTest, ReplaceNeverTakesAnExistingNameAndShortensALongOne) {
  spit("out.zant", "old");
  spit("out.zant.unfinished", "left over");
  spit("out.zant.1.unfinished", "the user's");
  ASSERT_NE(rt_file_open(0, "out.zant", RT_FILE_REPLACE), 0);
  EXPECT_TRUE(fs::is_regular_file("out.zant.2.unfinished"));
  rt_file_write_line(0, "new");
  EXPECT_EQ(rt_file_commit(0), 1);
  EXPECT_EQ(slurp("out.zant"), "new\r\n");
  EXPECT_EQ(slurp("out.zant.unfinished"), "left over");
  EXPECT_EQ(slurp("out.zant.1.unfinished"), "the user's");
  EXPECT_FALSE(fs::exists("out.zant.2.unfinished"));

  // 243 bytes, a character of two bytes on disk (the runtime's Latin-1
  // "\xE4"), then more: 255 - 11 bytes of the name would end inside it.
  const std::string prefix(243, 'n');
  const std::string name = prefix + "\xC3\xA4" + "tail.zant";
  ASSERT_LE(name.size(), 255u);
  ASSERT_NE(rt_file_open(1, RtStr(prefix + "\xE4" + "tail.zant"), RT_FILE_REPLACE), 0);
  EXPECT_TRUE(fs::is_regular_file(prefix + ".unfinished"));
  rt_file_write_line(1, "long");
  EXPECT_EQ(rt_file_commit(1), 1);
  EXPECT_EQ(slurp(name), "long\r\n");
  EXPECT_FALSE(fs::exists(prefix + ".unfinished"));
}

// Every failed file operation leaves the system's words for its reason; a
// replacing open that fails changes nothing on disk.
TEST_F(FileTest, FailuresLeaveTheirReasonInTheSystemsWords) {
  spit("file.txt", "x");
  fs::create_directory("sub");
  fs::create_directory("ro");
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec);
  ::mkfifo("fifo", 0600);
  const std::string too_long(256, 'n');
  const struct {
    const char* name;
    std::function<int32_t()> op;  // answers 0 for the failure
    const char* reason;
  } cases[] = {
      {"a folder", [] { return rt_file_open(0, "sub", RT_FILE_REPLACE); }, "Is a directory"},
      {"a path ending in /", [] { return rt_file_open(0, "file.txt/", RT_FILE_REPLACE); },
       "Is a directory"},
      {"a file as the folder", [] { return rt_file_open(0, "file.txt/x", RT_FILE_REPLACE); },
       "Not a directory"},
      {"no folder", [] { return rt_file_open(0, "missing/x", RT_FILE_REPLACE); },
       "No such file or directory"},
      {"a name too long", [&too_long] { return rt_file_open(0, RtStr(too_long), RT_FILE_REPLACE); },
       "File name too long"},
      {"a fifo", [] { return rt_file_open(0, "fifo", RT_FILE_REPLACE); },
       "Operation not supported"},
      {"a folder that takes no file",
       [] {
         const UnprivilegedFiles as_user;  // root writes anywhere
         EXPECT_TRUE(as_user.bound());
         return rt_file_open(0, "ro/x", RT_FILE_REPLACE);
       },
       "Permission denied"},
      {"a folder for writing", [] { return rt_file_open(0, "sub", RT_FILE_WRITE); },
       "Is a directory"},
      {"a folder for reading", [] { return rt_file_open(0, "sub", RT_FILE_READ); },
       "Is a directory"},
      {"a missing file for reading", [] { return rt_file_open(0, "missing", RT_FILE_READ); },
       "No such file or directory"},
      {"an empty path", [] { return rt_file_open(0, "", RT_FILE_APPEND); },
       "No such file or directory"},
      {"deleting a missing file", [] { return rt_file_delete("missing"); },
       "No such file or directory"},
      {"every channel taken",
       [] {
         for (int32_t ch = 0; ch < RT_FILE_CHANNELS; ++ch)
           rt_file_open(ch, "file.txt", RT_FILE_READ);
         const int32_t free = rt_file_free_channel();
         rt_file_close_all();
         return free + 1;
       },
       "Too many open files"},
  };
  const std::vector<std::string> before = names_here();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.op(), 0);
    EXPECT_EQ(rt_file_last_error(), RtStr(c.reason));
    EXPECT_EQ(rt_file_free_channel(), 0);
  }
  EXPECT_EQ(names_here(), before);
  EXPECT_EQ(slurp("file.txt"), "x");
  fs::permissions("ro", fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty("ro"));
}

// A commit that fails (a write past the file size limit, a path that became
// a folder meanwhile) answers 0 and removes the unfinished file; the path
// keeps what it had. Only a replacing channel commits.
TEST_F(FileTest, AFailedCommitRemovesTheUnfinishedFileAndKeepsThePath) {
  const struct {
    const char* name;
    bool checked;
    std::function<void()> before_commit;
    const char* reason;
  } cases[] = {
      {"a write past the limit", false, [] { rt_file_write_line(3, RtStr(std::string(100, 'x'))); },
       "File too large"},
      {"a checked channel that lost lines", true,
       [] {
         rt_file_write_line(3, RtStr(std::string(70000, 'x')));
         EXPECT_EQ(rt_file_failed(3), 1);
       },
       "File too large"},
      {"the path turned into a folder", false,
       [] {
         fs::remove("out.zant");
         fs::create_directory("out.zant");
       },
       "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    spit("out.zant", "old bytes");
    const int32_t code = end_code([&c] {
      ASSERT_NE(rt_file_open(3, "out.zant", RT_FILE_REPLACE), 0);
      if (c.checked) rt_file_set_checked(3);
      rt_file_write_line(3, "line");
      const FileSizeLimit limit(16);
      c.before_commit();
      EXPECT_EQ(rt_file_commit(3), 0);
      EXPECT_EQ(rt_file_last_error(), RtStr(c.reason));
      EXPECT_EQ(rt_file_free_channel(), 0);
    });
    EXPECT_EQ(code, kNoProgramEnd);
    if (fs::is_directory("out.zant")) {
      EXPECT_TRUE(fs::is_empty("out.zant"));
      fs::remove("out.zant");
    } else {
      EXPECT_EQ(slurp("out.zant"), "old bytes");
    }
    EXPECT_FALSE(fs::exists("out.zant.unfinished"));
  }

  EXPECT_EQ(end_code([] { rt_file_commit(3); }), RT_ERR_FILE);  // closed
  EXPECT_EQ(end_code([] {
              ASSERT_NE(rt_file_open(3, "w.txt", RT_FILE_WRITE), 0);
              rt_file_commit(3);
            }),
            RT_ERR_FILE);
  EXPECT_EQ(end_code([] { rt_file_commit(8); }), RT_ERR_CHANNEL);
}

// ---- files -------------------------------------------------------------------

TEST_F(FileTest, ExistsOnlyForReadableRegularFiles) {
  spit("file.png", "x");
  fs::create_directory("dir");
  ::mkfifo("fifo", 0600);
  fs::create_symlink("file.png", "link.png");
  fs::create_symlink("dir", "dirlink");
  fs::create_symlink("nowhere", "broken");
  const struct {
    std::string path;
    int32_t want;
  } cases[] = {
      // clang-format off
      {"file.png", 1},       {path("file.png"), 1}, {"./dir/../file.png", 1}, {"link.png", 1},
      {"", 0},               {"dir", 0},            {"dir/", 0},              {"dirlink", 0},
      {"fifo", 0},           {"broken", 0},         {"missing.png", 0},       {"/dev/null", 0},
      {"file.png/", 0},      {std::string("file.png\0x", 10), 0},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(rt_file_exists(RtStr(c.path)), c.want) << c.path;

  if (::geteuid() != 0) {  // root reads everything
    spit("secret", "x");
    fs::permissions("secret", fs::perms::none);
    EXPECT_EQ(rt_file_exists("secret"), 0);
  }
}

TEST_F(FileTest, Delete) {
  spit("gone.zant", "x");
  fs::create_directory("dir");
  EXPECT_EQ(rt_file_delete("gone.zant"), 1);
  EXPECT_EQ(rt_file_exists("gone.zant"), 0);
  EXPECT_EQ(rt_file_delete("gone.zant"), 0);
  EXPECT_EQ(rt_file_delete("dir"), 0);
  EXPECT_EQ(rt_file_delete(""), 0);
  EXPECT_TRUE(fs::is_directory("dir"));
}

TEST_F(FileTest, PathBytesPassThrough) {
  const std::string latin1 = "b\xE4r.png";    // not valid UTF-8
  const std::string utf8 = "b\xC3\xA4r.png";  // the same name in UTF-8
  spit(latin1, "1");
  spit(utf8, "2");
  RtArray<RtStr> out;
  EXPECT_EQ(rt_dir_list("*.png", out), 2 * 65536 + 2);
  for (const RtStr& name : out) {
    if (name.bytes() != "." && name.bytes() != "..") {
      EXPECT_EQ(rt_file_exists(name), 1) << name.bytes();
    }
  }
  ASSERT_NE(rt_file_open(0, RtStr(latin1), RT_FILE_APPEND), 0);
  rt_file_write_line(0, "x");
  rt_file_close(0);
  EXPECT_EQ(slurp(latin1), "1x\r\n");
  EXPECT_EQ(slurp(utf8), "2");
}

// ---- directories ---------------------------------------------------------------

TEST_F(FileTest, CurrentAndChange) {
  EXPECT_EQ(rt_dir_current().bytes(), dir_.string() + "/");
  fs::create_directory("sub");
  EXPECT_EQ(rt_dir_change("sub/"), 1);  // trailing "/" fine
  EXPECT_EQ(rt_dir_current().bytes(), dir_.string() + "/sub/");
  EXPECT_EQ(rt_dir_change(".."), 1);
  EXPECT_EQ(rt_dir_change(""), 0);
  EXPECT_EQ(rt_dir_change("missing"), 0);
  spit("file", "x");
  EXPECT_EQ(rt_dir_change("file"), 0);
  EXPECT_EQ(rt_dir_current().bytes(), dir_.string() + "/");  // unchanged by failures
  EXPECT_EQ(rt_dir_change(RtStr(dir_.string() + "/sub")), 1);
  EXPECT_EQ(rt_dir_change("/"), 1);
  EXPECT_EQ(rt_dir_current().bytes(), "/");
  RtArray<RtStr> out;
  const int32_t n = rt_dir_list("*.*", out);
  EXPECT_GE(n / 65536, 2);
  EXPECT_EQ(out[0].bytes(), ".");  // listed at the root too
  EXPECT_EQ(out[1].bytes(), "..");

  // A current directory removed meanwhile has no name; "./" still names it.
  fs::create_directory(dir_ / "doomed");
  ASSERT_EQ(rt_dir_change(RtStr((dir_ / "doomed").string())), 1);
  fs::remove(dir_ / "doomed");
  EXPECT_EQ(rt_dir_current().bytes(), "./");
  EXPECT_EQ(rt_dir_list("*.*", out), 2 * 65536);
}

TEST_F(FileTest, ListSortsDirectoriesThenMatchingFiles) {
  for (const char* d : {"b_dir", "A_dir", ".hidden_dir", "a_dir", "_under"})
    fs::create_directory(d);
  for (const char* f : {"b.png", "A.PNG", "a.png", "c.bmp", "noext", ".hidden.png", "Z.Png"})
    spit(f, "x");
  fs::create_symlink("b_dir", "link_dir");
  fs::create_symlink("b.png", "link.png");
  fs::create_symlink("nowhere.png", "broken.png");
  ::mkfifo("pipe.png", 0600);

  RtArray<RtStr> out;
  out.append("stale");
  const int32_t n = rt_dir_list("*.png", out);
  // Letters fold to lower case, so "_" sorts before them; equal folded
  // names fall back to their raw bytes.
  const std::vector<std::string> dirs = {".",     "..",    ".hidden_dir", "_under",
                                         "A_dir", "a_dir", "b_dir",       "link_dir"};
  const std::vector<std::string> files = {".hidden.png", "A.PNG",    "a.png",
                                          "b.png",       "link.png", "Z.Png"};
  std::vector<std::string> want = dirs;
  want.insert(want.end(), files.begin(), files.end());
  EXPECT_EQ(listing(out), want);
  EXPECT_EQ(n, 8 * 65536 + 6);
}

TEST_F(FileTest, ListPatterns) {
  for (const char* f : {"a.png", "ab.png", "abc.PNG", "x.bmp", "noext", "a.png.bak", "A"})
    spit(f, "x");
  const struct {
    const char* pattern;
    std::vector<std::string> files;
  } cases[] = {
      {"*.*", {"A", "a.png", "a.png.bak", "ab.png", "abc.PNG", "noext", "x.bmp"}},
      {"*", {"A", "a.png", "a.png.bak", "ab.png", "abc.PNG", "noext", "x.bmp"}},
      {"*.png", {"a.png", "ab.png", "abc.PNG"}},
      {"?.png", {"a.png"}},
      {"??.PNG", {"ab.png"}},
      {"a*", {"A", "a.png", "a.png.bak", "ab.png", "abc.PNG"}},
      {"*b*", {"a.png.bak", "ab.png", "abc.PNG", "x.bmp"}},
      {"**.bmp", {"x.bmp"}},
      {"*.zant", {}},
      {"a", {"A"}},
      {"?", {"A"}},
      {"noext", {"noext"}},
      {"noext?", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    RtArray<RtStr> out;
    const int32_t n = rt_dir_list(RtStr(std::string(c.pattern)), out);
    ASSERT_EQ(n / 65536, 2) << c.pattern;
    std::vector<std::string> got = listing(out);
    got.erase(got.begin(), got.begin() + 2);
    EXPECT_EQ(got, c.files) << c.pattern;
    EXPECT_EQ(n % 65536, static_cast<int32_t>(c.files.size())) << c.pattern;
  }
}

TEST_F(FileTest, UnreadableDirectoryStillListsDotAndDotDot) {
  fs::create_directories("locked/sub");
  spit("locked/a.png", "x");
  ASSERT_EQ(rt_dir_change("locked"), 1);
  fs::permissions(".", fs::perms::owner_exec);
  RtArray<RtStr> out;
  {
    // Root reads every directory: look as an unprivileged user.
    UnprivilegedFiles as_user;
    ASSERT_TRUE(as_user.bound());
    EXPECT_EQ(rt_dir_list("*.*", out), 2 * 65536);
  }
  EXPECT_EQ(listing(out), (std::vector<std::string>{".", ".."}));
  // Readable again, the same folder shows what it holds.
  fs::permissions(".", fs::perms::owner_all);
  EXPECT_EQ(rt_dir_list("*.*", out), 3 * 65536 + 1);
  EXPECT_EQ(listing(out), (std::vector<std::string>{".", "..", "sub", "a.png"}));
}

}  // namespace
