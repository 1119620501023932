// skylancestart for POSIX systems: starts bin64/skylance or bin32/skylance from
// the folder of this program, hands on its arguments, and ends at once without
// waiting for the host. It prints nothing and always exits with 0.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "CommandLine.h"

extern char** environ;

namespace {

std::string OwnFileName(const char* argv0) {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) break;
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(length));
    if (buffer.size() >= (size_t{1} << 20)) break;
    buffer.resize(buffer.size() * 2);
  }
  // Without /proc, a name given with a folder still tells where we are.
  if (argv0 != nullptr && std::strchr(argv0, '/') != nullptr) return argv0;
  return std::string();
}

// Decided by the running system, not by this build: a 32-bit launcher on a
// 64-bit system still starts the 64-bit host.
bool IsX64() {
  if (sizeof(void*) == 8) return true;
  utsname name{};
  return uname(&name) == 0 && launcher::IsX64Machine(name.machine);
}

// Starts the host in a session of its own with its standard streams on
// /dev/null, so that it outlives the launcher and its terminal and holds none
// of the caller's pipes.
void StartDetached(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return;
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
  short flags = POSIX_SPAWN_SETSIGMASK;
#if defined(POSIX_SPAWN_SETSID)
  flags |= POSIX_SPAWN_SETSID;
#else
  flags |= POSIX_SPAWN_SETPGROUP;
#endif
  sigset_t noSignals;
  sigemptyset(&noSignals);
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setflags(&attributes, flags);

  pid_t child = 0;
  // A missing or unstartable host is not reported; the launcher simply ends.
  posix_spawn(&child, path.c_str(), &actions, &attributes, argv.data(), environ);

  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

void Launch(int argc, char** argv) {
  const std::string self = OwnFileName(argc > 0 ? argv[0] : nullptr);
  if (self.empty()) return;
  StartDetached(launcher::PosixHostPath(self, IsX64()), launcher::NonEmptyArguments(argc, argv));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Launch(argc, argv);
  } catch (...) {
  }
  return 0;
}
