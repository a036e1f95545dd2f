// Scripted sessions that meet every dialog and widget kind, with a hash of
// every frame presented: the main window (typing, hover, clicks, a list
// scrolled, message boxes, the file dialog, a conversion with its busy
// screen), a dialog holding every widget kind over another (tooltips,
// checkbox, radio group, slider drags, a combo's drop-down, the colour
// picker, tabs, text selected and typed, the dialog scrolled, moved and
// resized, drawing of the program's own between frames), the text input
// dialog with its keyboard, and the busy screen over a window. Long idle
// stretches lie between the steps: caret blinks, tooltips coming up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "converter_test_support.h"

class FrameSessions : public ConverterTest {
 protected:
  // FNV-1a over the pixels.
  static uint64_t hash(const RtImage& image) {
    uint64_t h = 1469598103934665603ull;
    for (const uint32_t p : image.px) h = (h ^ p) * 1099511628211ull;
    return h;
  }

  // ---- steps ----

  // n frames presented with nothing done.
  void idle(int64_t n) {
    auto until = std::make_shared<int64_t>(-1);
    step("idle", [until, n] {
      const int64_t now = rt_headless_frames_presented();
      if (*until < 0) *until = now + n;
      return now >= *until;
    });
  }
  void move_to(int32_t x, int32_t y) {
    then("move", [x, y] { rt_headless_mouse(x, y, rt_headless_input().left); });
  }
  // The pointer over (dx, dy) of a widget of the top dialog (its centre by
  // default), the button as it is.
  void hover(const std::string& id, int32_t dx = -1, int32_t dy = -1) {
    wait_until("hover " + id, [id, dx, dy] {
      if (!top_has(id)) return false;
      const int32_t x = top_prop(id, "XPOS") + (dx < 0 ? top_prop(id, "WIDTH") / 2 : dx);
      const int32_t y = top_prop(id, "YPOS") + (dy < 0 ? top_prop(id, "HEIGHT") / 2 : dy);
      rt_headless_mouse(x, y, rt_headless_input().left);
      return true;
    });
  }
  void press() {
    then("press", [] { rt_headless_mouse(rt_headless_input().mx, rt_headless_input().my, true); });
  }
  void release() {
    then("release",
         [] { rt_headless_mouse(rt_headless_input().mx, rt_headless_input().my, false); });
  }
  // n moves by (dx, dy), one a frame.
  void drag_by(int32_t dx, int32_t dy, int n) {
    for (int i = 0; i < n; ++i) {
      then("drag", [dx, dy] {
        const RtHeadlessInput& in = rt_headless_input();
        rt_headless_mouse(in.mx + dx, in.my + dy, in.left);
      });
      idle(1);
    }
  }
  void tap(int32_t key) {
    then("tap", [key] { rt_headless_tap(key); });
  }

  // ---- running ----

  // Runs the program with the steps, a hash per frame presented.
  std::vector<uint64_t> play(const std::function<void()>& program, int64_t max_frames = 900) {
    std::vector<uint64_t> hashes;
    int64_t seen = 0;
    run([&program] { program_end_code(program); }, max_frames,
        [](const std::string& stuck) { ADD_FAILURE() << "stuck at step: " << stuck; },
        [this, &hashes, &seen] {
          const int64_t n = rt_headless_frames_presented();
          if (n == seen) return;
          seen = n;
          hashes.push_back(hash(rt_headless_presented()));
          unchanged_ = rt_headless_frames_unchanged();
        });
    return hashes;
  }
  // Frames presented unchanged in the last session played (the runtime
  // starts afresh when the program ends).
  int64_t unchanged_ = 0;

  // ---- the main window ----

  std::vector<uint64_t> main_window_session(double work_ms = 0) {
    copy_in("pngsuite/basn2c08.png", "a.png");
    copy_in("pngsuite/basn0g08.png", "b.png");
    copy_in("pngsuite/basn6a08.png", "c.png");
    idle(10);
    hover("browse");
    idle(40);
    enter_text("fileToLoad", "a.png");
    idle(70);
    click("add");
    enter_text("fileToLoad", "b.png");
    click("add");
    idle(5);
    back_in_main_window();
    then("a long list", [] {
      RtStr list;
      for (int i = 0; i < 60; ++i) list += RtStr("|entry ") + i + ".png";
      Mivu_set("filesList", "TEXT", list);
    });
    idle(5);
    click_row("filesList", 3);
    hover("filesList", 6, 40);
    idle(35);
    // The list's bar along its right edge, dragged down and back.
    hover("filesList", 628 - 8, 30);
    press();
    drag_by(0, 6, 10);
    drag_by(0, -3, 5);
    release();
    idle(10);
    click_row("filesList", 2);
    click("removeFile");
    wait_until("a message box", [] { return message_box_up(); });
    idle(40);
    hover("bt_yes");
    idle(40);
    click("bt_no");
    back_in_main_window();
    click("removeFile");
    answer("bt_yes");
    back_in_main_window();
    click("browse");
    wait_until("the file dialog", [] { return top_has("tx_file"); });
    idle(40);
    click_row("ls_file", 1);
    idle(10);
    click("tx_file", -24, 6);
    then("type", [] { rt_headless_type("zz"); });
    idle(70);
    click("bt_cancel");
    back_in_main_window();
    enter_text("labelText", "");
    click("process");
    answer();
    back_in_main_window();
    then("two files", [] { Mivu_set("filesList", "TEXT", "|a.png|c.png"); });
    enter_text("labelText", "sprites");
    click("process");
    file_dialog_ok("out.zant");
    answer("bt_yes");  // it exists: the file dialog made it
    wait_until("finished", [] { return top_text("processResult") == "Finished"; });
    idle(40);
    // A press on the caption of the main window, which does not move.
    move_to(300, 4);
    press();
    drag_by(5, 5, 3);
    release();
    idle(10);
    return play(
        [work_ms] {
          rt_headless_set_work_ms(work_ms);
          mainProgram();
        },
        3000);
  }

  // ---- every kind, over another dialog ----

  // Draws a square of its own between frames while set.
  static bool& overlay() {
    static bool on = false;
    return on;
  }

  static void gallery_program() {
    overlay() = false;
    Mivu_pushdialog(0, 0, 640, 480);
    Mivu_widget("below", "The dialog below", 0, 0);
    every_kind_dialog(300, 120);
    Mivu_set("btn", "TIPTEXT", "One line");
    for (;;) {
      Mvshow(0);
      if (overlay()) rt_draw_rect(600, 440, 30, 30, 0x2080F0);
      rt_present_frame();
    }
  }

  std::vector<uint64_t> gallery_session() {
    idle(5);
    hover("tip");
    idle(40);
    then("a small move", [] {
      const RtHeadlessInput& in = rt_headless_input();
      rt_headless_mouse(in.mx + 3, in.my - 2);
    });
    idle(10);
    hover("btn");
    idle(40);
    click("chk");
    click("rad", 6, 12);
    hover("sld", 10);
    press();
    drag_by(4, 0, 8);
    release();
    idle(5);
    click("cmb");
    wait_until("the drop-down", [] { return top_has("b2"); });
    idle(30);
    hover("b1");
    idle(5);
    click("b2");
    wait_until("the drop-down gone", [] { return top_has("cmb"); });
    click("swatch");
    wait_until("the picker", [] { return top_has("sl_R"); });
    idle(10);
    hover("sl_R", 4);
    press();
    drag_by(5, 0, 6);
    release();
    idle(10);
    click("bt_ok");
    wait_until("the picker gone", [] { return top_has("swatch"); });
    idle(5);
    click("txt", 10, 4);
    hover("txt", 4, 4);
    press();
    drag_by(6, 0, 4);
    release();
    then("type", [] { rt_headless_type("ab"); });
    idle(5);
    tap(RT_KEY_LEFT);
    idle(2);
    then("shift down", [] { rt_headless_key(RT_KEY_LSHIFT, true); });
    idle(3);
    tap(RT_KEY_RIGHT);
    idle(3);
    then("shift up", [] { rt_headless_key(RT_KEY_LSHIFT, false); });
    idle(70);
    click("tabs", 40, 4);
    idle(10);
    click("tabs", 10, 4);
    idle(5);
    // The dialog's own bar, low on its right edge.
    move_to(40 + 560 - 8, 20 + 12 + 300 - 40);
    press();
    idle(3);
    release();
    idle(20);
    then("draw between frames", [] { overlay() = true; });
    idle(5);
    then("stop drawing", [] { overlay() = false; });
    idle(10);
    // Dragged by the caption strip, then sized by the grip.
    move_to(140, 23);
    press();
    drag_by(6, 4, 5);
    release();
    idle(10);
    wait_until("grip", [] {
      const int32_t x = top_prop("", "XPOS") + top_prop("", "WIDTH") - 6;
      const int32_t y = top_prop("", "YPOS") + 12 + top_prop("", "HEIGHT") - 6;
      rt_headless_mouse(x, y);
      return true;
    });
    idle(2);
    press();
    drag_by(-7, -5, 5);
    release();
    idle(40);
    move_to(630, 470);
    idle(40);
    return play(gallery_program, 3000);
  }

  // ---- the text input dialog with its keyboard ----

  std::vector<uint64_t> input_session() {
    idle(20);
    hover("ba");
    idle(40);
    click("ba");
    click("bb");
    click("tab", 10, 4);
    idle(5);
    click("bShift");
    idle(5);
    then("type", [] { rt_headless_type("xy"); });
    idle(70);
    click("btOK");
    return play([] {
      main_dialog();
      Mivu_input_Str("Hexquill", 0);
      for (;;) {
        Mvshow(0);
        rt_present_frame();
      }
    });
  }

  // ---- the busy screen ----

  std::vector<uint64_t> busy_session() {
    idle(20);
    then("work", [] { work() = true; });
    idle(30);
    return play([] {
      main_dialog();
      Mivu_text("field", "text", 200, 0);
      Mivu_set("", "FOCUS", "field");
      for (;;) {
        Mvshow(0);
        rt_present_frame();
        if (!work()) continue;
        // Long work keeps the window alive, then the window again.
        for (int i = 0; i < 40; ++i) {
          rt_headless_advance_clock(5);
          Mivu_wait(1, -1);
        }
        Mivu_wait(0, -1);
        work() = false;
      }
    });
  }
  static bool& work() {
    static bool on = false;
    return on;
  }
};
