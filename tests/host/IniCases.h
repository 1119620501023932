#pragma once
// INI texts and what a reader must find in them. The host and the plug-in read
// INI files by the same rules; their suites run this one table.

#include <QByteArray>
#include <optional>
#include <string>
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
      {"key of a repeated section", "[s]\na=1\n[t]\n[s]\nb=3\n", "s", "b", "3"},
      {"key of another section", "[t]\nk=1\n[s]\nj=2\n", "s", "k", std::nullopt},
      {"key before any section", "k=1\n[s]\nj=2\n", "s", "k", std::nullopt},
      {"CR LF line ends", "[s]\r\nk=v\r\nj=w\r\n", "s", "k", "v"},
      {"lone CR line ends", "[s]\rk=v\rj=w\r", "s", "j", "w"},
      {"byte-order mark", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
      {"line without equals sign", "[s]\njunk\nk=v\n", "s", "junk", std::nullopt},
      {"empty key", "[s]\n=v\n", "s", "", std::nullopt},
      {"hash is no comment", "[s]\n#k=v\n", "s", "#k", "v"},
      {"UTF-8 value", "[s]\nk=Без названия\n", "s", "k", "Без названия"},
      {"invalid UTF-8 spoils only its own value", "[s]\nbad=\xC3\x28\xFF\nk=v\n", "s", "k", "v"},
      {"missing section", "[s]\nk=v\n", "t", "k", std::nullopt},
      {"empty text", "", "s", "k", std::nullopt},
  };
}

}  // namespace ini_cases
