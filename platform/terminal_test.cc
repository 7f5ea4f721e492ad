// The terminal backend on a pseudo-terminal: a child process opens a
// Terminal on the pty's slave side, as the program would on a real terminal;
// the test types bytes into the master side and reads what the child sends.
#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>

#include "platform/cleanup.h"
#include "platform/terminal_type.h"

namespace platform {
namespace {

constexpr int kWaitMs = 5000;  // how long to wait for the child before giving up

class PtyChild {
 public:
  // Runs `body` in a child on a pty of the given size, with TERM set to
  // `term` (unset when null). The body writes what the test should check to
  // the results descriptor it is given.
  PtyChild(int rows, int cols, const std::function<void(int results)>& body,
           const char* term = "tmux-256color") {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return;
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    std::fflush(nullptr);
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      close(pipe_fds[0]);
      if (term) {
        setenv("TERM", term, 1);
      } else {
        unsetenv("TERM");
      }
      body(pipe_fds[1]);
      _exit(0);
    }
    close(pipe_fds[1]);
    results_ = pipe_fds[0];
  }
  ~PtyChild() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (results_ >= 0) close(results_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int master() const { return master_; }
  const std::string& output() const { return output_; }
  const std::string& results() const { return results_text_; }
  std::size_t output_size() const { return output_.size(); }

  // Reads what the child has sent so far without waiting.
  void drain() {
    char buf[4096];
    for (;;) {
      pollfd fds[2] = {{master_, POLLIN, 0}, {results_, POLLIN, 0}};
      if (poll(fds, 2, 0) <= 0) return;
      bool got = false;
      if (fds[0].revents & POLLIN) {
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) output_.append(buf, static_cast<std::size_t>(n)), got = true;
      }
      if (fds[1].revents & POLLIN) {
        const ssize_t n = read(results_, buf, sizeof buf);
        if (n > 0) results_text_.append(buf, static_cast<std::size_t>(n)), got = true;
      }
      if (!got) return;
    }
  }

  void send(std::string_view bytes) {
    ssize_t ignored = write(master_, bytes.data(), bytes.size());
    (void)ignored;
  }

  // Reads from the child until `done` holds or the wait runs out.
  bool read_until(const std::function<bool()>& done, int timeout_ms = kWaitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            end - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return false;
      pollfd fds[2] = {{master_, POLLIN, 0}, {results_, POLLIN, 0}};
      if (poll(fds, 2, static_cast<int>(left)) <= 0) continue;
      char buf[4096];
      if (fds[0].revents & POLLIN) {
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) output_.append(buf, static_cast<std::size_t>(n));
      }
      if (fds[1].revents & POLLIN) {
        const ssize_t n = read(results_, buf, sizeof buf);
        if (n > 0) results_text_.append(buf, static_cast<std::size_t>(n));
      }
      if ((fds[0].revents | fds[1].revents) & (POLLHUP | POLLERR) && !(fds[0].revents & POLLIN) &&
          !(fds[1].revents & POLLIN)) {
        return done();
      }
    }
    return true;
  }
  bool wait_result(std::string_view text) {
    return read_until([&] { return results_text_.find(text) != std::string::npos; });
  }
  bool wait_output(std::string_view text) {
    return read_until([&] { return output_.find(text) != std::string::npos; });
  }

  // The child's wait status, once it has ended; -1 when it does not end.
  int wait_exit() {
    for (int waited = 0; waited < kWaitMs; waited += 10) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        drain();
        return status;
      }
      drain();
      usleep(10 * 1000);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int results_ = -1;
  bool exited_ = false;
  std::string output_;
  std::string results_text_;
};

void report(int fd, const std::string& text) {
  ssize_t ignored = write(fd, text.data(), text.size());
  (void)ignored;
}

std::string describe(const Key& k) {
  return (k.is_char() ? "C" : k.is_extended() ? "E" : "N") + std::to_string(k.code) + " ";
}

// Opens a terminal, draws a marker, and reports every key until 'q'.
void echo_keys(int results) {
  std::unique_ptr<Terminal> t;
  const Status s = Terminal::open(&t);
  if (!s.ok()) {
    report(results, "open failed: " + s.message());
    return;
  }
  t->screen().write("READY");
  t->present();
  report(results, "ready ");
  for (;;) {
    const Key k = t->wait_key();
    if (k.is_char('q')) break;
    report(results, describe(k));
  }
}

TEST(Terminal, KeysArriveDecoded) {
  PtyChild child(25, 80, echo_keys);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_result("ready ")) << child.results();
  child.send("\x1b[4~");     // End as tmux sends it
  child.send("\x1bOP");      // F1
  child.send("\x1b[1;5F");   // Ctrl+End
  child.send("\xc3\xa9");    // é
  child.send("\r\x7f\x1c");  // Enter, Backspace, Ctrl+backslash (not a quit signal)
  ASSERT_TRUE(child.wait_result("C28 ")) << child.results();
  child.send("\x1b");  // a lone Esc ...
  ASSERT_TRUE(child.wait_result("C27 ")) << child.results();
  child.send("q");
  const int status = child.wait_exit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(child.results(), "ready E79 E59 E117 C130 C13 C8 C28 C27 ");
}

// Run under terminal types with and without bce (erase in the current
// background colour), which ncurses would otherwise use for blank runs.
class TerminalTypes : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalTypes, OneChangedCellSendsOnlyThatCell) {
  PtyChild child(
      25, 80,
      [](int results) {
        std::unique_ptr<Terminal> t;
        const Status s = Terminal::open(&t);
        if (!s.ok()) return report(results, "open failed: " + s.message());
        t->screen().set_colours(15, 1);
        t->screen().clear();
        t->screen().show_cursor(false);
        t->present();
        report(results, "drawn ");
        t->wait_key();
        t->screen().put(12, 40, 'X', 0x1E);
        t->present();
        report(results, "changed ");
        t->wait_key();
      },
      GetParam());
  ASSERT_TRUE(child.wait_result("drawn ")) << child.results();
  child.read_until([] { return false; }, 200);  // the whole first frame
  // Every cell of the first frame is a real blank, not an erase sequence.
  const std::string& first = child.output();
  EXPECT_EQ(first.find("\x1b[K"), std::string::npos);  // erase to end of line
  EXPECT_EQ(first.find("X"), std::string::npos);
  std::size_t blanks = 0;
  for (char c : first) blanks += c == ' ';
  EXPECT_GE(blanks, static_cast<std::size_t>(kRows * kCols));
  const std::size_t before = child.output_size();
  child.send("a");
  ASSERT_TRUE(child.wait_result("changed ")) << child.results();
  child.read_until([] { return false; }, 200);
  const std::string sent = child.output().substr(before);
  EXPECT_NE(sent.find("\x1b[12;40H"), std::string::npos) << sent;
  EXPECT_NE(sent.find('X'), std::string::npos) << sent;
  EXPECT_LT(sent.size(), 80u) << sent;  // a cursor move, colours, one character
  child.send("a");
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalTypes,
                         ::testing::Values("tmux-256color", "xterm-256color", "screen", "linux"));

TEST(Terminal, CtrlCEndsTheProgramRestoringTheTerminalAndCleaningUp) {
  char path[] = "/tmp/zz_terminal_cleanup_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  PtyChild child(25, 80, [&](int results) {
    add_cleanup([](void* p) { unlink(static_cast<const char*>(p)); }, path);
    echo_keys(results);
  });
  ASSERT_TRUE(child.wait_result("ready ")) << child.results();
  child.send("\x03");
  const int status = child.wait_exit();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_NE(access(path, F_OK), 0) << "the clean-up hook did not run";
  unlink(path);
  // The screen the program used was left.
  EXPECT_NE(child.output().find("\x1b[?1049l"), std::string::npos);
}

TEST(Terminal, TerminationSignalRestoresTheTerminalMode) {
  PtyChild child(25, 80, echo_keys);
  ASSERT_TRUE(child.wait_result("ready ")) << child.results();
  termios t{};
  ASSERT_EQ(tcgetattr(child.master(), &t), 0);
  EXPECT_FALSE(t.c_lflag & ICANON);  // the program's mode
  EXPECT_FALSE(t.c_lflag & ECHO);
  EXPECT_TRUE(t.c_lflag & ISIG);
  EXPECT_EQ(t.c_cc[VQUIT], _POSIX_VDISABLE);
  ASSERT_EQ(kill(child.pid(), SIGTERM), 0);
  const int status = child.wait_exit();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  ASSERT_EQ(tcgetattr(child.master(), &t), 0);
  EXPECT_TRUE(t.c_lflag & ICANON);  // the mode from before
  EXPECT_TRUE(t.c_lflag & ECHO);
  EXPECT_NE(t.c_cc[VQUIT], _POSIX_VDISABLE);
}

TEST(Terminal, SuspendGivesTheTerminalBackAndResumeRedraws) {
  PtyChild child(25, 80, [](int results) {
    std::unique_ptr<Terminal> t;
    const Status s = Terminal::open(&t);
    if (!s.ok()) return report(results, "open failed: " + s.message());
    t->screen().write("FORM");
    t->present();
    t->suspend();
    termios mode{};
    tcgetattr(0, &mode);
    report(results, (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO) ? "shell-mode " : "raw-mode ");
    std::fputs("OUTSIDE", stdout);
    std::fflush(stdout);
    t->resume();
    tcgetattr(0, &mode);
    report(results, (mode.c_lflag & ICANON) ? "shell-mode " : "raw-mode ");
    report(results, "resumed ");
    t->wait_key();
  });
  ASSERT_TRUE(child.wait_result("resumed ")) << child.results();
  child.read_until([] { return false; }, 200);
  EXPECT_EQ(child.results(), "shell-mode raw-mode resumed ");
  const std::string& out = child.output();
  const std::size_t form = out.find("FORM");
  const std::size_t left = out.find("\x1b[?1049l", form);
  const std::size_t outside = out.find("OUTSIDE", form);
  const std::size_t back = out.find("\x1b[?1049h", outside);
  const std::size_t redrawn = out.find("FORM", outside);
  ASSERT_NE(form, std::string::npos) << out;
  EXPECT_LT(left, outside) << "the program's screen was not left before the other output";
  EXPECT_NE(back, std::string::npos) << "the program's screen was not taken again";
  EXPECT_NE(redrawn, std::string::npos) << "the form was not redrawn";
  child.send("a");
}

// A terminal that cannot show the form is refused before anything is sent
// to it or its mode is changed: the shell's screen stays as it was.
TEST(Terminal, TerminalThatCannotPlaceTheCursorIsRefusedUntouched) {
  const struct {
    const char* term;
    const char* message;
  } cases[] = {
      {"dumb", "TERM=dumb cannot place the cursor"},
      {"", "TERM is not set"},
      {nullptr, "TERM is not set"},
  };
  for (const auto& c : cases) {
    PtyChild child(
        25, 80,
        [](int results) {
          termios before{}, after{};
          tcgetattr(0, &before);
          std::unique_ptr<Terminal> t;
          const Status s = Terminal::open(&t);
          tcgetattr(0, &after);
          const bool same = before.c_lflag == after.c_lflag && before.c_iflag == after.c_iflag &&
                            before.c_oflag == after.c_oflag;
          report(results, (s.ok() ? "opened" : "refused: " + s.message()) +
                              (same ? " (mode kept)" : " (mode changed)") + "|");
        },
        c.term);
    const std::string expected = std::string("refused: ") + c.message + " (mode kept)|";
    ASSERT_TRUE(child.wait_result("|")) << (c.term ? c.term : "unset");
    EXPECT_EQ(child.results(), expected);
    EXPECT_EQ(child.wait_exit(), 0);
    EXPECT_EQ(child.output(), "") << (c.term ? c.term : "unset");
  }
}

TEST(Terminal, SmallTerminalShowsANoticeUntilEnlarged) {
  PtyChild child(20, 70, [](int results) {
    std::unique_ptr<Terminal> t;
    const Status s = Terminal::open(&t);
    if (!s.ok()) return report(results, "open failed: " + s.message());
    t->screen().write("FORM");
    report(results, "ready ");
    const Key k = t->wait_key();
    report(results, describe(k));
  });
  ASSERT_TRUE(child.wait_output("too small")) << child.output();
  EXPECT_EQ(child.output().find("FORM"), std::string::npos);
  child.send("a");  // refused with the bell while the form is not shown
  ASSERT_TRUE(child.wait_output("\x07"));
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ASSERT_EQ(ioctl(child.master(), TIOCSWINSZ, &ws), 0);
  ASSERT_TRUE(child.wait_output("FORM")) << child.output();
  child.send("b");
  ASSERT_TRUE(child.wait_result("C98 ")) << child.results();
  EXPECT_EQ(child.results(), "ready C98 ");
}

// An unknown TERM is driven by the first common description there is; only
// when none of them exists is it refused.
TEST(TerminalType, UnknownTypeFallsBackToACommonOne) {
  const char* const none[] = {"zz-none"};
  const char* const second[] = {"zz-none", "xterm"};
  const struct {
    const char* term;
    std::span<const char* const> fallbacks;
    const char* result;  // the description used, or the refusal
    bool note;
  } cases[] = {
      {"tmux-256color", kFallbackTerminals, "tmux-256color", false},
      {"xterm-zz-new-emulator", kFallbackTerminals, "xterm-256color", true},
      {"xterm-zz-new-emulator", second, "xterm", true},
      {"xterm-zz-new-emulator", none, "refused: TERM=xterm-zz-new-emulator is unknown", false},
      {"dumb", kFallbackTerminals, "refused: TERM=dumb cannot place the cursor", false},
  };
  const char* saved = std::getenv("TERM");
  const std::string kept = saved ? saved : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    setenv("TERM", c.term, 1);
    TerminalType type;
    const Status s = check_terminal_type(1, &type, c.fallbacks);
    EXPECT_EQ(s.ok() ? type.name : "refused: " + s.message(), c.result);
    EXPECT_EQ(!type.note.empty(), c.note) << type.note;
    if (c.note) {
      EXPECT_NE(type.note.find("TERM=xterm-zz-new-emulator has no terminal description"),
                std::string::npos)
          << type.note;
      EXPECT_NE(type.note.find(std::string("driven as ") + c.result), std::string::npos);
    }
  }
  if (saved) {
    setenv("TERM", kept.c_str(), 1);
  } else {
    unsetenv("TERM");
  }
}

// The program runs under the fallback, and says so on standard error once
// the terminal is given back, not over the form.
TEST(Terminal, UnknownTypeRunsAndSaysSoAfterwards) {
  PtyChild child(
      25, 80,
      [](int results) {
        std::unique_ptr<Terminal> t;
        const Status s = Terminal::open(&t);
        if (!s.ok()) return report(results, "open failed: " + s.message());
        t->screen().write("FORM");
        t->present();
        t->close();
        report(results, "closed ");
      },
      "xterm-zz-new-emulator");
  ASSERT_TRUE(child.wait_result("closed ")) << child.results();
  EXPECT_EQ(child.wait_exit(), 0);
  const std::string& out = child.output();
  const std::size_t form = out.find("FORM");
  const std::size_t left = out.find("\x1b[?1049l", form);
  const std::size_t note = out.find("TERM=xterm-zz-new-emulator has no terminal description");
  ASSERT_NE(form, std::string::npos) << out;
  ASSERT_NE(note, std::string::npos) << out;
  EXPECT_LT(left, note) << out;
  EXPECT_EQ(out.find("TERM=", note + 1), std::string::npos) << "said more than once";
}

// A terminal smaller than the form is asked to grow; one that does gets the
// form, one that does not the notice, with how to make it large enough.
TEST(Terminal, SmallTerminalIsAskedToGrow) {
  const struct {
    int rows, cols;
    const char* request;
    bool grows;
  } cases[] = {
      {24, 80, "\x1b[8;25;80t", true},
      {24, 80, "\x1b[8;25;80t", false},
      {24, 132, "\x1b[8;25;132t", true},
      {30, 70, "\x1b[8;30;80t", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request + 1);
    PtyChild child(c.rows, c.cols, [](int results) {
      std::unique_ptr<Terminal> t;
      const Status s = Terminal::open(&t);
      if (!s.ok()) return report(results, "open failed: " + s.message());
      t->screen().write("FORM");
      t->wait_key();
    });
    ASSERT_TRUE(child.wait_output(c.request)) << child.output();
    if (c.grows) {
      winsize ws{};
      ws.ws_row = static_cast<unsigned short>(std::max(c.rows, 25));
      ws.ws_col = static_cast<unsigned short>(std::max(c.cols, 80));
      ASSERT_EQ(ioctl(child.master(), TIOCSWINSZ, &ws), 0);
      ASSERT_TRUE(child.wait_output("FORM")) << child.output();
      EXPECT_EQ(child.output().find("too small"), std::string::npos);
    } else {
      ASSERT_TRUE(child.wait_output("resize-window -x 80 -y 25")) << child.output();
      EXPECT_NE(child.output().find("Please enlarge it to 80 x 25."), std::string::npos);
      EXPECT_EQ(child.output().find("FORM"), std::string::npos);
    }
    child.send("a");
  }
  // One large enough is asked nothing.
  PtyChild child(25, 80, echo_keys);
  ASSERT_TRUE(child.wait_output("READY")) << child.output();
  EXPECT_EQ(child.output().find("\x1b[8;25;80t"), std::string::npos);
  child.send("q");
}

// Bracketed paste is on while the program has the terminal, and off
// whenever it gives it back; a paste arrives as one key with its text.
TEST(Terminal, PasteComesAsOneKeyWhileTheProgramHasTheTerminal) {
  PtyChild child(25, 80, [](int results) {
    std::unique_ptr<Terminal> t;
    const Status s = Terminal::open(&t);
    if (!s.ok()) return report(results, "open failed: " + s.message());
    t->screen().write("FORM");
    t->present();
    report(results, "ready ");
    const Key k = t->wait_key();
    report(results, describe(k) + "[" + t->pasted() + "] ");
    t->suspend();
    std::fputs("OUTSIDE", stdout);
    std::fflush(stdout);
    t->resume();
    report(results, "resumed ");
    t->wait_key();
  });
  ASSERT_TRUE(child.wait_result("ready ")) << child.results();
  child.send("\x1b[200~a.dat\x1b[201~");
  ASSERT_TRUE(child.wait_result("resumed ")) << child.results();
  EXPECT_EQ(child.results(), "ready E256 [a.dat] resumed ");
  child.read_until([] { return false; }, 200);
  child.send("q");
  ASSERT_TRUE(WIFEXITED(child.wait_exit()));
  const std::string& out = child.output();
  const std::size_t on = out.find("\x1b[?2004h");
  const std::size_t off = out.find("\x1b[?2004l", on);
  const std::size_t outside = out.find("OUTSIDE");
  const std::size_t on_again = out.find("\x1b[?2004h", outside);
  const std::size_t off_again = out.find("\x1b[?2004l", on_again);
  ASSERT_NE(on, std::string::npos) << out;
  EXPECT_LT(off, outside) << out;
  EXPECT_NE(on_again, std::string::npos) << out;
  EXPECT_NE(off_again, std::string::npos) << "not off at the end";
}

// Where terminfo has no screen of the program's own, the form is cleared when
// the terminal is given back; where it has one, leaving it is enough.
TEST(Terminal, FormIsClearedWhereThereIsNoAlternateScreen) {
  const struct {
    const char* term;
    bool cleared;
  } cases[] = {{"linux", true}, {"vt100", true}, {"xterm-256color", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    PtyChild child(
        25, 80,
        [](int results) {
          std::unique_ptr<Terminal> t;
          const Status s = Terminal::open(&t);
          if (!s.ok()) return report(results, "open failed: " + s.message());
          t->screen().write("FORM");
          t->present();
          t->close();
          report(results, "closed ");
        },
        c.term);
    ASSERT_TRUE(child.wait_result("closed ")) << child.results();
    child.wait_exit();
    const std::string& out = child.output();
    const std::size_t off = out.rfind("\x1b[?2004l");
    ASSERT_NE(off, std::string::npos) << out;
    const std::string after = out.substr(off);
    EXPECT_EQ(after.find("\x1b[H\x1b[J") != std::string::npos, c.cleared) << after;
    EXPECT_EQ(after.find("$<"), std::string::npos) << "padding written as text";
  }
}

// Ctrl+Z under a shell with job control: the child plays the shell, the
// program runs in a process group of its own in the foreground. It stops
// with the terminal in the shell's mode and paste mode off, and when it is
// continued it takes the terminal again and redraws the form.
TEST(Terminal, CtrlZStopsWithTheTerminalGivenBackAndFgRedraws) {
  PtyChild child(25, 80, [](int results) {
    signal(SIGTTOU, SIG_IGN);  // the "shell" takes the terminal back
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      echo_keys(results);
      _exit(0);
    }
    setpgid(job, job);
    tcsetpgrp(0, job);
    int status = 0;
    waitpid(job, &status, WUNTRACED);
    tcsetpgrp(0, getpgrp());
    termios mode{};
    tcgetattr(0, &mode);
    report(results, WIFSTOPPED(status) ? "stopped " : "not stopped ");
    report(results, (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO) ? "shell-mode " : "raw-mode ");
    std::fputs("SHELL", stdout);
    std::fflush(stdout);
    tcsetpgrp(0, job);
    kill(-job, SIGCONT);
    waitpid(job, &status, 0);
    report(results, "ended ");
  });
  ASSERT_TRUE(child.wait_result("ready ")) << child.results();
  child.send("\x1a");  // Ctrl+Z
  ASSERT_TRUE(child.wait_result("shell-mode ")) << child.results();
  ASSERT_TRUE(child.wait_output("SHELL"));
  const std::size_t stop_at = child.output().find("SHELL");
  child.read_until([&] { return child.output().find("READY", stop_at) != std::string::npos; });
  child.send("aq");
  ASSERT_TRUE(child.wait_result("ended ")) << child.results();
  EXPECT_EQ(child.results(), "ready stopped shell-mode C97 ended ");
  const std::string& out = child.output();
  const std::size_t left = out.rfind("\x1b[?1049l", stop_at);
  const std::size_t paste_off = out.rfind("\x1b[?2004l", stop_at);
  ASSERT_NE(left, std::string::npos) << out;
  ASSERT_NE(paste_off, std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[?1049h", stop_at), std::string::npos) << "screen not taken again";
  EXPECT_NE(out.find("READY", stop_at), std::string::npos) << "form not redrawn";
  EXPECT_NE(out.find("\x1b[?2004h", stop_at), std::string::npos) << "paste mode not on again";
}

}  // namespace
}  // namespace platform
