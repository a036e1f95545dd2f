// Platform answers and debugger text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "rt.h"
#include "rt_headless.h"
#include "rt_sdl_internal.h"

namespace {

// Fixture that starts each test from a fresh headless runtime with debug mode off; as the name and
// locale test shows, a new start drops any values set earlier.
class InfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RtProjectSettings s;
    s.debug_mode = 0;
    rt_headless_start(s);
  }
};

TEST_F(InfoTest, KeyedAnswers) {
  // Keys match exactly and case-sensitively: "locale" and bare "GLEXT" answer empty, and
  // "gldrawrangeelements" answers "0". Under "GLEXT:", glDrawRangeElements answers "1", while
  // glBegin and an empty name answer "0".
  const struct {
    RtStr key;
    RtStr answer;
  } cases[] = {
      {"", "LINUX"},
      {"GLEXT:glDrawRangeElements", "1"},
      {"GLEXT:glBegin", "0"},
      {"GLEXT:", "0"},
      {"GLEXT:gldrawrangeelements", "0"},
      {"LOCALE", "us"},
      {"locale", ""},
      {"GLEXT", ""},
      {"WIN32", ""},
  };
  // Streaming the key names the failing case; the empty key prints nothing.
  for (const auto& c : cases) EXPECT_EQ(rt_platform_info(c.key), c.answer) << c.key.bytes();
}

TEST_F(InfoTest, NameAndLocaleAreSettableForTests) {
  rt_headless_set_platform_name("GP2X");
  rt_headless_set_locale("de");
  EXPECT_EQ(rt_platform_info(""), RtStr("GP2X"));
  EXPECT_EQ(rt_platform_info("LOCALE"), RtStr("de"));
  rt_headless_start();  // a new start forgets them
  EXPECT_EQ(rt_platform_info(""), RtStr("LINUX"));
  EXPECT_EQ(rt_platform_info("LOCALE"), RtStr("us"));
}

TEST_F(InfoTest, DebugTextOnlyReachesAnAttachedDebugger) {
  rt_debug_print("unseen\n");
  EXPECT_EQ(rt_headless_debug_output(), RtStr(""));
  rt_headless_set_debugger(true);
  rt_debug_print("Mvshow: No active dialog!\n");
  // The string holds an embedded NUL, and the expected output keeps all four bytes, so the text
  // goes by its length, not as a C string, and each print gains a "TX" prefix.
  rt_debug_print(RtStr(std::string("a\0b\n", 4)));
  EXPECT_EQ(rt_headless_debug_output(),
            RtStr(std::string("TXMvshow: No active dialog!\n") + std::string("TXa\0b\n", 6)));
  // Clearing empties the captured text, so later output starts from nothing.
  rt_headless_clear_debug_output();
  EXPECT_EQ(rt_headless_debug_output(), RtStr(""));
}

// The window backend's LOCALE, from the environment.
TEST(LocaleFromEnvironment, FirstNonEmptyVariableGivesTwoLetters) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // std::optional tells an unset variable from one set to an empty string, so the restore loop can
  // unset the right ones.
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i) {
    if (const char* v = std::getenv(names[i])) saved[i] = v;
  }
  const struct {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* answer;
  } cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "de"},
      {nullptr, nullptr, "de_AT", "de"},
      {nullptr, nullptr, "DE", "de"},
      {"fr_FR.UTF-8", "it_IT", "de_DE", "fr"},
      {"", "it_IT", "de_DE", "it"},
      {nullptr, "", "es_ES@euro", "es"},
      {nullptr, nullptr, "C", "us"},
      {nullptr, nullptr, "C.UTF-8", "us"},
      {nullptr, nullptr, "POSIX", "us"},
      {"C", nullptr, "de_DE", "us"},  // the first set variable decides
      {nullptr, nullptr, "1x", "us"},
      {nullptr, nullptr, "d", "us"},
      {nullptr, nullptr, nullptr, "us"},
  };
  // Example: {"", "it_IT", "de_DE"} gives "it" because empty LC_ALL is skipped. "C", "POSIX", "1x"
  // and "d" all fall back to "us".
  for (const auto& c : cases) {
    const char* values[] = {c.lc_all, c.lc_messages, c.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) {
        // Overwrite flag 1 replaces whatever the previous case left.
        setenv(names[i], values[i], 1);
      } else {
        unsetenv(names[i]);
      }
    }
    EXPECT_EQ(rt_locale_from_environment(), RtStr(std::string(c.answer)))
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_messages ? c.lc_messages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
  // Puts back each saved value and unsets the rest, so the environment ends as it began.
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      setenv(names[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

}  // namespace
