// Runs a program as a shell would, with its standard input from a string
// and its output and errors captured, for the tests of quorbel-hex.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace quorbel::testing {

// Where the program's standard output goes.
enum class OutputTo {
  kCapture,     // a file, read back into ProgramRun::out
  kDevNull,     // /dev/null
  kFullDisk,    // /dev/full: every write fails with ENOSPC
  kClosedPipe,  // a pipe whose reading end is closed: EPIPE
};

struct ProgramRun {
  int exit_code = -1;  // -1: it did not exit normally (a signal ended it)
  int signal = 0;      // the signal that ended it
  std::string out;
  std::string err;
  long peak_rss_kib = 0;  // its peak resident memory (ru_maxrss)
};

struct ProgramCall {
  std::string path{};
  std::vector<std::string> args{};  // after the program's name
  std::string input{};
  std::vector<std::string> env{};   // NAME=value, beside the test's own
  OutputTo output = OutputTo::kCapture;
  std::string input_file{};         // when set, standard input comes from this file instead
  bool sigpipe_ignored = false;     // started with SIGPIPE ignored, as under "trap '' PIPE"
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A folder of its own under TMPDIR (or /tmp), for the files of one test.
inline std::string ScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quorbel-hex-test.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

inline ProgramRun RunProgram(const ProgramCall& call) {
  const std::string dir = ScratchFolder();
  const std::string in_path = call.input_file.empty() ? dir + "/in" : call.input_file;
  const std::string out_path = dir + "/out";
  const std::string err_path = dir + "/err";
  if (call.input_file.empty()) WriteWholeFile(in_path, call.input);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  int pipe_fds[2] = {-1, -1};
  switch (call.output) {
    case OutputTo::kCapture:
      posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      break;
    case OutputTo::kDevNull:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      break;
    case OutputTo::kFullDisk:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      break;
    case OutputTo::kClosedPipe:
      // The reading end is closed before the program starts: its first
      // write fails, whatever the size of the output.
      if (pipe(pipe_fds) != 0) std::abort();
      close(pipe_fds[0]);
      posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
      break;
  }
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  // The program starts with SIGPIPE as a shell leaves it: the default, or
  // ignored, which a program inherits from the one that starts it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (!call.sigpipe_ignored) sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  if (call.sigpipe_ignored) sigaction(SIGPIPE, &ignore, &before);

  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "QUORBEL_HEX_", 12) != 0) env.emplace_back(*e);
  }
  env.insert(env.end(), call.env.begin(), call.env.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {call.path};
  args.insert(args.end(), call.args.begin(), call.args.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  ProgramRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, call.path.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (call.sigpipe_ignored) sigaction(SIGPIPE, &before, nullptr);
  if (pipe_fds[1] >= 0) close(pipe_fds[1]);
  if (spawned != 0) {
    run.err = std::string("cannot start ") + call.path + ": " + std::strerror(spawned);
    return run;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.peak_rss_kib = usage.ru_maxrss;
  if (call.output == OutputTo::kCapture) run.out = ReadWholeFile(out_path);
  run.err = ReadWholeFile(err_path);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  if (call.input_file.empty()) std::remove(in_path.c_str());
  rmdir(dir.c_str());
  return run;
}

}  // namespace quorbel::testing
