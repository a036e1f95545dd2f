// Makes the pictures of Hexquill shown in the README, from the frames the
// program itself draws: the real main program runs under the headless
// backend in a temporary folder holding a few test images and some neutral
// names, a scripted user adds the images, types a label and runs a
// conversion, and two presented frames are saved as PNG files:
//   file-dialog.png  the save dialog of that run, a name typed in;
//   main-window.png  the main window once the run has finished.
// Usage: hexquill_screenshots OUTPUT_FOLDER
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "converter.h"
#include "mivu.h"
#include "rt.h"
#include "rt_headless.h"

namespace fs = std::filesystem;

namespace {

// Test images, listed in the main window as images/<name>.
const char* const kImages[] = {"pngsuite/basn2c08.png", "pngsuite/basn3p08.png",
                               "pngsuite/basn6a08.png", "bmpsuite/g/rgb24.bmp",
                               "bmpsuite/g/pal8.bmp"};
// What else the folder holds: the save dialog lists its folders and the
// output files already there.
const char* const kFolders[] = {"images", "old", "sounds"};
const char* const kOutputs[] = {"intro.zant", "menu.zant", "tiles.zant"};

// ---- the scripted user ----

// A step runs at every dispatch until it answers true; the next one starts
// at the following dispatch.
struct Step {
  std::string what;
  std::function<bool()> run;
};
std::vector<Step> g_steps;
bool g_failed = false;

void wait_until(std::string what, std::function<bool()> done) {
  g_steps.push_back({std::move(what), std::move(done)});
}
void then(std::string what, std::function<void()> fn) {
  wait_until(std::move(what), [fn] {
    fn();
    return true;
  });
}

// Whether the top dialog holds a widget of that id.
bool top_has(const std::string& id) {
  return !mivu_stack.empty() && !Mivu_get_Str(RtStr(id), "TYPE").empty();
}
int32_t prop(const std::string& id, const char* name) {
  return rt_int(Mivu_get(RtStr(id), RtStr(std::string(name))));
}
std::string text(const std::string& id) { return Mivu_get_Str(RtStr(id), "TEXT").bytes(); }

// Presses the left button at (dx, dy) inside the widget of the top dialog
// (negative: from its right or bottom edge; its centre by default) once its
// place has held still over two frames (the first frames of a window still
// size its widgets), and releases it at the next dispatch.
void click(const std::string& id, int32_t dx = INT32_MIN, int32_t dy = INT32_MIN) {
  struct State {
    bool pressed = false;
    int32_t rect[4] = {-1, -1, -1, -1};
  };
  auto st = std::make_shared<State>();
  wait_until("click " + id, [id, dx, dy, st] {
    if (st->pressed) {
      rt_headless_mouse(rt_headless_input().mx, rt_headless_input().my, false);
      return true;
    }
    if (!top_has(id)) return false;
    const int32_t r[4] = {prop(id, "XPOS"), prop(id, "YPOS"), prop(id, "WIDTH"),
                          prop(id, "HEIGHT")};
    const bool still = std::equal(r, r + 4, st->rect);
    std::copy(r, r + 4, st->rect);
    if (!still) return false;
    const int32_t x = dx == INT32_MIN ? r[2] / 2 : dx < 0 ? r[2] + dx : dx;
    const int32_t y = dy == INT32_MIN ? r[3] / 2 : dy < 0 ? r[3] + dy : dy;
    rt_headless_mouse(r[0] + x, r[1] + y, true);
    st->pressed = true;
    return false;
  });
}

// Clicks into a one-line text field past its text, rubs out what it holds
// and types s.
void type_into(const std::string& id, const std::string& s) {
  click(id, -24, 6);
  then("type into " + id,
       [id, s] { rt_headless_type(RtStr(std::string(text(id).size(), '\b') + s)); });
  wait_until(id + " holds " + s, [id, s] { return text(id) == s; });
}

// Saves the frame just presented once n more frames have passed: whatever
// the last input started has been drawn.
void shoot(const fs::path& file, int n = 3) {
  auto left = std::make_shared<int>(n);
  wait_until("picture " + file.filename().string(), [file, left] {
    if (--*left > 0) return false;
    if (!rt_headless_save_png(rt_headless_presented(), RtStr(file.string()))) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      g_failed = true;
    }
    return true;
  });
}

// Runs the program with the script and closes its window after the last
// step. A step that waits for more than max_frames frames fails the run.
void run_script(int64_t max_frames = 600) {
  std::size_t at = 0;
  int64_t since = 0;
  bool closed = false;
  rt_headless_on_dispatch([&](int64_t frames) {
    if (closed) return;
    if (since == 0) since = frames;
    if (at == g_steps.size() || frames - since > max_frames) {
      if (at < g_steps.size()) {
        std::fprintf(stderr, "stuck at: %s\n", g_steps[at].what.c_str());
        g_failed = true;
      }
      rt_headless_close_window();
      closed = true;
      return;
    }
    if (g_steps[at].run()) {
      ++at;
      since = 0;
    }
  });
  try {
    mainProgram();
  } catch (const RtProgramEnd&) {
  }
  rt_headless_on_dispatch({});
  // The program ended by itself before the script was done: the pictures
  // were never made.
  if (!closed) {
    std::fprintf(stderr, "screenshots: the program ended at step \"%s\"\n",
                 g_steps[at].what.c_str());
    g_failed = true;
  }
}

// ---- the folder the program runs in ----

void fill_folder(const fs::path& dir) {
  for (const char* f : kFolders) fs::create_directories(dir / f);
  for (const char* image : kImages)
    fs::copy_file(fs::path(HEXQUILL_TESTDATA) / image, dir / "images" / fs::path(image).filename());
  // Only their names show.
  for (const char* f : kOutputs) std::ofstream{dir / f};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  fs::path dir;
  try {
    const fs::path out = fs::absolute(argv[1]);
    fs::create_directories(out);
    dir = fs::temp_directory_path() / ("hexquill_screenshots_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fill_folder(dir);
    fs::current_path(dir);
    // The end record of the program's error log goes with the folder.
    ::setenv("TMPDIR", dir.c_str(), 1);

    for (const char* image : kImages) {
      type_into("fileToLoad", std::string("images/") + fs::path(image).filename().string());
      click("add");
    }
    type_into("labelText", "sprites");
    click("process");
    wait_until("the save dialog", [] { return top_has("tx_file"); });
    type_into("tx_file", "sprites");
    shoot(out / "file-dialog.png");
    click("bt_ok");
    // The dialog made the file: the run asks before it overwrites.
    wait_until("the question", [] {
      return top_has("bt_yes") && text("tx_text").starts_with("The file already exists.");
    });
    click("bt_yes");
    wait_until("the run finished",
               [] { return mivu_stack.size() == 1 && text("processResult") == "Finished"; });
    then("pointer off the buttons", [] { rt_headless_mouse(630, 470); });
    shoot(out / "main-window.png");

    applyProjectSettings();
    rt_headless_start(rt_project_settings());
    run_script();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    g_failed = true;
  }
  std::error_code ec;
  if (!dir.empty()) fs::remove_all(dir, ec);
  return g_failed ? 1 : 0;
}
