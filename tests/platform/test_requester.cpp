// The system file requester: the chooser's arguments for each filter form,
// its answer, the choice of chooser and the answer without one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "rt.h"
#include "support/fake_chooser.h"

namespace {

using Args = std::vector<std::string>;

std::string cwd() { return rt_dir_current().bytes(); }

RtStr request(int32_t open, const std::string& filter) {
  return rt_file_requester(open, RtStr(filter));
}

// Each filter entry with a pattern becomes one --file-filter argument: ';' separates patterns and
// surrounding spaces are dropped, '*.*' widens to '*', and a lone text is taken as both
// description and pattern. An entry without a pattern or with a zero byte in it is left out, and
// an empty filter adds no argument.
TEST(Requester, ZenityGetsOneFilterPerEntry) {
  FakeChooser chooser("zenity");
  const std::string start = "--filename=" + cwd();
  struct Case {
    std::string filter;
    Args filters;
  };
  const Case cases[] = {
      {"Images|*.png;*.bmp|All files|*.*",
       {"--file-filter=Images | *.png *.bmp", "--file-filter=All files | *"}},
      {"*.*", {"--file-filter=*.* | *"}},
      {"*.png", {"--file-filter=*.png | *.png"}},
      {"", {}},
      {"Text|*.txt|", {"--file-filter=Text | *.txt"}},  // trailing "|"
      {"|*.png", {"--file-filter=*.png | *.png"}},      // no description
      {"A|*.a|Pictures", {"--file-filter=A | *.a", "--file-filter=Pictures | Pictures"}},
      {"Empty||Txt|*.txt", {"--file-filter=Txt | *.txt"}},  // no pattern: left out
      {"Two| *.a ; *.b ", {"--file-filter=Two | *.a *.b"}},
      {std::string("Z\0ro|*.z|T|*.t", 14), {"--file-filter=T | *.t"}},
  };
  for (const Case& c : cases) {
    // An answer is queued before every case; the runs() check after the save request shows that
    // each request ran the chooser exactly once.
    chooser.answer("/x/y.png\n");
    EXPECT_EQ(request(1, c.filter), RtStr("/x/y.png")) << c.filter;
    Args want{"--file-selection", start};
    want.insert(want.end(), c.filters.begin(), c.filters.end());
    EXPECT_EQ(chooser.args(), want) << c.filter;
  }

  // An open value of 0 asks for a save dialog, which adds --save before the start folder.
  request(0, "*.*");
  EXPECT_EQ(chooser.args(), (Args{"--file-selection", "--save", start, "--file-filter=*.* | *"}));
  EXPECT_EQ(chooser.runs(), static_cast<int>(std::size(cases)) + 1);
}

// kdialog gets the start folder without a --filename= prefix. All filters go in one argument, one
// 'patterns|description' line per entry joined by newlines, and an empty filter adds no argument.
TEST(Requester, KdialogGetsOneFilterLinePerEntry) {
  FakeChooser chooser("kdialog");
  chooser.answer("/x/y.png\n");
  request(1, "Images|*.png;*.bmp|All files|*.*");
  EXPECT_EQ(chooser.args(), (Args{"--getopenfilename", cwd(), "*.png *.bmp|Images\n*|All files"}));
  request(1, "*.*");
  EXPECT_EQ(chooser.args(), (Args{"--getopenfilename", cwd(), "*|*.*"}));
  request(0, "");
  EXPECT_EQ(chooser.args(), (Args{"--getsavefilename", cwd()}));
}

// The runtime's directory is moved to the chooser's folder and restored before the checks, so a
// failed expectation does not leave later tests in that folder. The chooser must then have run
// there and been given that folder.
TEST(Requester, StartsInTheCurrentDirectory) {
  FakeChooser chooser;
  const RtStr before = rt_dir_current();
  ASSERT_EQ(rt_dir_change(RtStr(chooser.dir())), 1);
  const std::string here = cwd();
  request(1, "*.*");
  rt_dir_change(before);
  EXPECT_EQ(chooser.cwd(), here);
  EXPECT_EQ(chooser.args()[1], "--filename=" + here);
}

TEST(Requester, AnswerIsTheFirstLineOfAtMost259Bytes) {
  FakeChooser chooser;
  const std::string long_path = "/" + std::string(300, 'a');
  struct Case {
    std::string out;
    int status;
    std::string want;
  };
  // Only the first line of output counts. Any nonzero exit status, an empty first line or no
  // output gives NO_FILE. A path is refused rather than cut: 260 bytes fail with or without a
  // newline, while 259 bytes pass even when more lines follow.
  const Case cases[] = {
      {"/home/u/My Pictures/pic.png\n", 0, "/home/u/My Pictures/pic.png"},
      {"/no/line/feed", 0, "/no/line/feed"},
      {"/first\n/second\n", 0, "/first"},
      {"/x/y.png\n", 1, "NO_FILE"},  // cancelled
      {"", 1, "NO_FILE"},
      {"\n", 0, "NO_FILE"},
      {"", 0, "NO_FILE"},
      {"/x/y.png\n", 5, "NO_FILE"},      // failed
      {long_path + "\n", 0, "NO_FILE"},  // too long: refused, not cut
      {long_path.substr(0, 260) + "\n", 0, "NO_FILE"},
      {long_path.substr(0, 260), 0, "NO_FILE"},
      {long_path.substr(0, 259) + "\n", 0, long_path.substr(0, 259)},
      {long_path.substr(0, 259) + "\n/second\n", 0, long_path.substr(0, 259)},
  };
  for (const Case& c : cases) {
    chooser.answer(c.out, c.status);
    const RtStr got = request(1, "*.*");
    EXPECT_EQ(got.bytes(), c.want) << c.out;
    EXPECT_LE(got.len(), RT_REQUESTER_MAX_PATH);
  }
}

// The chooser works in UTF-8 names, the runtime in Latin-1 text: the start
// folder goes out in UTF-8 and the answer comes back as the runtime's text,
// names beyond Latin-1 as their bytes.
TEST(Requester, NamesCrossInTheirOwnFormsBothWays) {
  FakeChooser chooser;
  // The folder is made on disk under its UTF-8 name but entered through the Latin-1 byte 0xE9, so
  // the cwd and --filename= checked at the end show the outward conversion.
  const std::string folder = chooser.dir() + "/caf\xC3\xA9";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const RtStr before = rt_dir_current();
  ASSERT_EQ(rt_dir_change(RtStr(chooser.dir() + "/caf\xE9")), 1);
  // Fifty 0xE9 characters take 100 bytes in UTF-8 but 50 in Latin-1. This answer passes only
  // because the 259-byte limit is checked after conversion, where it is 251 bytes.
  const std::string wide = "/" + std::string(200, 'x') + std::string(50, '\xE9');
  std::string wide_utf8 = "/" + std::string(200, 'x');
  for (int i = 0; i < 50; ++i) wide_utf8 += "\xC3\xA9";
  struct Case {
    std::string out;
    std::string want;
  };
  const Case cases[] = {
      {"/home/u/M\xC3\xBCller.png\n", "/home/u/M\xFCller.png"},
      {"/home/\xC3\xA9t\xC3\xA9/x.png\n", "/home/\xE9t\xE9/x.png"},
      {"/home/u/\xE6\x97\xA5\xE6\x9C\xAC.png\n", "/home/u/\xE6\x97\xA5\xE6\x9C\xAC.png"},
      {"/home/u/\xFC.png\n", "/home/u/\xFC.png"},  // not UTF-8: as it is
      {wide_utf8 + "\n", wide},                    // 301 bytes in UTF-8, 251 characters
  };
  for (const Case& c : cases) {
    chooser.answer(c.out);
    EXPECT_EQ(request(1, "*.*").bytes(), c.want) << c.out;
  }
  rt_dir_change(before);
  EXPECT_EQ(chooser.cwd(), folder + "/");
  EXPECT_EQ(chooser.args()[1], "--filename=" + folder + "/");
}

// zenity is tried before kdialog whatever their order in PATH, and a missing PATH folder is
// skipped. Once zenity loses its execute bits, kdialog answers, which is why zenity ran once and
// kdialog twice.
TEST(Requester, ZenityFirstThenKdialogFromPath) {
  FakeChooser zenity("zenity", false);
  FakeChooser kdialog("kdialog", false);
  zenity.answer("/from/zenity\n");
  kdialog.answer("/from/kdialog\n");
  {
    // The list's order wins over PATH's.
    ScopedPath path(kdialog.dir() + ":" + zenity.dir());
    EXPECT_EQ(request(1, "*.*"), RtStr("/from/zenity"));
  }
  {
    ScopedPath path(kdialog.dir() + ":/nonexistent");
    EXPECT_EQ(request(1, "*.*"), RtStr("/from/kdialog"));
  }
  // A file of that name that cannot be run is no chooser.
  ::chmod(zenity.path().c_str(), 0644);
  {
    ScopedPath path(zenity.dir() + ":" + kdialog.dir());
    EXPECT_EQ(request(1, "*.*"), RtStr("/from/kdialog"));
  }
  EXPECT_EQ(zenity.runs(), 1);
  EXPECT_EQ(kdialog.runs(), 2);
}

// With no chooser on PATH, or with HEXQUILL_FILE_CHOOSER naming a missing file or an unknown
// program, the answer is NO_FILE. The variable is removed at the end so that later tests do not
// see it.
TEST(Requester, NoChooserAnswersNoFile) {
  FakeChooser empty("unused", false);  // an empty folder for PATH
  ::unlink(empty.path().c_str());
  {
    ScopedPath path(empty.dir());
    EXPECT_EQ(request(1, "*.*"), RtStr("NO_FILE"));
  }
  ::setenv("HEXQUILL_FILE_CHOOSER", (empty.dir() + "/missing").c_str(), 1);
  EXPECT_EQ(request(1, "*.*"), RtStr("NO_FILE"));
  ::setenv("HEXQUILL_FILE_CHOOSER", "no-such-chooser-program", 1);
  EXPECT_EQ(request(1, "*.*"), RtStr("NO_FILE"));
  ::unsetenv("HEXQUILL_FILE_CHOOSER");
}

}  // namespace
