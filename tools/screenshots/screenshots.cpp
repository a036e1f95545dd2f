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
#include "support/scripted_user.h"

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

// ---- the scripted user (support/scripted_user.h) ----

ScriptedUser g_user;
bool g_failed = false;

std::string text(const std::string& id) { return ScriptedUser::top_text(id); }

// Saves the frame just presented once n more frames have passed: whatever
// the last input started has been drawn.
void shoot(const fs::path& file, int n = 3) {
  auto left = std::make_shared<int>(n);
  g_user.wait_until("picture " + file.filename().string(), [file, left] {
    if (--*left > 0) return false;
    if (!rt_headless_save_png(rt_headless_presented(), RtStr(file.string()))) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      g_failed = true;
    }
    return true;
  });
}

// Runs the program with the script and closes its window after the last
// step. A step that waits for more than 600 frames fails the run, and so
// does a program that ends by itself before the script is done: the
// pictures were never made.
void run_script() {
  const ScriptedUser::Outcome out = g_user.run(
      [] {
        try {
          mainProgram();
        } catch (const RtProgramEnd&) {
        }
      },
      600, [](const std::string& step) { std::fprintf(stderr, "stuck at: %s\n", step.c_str()); });
  if (out.finished()) return;
  if (out.stuck.empty()) std::fprintf(stderr, "screenshots: the program ended before the script\n");
  g_failed = true;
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
      g_user.enter_text("fileToLoad", std::string("images/") + fs::path(image).filename().string());
      g_user.click("add");
    }
    g_user.enter_text("labelText", "sprites");
    g_user.click("process");
    g_user.wait_until("the save dialog", [] { return ScriptedUser::top_has("tx_file"); });
    g_user.enter_text("tx_file", "sprites");
    shoot(out / "file-dialog.png");
    g_user.click("bt_ok");
    // The dialog made the file: the run asks before it overwrites.
    g_user.wait_until("the question", [] {
      return ScriptedUser::top_has("bt_yes") &&
             text("tx_text").starts_with("The file already exists.");
    });
    g_user.click("bt_yes");
    g_user.wait_until("the run finished",
                      [] { return mivu_stack.size() == 1 && text("processResult") == "Finished"; });
    g_user.then("pointer off the buttons", [] { rt_headless_mouse(630, 470); });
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
