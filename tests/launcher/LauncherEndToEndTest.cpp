// The staged launcher, copied into a folder of its own next to a stand-in host
// that records what it received: the arguments, the folder it was started from,
// and how it was detached.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Only a limit for a failing run; nothing here measures speed.
constexpr auto Deadline = 20s;

// Records its bin folder, working folder, process id and arguments, NUL
// separated, then sleeps when the test asks it to keep running.
constexpr const char* StandInScript = R"sh(#!/bin/sh
bin=$(dirname "$0")
top=$(dirname "$bin")
printf '%s\0' "$(basename "$bin")" "$PWD" "$$" "$@" > "$top/received.tmp"
mv "$top/received.tmp" "$top/received"
if [ -f "$top/hold" ]; then exec sleep 60; fi
)sh";

struct Received {
  std::string binFolder;
  std::string workingFolder;
  pid_t pid = 0;
  std::vector<std::string> arguments;
};

struct LaunchResult {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LauncherEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "skylancestart-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    launcher_ = root_ / "skylancestart";
    fs::copy_file(fs::path(LUMIVEX_STAGE_DIR) / "skylancestart", launcher_);
    fs::permissions(launcher_, fs::perms::owner_all);
    work_ = root_ / "work";
    fs::create_directory(work_);
    ASSERT_EQ(pipe2(callerPipe_, O_CLOEXEC), 0);
  }

  void TearDown() override {
    if (standIn_ > 0) kill(standIn_, SIGKILL);
    for (int fd : callerPipe_)
      if (fd >= 0) close(fd);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // A stand-in host in both folders, so that the record tells which one ran.
  void InstallStandIns() {
    for (const char* bin : {"bin64", "bin32"}) {
      fs::create_directory(root_ / bin);
      std::ofstream(root_ / bin / "skylance") << StandInScript;
      fs::permissions(root_ / bin / "skylance", fs::perms::owner_all);
    }
  }

  // Runs the launcher from the work folder and waits for it to end.
  LaunchResult RunLauncher(const std::vector<std::string>& arguments) {
    LaunchResult run;
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, work_.c_str());
    // A pipe the caller leaves open by mistake; the host must not keep it.
    if (callerPipe_[1] >= 0) posix_spawn_file_actions_adddup2(&actions, callerPipe_[1], 7);
    const std::string program = launcher_.string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe[1]);
    if (spawned != 0) {
      close(pipe[0]);
      return run;
    }
    // The launcher must end on its own while a held stand-in keeps running.
    const auto until = std::chrono::steady_clock::now() + Deadline;
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(10ms);
    if (done != pid) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      close(pipe[0]);
      ADD_FAILURE() << "the launcher did not end by itself";
      return run;
    }
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(pipe[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<size_t>(n));
    close(pipe[0]);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  // Waits for the stand-in's record; false when the host never started.
  bool WaitForStandIn(Received& received) {
    const fs::path record = root_ / "received";
    const auto until = std::chrono::steady_clock::now() + Deadline;
    while (!fs::exists(record)) {
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(10ms);
    }
    std::vector<std::string> fields;
    std::istringstream in(ReadFile(record));
    for (std::string field; std::getline(in, field, '\0');) fields.push_back(field);
    if (fields.size() < 3) return false;
    received.binFolder = fields[0];
    received.workingFolder = fields[1];
    received.pid = static_cast<pid_t>(std::stol(fields[2]));
    received.arguments.assign(fields.begin() + 3, fields.end());
    return true;
  }

  fs::path root_;
  fs::path launcher_;
  fs::path work_;
  pid_t standIn_ = 0;
  int callerPipe_[2] = {-1, -1};
};

struct ForwardCase {
  const char* name;
  std::vector<std::string> given;
  std::vector<std::string> expected;
};

TEST_F(LauncherEndToEnd, ForwardsArgumentsToTheHostOfThisSystem) {
  const ForwardCase cases[] = {
      {"none", {}, {}},
      {"a show", {"show.skyshow"}, {"show.skyshow"}},
      {"blanks and Cyrillic",
       {"Шоу на озере.skyshow", "--lang", "1049", "  two  blanks  "},
       {"Шоу на озере.skyshow", "--lang", "1049", "  two  blanks  "}},
      {"empty ones skipped", {"", "a", "", "b c", ""}, {"a", "b c"}},
      {"trailing backslash and tab", {"C:\\Shows\\", "a\tb"}, {"C:\\Shows\\", "a\tb"}},
  };
  InstallStandIns();
  for (const ForwardCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove(root_ / "received", ignored);
    const LaunchResult run = RunLauncher(c.given);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
    Received received;
    ASSERT_TRUE(WaitForStandIn(received));
    EXPECT_EQ(received.binFolder, LUMIVEX_HOST_BIN_DIR);
    // A show named relative to where the user stands must still be found.
    EXPECT_EQ(fs::path(received.workingFolder), fs::canonical(work_));
    EXPECT_EQ(received.arguments, c.expected);
  }
}

// The launcher ends while the host keeps running, and the host is on its own:
// a session of its own, standard streams on /dev/null, no pipe of the caller.
TEST_F(LauncherEndToEnd, EndsAtOnceAndLeavesTheHostDetached) {
  InstallStandIns();
  std::ofstream(root_ / "hold") << "";
  const LaunchResult run = RunLauncher({"show.skyshow"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
  Received received;
  ASSERT_TRUE(WaitForStandIn(received));
  standIn_ = received.pid;
  ASSERT_EQ(kill(standIn_, 0), 0) << "the host should still be running";

  const fs::path proc = fs::path("/proc") / std::to_string(standIn_);
  const std::string stat = ReadFile(proc / "stat");
  // Fields after the command name in parentheses: state, parent, group, session.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  char state = 0;
  long parent = 0, group = 0, session = 0;
  fields >> state >> parent >> group >> session;
  EXPECT_NE(state, 'Z');
  EXPECT_EQ(session, standIn_);
  for (int fd = 0; fd <= 2; ++fd)
    EXPECT_EQ(fs::read_symlink(proc / "fd" / std::to_string(fd)), "/dev/null") << "fd " << fd;
  for (const auto& entry : fs::directory_iterator(proc / "fd")) {
    std::error_code error;
    const std::string target = fs::read_symlink(entry.path(), error).string();
    EXPECT_EQ(target.rfind("pipe:", 0), std::string::npos) << entry.path();
  }
}

// No host to start, or one that cannot start: the launcher still ends normally
// and says nothing.
TEST_F(LauncherEndToEnd, MissingOrBrokenHostIsNotReported) {
  const fs::path host = root_ / LUMIVEX_HOST_BIN_DIR / "skylance";
  struct Case {
    const char* name;
    void (*prepare)(const fs::path& host);
  };
  const Case cases[] = {
      {"no bin folder", [](const fs::path&) {}},
      {"no host program", [](const fs::path& h) { fs::create_directories(h.parent_path()); }},
      {"host not executable",
       [](const fs::path& h) {
         std::ofstream(h) << "#!/bin/sh\n";
         fs::permissions(h, fs::perms::owner_read | fs::perms::owner_write);
       }},
      {"host is a folder",
       [](const fs::path& h) {
         fs::remove(h);
         fs::create_directories(h);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(host);
    for (const auto& arguments : {std::vector<std::string>{}, std::vector<std::string>{"a b", "Шоу"}}) {
      const LaunchResult run = RunLauncher(arguments);
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.output, "");
    }
  }
}

}  // namespace
