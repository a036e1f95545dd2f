// A stand-in for the desktop file chooser that rt_file_requester runs: a
// shell script in a fresh temporary folder that records its arguments and
// working folder, prints a prepared answer and exits with a prepared status.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class FakeChooser {
 public:
  // name is the script's file name, which selects the arguments it gets
  // ("zenity..." or "kdialog..."). With use_env it is named by
  // HEXQUILL_FILE_CHOOSER until destroyed; otherwise a test puts its folder
  // on PATH.
  explicit FakeChooser(const std::string& name = "zenity", bool use_env = true)
      : use_env_(use_env) {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/chooser-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) {
      ADD_FAILURE() << "mkdtemp failed";
      return;
    }
    dir_ = templ;
    path_ = dir_ + "/" + name;
    write(path_,
          "#!/bin/sh\n"
          "PATH=/usr/bin:/bin\n"
          "d='" +
              dir_ +
              "'\n"
              "echo run >> \"$d/runs\"\n"
              ": > \"$d/args\"\n"
              "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$d/args\"; done\n"
              "pwd > \"$d/cwd\"\n"
              "cat \"$d/answer\"\n"
              "exit $(cat \"$d/status\")\n");
    ::chmod(path_.c_str(), 0755);
    answer("");
    if (use_env_) ::setenv("HEXQUILL_FILE_CHOOSER", path_.c_str(), 1);
  }
  ~FakeChooser() {
    if (use_env_) ::unsetenv("HEXQUILL_FILE_CHOOSER");
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  FakeChooser(const FakeChooser&) = delete;
  FakeChooser& operator=(const FakeChooser&) = delete;

  // What the next run prints on its standard output, and its exit status.
  void answer(const std::string& out, int status = 0) {
    write(dir_ + "/answer", out);
    write(dir_ + "/status", std::to_string(status) + "\n");
  }

  // The arguments of the last run, without the program's name.
  std::vector<std::string> args() const {
    std::vector<std::string> out;
    std::string cur;
    for (char c : read(dir_ + "/args")) {
      if (c == '\0') {
        out.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    return out;
  }
  // The working folder of the last run, with a trailing "/".
  std::string cwd() const {
    std::string s = read(dir_ + "/cwd");
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s + "/";
  }
  int runs() const {
    const std::string s = read(dir_ + "/runs");
    int n = 0;
    for (char c : s) n += c == '\n' ? 1 : 0;
    return n;
  }
  const std::string& dir() const { return dir_; }
  const std::string& path() const { return path_; }

 private:
  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
  }
  static std::string read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }

  bool use_env_;
  std::string dir_;
  std::string path_;
};

// Sets PATH for the lifetime of the object.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& value) {
    const char* old = std::getenv("PATH");
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("PATH", value.c_str(), 1);
  }
  ~ScopedPath() {
    if (had_)
      ::setenv("PATH", old_.c_str(), 1);
    else
      ::unsetenv("PATH");
  }
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};
