// A user scripted at the frame dispatches of the headless backend: steps
// that run one after the other (each at every dispatch until it answers
// true), clicks on widgets of the top dialog by their laid-out place, typing
// into text fields, and a run of the program that closes its window after
// the last step. Shared by the converter's tests and the screenshot tool.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mivu.h"
#include "rt_headless.h"

class ScriptedUser {
 public:
  struct Step {
    std::string what;
    std::function<bool()> run;
  };

  void step(std::string what, std::function<bool()> run) {
    steps_.push_back({std::move(what), std::move(run)});
  }
  // Runs fn once, at the next dispatch.
  void then(std::string what, std::function<void()> fn) {
    step(std::move(what), [fn] {
      fn();
      return true;
    });
  }
  void wait_until(std::string what, std::function<bool()> pred) {
    step(std::move(what), std::move(pred));
  }

  // Whether the top dialog holds a widget of that id (read from its records
  // as an application can: the screenshot tool sees mivu.h alone).
  static bool top_has(const std::string& id) {
    if (mivu_stack.empty()) return false;
    const MivuWdgArray& widgets = mivu_stack[-1].widgets;
    for (int32_t i = 0; i < widgets.size(); ++i) {
      if (widgets[i].id_Str.view() == id) return true;
    }
    return false;
  }
  static int32_t top_prop(const std::string& id, const char* name) {
    return rt_int(Mivu_get(RtStr(id), RtStr(std::string(name))));
  }
  static std::string top_text(const std::string& id) {
    return Mivu_get_Str(RtStr(id), "TEXT").bytes();
  }

  // Waits for the widget in the top dialog, presses the left button at
  // (dx, dy) inside it (negative: from its right or bottom edge; the
  // default is its centre) and releases it at the next dispatch. The press
  // waits for a layout that held still over two frames: the first frame of
  // a window still sizes its automatic widgets.
  void click(const std::string& id, int32_t dx = INT32_MIN, int32_t dy = INT32_MIN) {
    struct State {
      bool pressed = false;
      int32_t rect[4] = {-1, -1, -1, -1};
    };
    auto st = std::make_shared<State>();
    step("click " + id, [id, dx, dy, st] {
      if (st->pressed) {
        rt_headless_mouse(rt_headless_input().mx, rt_headless_input().my, false);
        return true;
      }
      if (!top_has(id) || top_prop(id, "HIDE") != 0) return false;
      const int32_t r[4] = {top_prop(id, "XPOS"), top_prop(id, "YPOS"), top_prop(id, "WIDTH"),
                            top_prop(id, "HEIGHT")};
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

  // Clicks into the text field at the end of its one line, rubs out what it
  // holds and types text; done once the field holds exactly text.
  void enter_text(const std::string& id, const std::string& text) {
    click(id, -24, 6);
    then("type into " + id,
         [id, text] { rt_headless_type(RtStr(std::string(top_text(id).size(), '\b') + text)); });
    wait_until(id + " holds " + text, [id, text] { return top_text(id) == text; });
  }

  // How a run went: the steps done, and the one that waited too long ("",
  // when none did).
  struct Outcome {
    std::size_t done = 0;
    std::size_t total = 0;
    std::string stuck;
    bool finished() const { return stuck.empty() && done == total; }
  };

  // Runs program (which starts the program and returns at its end) with the
  // script, calling each_dispatch first at every dispatch. The window is
  // closed after the last step, or when a step waits for more than
  // max_frames frames; then on_stuck runs with that step's name. The
  // script is spent afterwards.
  Outcome run(const std::function<void()>& program, int64_t max_frames,
              const std::function<void(const std::string& step)>& on_stuck = {},
              const std::function<void()>& each_dispatch = {}) {
    Outcome out;
    out.total = steps_.size();
    int64_t since = 0;
    bool closed = false;
    rt_headless_on_dispatch([&](int64_t frames) {
      if (each_dispatch) each_dispatch();
      if (closed) return;
      if (out.done == steps_.size()) {
        rt_headless_close_window();
        closed = true;
        return;
      }
      if (since == 0) since = frames;
      if (frames - since > max_frames) {
        out.stuck = steps_[out.done].what;
        if (on_stuck) on_stuck(out.stuck);
        rt_headless_close_window();
        closed = true;
        return;
      }
      if (steps_[out.done].run()) {
        ++out.done;
        since = 0;
      }
    });
    program();
    rt_headless_on_dispatch({});
    steps_.clear();
    return out;
  }

 private:
  std::vector<Step> steps_;
};
