// RtStr, number <-> text and the string operations.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "rt_str.h"
#include "rt_test_hooks.h"

namespace {

// Builds an RtStr from a std::string with its full length, for cases whose text holds zero bytes.
RtStr bytes(std::string s) { return RtStr(std::move(s)); }

constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- number to text --------------------------------------------------------

struct FloatText {
  double v;
  const char* text;
};

// Ten significant digits, with trailing zeros and a bare point dropped. The exponent form starts
// at ten integer digits or below 1e-4: 12345678901 gives 1.23456789e+10, 1e-5 gives 1e-05, and
// 0.0001 stays fixed. Negative zero prints 0 and NaN prints nan whatever its sign.
TEST(StrFromFloat, TenSignificantDigitsWithoutTrailingPoint) {
  const FloatText cases[] = {
      {1, "1"},
      {2, "2"},
      {0.01, "0.01"},
      {0.25, "0.25"},
      {1.0 / 3.0, "0.3333333333"},
      {2.0 / 3.0, "0.6666666667"},
      {2.5, "2.5"},
      {49 * 0.01, "0.49"},  // not exactly 0.49 as a double
      {0.1 + 0.2, "0.3"},
      {0.5, "0.5"},
      {0.75, "0.75"},
      {0, "0"},
      {-0.0, "0"},
      {-0.5, "-0.5"},
      {100, "100"},
      {1234567890, "1234567890"},
      {12345678901.0, "1.23456789e+10"},
      {1e20, "1e+20"},
      {-1e20, "-1e+20"},
      {1e-5, "1e-05"},
      {0.0001, "0.0001"},
      {1.5e-300, "1.5e-300"},
      {1e300, "1e+300"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {std::nan(""), "nan"},
      {-std::nan(""), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt_str_from_float(c.v).bytes(), c.text) << c.text;
}

TEST(StrFromInt, DecimalWithMinus) {
  EXPECT_EQ(rt_str_from_int(0).bytes(), "0");
  EXPECT_EQ(rt_str_from_int(-3).bytes(), "-3");
  EXPECT_EQ(rt_str_from_int(16777215).bytes(), "16777215");
  EXPECT_EQ(rt_str_from_int(INT32_MIN).bytes(), "-2147483648");
  EXPECT_EQ(rt_str_from_int(INT32_MAX).bytes(), "2147483647");
}

// Adding a number appends the text rt_str_from_float or rt_str_from_int would give, so 3.0 appends
// 3; += behaves the same.
TEST(StrConcat, NumbersAndTexts) {
  EXPECT_EQ((RtStr("SPR_B") + 2.5).bytes(), "SPR_B2.5");
  EXPECT_EQ((RtStr("SPR_B") + 3.0).bytes(), "SPR_B3");
  EXPECT_EQ((RtStr("iwdg%") + int32_t{7}).bytes(), "iwdg%7");
  EXPECT_EQ((RtStr("SPR_C") + int32_t{-1}).bytes(), "SPR_C-1");
  EXPECT_EQ((RtStr("Draw order is messed up ") + int32_t{3} + "/" + int32_t{4} + "\n").bytes(),
            "Draw order is messed up 3/4\n");
  RtStr s("a");
  s += RtStr("b");
  s += int32_t{1};
  s += 0.5;
  EXPECT_EQ(s.bytes(), "ab10.5");
}

// ---- text to number --------------------------------------------------------

struct TextInt {
  std::string text;
  int32_t v;
};

// ASCII white space is skipped, then an optional sign, which must touch the digits. Reading stops
// at the first non-digit, so '12.9' gives 12 and '1e3' gives 1, and hex is not read. No digits
// gives 0, overflow clamps to the int32 end of its sign, and a zero byte ends the text.
TEST(StrToInt, IntegerRule) {
  const TextInt cases[] = {
      {"12px", 12},
      {"12.9", 12},
      {"-3", -3},
      {"", 0},
      {"abc", 0},
      {"0x1F", 0},
      {"16777215", 16777215},
      {"+7", 7},
      {"-", 0},
      {"- 5", 0},
      {" \t\r\n\v\f42", 42},
      {std::string{'\xA0', '5'}, 0},  // only the six ASCII white-space bytes are skipped
      {"1e3", 1},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"99999999999999999999999", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"-99999999999999999999999", INT32_MIN},
      {std::string{'1', '2', '\0', '3'}, 12},
  };
  for (const auto& c : cases) EXPECT_EQ(rt_str_to_int(bytes(c.text)), c.v) << '"' << c.text << '"';
}

struct TextFloat {
  std::string text;
  double v;
};

// Only decimal numbers are read. An exponent without digits is ignored and the mantissa kept, and
// no digits gives 0. The words inf and nan are not read. Overflow gives an infinity of the text's
// sign, underflow gives 0, and a zero byte ends the text.
TEST(StrToFloat, NumberRule) {
  const TextFloat cases[] = {
      {"0.25", 0.25},
      {".5", 0.5},
      {"1e3", 1000},
      {"2x", 2},
      {"1e", 1},
      {"1e+", 1},
      {"1e-x", 1},
      {"1E2", 100},
      {"-1.5e-1", -0.15},
      {"+2", 2},
      {"-.5", -0.5},
      {"5.", 5},
      {"1.5.5", 1.5},
      {"1e3.5", 1000},
      {" \t\r\n\v\f3", 3},
      {"12px", 12},
      {"2.5", 2.5},
      {"1e20", 1e20},
      {"0.49", 0.49},
      {"", 0},
      {".", 0},
      {"-", 0},
      {"e5", 0},
      {"abc", 0},
      {"0x1F", 0},
      {"inf", 0},
      {"-inf", 0},
      {"nan", 0},
      {"infinity", 0},
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0},
      {"0.0000001e-400", 0},
      {"0e999999999999", 0},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {std::string{'7', '\0', '8'}, 7},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt_str_to_float(bytes(c.text)), c.v) << '"' << c.text << '"';
}

TEST(StrNumbers, TextRoundTripKeepsTenDigits) {
  // A value travels through its text: Mivu_get gives it back rounded to ten
  // significant digits.
  EXPECT_EQ(rt_str_to_float(rt_str_from_float(1.0 / 3.0)), 0.3333333333);
  // 49 * 0.01 is not the double 0.49, but its ten-digit text is '0.49', so it reads back equal to
  // the literal.
  EXPECT_EQ(rt_str_to_float(rt_str_from_float(49 * 0.01)), 0.49);
  EXPECT_EQ(rt_str_to_float(rt_str_from_float(1e-7)), 1e-7);
}

// A German locale, whose decimal point is a comma, made for the test in a
// private folder (a fresh system has none installed): LOCPATH points
// setlocale at it. The numeric locale goes back to "C" at the end.
class CommaLocale {
 public:
  static constexpr const char* kName = "de_DE.UTF-8";

  // The folder goes under TMPDIR, or /tmp when that is unset or empty. If it cannot be made, dir_
  // stays empty, nothing is built, and the test's setlocale assertion fails.
  CommaLocale() {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    templ += "/locale-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) return;
    dir_ = templ;
    if (const char* old = std::getenv("LOCPATH")) old_ = old;
    // localedef also answers 1 for mere warnings: the locale made is what
    // counts.
    const std::string cmd =
        "localedef -i de_DE -f UTF-8 '" + dir_ + "/" + kName + "' >/dev/null 2>&1";
    static_cast<void>(std::system(cmd.c_str()));
    ::setenv("LOCPATH", dir_.c_str(), 1);
  }
  // The C numeric locale is restored first so that later tests parse with '.'. LOCPATH goes back
  // to its saved value, or is unset when none was saved, and the folder is removed with errors
  // ignored.
  ~CommaLocale() {
    std::setlocale(LC_NUMERIC, "C");
    if (old_.empty())
      ::unsetenv("LOCPATH");
    else
      ::setenv("LOCPATH", old_.c_str(), 1);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  // Copying would let two destructors reset the locale and remove the folder.
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

 private:
  std::string dir_;
  std::string old_;
};

// With ',' as the process's decimal point, number text still uses '.': '2,5' reads as 2 because
// the comma ends the number.
TEST(StrNumbers, IndependentOfProcessLocale) {
  CommaLocale locale;
  ASSERT_NE(std::setlocale(LC_NUMERIC, CommaLocale::kName), nullptr)
      << "localedef made no locale (tools/setup.sh installs the package locales)";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(rt_str_from_float(2.5).bytes(), "2.5");
  EXPECT_EQ(rt_str_to_float("2.5"), 2.5);
  EXPECT_EQ(rt_str_to_float("2,5"), 2);
  EXPECT_EQ(rt_format_number(0, 2, 0.5).bytes(), "0.50");
}

// ---- fixed point -----------------------------------------------------------

TEST(StrFormatNumber, FixedPoint) {
  // Arguments are width, decimals and value, and rounding works on the exact double. 0.125 is a
  // true tie and goes to 0.12, and 2.675 lies below its tie and goes down. -0.001 rounds to zero
  // and prints without a minus, a width shorter than the text adds nothing, and negative decimals
  // count as zero.
  EXPECT_EQ(rt_format_number(0, 2, 0.5).bytes(), "0.50");
  EXPECT_EQ(rt_format_number(0, 2, 1).bytes(), "1.00");
  EXPECT_EQ(rt_format_number(0, 2, -0.001).bytes(), "0.00");
  EXPECT_EQ(rt_format_number(0, 2, -0.0).bytes(), "0.00");
  EXPECT_EQ(rt_format_number(0, 2, -0.5).bytes(), "-0.50");
  EXPECT_EQ(rt_format_number(0, 2, 0.125).bytes(), "0.12");  // exact binary tie
  EXPECT_EQ(rt_format_number(0, 2, 2.675).bytes(), "2.67");  // 2.67499999...
  EXPECT_EQ(rt_format_number(0, 0, 3.7).bytes(), "4");
  EXPECT_EQ(rt_format_number(8, 2, 3.14159).bytes(), "    3.14");
  EXPECT_EQ(rt_format_number(2, 2, 3.14159).bytes(), "3.14");
  EXPECT_EQ(rt_format_number(0, -3, 3.5).bytes(), "4");
  EXPECT_EQ(rt_format_number(0, 2, 1e20).bytes(), "100000000000000000000.00");
  EXPECT_EQ(rt_format_number(0, 2, -kInf).bytes(), "-inf");
}

// Results are cut to 127 bytes. 1e200 has 201 integer digits, so the cut falls before the point.
// -9e118 has 119 digits, which with the minus and '.00' is 123 bytes.
TEST(StrFormatNumber, ClampedTo127Characters) {
  const RtStr big = rt_format_number(0, 2, 1e200);
  EXPECT_EQ(big.len(), 127);
  EXPECT_EQ(big.bytes().find('.'), std::string::npos);  // cut inside the integer digits
  const RtStr below = rt_format_number(0, 2, -9e118);   // below 10^120: still whole
  EXPECT_EQ(below.len(), 123);
  EXPECT_EQ(below.bytes().substr(120), ".00");
  EXPECT_EQ(rt_format_number(INT32_MAX, 2, 1).len(), 127);
  EXPECT_EQ(rt_format_number(0, INT32_MAX, 1).len(), 127);
}

// ---- substrings and searching ----------------------------------------------

struct MidCase {
  const char* s;
  int32_t start;
  int32_t count;
  const char* want;
};

// Start is zero-based, and a negative count means to the end. A start outside 0..len-1 gives empty
// text, 5 on 'hello' included, and a count past the end is cut short.
TEST(StrMid, Edges) {
  const MidCase cases[] = {
      {"hello", 1, 3, "ell"},  {"hello", 0, 5, "hello"},  {"hello", 3, 100, "lo"},
      {"hello", 2, -1, "llo"}, {"hello", 0, -5, "hello"}, {"hello", 0, 0, ""},
      {"hello", -1, 2, ""},    {"hello", 5, 1, ""},       {"hello", 4, 1, "o"},
      {"", 0, -1, ""},         {"out", -1, 4, ""},  // the default-extension case
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rt_str_mid(RtStr(std::string(c.s)), c.start, c.count).bytes(), c.want)
        << c.s << " " << c.start << " " << c.count;
  }
  EXPECT_EQ(rt_str_mid(bytes(std::string("a\0b", 3)), 1, 2).bytes(), std::string("\0b", 2));
}

struct FindCase {
  const char* s;
  const char* text;
  int32_t start;
  int32_t want;
};

// Gives the zero-based index or -1, and a negative start counts as 0. An empty needle matches at
// start itself while start is at most the length, so 6 on 'abcabc' gives 6 and 7 gives -1.
TEST(StrFind, Edges) {
  const FindCase cases[] = {
      {"abcabc", "c", 0, 2},  {"abcabc", "c", 3, 5},  {"abcabc", "c", -5, 2},
      {"abcabc", "bc", 2, 4}, {"abcabc", "x", 0, -1}, {"abcabc", "c", 6, -1},
      {"abcabc", "", 2, 2},   {"abcabc", "", 6, 6},   {"abcabc", "", 7, -1},
      {"", "", 0, 0},         {"a\nb", "\n", 0, 1},   {"*.zant", ".", 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rt_str_find(RtStr(std::string(c.s)), RtStr(std::string(c.text)), c.start), c.want)
        << c.s << " / " << c.text << " @" << c.start;
  }
}

TEST(StrReplace, EveryOccurrence) {
  // The decoder routine's stored lines: "'" becomes a double quote, then "@"
  // a backslash.
  RtStr line("PRINT 'a@n'");
  line = rt_str_replace(line, "'", "\"");
  line = rt_str_replace(line, "@", "\\");
  EXPECT_EQ(line.bytes(), "PRINT \"a\\n\"");
  // Matches are taken left to right without overlap: in 'aaa' the first pair becomes 'b' and the
  // last a stays. An empty search text changes nothing.
  EXPECT_EQ(rt_str_replace("aaa", "aa", "b").bytes(), "ba");
  EXPECT_EQ(rt_str_replace("aXa", "a", "aa").bytes(), "aaXaa");  // no re-scan of the replacement
  EXPECT_EQ(rt_str_replace("abc", "", "x").bytes(), "abc");
  EXPECT_EQ(rt_str_replace("abc", "b", "").bytes(), "ac");
  EXPECT_EQ(rt_str_replace("", "a", "b").bytes(), "");
}

// Only A-Z and a-z change. Latin-1 letters and @ [ ` {, which border the ASCII letter ranges, stay
// as they are.
TEST(StrCase, AsciiLettersOnly) {
  EXPECT_EQ(rt_str_lower("OUT.ZANT").bytes(), "out.zant");
  EXPECT_EQ(rt_str_upper("png Bmp jpg").bytes(), "PNG BMP JPG");
  EXPECT_EQ(rt_str_upper("\xE4\xF6\xFC\xDF@[`{").bytes(), "\xE4\xF6\xFC\xDF@[`{");
  EXPECT_EQ(rt_str_lower("\xC4\xD6\xDC").bytes(), "\xC4\xD6\xDC");
}

// chr keeps only the low byte, so 256+65 gives 'A' and -1 gives 0xFF, and chr(0) is one byte long.
// byte() gives 0 outside 0..len-1.
TEST(StrBytes, AscChrAndEmbeddedZeros) {
  EXPECT_EQ(rt_str_asc(""), 0);
  EXPECT_EQ(rt_str_asc("A"), 65);
  EXPECT_EQ(rt_str_asc("\xFF"), 255);
  EXPECT_EQ(rt_str_chr(8).bytes(), "\b");
  EXPECT_EQ(rt_str_chr(0).len(), 1);
  EXPECT_EQ(rt_str_chr(0).byte(0), 0);
  EXPECT_EQ(rt_str_chr(0xDF).byte(0), 0xDF);
  EXPECT_EQ(rt_str_chr(256 + 65).bytes(), "A");
  EXPECT_EQ(rt_str_chr(-1).byte(0), 255);
  const RtStr z("a\0b");
  EXPECT_EQ(z.len(), 3);
  EXPECT_EQ(z.byte(2), 'b');
  EXPECT_EQ(z.byte(3), 0);
  EXPECT_EQ(z.byte(-1), 0);
}

// Strings order by unsigned bytes, with a prefix before its extensions: 'B' (66) comes before 'a'
// (97), and 'z' before 0x80. 'a\0' keeps its zero byte, so it differs from 'a'.
TEST(StrCompare, UnsignedBytesPrefixFirst) {
  EXPECT_LT(RtStr("B"), RtStr("a"));
  EXPECT_LT(RtStr("a"), RtStr("ab"));
  EXPECT_LT(RtStr(""), RtStr("\x01"));
  EXPECT_LT(RtStr("z"), RtStr("\x80"));  // bytes compare unsigned
  EXPECT_LT(RtStr("a\0"), RtStr("a\x01"));
  EXPECT_NE(RtStr("a\0"), RtStr("a"));
  EXPECT_EQ(RtStr("ab"), RtStr("ab"));
}

}  // namespace
