/* Asks the platform's profile reader about INI cases: how the answers in
   tests/host/IniCases.h were got. Not part of the build.

   x86_64-w64-mingw32-gcc -O1 -o profile_probe.exe profile_probe.c
   wine profile_probe.exe 'Z:\path\to\list.txt'

   The list has one case a line, UTF-8: file<TAB>section<TAB>key<TAB>mode, with
   "<empty>" for an empty key and mode s (GetPrivateProfileString), i
   (GetPrivateProfileInt) or k (the section's key names). The answer, one line
   a case: "s absent", "s <hex of the UTF-8 value>", "i <number>" or "k [name]...". */
#include <windows.h>
#include <stdio.h>
#include <string.h>

static void Wide(const char* s, WCHAR* out, int n) { MultiByteToWideChar(CP_UTF8, 0, s, -1, out, n); }

int main(int argc, char** argv) {
  static char line[4096];
  static WCHAR file[1024], section[256], key[256];
  static WCHAR value[1 << 21];
  static char utf8[1 << 23];
  FILE* in = fopen(argv[1], "rb");
  if (!in) return 2;
  while (fgets(line, sizeof line, in)) {
    line[strcspn(line, "\r\n")] = 0;
    char* f = strtok(line, "\t");
    char* s = strtok(NULL, "\t");
    char* k = strtok(NULL, "\t");
    char* m = strtok(NULL, "\t");
    if (!f || !s || !k || !m) { printf("bad\n"); continue; }
    Wide(f, file, 1024);
    Wide(s, section, 256);
    Wide(strcmp(k, "<empty>") == 0 ? "" : k, key, 256);
    if (m[0] == 'i') {
      printf("i %d\n", (int)GetPrivateProfileIntW(section, key, -7777, file));
      continue;
    }
    if (m[0] == 'k') {
      /* the keys of the section, as a list of names */
      DWORD got = GetPrivateProfileStringW(section, NULL, L"", value, 1 << 21, file);
      printf("k");
      for (DWORD i = 0; i < got; i += wcslen(value + i) + 1) {
        int n = WideCharToMultiByte(CP_UTF8, 0, value + i, -1, utf8, sizeof utf8, NULL, NULL);
        printf(" [");
        for (int j = 0; j + 1 < n; ++j) printf("%c", utf8[j]);
        printf("]");
      }
      printf("\n");
      continue;
    }
    const WCHAR* absent = L"\x01absent\x01";
    GetPrivateProfileStringW(section, key, absent, value, 1 << 21, file);
    if (wcscmp(value, absent) == 0) { printf("s absent\n"); continue; }
    int n = WideCharToMultiByte(CP_UTF8, 0, value, -1, utf8, sizeof utf8, NULL, NULL);
    printf("s ");
    for (int i = 0; i + 1 < n; ++i) printf("%02x", (unsigned char)utf8[i]);
    printf("\n");
  }
  return 0;
}
