#pragma once
// The launcher's portable core, shared by the Windows and the POSIX program:
// how a command line falls apart into arguments, how the arguments are handed
// on to the host, and where the host program lives next to the launcher.
// Header-only and free of any toolkit, so that the cross-built Windows program
// and the tests compile the very same code.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace launcher {

namespace detail {

// UTF-8 bytes above 127 are negative in a signed char; the rule compares codes.
template <class Char>
constexpr auto CodeOf(Char c) {
  return static_cast<std::make_unsigned_t<Char>>(c);
}

template <class Char>
constexpr Char CharAt(std::basic_string_view<Char> text, std::size_t pos) {
  return pos < text.size() ? text[pos] : Char(0);
}

}  // namespace detail

// Reads the argument that starts at `pos` and moves `pos` past it.
// Before the argument, characters 1..32 and pairs of adjacent double quotes are
// skipped; within it, a double quote opens a stretch that runs to the next one
// (or the end) and the quotes themselves are dropped. There is no escape
// character, so a trailing backslash stays a backslash. A character 0 ends the
// text, as it does for the platform. An empty result means the text is used up.
template <class Char>
std::basic_string<Char> ReadArgument(std::basic_string_view<Char> text, std::size_t& pos) {
  using detail::CharAt;
  using detail::CodeOf;
  const Char quote = Char('"');
  for (;;) {
    while (CharAt(text, pos) != Char(0) && CodeOf(CharAt(text, pos)) <= 32) ++pos;
    if (CharAt(text, pos) == quote && CharAt(text, pos + 1) == quote)
      pos += 2;
    else
      break;
  }
  std::basic_string<Char> argument;
  while (CodeOf(CharAt(text, pos)) > 32) {
    if (CharAt(text, pos) == quote) {
      ++pos;
      while (CharAt(text, pos) != Char(0) && CharAt(text, pos) != quote) argument.push_back(text[pos++]);
      if (CharAt(text, pos) != Char(0)) ++pos;
    } else {
      argument.push_back(text[pos++]);
    }
  }
  return argument;
}

// Every argument of `text`, the first (the program name) included.
template <class Char>
std::vector<std::basic_string<Char>> SplitArguments(std::basic_string_view<Char> text) {
  std::vector<std::basic_string<Char>> arguments;
  std::size_t pos = 0;
  for (;;) {
    std::basic_string<Char> argument = ReadArgument(text, pos);
    // An argument can only come out empty once nothing is left.
    if (argument.empty()) break;
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

// The arguments of a raw process command line: the program name is read by
// the same rule and dropped.
template <class Char>
std::vector<std::basic_string<Char>> CommandLineArguments(std::basic_string_view<Char> commandLine) {
  std::vector<std::basic_string<Char>> arguments = SplitArguments(commandLine);
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

// The parameter text for the host: every argument in double quotes, one blank
// between them, whether or not an argument holds blanks. Arguments read by the
// rule above hold no double quote, so the host reads back the same arguments.
template <class Char>
std::basic_string<Char> QuoteArguments(const std::vector<std::basic_string<Char>>& arguments) {
  std::basic_string<Char> text;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text.push_back(Char(' '));
    text.push_back(Char('"'));
    text += arguments[i];
    text.push_back(Char('"'));
  }
  return text;
}

// POSIX hands over arguments already split; an empty one is dropped, just as
// the command-line rule never yields an empty argument.
inline std::vector<std::string> NonEmptyArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    if (argv[i] != nullptr && argv[i][0] != '\0') arguments.emplace_back(argv[i]);
  }
  return arguments;
}

// Whether a machine name as reported by uname belongs to a 64-bit system.
inline bool IsX64Machine(std::string_view machine) {
  return machine.find("64") != std::string_view::npos || machine == "s390x" || machine == "alpha";
}

// Folder of a Windows file name, with its trailing separator; empty when the
// name has no folder.
inline std::wstring WindowsFolderOf(std::wstring_view fileName) {
  const std::size_t last = fileName.find_last_of(L"\\/:");
  return last == std::wstring_view::npos ? std::wstring() : std::wstring(fileName.substr(0, last + 1));
}

inline std::wstring WindowsHostPath(std::wstring_view launcherFileName, bool x64) {
  return WindowsFolderOf(launcherFileName) + (x64 ? L"bin64\\" : L"bin32\\") + L"skylance.exe";
}

inline std::string PosixFolderOf(std::string_view fileName) {
  const std::size_t last = fileName.rfind('/');
  return last == std::string_view::npos ? std::string() : std::string(fileName.substr(0, last + 1));
}

inline std::string PosixHostPath(std::string_view launcherFileName, bool x64) {
  return PosixFolderOf(launcherFileName) + (x64 ? "bin64/" : "bin32/") + "skylance";
}

}  // namespace launcher
