#include "platform/output_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/cleanup.h"
#include "platform/file_system.h"
#include "platform/posix_file_system.h"

extern char** environ;

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr mode_t kNewFileMode = 0666;  // less the umask
// How often close() looks whether a command has ended.
constexpr std::chrono::milliseconds kReapInterval{10};
// When a fatal signal ends the program during a report to a command: how
// long the command has after SIGTERM before SIGKILL, looked at this often.
constexpr long kStopGraceNs = 500'000'000;
constexpr long kStopCheckNs = 10'000'000;

// The clean-up hook of a running command (cleanup.h), inside the signal
// handler: SIGTERM, so that a spooler can drop the unfinished job, then up to
// kStopGraceNs for it to end, then SIGKILL. `arg` is the channel's record of
// the process, which is -1 once the process is reaped (or about to be).
void stop_command(void* arg) {
  const pid_t pid = static_cast<std::atomic<pid_t>*>(arg)->exchange(-1);
  if (pid <= 0) return;
  const int saved = errno;
  ::kill(pid, SIGTERM);
  for (long waited = 0; waited < kStopGraceNs; waited += kStopCheckNs) {
    const pid_t r = waitpid(pid, nullptr, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) {
      errno = saved;
      return;  // it has ended (or is not this program's child)
    }
    timespec pause{0, kStopCheckNs};
    nanosleep(&pause, nullptr);
  }
  ::kill(pid, SIGKILL);
  errno = saved;
}

struct Device {
  std::string_view name;
  const char* variable;
  const char* path;
  bool spooled;  // without the variable, the spooler's default printer first
};
constexpr Device kDevices[] = {
    {"LPT1:", "VORUZAZ_LPT1", "/dev/lp0", true},
    {"LPT2:", "VORUZAZ_LPT2", "/dev/lp1", false},
    {"COM1:", "VORUZAZ_COM1", "/dev/ttyS0", false},
    {"COM2:", "VORUZAZ_COM2", "/dev/ttyS1", false},
};

// The prefix of a variable's value that names a print queue.
constexpr std::string_view kSpoolerPrefix = "cups:";

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::vector<std::string> split_words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && is_blank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !is_blank(line[end])) ++end;
    if (end > at) words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The failure for an errno from writing or closing.
Status write_failure(const std::string& shown, int err) {
  if (err == ENOSPC || err == EDQUOT) return Status::NoSpace(about_output(shown) + "disk full");
  return Status::IoError(about_output(shown) + std::strerror(err));
}

Status not_ready(const std::string& shown) {
  return Status::IoError(about_output(shown) + "not ready");
}

// The failure for an errno from opening `path` for `shown` (the name as the
// user wrote it); the path is mentioned when it is not that name.
Status open_failure(const std::string& shown, const std::string& path, int err) {
  const std::string where = path == shown ? shown : about_output(shown) + path;
  if (err == ENXIO || err == ENODEV || err == EAGAIN) return not_ready(where);
  if (err == ENOENT || err == ENOTDIR) return Status::NotFound(about_output(where) + "not found");
  if (err == ENOSPC || err == EDQUOT) return Status::NoSpace(about_output(where) + "disk full");
  return Status::IoError(about_output(where) + std::strerror(err));
}

// What the screen shows of the output: CR, LF and CR LF each end a line,
// which the scrolling channel ends with code 13.
class ScreenChannel final : public OutputChannel {
 public:
  explicit ScreenChannel(Screen& screen) : screen_(screen) {}

  Status write(std::string_view bytes) override {
    if (closed_) return Status::IoError("SCRN: already closed");
    std::string shown;
    shown.reserve(bytes.size());
    for (char c : bytes) {
      if (c == '\n') {
        if (!after_cr_) shown.push_back('\r');
      } else {
        shown.push_back(c);
      }
      after_cr_ = c == '\r';
    }
    screen_.scroll_write(shown);
    return Status::Ok();
  }

  Status close() override {
    closed_ = true;
    return Status::Ok();
  }

 private:
  Screen& screen_;
  bool after_cr_ = false;  // the last byte written was CR: an LF now ends no line
  bool closed_ = false;
};

// A descriptor open for writing (a file, a device or FIFO, or a pipe to a
// command), written without blocking.
class DescriptorChannel final : public OutputChannel {
 public:
  // With a `child`, the caller holds the fatal signals back (HeldSignals)
  // from before it started the command until this returns, so that the
  // command is never without its clean-up hook.
  DescriptorChannel(int fd, std::string shown, std::chrono::milliseconds timeout, pid_t child = -1,
                    std::string program = {})
      : fd_(fd),
        shown_(std::move(shown)),
        timeout_(timeout),
        child_(child),
        program_(std::move(program)) {
    if (child_ > 0) {
      guarded_.store(child_);
      hook_ = add_cleanup(stop_command, &guarded_);
    }
  }

  ~DescriptorChannel() override {
    close();
    if (child_ > 0) {
      // The command did not end once its input was closed: it is stopped,
      // so that it does not outlive the output it was given.
      ::kill(child_, SIGKILL);
      unguard();  // it is gone; its number stays taken until it is reaped
      while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    unguard();
  }

  Status write(std::string_view bytes) override { return write_counted(bytes, nullptr); }

  Status write_counted(std::string_view bytes, std::size_t* sent) override {
    std::size_t ignored = 0;
    std::size_t& done = sent ? *sent : ignored;
    done = 0;
    if (fd_ < 0) return Status::IoError(about_output(shown_) + "already closed");
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    Clock::time_point deadline = Clock::now() + timeout_;
    bool hung_up = false;  // poll reported an error or hang-up on the descriptor
    while (left > 0) {
      const ssize_t w = ::write(fd_, data, std::min<std::size_t>(left, SSIZE_MAX));
      if (w > 0) {
        data += w;
        left -= static_cast<std::size_t>(w);
        done += static_cast<std::size_t>(w);
        deadline = Clock::now() + timeout_;
        continue;
      }
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return write_failure(shown_, errno);
      // Nothing taken: wait until the device takes more, or give up.
      if (hung_up) return not_ready(shown_);
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (wait.count() <= 0) return not_ready(shown_);
      pollfd p{fd_, POLLOUT, 0};
      const int r = poll(&p, 1, static_cast<int>(std::min<long long>(wait.count(), INT_MAX)));
      if (r < 0) {
        if (errno == EINTR) continue;
        return write_failure(shown_, errno);
      }
      if (r == 0) return not_ready(shown_);
      if (p.revents & POLLNVAL) return Status::IoError(about_output(shown_) + "not open");
      if (p.revents & (POLLERR | POLLHUP)) hung_up = true;  // the next write says why
    }
    return Status::Ok();
  }

  Status close() override {
    Status result;
    if (fd_ >= 0) {
      const int r = ::close(fd_);
      const int err = errno;
      fd_ = -1;
      // After EINTR the descriptor is closed all the same on Linux.
      if (r != 0 && err != EINTR) result = write_failure(shown_, err);
    }
    if (child_ > 0) {
      Status ended = reap();
      if (result.ok()) result = std::move(ended);
    }
    return result;
  }

 private:
  // Ends the clean-up hook's hold on the command, before it is reaped: a
  // process number that is free again is never signalled.
  void unguard() {
    guarded_.store(-1);
    if (hook_ >= 0) remove_cleanup(hook_);
    hook_ = -1;
  }

  // Waits up to the timeout for the command to end and says how it ended.
  Status reap() {
    const Clock::time_point deadline = Clock::now() + timeout_;
    for (;;) {
      // Whether it has ended, leaving it unreaped until the hook lets go.
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        unguard();
        child_ = -1;
        return Status::IoError(about_output(shown_) + program_ + ": " + std::strerror(err));
      }
      if (info.si_pid == child_) {
        unguard();
        int st = 0;
        while (waitpid(child_, &st, 0) < 0 && errno == EINTR) {
        }
        child_ = -1;
        if (WIFEXITED(st) && WEXITSTATUS(st) == 0) return Status::Ok();
        if (WIFEXITED(st))
          return Status::IoError(about_output(shown_) + program_ + " ended with exit status " +
                                 std::to_string(WEXITSTATUS(st)));
        if (WIFSIGNALED(st)) {
          const int sig = WTERMSIG(st);
          return Status::IoError(about_output(shown_) + program_ + " ended by signal " +
                                 std::to_string(sig) + " (" + strsignal(sig) + ")");
        }
        return Status::IoError(about_output(shown_) + program_ + " ended abnormally");
      }
      if (Clock::now() >= deadline)
        return Status::IoError(about_output(shown_) + program_ + " has not finished");
      std::this_thread::sleep_for(kReapInterval);
    }
  }

  int fd_;
  std::string shown_;  // the name in messages
  std::chrono::milliseconds timeout_;
  pid_t child_;          // the command reading the pipe, until reaped
  std::string program_;  // its name, for messages
  // The command for the clean-up hook, -1 once it is being reaped.
  std::atomic<pid_t> guarded_{-1};
  int hook_ = -1;
};

// A regular file written as a new file beside it (FileSystem::create_beside)
// that replace() puts in its place at close(); until then, and when the
// output is abandoned or the channel destroyed unclosed, the old file is as
// it was and the new one is dropped. A write that fails leaves the place it
// was given at: sending the same bytes again goes on from there.
class ReplacingChannel final : public OutputChannel {
 public:
  ReplacingChannel(std::unique_ptr<TempFile> file, std::string target, bool had_file)
      : file_(std::move(file)),
        target_(std::move(target)),
        shown_(name_proper(target_)),
        had_file_(had_file) {}

  Status write(std::string_view bytes) override { return write_counted(bytes, nullptr); }

  Status write_counted(std::string_view bytes, std::size_t* sent) override {
    if (sent) *sent = 0;
    if (!file_) return Status::IoError(about_output(shown_) + "already closed");
    const Status s =
        file_->write_records(next_, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             static_cast<long>(bytes.size()));
    if (!s.ok()) return restated(s);
    next_ += static_cast<long>(bytes.size());
    if (sent) *sent = bytes.size();
    return Status::Ok();
  }

  Status close() override {
    if (!file_) return Status::Ok();
    Status s = file_->replace(target_);
    if (!s.ok()) s = restated(s);
    file_.reset();  // put in place, or dropped
    return s;
  }

  void abandon() override { file_.reset(); }

 private:
  // A failure told under the output's name rather than the temporary
  // file's, with the full disk said as for every output, and the old file
  // said to be kept.
  Status restated(const Status& s) const {
    const std::string kept = had_file_ ? "; the old file is kept" : "";
    if (s.code() == Status::Code::kNoSpace)
      return Status::NoSpace(about_output(shown_) + "disk full" + kept);
    return Status::IoError(about_output(shown_) + s.reason() + kept);
  }

  std::unique_ptr<TempFile> file_;  // null once closed or abandoned
  std::string target_;              // the name as given
  std::string shown_;               // its name proper, in messages
  bool had_file_;                   // a file was there to be replaced
  long next_ = 1;                   // the byte (from 1) the next write starts at
};

// The channel of a regular file under `name`, `had_file` when one is there.
std::unique_ptr<OutputChannel> open_replacing(std::string_view name, bool had_file, Match match,
                                              Status* status) {
  PosixFileSystem fs;
  Status s;
  std::unique_ptr<TempFile> file = fs.create_beside(name, 1, &s, match);
  const std::string shown = name_proper(name);
  if (!file) {
    const std::string kept = had_file ? "; the old file is kept" : "";
    if (s.code() == Status::Code::kNotFound)
      s = Status::NotFound(about_output(shown) + "not found");
    else if (s.code() == Status::Code::kNoSpace)
      s = Status::NoSpace(about_output(shown) + "disk full" + kept);
    else
      s = Status::IoError(s.message() + kept);
    if (status) *status = std::move(s);
    return nullptr;
  }
  if (status) *status = Status::Ok();
  return std::make_unique<ReplacingChannel>(std::move(file), std::string(name), had_file);
}

// Opens `path` for sequential writing with `flags` added; -1 with `*err` set
// on failure.
int open_for_output(const std::string& path, int flags, int* err) {
  for (;;) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | flags, kNewFileMode);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    *err = errno;
    return -1;
  }
}

// Starts `command` reading a pipe; the write end is returned in `*fd`.
Status start_command(const std::string& shown, const std::vector<std::string>& command, int* fd,
                     pid_t* child) {
  const std::string& program = command.front();
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    return Status::IoError(about_output(shown) + std::strerror(errno));

  // In the command: the read end as its input, /dev/null as its output and
  // error output. Every other descriptor is close-on-exec and goes.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

  // This program ignores SIGPIPE; the command gets the default action back,
  // and no signals blocked.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const int err = posix_spawnp(child, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (err != 0) {
    ::close(ends[1]);
    if (err == ENOENT)
      return Status::NotFound(about_output(shown) + program + ": command not found");
    return Status::IoError(about_output(shown) + program + ": " + std::strerror(err));
  }
  // Only this program's end is non-blocking: the command reads its input as
  // usual.
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  *fd = ends[1];
  return Status::Ok();
}

}  // namespace

EnvLookup process_environment() {
  return [](const char* variable) -> const char* { return std::getenv(variable); };
}

OutputRoute route_output(std::string_view name, const EnvLookup& env, Spooler* spooler) {
  OutputRoute route;
  if (names_screen(name)) {
    route.kind = OutputRoute::Kind::kScreen;
    return route;
  }
  const std::string proper = name_proper(name);
  for (const Device& device : kDevices) {
    if (proper != device.name) continue;
    const char* value = env ? env(device.variable) : nullptr;
    const std::string_view setting = value ? value : "";
    if (setting.empty()) {
      if (device.spooled && spooler && spooler->has_default_destination()) {
        route.kind = OutputRoute::Kind::kSpooler;
        return route;
      }
      route.kind = OutputRoute::Kind::kDevice;
      route.path = device.path;
    } else if (setting.starts_with(kSpoolerPrefix)) {
      route.kind = OutputRoute::Kind::kSpooler;
      const std::vector<std::string> words = split_words(setting.substr(kSpoolerPrefix.size()));
      if (!words.empty()) route.queue = words.front();
    } else if (setting.front() == '|') {
      route.kind = OutputRoute::Kind::kCommand;
      route.command = split_words(setting.substr(1));
    } else {
      route.kind = OutputRoute::Kind::kDevice;
      route.path = std::string(setting);
      route.from_environment = true;
    }
    return route;
  }
  route.kind = OutputRoute::Kind::kFile;
  route.path = proper;
  return route;
}

void ignore_broken_pipe() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = SIG_IGN;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGPIPE, &sa, nullptr);
}

PosixOutputOpener::PosixOutputOpener(Screen& screen, EnvLookup env, Spooler* spooler)
    : screen_(screen), env_(std::move(env)), spooler_(spooler) {
  if (!spooler_) {
    own_spooler_ = std::make_unique<CupsSpooler>(kSpoolerQuestionTimeout);
    spooler_ = own_spooler_.get();
  }
}

std::unique_ptr<OutputChannel> PosixOutputOpener::open(std::string_view name, Status* status) {
  auto fail = [&](Status s) -> std::unique_ptr<OutputChannel> {
    if (status) *status = std::move(s);
    return nullptr;
  };
  auto opened = [&](std::unique_ptr<OutputChannel> channel) {
    if (status) *status = Status::Ok();
    return channel;
  };
  const std::string shown = name_proper(name);
  const OutputRoute route = route_output(name, env_, spooler_);
  int err = 0;
  switch (route.kind) {
    case OutputRoute::Kind::kScreen:
      return opened(std::make_unique<ScreenChannel>(screen_));

    case OutputRoute::Kind::kDevice: {
      const int flags = route.from_environment ? O_CREAT | O_APPEND : 0;
      const int fd = open_for_output(route.path, flags, &err);
      if (fd < 0) return fail(open_failure(shown, route.path, err));
      return opened(std::make_unique<DescriptorChannel>(fd, shown, timeout_));
    }

    case OutputRoute::Kind::kCommand: {
      if (route.command.empty())
        return fail(Status::IoError(about_output(shown) + "no command after |"));
      install_fatal_signal_handlers();
      HeldSignals held;  // until the channel guards the command
      int fd = -1;
      pid_t child = -1;
      Status started = start_command(shown, route.command, &fd, &child);
      if (!started.ok()) return fail(std::move(started));
      return opened(
          std::make_unique<DescriptorChannel>(fd, shown, timeout_, child, route.command.front()));
    }

    case OutputRoute::Kind::kSpooler: {
      Status opened_job;
      auto channel = open_print_job(route.queue, shown, timeout_, &opened_job, format_);
      if (!channel) return fail(std::move(opened_job));
      return opened(std::move(channel));
    }

    case OutputRoute::Kind::kFile: {
      // The existing file, found as for reading (or exactly as named), opened
      // for writing without touching it: that it may be written is the
      // user's say. A folder's name opens nothing. A device or FIFO under the
      // name takes the bytes as a stream; a regular file is written beside
      // and put in its place when the output is complete.
      const std::string path = resolve_file(name, file_match_, false);
      if (path.empty()) return fail(file_name_status(name));
      const int fd = open_for_output(path, 0, &err);
      if (fd < 0 && err != ENOENT) return fail(open_failure(shown, shown, err));
      if (fd >= 0) {
        struct stat st;
        if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode))
          return opened(std::make_unique<DescriptorChannel>(fd, shown, timeout_));
        ::close(fd);
      }
      return open_replacing(name, fd >= 0, file_match_, status);
    }
  }
  return fail(Status::IoError(about_output(shown) + "cannot be opened"));
}

std::string PosixOutputOpener::file_behind(std::string_view name) {
  // LPT1: without its variable is no file whatever the spooler says, so the
  // spooler is not asked.
  const OutputRoute route = route_output(name, env_);
  switch (route.kind) {
    case OutputRoute::Kind::kFile:
      return name_proper(name);
    case OutputRoute::Kind::kDevice:
      return route.from_environment ? route.path : std::string();
    case OutputRoute::Kind::kScreen:
    case OutputRoute::Kind::kCommand:
    case OutputRoute::Kind::kSpooler:
      break;
  }
  return std::string();
}

}  // namespace platform
