// File field: creation sizes, the disk icon and the name, hover colours, and
// a click running the requester (a fake chooser) inside the input pass.
#include <string>

#include "gui/mivu_test_support.h"
#include "support/fake_chooser.h"

namespace {

constexpr int32_t kDiskLight = 0xFF5050;
constexpr int32_t kDisk = 0xFF0000;
constexpr int32_t kGrey = 0xC0C0C0;

class FileField : public CaptionWidgetTest {
 protected:
  static std::string text(const char* id) {
    return Mivu_get_Str(RtStr(std::string(id)), "TEXT").bytes();
  }
};

TEST_F(FileField, CreationSizes) {
  Mivu_file("f", "abc", "Images|*.png", 0, 0);
  EXPECT_EQ(Mivu_get_Str("f", "TYPE"), RtStr("FILE"));
  EXPECT_EQ(text("f"), "abc");
  EXPECT_EQ(Mivu_get_Str("f", "FILTER"), RtStr("Images|*.png"));
  EXPECT_EQ(prop("f", "WIDTH"), 96);  // 12 cells
  EXPECT_EQ(prop("f", "HEIGHT"), 16);

  // Rebuilt in place: the state stays; sizes at or below the minimum take the
  // label rule, others are kept.
  set("f", "CLICKED", "1");
  Mivu_file("f", "abcd", "", 10, 40);
  EXPECT_EQ(prop("f", "WIDTH"), 40);  // 4 x 8 + 8
  EXPECT_EQ(prop("f", "HEIGHT"), 40);
  EXPECT_EQ(prop("f", "CLICKED"), 1);
  EXPECT_EQ(Mivu_get_Str("f", "FILTER"), RtStr(""));
  Mivu_file("f", "abcd", "", 17, 16);
  EXPECT_EQ(prop("f", "WIDTH"), 17);
  EXPECT_EQ(prop("f", "HEIGHT"), 16);
  EXPECT_EQ(mivu_current_dialog().order.size(), 1);

  Mivu_file("", "x", "*.txt", 0, 0);
  EXPECT_EQ(Mivu_get_Str("iwdg%2", "TYPE"), RtStr("FILE"));
  EXPECT_EQ(Mivu_get_Str("iwdg%2", "FILTER"), RtStr("*.txt"));
  EXPECT_EQ(Mivu_get_Str("", "FILTER"), RtStr(""));
}

TEST_F(FileField, DiskIconWithItsThinBars) {
  Mivu_file("f", "", "", 0, 0);
  away();
  // d = INT(8 x 1.2) = 9: a 9 x 9 square at (1, 1), three rows light and six
  // dark, under the grey rectangles (4, 5, 3, 1), (2, 5, 2, 1) and the bars
  // (2, 5, 4, -1) and (2, 8, 4, -1), which fill the rows above 5 and 8.
  auto grey = [](int32_t x, int32_t y) {
    return (y == 5 && x >= 2 && x <= 6) || ((y == 4 || y == 7) && x >= 2 && x <= 5);
  };
  for (int32_t y = 1; y <= 9; ++y)
    for (int32_t x = 1; x <= 9; ++x) {
      const int32_t want = grey(x, y) ? kGrey : (y <= 3 ? kDiskLight : kDisk);
      EXPECT_EQ(px(x, y), want) << x << " " << y;
    }
  EXPECT_EQ(count_colour(kX, kY, 96, 16, kGrey), 4 + 5 + 4);
  EXPECT_EQ(count_colour(kX, kY, 96, 16, kDiskLight) + count_colour(kX, kY, 96, 16, kDisk),
            81 - 13);
}

TEST_F(FileField, FaceOutlineAndHover) {
  Mivu_file("f", "", "", 0, 0);
  away();
  // Bright band, dark band, outline without corners.
  EXPECT_EQ(px(50, 2), kFill);
  EXPECT_EQ(px(50, 10), kNorm);
  EXPECT_EQ(px(50, 0), kNorm);
  EXPECT_EQ(px(0, 8), kNorm);
  EXPECT_EQ(px(95, 8), kNorm);
  EXPECT_EQ(px(50, 15), kNorm);
  EXPECT_EQ(px(96, 8), kFill);

  at(50, 8, false);
  EXPECT_EQ(prop("f", "HOVER"), 1);
  EXPECT_EQ(px(50, 2), kHotBright);
  EXPECT_EQ(px(50, 10), kHotNorm);
  EXPECT_EQ(px(50, 0), kHotNorm);
  EXPECT_EQ(px(3, 3), kDiskLight);  // the icon keeps its colours

  set("f", "READONLY", "1");
  at(50, 8, false);
  EXPECT_EQ(px(50, 2), kFill);
  EXPECT_EQ(px(50, 0), kNorm);
}

TEST_F(FileField, NameIsThePartAfterTheLastSlash) {
  struct Case {
    const char* text;
    int32_t ink_x;  // -1: nothing inked
  };
  const Case cases[] = {
      {"I", 12}, {"dir/I", 12}, {"/a/b/I", 12}, {"x\\I", 12 + 16}, {"I/", -1}, {"/", -1}, {"", -1},
  };
  Mivu_file("f", "", "", 0, 0);
  for (const Case& c : cases) {
    set("f", "TEXT", c.text);
    away();
    if (c.ink_x < 0) {
      EXPECT_EQ(count_colour(kX, kY, 96, 16, kInk), 0) << c.text;
      continue;
    }
    // One column, from row 3, plain (no bold copy).
    EXPECT_EQ(count_colour(kX, kY, 96, 16, kInk), 8) << c.text;
    for (int32_t y = 3; y <= 10; ++y) EXPECT_EQ(px(c.ink_x, y), kInk) << c.text << " " << y;
  }

  // A long name is not shortened; the field's viewport clips it.
  set("f", "TEXT", "/dir/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxI");
  away();
  EXPECT_EQ(count_colour(kX, kY, 600, 16, kInk), 0);
  set("f", "TEXT", "/dir/xxxxxxxxxI");
  away();
  EXPECT_EQ(px(12 + 9 * 8, 5), kInk);
}

TEST_F(FileField, ClickRunsTheRequesterInsideTheInputPass) {
  FakeChooser chooser;
  chooser.answer("/home/u/pics/I\n");
  Mivu_file("f", "start", "Images|*.png;*.bmp", 0, 0);
  at(10, 5, true);
  EXPECT_EQ(chooser.runs(), 0);
  EXPECT_EQ(prop("f", "CLICKED"), 0);

  // The release: the requester runs and the same show draws its answer;
  // nothing is presented meanwhile.
  mouse(kX + 10, kY + 5, false);
  rt_present_frame();
  const int64_t frames = rt_headless_frames_presented();
  Mvshow(0);
  EXPECT_EQ(rt_headless_frames_presented(), frames);
  EXPECT_EQ(chooser.runs(), 1);
  EXPECT_EQ(chooser.args(),
            (std::vector<std::string>{"--file-selection", "--filename=" + rt_dir_current().bytes(),
                                      "--file-filter=Images | *.png *.bmp"}));
  EXPECT_EQ(text("f"), "/home/u/pics/I");
  EXPECT_EQ(prop("f", "CLICKED"), 1);
  EXPECT_EQ(px(12, 5), kInk);

  at(10, 5, false);
  EXPECT_EQ(prop("f", "CLICKED"), 0);
  EXPECT_EQ(chooser.runs(), 1);

  // Pressed over the field, released outside: no requester.
  at(10, 5, true);
  at(200, 5, false);
  EXPECT_EQ(chooser.runs(), 1);
  EXPECT_EQ(prop("f", "CLICKED"), 0);
}

TEST_F(FileField, CancelClearsTheTextAndStillClicks) {
  FakeChooser chooser;
  Mivu_file("f", "/kept/path.png", "*.png", 0, 0);
  chooser.answer("", 1);
  click(10, 5);
  EXPECT_EQ(chooser.runs(), 1);
  EXPECT_EQ(text("f"), "");
  EXPECT_EQ(prop("f", "CLICKED"), 1);
  at(10, 5, false);
  EXPECT_EQ(prop("f", "CLICKED"), 0);

  // No chooser at all answers as a cancel does.
  Mivu_set("f", "TEXT", "/kept/path.png");
  ::setenv("HEXQUILL_FILE_CHOOSER", (chooser.dir() + "/missing").c_str(), 1);
  click(10, 5);
  EXPECT_EQ(text("f"), "");
  EXPECT_EQ(prop("f", "CLICKED"), 1);
  EXPECT_EQ(chooser.runs(), 1);
}

TEST_F(FileField, EmptyFilterReadsAsEveryFileFromTheFirstPass) {
  FakeChooser chooser;
  chooser.answer("/a/b.txt\n");
  Mivu_file("f", "", "", 0, 0);
  EXPECT_EQ(Mivu_get_Str("f", "FILTER"), RtStr(""));
  away();
  EXPECT_EQ(Mivu_get_Str("f", "FILTER"), RtStr("*.*"));
  EXPECT_EQ(chooser.runs(), 0);

  set("f", "FILTER", "");
  click(10, 5);
  EXPECT_EQ(chooser.args().back(), "--file-filter=*.* | *");
  EXPECT_EQ(text("f"), "/a/b.txt");

  // Only the current dialog is handled: a field below keeps its empty filter.
  Mivu_file("g", "", "", 0, 0);
  Mivu_pushdialog(300, 300, 100, 100);
  away();
  MIVU_DLG& below = mivu_stack[0];
  EXPECT_EQ(below.widgets[mivu_index_widget(below, "g", 0)].filter_Str, RtStr(""));
  Mivu_popdialog();
}

TEST_F(FileField, ReadOnlyIsNeverHandled) {
  FakeChooser chooser;
  chooser.answer("/a/b.txt\n");
  Mivu_file("f", "orig", "", 0, 0);
  set("f", "READONLY", "1");
  set("f", "CLICKED", "1");
  for (int i = 0; i < 2; ++i) click(10, 5);
  EXPECT_EQ(chooser.runs(), 0);
  EXPECT_EQ(Mivu_get_Str("f", "FILTER"), RtStr(""));
  EXPECT_EQ(prop("f", "CLICKED"), 1);
  EXPECT_EQ(text("f"), "orig");

  set("f", "READONLY", "0");
  at(10, 5, false);
  EXPECT_EQ(prop("f", "CLICKED"), 0);
  EXPECT_EQ(Mivu_get_Str("f", "FILTER"), RtStr("*.*"));
}

}  // namespace
