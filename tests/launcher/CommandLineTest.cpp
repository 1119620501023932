// The argument rule and the parameter text of the launcher, for every
// character type the programs use: UTF-8 on POSIX, UTF-16 on Windows, and the
// wide type of the compiler.

#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Decodes UTF-8 into code points and stores them in Char; enough for the
// Latin and Cyrillic texts below, all inside the basic plane.
template <class Char>
std::basic_string<Char> Convert(std::string_view utf8) {
  // Text for char is already UTF-8 and passes through byte for byte, zeros included.
  if constexpr (std::is_same_v<Char, char>) {
    return std::string(utf8);
  } else {
    std::basic_string<Char> out;
    for (std::size_t i = 0; i < utf8.size();) {
      // char may be signed; without the cast a lead byte such as 0xD0 would be negative and pass
      // the test for plain ASCII.
      const auto byte = static_cast<unsigned char>(utf8[i]);
      char32_t cp = 0;
      int extra = 0;
      if (byte < 0x80) {
        cp = byte;
      } else if ((byte & 0xE0) == 0xC0) {
        // The lead byte gives the top bits and each following byte six more. For "Ш", bytes D0 A8,
        // cp starts as 0x10 and becomes (0x10 << 6) | 0x28 = 0x428.
        cp = byte & 0x1F;
        extra = 1;
      } else {
        // Every other lead byte is taken as the start of three bytes, so the text must be
        // complete, valid UTF-8 without four-byte characters.
        cp = byte & 0x0F;
        extra = 2;
      }
      ++i;
      for (int k = 0; k < extra; ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
      out.push_back(static_cast<Char>(cp));
    }
    return out;
  }
}

template <class Char>
std::vector<std::basic_string<Char>> ConvertAll(const std::vector<std::string>& texts) {
  std::vector<std::basic_string<Char>> out;
  for (const std::string& text : texts) out.push_back(Convert<Char>(text));
  return out;
}

// One command line with the arguments expected from it. The name is printed on failure, since the
// loops go on after a mismatch.
struct RuleCase {
  const char* name;
  std::string commandLine;
  std::vector<std::string> arguments;  // after the program name
};

// Built on first use and shared by both table tests for all three character types.
const std::vector<RuleCase>& RuleCases() {
  // In these rows a quote only switches a stretch on or off, and a backslash is an ordinary
  // character: a\"b c" gives a\b c. Pairs of quotes ahead of an argument vanish, so """a b" is one
  // empty pair and then the stretch "a b". The control character row is written as two literals
  // because the letter a is a hex digit and would otherwise join the \x01 escape.
  static const std::vector<RuleCase> cases = {
      {"no arguments", "skylancestart", {}},
      {"only trailing blanks", "skylancestart   \t ", {}},
      {"quoted program name with blanks", R"("C:\Program Files\Sky\skylancestart.exe" show.skyshow)", {"show.skyshow"}},
      {"program name glued to a quoted stretch", R"(C:\Sky\"skylance start".exe x)", {"x"}},
      {"argument with blanks", R"(prog first "second one")", {"first", "second one"}},
      {"quoted empty argument is skipped", R"(prog a "" b)", {"a", "b"}},
      {"only quoted empty arguments", R"(prog "" "" "")", {}},
      {"pairs of quotes before an argument", R"(prog """"x)", {"x"}},
      {"pair skipped, then a quoted stretch", R"(prog """a b")", {"a b"}},
      {"empty stretch inside an argument", R"(prog a""b)", {"ab"}},
      {"stretches glued to plain text", R"(prog a"b c"d "e"" f")", {"ab cd", "e f"}},
      {"quoted argument ends in a backslash", R"(prog "C:\Shows\" next)", {R"(C:\Shows\)", "next"}},
      {"plain argument ends in a backslash", R"(prog C:\Shows\ next)", {R"(C:\Shows\)", "next"}},
      {"backslash before a quote is no escape", R"(prog a\"b c" d)", {R"(a\b c)", "d"}},
      {"unclosed stretch runs to the end", R"(prog "open to the end  )", {"open to the end  "}},
      {"lone quote at the end", R"(prog a ")", {"a"}},
      {"control characters separate", "prog\t\x01" "a\x1f\r\nb", {"a", "b"}},
      {"control characters inside a stretch stay", "prog \"a\tb\"", {"a\tb"}},
      {"Cyrillic", R"(prog "Шоу на озере.skyshow" --язык Ё)", {"Шоу на озере.skyshow", "--язык", "Ё"}},
  };
  return cases;
}

// Empty on purpose: the fixture only carries the character type, which the tests read as
// TypeParam.
template <class Char>
class CommandLineRule : public ::testing::Test {};

using CharTypes = ::testing::Types<char, wchar_t, char16_t>;
TYPED_TEST_SUITE(CommandLineRule, CharTypes);

TYPED_TEST(CommandLineRule, SplitsByThePlatformRule) {
  using Char = TypeParam;
  for (const RuleCase& c : RuleCases()) {
    const std::basic_string<Char> line = Convert<Char>(c.commandLine);
    // The program name is dropped by CommandLineArguments, so the expected list starts with the
    // first real argument.
    EXPECT_EQ(launcher::CommandLineArguments(std::basic_string_view<Char>(line)), ConvertAll<Char>(c.arguments))
        << c.name;
  }
}

// What the launcher hands on is read back by the host, under the same rule, as
// the very same arguments: blanks, trailing backslashes and Cyrillic included.
TYPED_TEST(CommandLineRule, QuotedParametersReadBackUnchanged) {
  using Char = TypeParam;
  // Uses only the expected arguments of the table, quoted afresh. This works because none of them
  // is empty or contains a quote, neither of which would survive the rule.
  for (const RuleCase& c : RuleCases()) {
    const auto arguments = ConvertAll<Char>(c.arguments);
    // A program name has to come first, as the reader drops it. With no arguments the line is
    // "skylance.exe " and must read back as an empty list.
    const std::basic_string<Char> line = Convert<Char>("skylance.exe ") + launcher::QuoteArguments(arguments);
    EXPECT_EQ(launcher::CommandLineArguments(std::basic_string_view<Char>(line)), arguments) << c.name;
  }
}

TYPED_TEST(CommandLineRule, TextEndsAtCharacterZero) {
  using Char = TypeParam;
  // The length is given because a plain literal would already end at the zero: "prog a", the zero
  // and "b c" make 10 characters.
  const std::basic_string<Char> line = Convert<Char>(std::string("prog a\0b c", 10));
  EXPECT_EQ(launcher::CommandLineArguments(std::basic_string_view<Char>(line)), ConvertAll<Char>({"a"}));
  // The zero also ends the text inside an open stretch, so the closing quote and c are never
  // reached and the argument is just a.
  const std::basic_string<Char> quoted = Convert<Char>(std::string("prog \"a\0b\" c", 12));
  EXPECT_EQ(launcher::CommandLineArguments(std::basic_string_view<Char>(quoted)), ConvertAll<Char>({"a"}));
}

// An empty line yields no program name, so CommandLineArguments must cope with having nothing to
// drop. The default views also have a null data pointer.
TEST(CommandLineRule, EmptyCommandLineHasNoProgramAndNoArguments) {
  EXPECT_TRUE(launcher::SplitArguments(std::wstring_view()).empty());
  EXPECT_TRUE(launcher::CommandLineArguments(std::string_view()).empty());
  // SplitArguments keeps the program name, and blanks before it are skipped rather than read as an
  // empty name.
  EXPECT_EQ(launcher::SplitArguments(std::string_view(R"(  "C:\a b\x.exe"  )")),
            std::vector<std::string>{R"(C:\a b\x.exe)"});
}

// Even an argument without blanks gets quotes. The backslash in "C:\Shows\" is not doubled before
// the closing quote, since the reading rule knows no escapes.
TEST(QuoteArguments, EveryArgumentQuotedOneBlankBetween) {
  struct Case {
    std::vector<std::wstring> arguments;
    std::wstring text;
  };
  const Case cases[] = {
      {{}, L""},
      {{L"show.skyshow"}, L"\"show.skyshow\""},
      {{L"first", L"second one"}, L"\"first\" \"second one\""},
      {{LR"(C:\Shows\)"}, LR"("C:\Shows\")"},
      {{L"Шоу", L"--язык"}, L"\"Шоу\" \"--язык\""},
  };
  for (const Case& c : cases) EXPECT_EQ(launcher::QuoteArguments(c.arguments), c.text);
}

TEST(NonEmptyArguments, DropsProgramNameAndEmptyArguments) {
  // The count passed below is 6 and leaves out the closing null. Blanks and the trailing backslash
  // must come through unchanged, as these arguments are already split.
  const char* argv[] = {"skylancestart", "", "a b", "", "Шоу на озере.skyshow", "C:\\dir\\", nullptr};
  EXPECT_EQ(launcher::NonEmptyArguments(6, argv),
            (std::vector<std::string>{"a b", "Шоу на озере.skyshow", "C:\\dir\\"}));
  const char* onlyProgram[] = {"skylancestart", nullptr};
  EXPECT_TRUE(launcher::NonEmptyArguments(1, onlyProgram).empty());
  // With a count of 0 there is no program name to skip, and the null array must not be read.
  EXPECT_TRUE(launcher::NonEmptyArguments(0, nullptr).empty());
}

// Despite the name, the question is whether the machine has 64-bit words, whatever its family.
// s390x counts although its name has no 64 in it, s390 does not, and an empty name gives false.
TEST(IsX64Machine, KnowsTheWordWidthOfCommonMachines) {
  const std::pair<const char*, bool> cases[] = {
      {"x86_64", true},  {"aarch64", true}, {"ppc64le", true}, {"s390x", true}, {"riscv64", true},
      {"i686", false},   {"i386", false},   {"armv7l", false}, {"s390", false}, {"", false},
  };
  for (const auto& [machine, x64] : cases) EXPECT_EQ(launcher::IsX64Machine(machine), x64) << machine;
}

TEST(HostPath, BinFolderNextToTheLauncher) {
  EXPECT_EQ(launcher::WindowsHostPath(LR"(C:\Program Files\Skylance\skylancestart.exe)", true),
            LR"(C:\Program Files\Skylance\bin64\skylance.exe)");
  EXPECT_EQ(launcher::WindowsHostPath(LR"(C:\Program Files\Skylance\skylancestart.exe)", false),
            LR"(C:\Program Files\Skylance\bin32\skylance.exe)");
  EXPECT_EQ(launcher::WindowsHostPath(LR"(\\server\share\Скайланс\skylancestart.exe)", true),
            LR"(\\server\share\Скайланс\bin64\skylance.exe)");
  EXPECT_EQ(launcher::PosixHostPath("/opt/skylance/skylancestart", true), "/opt/skylance/bin64/skylance");
  EXPECT_EQ(launcher::PosixHostPath("/opt/skylance/skylancestart", false), "/opt/skylance/bin32/skylance");
  // A launcher directly in the root folder must give a single leading slash, not two and not a
  // relative path.
  EXPECT_EQ(launcher::PosixHostPath("/skylancestart", true), "/bin64/skylance");
}

}  // namespace
