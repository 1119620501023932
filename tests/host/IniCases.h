#pragma once
// INI texts and what a reader must find in them. The host and the plug-in read
// INI files by the same rules; their suites run this one table.
//
// Each answer is the one the platform's profile reader gave for that file and
// query (GetPrivateProfileString, asked by tests/host/oracle/profile_probe.c
// under Wine). Texts in UTF-8 without a byte-order mark are the project's own
// choice of encoding: the platform reads such a file in its ANSI code page, so
// their answers are those it gives for the same text with the UTF-8 mark.

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ini_cases {

struct Case {
  const char* name;
  QByteArray text;
  const char* section;
  const char* key;
  std::optional<std::string> value;  // UTF-8; nothing: the key is absent
};

inline QByteArray Repeat(char c, int n) { return QByteArray(n, c); }

// text as a UTF-16 file with its byte-order mark.
inline QByteArray Utf16File(std::u16string_view text, bool bigEnd = false) {
  QByteArray bytes = bigEnd ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
  for (const char16_t c : text) {
    const auto high = char(c >> 8), low = char(c & 0xFF);
    bytes.append(bigEnd ? high : low).append(bigEnd ? low : high);
  }
  return bytes;
}

inline std::vector<Case> Cases() {
  const QByteArray longValue = Repeat('x', 5000);
  const QByteArray megabyte = Repeat('m', 1 << 20);
  return {
      {"plain", "[plugin]\nlibrary=lumivex.so\n", "plugin", "library", "lumivex.so"},
      {"no line end at the end", "[plugin]\nlibrary=lumivex.so", "plugin", "library", "lumivex.so"},
      {"names without regard to case", "[Plugin]\nLIBRARY=a.so\n", "PLUGIN", "library", "a.so"},
      {"long value is whole", "[s]\nk=" + longValue + "\nnext=1\n", "s", "k", longValue.toStdString()},
      {"key after a long value", "[s]\nk=" + longValue + "\nnext=1\n", "s", "next", "1"},
      {"megabyte value", "[s]\nk=" + megabyte + "\n", "s", "k", megabyte.toStdString()},
      {"semicolon inside a value", "[s]\nk=a ; b;c\n", "s", "k", "a ; b;c"},
      {"comment line", "[s]\n;k=commented\n", "s", "k", std::nullopt},
      {"indented comment line", "[s]\n   ; k=commented\n", "s", "k", std::nullopt},
      {"indented key", "[s]\nfirst=1\n   second = 2\n", "s", "second", "2"},
      {"key before an indented one", "[s]\nfirst=1\n   second = 2\n", "s", "first", "1"},
      {"tab-indented key", "[s]\n\tk\t=\tv\t\n", "s", "k", "v"},
      {"indented section", "  [s]  \nk=v\n", "s", "k", "v"},
      {"blanks around key and value", "[s]\n  k   =   a b   \n", "s", "k", "a b"},
      {"blanks inside the section name", "[ s ]\nk=v\n", "s", "k", "v"},
      {"text after the section", "[s] ; old\nk=v\n", "s", "k", "v"},
      {"equals sign in a value", "[s]\nk=a=b\n", "s", "k", "a=b"},
      {"empty value", "[s]\nk=\n", "s", "k", ""},
      {"repeated key: the first", "[plugin]\nlibrary=first.so\nlibrary=second.so\n", "plugin", "library", "first.so"},
      {"repeated section: the first", "[s]\nk=1\n[t]\nk=2\n[s]\nk=3\n", "s", "k", "1"},
      {"key of a repeated section", "[s]\na=1\n[t]\n[s]\nb=3\n", "s", "b", std::nullopt},
      {"key of a repeated section in another case", "[S]\na=1\n[s]\nb=3\n", "s", "b", std::nullopt},
      {"key of a repeated section right after", "[s]\na=1\n[s]\nb=3\n", "s", "b", std::nullopt},
      {"repeated section, the first without keys", "[s]\n[t]\nk=2\n[s]\nk=3\n", "s", "k", std::nullopt},
      {"key of another section", "[t]\nk=1\n[s]\nj=2\n", "s", "k", std::nullopt},
      {"key before any section", "k=1\n[s]\nj=2\n", "s", "k", std::nullopt},
      {"CR LF line ends", "[s]\r\nk=v\r\nj=w\r\n", "s", "k", "v"},
      {"lone CR line ends", "[s]\rk=v\rj=w\r", "s", "j", "w"},
      {"byte-order mark", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
      {"line without equals sign", "[s]\njunk\nk=v\n", "s", "junk", std::nullopt},
      {"empty key", "[s]\n=v\n", "s", "", "v"},
      {"hash is no comment", "[s]\n#k=v\n", "s", "#k", "v"},
      {"UTF-8 value", "[s]\nk=Без названия\n", "s", "k", "Без названия"},
      {"invalid UTF-8 spoils only its own value", "[s]\nbad=\xC3\x28\xFF\nk=v\n", "s", "k", "v"},
      {"missing section", "[s]\nk=v\n", "t", "k", std::nullopt},
      {"empty text", "", "s", "k", std::nullopt},
      // Quotes around a whole value.
      {"double quotes", "[plugin]\nlibrary=\"lumivex.so\"\n", "plugin", "library", "lumivex.so"},
      {"single quotes", "[s]\nk='v w'\n", "s", "k", "v w"},
      {"quotes keep blanks inside", "[s]\nk=\"  a b  \"\n", "s", "k", "  a b  "},
      {"blanks outside the quotes", "[s]\nk =   \"v\"   \n", "s", "k", "v"},
      {"empty quotes", "[s]\nk=\"\"\n", "s", "k", ""},
      {"a lone quote", "[s]\nk=\"\n", "s", "k", "\""},
      {"a lone single quote", "[s]\nk='\n", "s", "k", "'"},
      {"opening quote only", "[s]\nk=\"abc\n", "s", "k", "\"abc"},
      {"closing quote only", "[s]\nk=abc\"\n", "s", "k", "abc\""},
      {"quotes that do not match", "[s]\nk=\"v'\n", "s", "k", "\"v'"},
      {"quotes inside", "[s]\nk=a \"b\" c\n", "s", "k", "a \"b\" c"},
      {"quote inside a quoted value", "[s]\nk=\"a\"b\"\n", "s", "k", "a\"b"},
      {"doubled quotes lose one pair", "[s]\nk=\"\"v\"\"\n", "s", "k", "\"v\""},
      {"quoted number", "[Info]\nLangID=\"1049\"\n", "Info", "LangID", "1049"},
      {"quoted UTF-8 caption", "[Constants]\nTitle=\"«Салют»\"\n", "Constants", "Title", "«Салют»"},
      {"a quoted key is a key with quotes", "[s]\n\"k\"=v\n", "s", "\"k\"", "v"},
      {"a quoted section name keeps its quotes", "[\"s\"]\nk=v\n", "\"s\"", "k", "v"},
      // UTF-16 files, as Notepad saves "Unicode" and "Unicode big endian".
      {"UTF-16 LE with a mark", Utf16File(u"[Info]\r\nLangID=1049\r\n[Constants]\r\nTitle=Без названия\r\n"),
       "Constants", "Title", "Без названия"},
      {"UTF-16 LE with a mark, first section", Utf16File(u"[Info]\r\nLangID=1049\r\n"), "Info", "LangID", "1049"},
      {"UTF-16 BE with a mark", Utf16File(u"[Info]\r\nLangID=1049\r\n[Constants]\r\nTitle=Без названия\r\n", true),
       "Constants", "Title", "Без названия"},
      {"UTF-16 LE with a mark, LF ends and quotes", Utf16File(u"[s]\nk=\"quoted\"\n"), "s", "k", "quoted"},
      {"UTF-16 LE with a mark, a character beyond the plane", Utf16File(u"[s]\nk=a\U0001F386b\n"), "s", "k",
       "a\U0001F386b"},
      {"UTF-16 LE with a mark, no line end at the end", Utf16File(u"[s]\nk=v"), "s", "k", "v"},
      {"UTF-16 LE with a mark, an odd last byte", Utf16File(u"[s]\nk=v\n") + "x", "s", "k", "v"},
  };
}

// Integer texts as an INI integer read takes them: the Object Pascal run
// time's StrToIntDef (Free Pascal in Delphi mode, tests/host/oracle/strtoint.pas).
// Beyond 32 bits that run time wraps a decimal ("2147483648" gave
// -2147483648) and a hexadecimal ("$100000000" gave 0) number; Delphi refuses
// both, and so do we.
struct IntegerCase {
  const char* text;
  std::optional<int32_t> value;  // nothing: the default
};

inline std::vector<IntegerCase> IntegerCases() {
  return {
      {"1049", 1049},
      {"0x0409", 1033},
      {"0X0409", 1033},
      {"$0409", 1033},
      {"$ff", 255},
      {"x10", 16},
      {"-5", -5},
      {"+5", 5},
      {"007", 7},
      {"-0x10", -16},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$FFFFFFFF", -1},
      {"0xFFFFFFFF", -1},
      {" 1", 1},
      {"\t7", 7},
      {" -1", -1},
      {"  $1F", 31},
      {" 0x10", 16},
      {"1 ", std::nullopt},
      {"- 1", std::nullopt},
      {"+ 1", std::nullopt},
      {"12abc", std::nullopt},
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"\"1049\"", std::nullopt},
      {"2147483648", std::nullopt},
      {"$100000000", std::nullopt},
  };
}

}  // namespace ini_cases
