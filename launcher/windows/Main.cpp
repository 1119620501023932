// skylancestart for Windows: starts the host build that fits the operating
// system from the bin64\ or bin32\ folder next to this program, hands on the
// command line and ends at once. No window, no message loop.

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

// The program has no window, so its title is shown nowhere; it is kept as the
// application's name.
[[maybe_unused]] constexpr wchar_t ApplicationTitle[] = L"Skylance";

std::wstring OwnFileName() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::wstring();
    // A full buffer means the name was cut short.
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    if (buffer.size() >= 32768) return std::wstring();
    buffer.resize(buffer.size() * 2);
  }
}

// True when the system is 64-bit. A 32-bit build learns it from
// IsWow64Process, which very old systems lack: then, or when the call fails,
// the system counts as 32-bit.
bool IsX64() {
#if defined(_WIN64)
  return true;
#else
  using IsWow64ProcessFunc = BOOL(WINAPI*)(HANDLE, PBOOL);
  const HMODULE kernel = GetModuleHandleW(L"kernel32");
  if (kernel == nullptr) return false;
  // Through a plain function pointer type, which any function pointer may be
  // cast to without a warning about mismatched signatures.
  const auto address = reinterpret_cast<void (*)()>(GetProcAddress(kernel, "IsWow64Process"));
  if (address == nullptr) return false;
  const auto isWow64Process = reinterpret_cast<IsWow64ProcessFunc>(address);
  BOOL wow64 = FALSE;
  if (!isWow64Process(GetCurrentProcess(), &wow64)) return false;
  return wow64 != FALSE;
#endif
}

void Launch() {
  const std::wstring self = OwnFileName();
  // Without our own folder the host would be looked for in the current one.
  if (self.empty()) return;
  const std::wstring path = launcher::WindowsHostPath(self, IsX64());
  const std::wstring parameters =
      launcher::QuoteArguments(launcher::CommandLineArguments(std::wstring_view(GetCommandLineW())));
  // The shell may hand the start to extensions that need COM.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  ShellExecuteW(nullptr, L"open", path.c_str(), parameters.empty() ? nullptr : parameters.c_str(), nullptr,
                SW_SHOW);
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Whatever goes wrong, the launcher ends normally and reports nothing.
  try {
    Launch();
  } catch (...) {
  }
  return 0;
}
