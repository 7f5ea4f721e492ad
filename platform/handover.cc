#include "platform/handover.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr const char* kDefaultPath = "/bin:/usr/bin";

bool is_executable_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string find_program(std::string_view program) {
  if (program.empty()) return {};
  const std::string name(program);
  if (name.find('/') != std::string::npos) return is_executable_file(name) ? name : std::string();
  const char* env = std::getenv("PATH");
  const std::string_view path = env ? env : kDefaultPath;
  std::size_t at = 0;
  for (;;) {
    std::size_t end = path.find(':', at);
    if (end == std::string_view::npos) end = path.size();
    // An empty entry is the current directory. Built in steps: GCC 12 warns
    // falsely (-Wrestrict) on assigning and concatenating short literals.
    std::string candidate(end > at ? path.substr(at, end - at) : std::string_view("."));
    candidate += '/';
    candidate += name;
    if (is_executable_file(candidate)) return candidate;
    if (end == path.size()) return {};
    at = end + 1;
  }
}

namespace {

// Execs the program at `path`; returns only when that failed. This program
// ignores SIGPIPE (a dead spooler is a write error here); an ignored signal
// would stay ignored across the exec, so the other program gets SIGPIPE
// back at its default, and this one keeps ignoring it when the exec fails.
Status exec_path(const std::string& path, const std::string& program) {
  std::fflush(nullptr);  // what was written to stdout and stderr goes out first
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  struct sigaction dfl {
  }, kept{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGPIPE, &dfl, &kept);
  execv(path.c_str(), argv);
  const int err = errno;
  sigaction(SIGPIPE, &kept, nullptr);
  return Status::IoError(program + ": " + std::strerror(err));
}

Status not_found(const std::string& program) {
  return Status::NotFound(program + ": not found on PATH");
}

}  // namespace

Status exec_program(const std::string& program) {
  const std::string path = find_program(program);
  if (path.empty()) return not_found(program);
  return exec_path(path, program);
}

Status hand_over(Console& console, const std::string& program) {
  const std::string path = find_program(program);
  if (path.empty()) return not_found(program);
  console.suspend();
  Status failed = exec_path(path, program);
  console.resume();
  return failed;
}

}  // namespace platform
