// Whole processes for the benchmarks: a command of the build run to its end,
// its time from the start to the reaping, or its peak memory (its
// ru_maxrss, taken by the peak_memory program that starts it), and the
// median of a set of figures.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// A program of the build the benchmarks were built in.
inline std::string program(const char* name) {
  return std::string(ZIZUVIVE_BUILD_DIR) + "/" + name;
}

struct Command {
  std::vector<std::string> argv;
  std::vector<std::string> env;     // added to the benchmark's own environment
  std::vector<int> statuses = {0};  // the exit statuses that mean it did its work
};

// Runs `command` in `folder` ("" for the current folder), its output
// streams thrown away; the seconds it took, negative when it could not
// start or did not end with one of its statuses.
inline double run_command(const Command& command, const std::string& folder = "") {
  std::vector<std::string> env_strings = command.env;
  for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
  std::vector<char*> args, env;
  for (const std::string& a : command.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env_strings) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::vector<int>& ok = command.statuses;
  return std::find(ok.begin(), ok.end(), WEXITSTATUS(status)) == ok.end() ? -1 : seconds;
}

// The peak memory of one run of `command` in `folder`, in KiB; negative
// when it failed. `report` is a scratch file for the figure.
inline long peak_kib(const Command& command, const std::string& folder, const std::string& report) {
  Command through = command;
  through.argv.insert(through.argv.begin(), {program("peak_memory"), report});
  if (run_command(through, folder) < 0) return -1;
  long kib = -1;
  if (std::FILE* f = std::fopen(report.c_str(), "r")) {
    if (std::fscanf(f, "%ld", &kib) != 1) kib = -1;
    std::fclose(f);
  }
  return kib;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The instructions one run of `command` in `folder` executes, counted by
// valgrind's callgrind (the same count for the same binary and input,
// whatever else the machine does); negative when it failed or valgrind is
// not there. `out` is a scratch file for callgrind's output.
inline double instructions(const Command& command, const std::string& folder,
                           const std::string& out) {
  Command through = command;
  through.argv.insert(through.argv.begin(),
                      {"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=" + out});
  if (run_command(through, folder) < 0) return -1;
  double count = -1;
  if (std::FILE* f = std::fopen(out.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "summary: %lf", &count) == 1) break;
    std::fclose(f);
  }
  return count;
}

}  // namespace bench
