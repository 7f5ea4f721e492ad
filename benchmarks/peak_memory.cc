// Runs a command and writes its peak memory (ru_maxrss, KiB) into REPORT;
// exits with the command's exit status (127 when it cannot be started, 128
// and more when a signal ended it).
//
//   peak_memory REPORT COMMAND [ARG...]
//
// A benchmark cannot take the peak of a child it starts itself: a child
// started by vfork, as posix_spawn does, is charged with the benchmark's
// own memory at its exec, and one started by fork starts with a copy of it.
// This small program's own memory is the floor instead.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const pid_t pid = fork();
  if (pid < 0) return 127;
  if (pid == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return 127;
  std::FILE* report = std::fopen(argv[1], "w");
  if (!report) return 127;
  std::fprintf(report, "%ld\n", usage.ru_maxrss);
  if (std::fclose(report) != 0) return 127;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
