// The same cases on every kind of output channel PosixOutputOpener opens:
// an ordinary file, a device whose variable names a path, a command, and a
// print queue of a CUPS spooler of the test's own (tests/cups/private_cupsd.sh,
// which needs root: without it the spooler's cases are skipped, saying why).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <thread>

#include "platform/output_posix.h"
#include "platform/screen.h"

extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;

// A spooler of the test's own, started once for the suite.
class PrivateSpooler {
 public:
  // Starts it in `dir`, with the queue "office"; false with `why` when it
  // cannot run here.
  bool start(const fs::path& dir, std::string* why) {
    if (geteuid() != 0) {
      *why = "the private print spooler needs root";
      return false;
    }
    dir_ = dir;
    const std::string script = std::string(ZIZUVIVE_SOURCE_DIR) + "/tests/cups/private_cupsd.sh";
    std::string run = script, command = "run", folder = dir.string();
    char* argv[] = {run.data(), command.data(), folder.data(), nullptr};
    if (posix_spawn(&pid_, script.c_str(), nullptr, nullptr, argv, environ) != 0) {
      *why = "private_cupsd.sh cannot be started";
      return false;
    }
    setenv("CUPS_SERVER", (dir / "cups.sock").c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    const std::string quoted = "'" + script + "' ";
    if (std::system((quoted + "ready '" + folder + "'").c_str()) != 0 ||
        std::system((quoted + "queue '" + folder + "' office").c_str()) != 0) {
      *why = "the private print spooler did not start";
      stop();
      return false;
    }
    return true;
  }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  ~PrivateSpooler() { stop(); }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
};

// The one spooler of this test program, started when first asked for and
// stopped at its end (libcups keeps to the server it was first pointed at).
struct SharedSpooler {
  SharedSpooler() {
    char tmpl[] = "/tmp/zz_spooler_XXXXXX";
    if (!mkdtemp(tmpl)) {
      why = "no temporary folder";
      return;
    }
    dir = tmpl;
    // The spooler's filters run as the user lp, who must reach its files.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    up = spooler.start(dir / "cups", &why);
  }
  ~SharedSpooler() {
    spooler.stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  PrivateSpooler spooler;
  std::string why;
  bool up = false;
};

SharedSpooler& shared_spooler() {
  static SharedSpooler shared;
  return shared;
}

struct Kind {
  const char* label;
  // The variable's value for LPT1: ("" for a plain file); PATH stands for
  // the file the output lands in.
  const char* setting;
  bool spooled;           // a print job: abandon() drops it, close() names it
  bool replaced = false;  // a file put in its place at close(): abandon() drops it
};

void PrintTo(const Kind& kind, std::ostream* os) {
  *os << kind.label;
}

const Kind kKinds[] = {
    {"file", "", false, true},
    {"device", "PATH", false},
    {"command", "|tee PATH", false},
    {"spooler", "cups:office", true},
};

class OutputContract : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (GetParam().spooled) {
      SharedSpooler& shared = shared_spooler();
      if (!shared.up) GTEST_SKIP() << shared.why;
      landing_ = shared.dir / "cups" / "office.out";
      std::ofstream(landing_, std::ios::trunc);
    } else {
      char tmpl[] = "/tmp/zz_contract_XXXXXX";
      ASSERT_NE(mkdtemp(tmpl), nullptr);
      dir_ = tmpl;
      landing_ = dir_ / (std::string(GetParam().label) + ".out");
    }
    const std::string setting = GetParam().setting;
    if (setting.empty()) {
      name_ = landing_.string();
    } else {
      name_ = "LPT1:";
      env_["VORUZAZ_LPT1"] = std::regex_replace(setting, std::regex("PATH"), landing_.string());
    }
    ignore_broken_pipe();
  }

  EnvLookup lookup() {
    return [this](const char* variable) -> const char* {
      auto it = env_.find(variable);
      return it == env_.end() ? nullptr : it->second.c_str();
    };
  }

  std::string landed() const {
    std::ifstream in(landing_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // What reached the output's file once it has `size` bytes (a print job
  // gets there when the spooler has run it), waiting a few seconds at most.
  std::string landed_when(std::size_t size) const {
    for (int i = 0; i < 500; ++i) {
      std::error_code ec;
      if (fs::exists(landing_, ec) && fs::file_size(landing_, ec) >= size) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return landed();
  }

  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  fs::path dir_;  // of a channel that is no print job
  std::map<std::string, std::string> env_;
  std::string name_;
  fs::path landing_;
  Screen screen_;
};

std::string every_byte(int times) {
  std::string bytes;
  for (int t = 0; t < times; ++t)
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

TEST_P(OutputContract, EveryByteArrivesAsWrittenAndNothingAfterClose) {
  PosixOutputOpener opener(screen_, lookup());
  Status st;
  auto out = opener.open(name_, &st);
  ASSERT_TRUE(out) << st.message();
  // Printer texts, a page's worth, and more than any pipe or buffer holds.
  const std::string bytes = "\x1B@PB" + every_byte(1200) + "\r\n\f";
  for (std::size_t at = 0; at < bytes.size(); at += 4000)
    ASSERT_TRUE(out->write(std::string_view(bytes).substr(at, 4000)).ok());
  EXPECT_TRUE(out->close().ok());
  EXPECT_EQ(out->write("late").code(), Status::Code::kIoError);
  if (GetParam().spooled) {
    EXPECT_TRUE(std::regex_match(out->job(), std::regex("office-[0-9]+"))) << out->job();
  } else {
    EXPECT_EQ(out->job(), "");
  }
  EXPECT_TRUE(landed_when(bytes.size()) == bytes) << landed().size() << " of " << bytes.size();
}

TEST_P(OutputContract, AbandonDropsAPrintJobOrAFileAndKeepsWhatWentElsewhere) {
  PosixOutputOpener opener(screen_, lookup());
  Status st;
  auto out = opener.open(name_, &st);
  ASSERT_TRUE(out) << st.message();
  ASSERT_TRUE(out->write("half a report\r\n").ok());
  EXPECT_EQ(out->print_job(), GetParam().spooled);
  out->abandon();
  EXPECT_EQ(out->write("more").code(), Status::Code::kIoError);
  EXPECT_EQ(out->job(), "");
  out.reset();
  if (GetParam().spooled) {
    // A later job on the same queue is printed alone: the abandoned one
    // never became a job.
    auto next = opener.open(name_, &st);
    ASSERT_TRUE(next) << st.message();
    ASSERT_TRUE(next->write("the next report\r\n").ok());
    ASSERT_TRUE(next->close().ok());
    EXPECT_EQ(landed_when(17), "the next report\r\n");
  } else if (GetParam().replaced) {
    // Nothing of it came under the name, and nothing is left beside it.
    EXPECT_FALSE(fs::exists(landing_));
    EXPECT_TRUE(fs::is_empty(dir_));
  } else {
    EXPECT_EQ(landed_when(15), "half a report\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, OutputContract, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param.label);
                         });

// What the print queue's opening says for each thing the spooler answers.
class SpoolerOpenFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!shared_spooler().up) GTEST_SKIP() << shared_spooler().why;
  }
};

TEST_F(SpoolerOpenFailures, EachRefusalIsAnOpenFailureThatSaysWhy) {
  struct Case {
    const char* before;  // a spooler command run first
    const char* queue;
    Status::Code code;
    const char* said;
    const char* after;
  };
  const Case cases[] = {
      {"", "nosuch", Status::Code::kNotFound, "LPT1: nosuch: no such printer", ""},
      {"", "", Status::Code::kNotFound, "LPT1: no default printer", ""},
      {"cupsdisable office", "office", Status::Code::kIoError, "LPT1: office: printer stopped",
       "cupsenable office"},
      {"cupsreject office", "office", Status::Code::kIoError, "LPT1: office: not accepting jobs",
       "cupsaccept office"},
  };
  for (const Case& c : cases) {
    if (*c.before) {
      ASSERT_EQ(std::system(c.before), 0) << c.before;
    }
    Status st;
    auto out = open_print_job(c.queue, "LPT1:", std::chrono::milliseconds(2000), &st);
    EXPECT_FALSE(out) << c.queue;
    EXPECT_EQ(st.code(), c.code) << st.message();
    EXPECT_EQ(st.message(), c.said);
    if (*c.after) {
      ASSERT_EQ(std::system(c.after), 0) << c.after;
    }
  }
}

TEST_F(SpoolerOpenFailures, ASpoolerThatDoesNotAnswerIsOneThatIsNotThere) {
  const std::string server = std::getenv("CUPS_SERVER");
  // libcups takes the server when it is first asked, per thread: a thread of
  // its own asks one that is not there.
  std::thread([] {
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    Status st;
    EXPECT_FALSE(open_print_job("office", "LPT1:", std::chrono::milliseconds(500), &st));
    EXPECT_EQ(st.message(), "LPT1: the print spooler does not answer");
    CupsSpooler spooler(std::chrono::milliseconds(500));
    EXPECT_FALSE(spooler.has_default_destination());
  }).join();
  setenv("CUPS_SERVER", server.c_str(), 1);
  CupsSpooler spooler(std::chrono::milliseconds(2000));
  EXPECT_FALSE(spooler.has_default_destination());  // no default set
  // A queue of its own as the default, deleted again (and with it the
  // default) for the other cases.
  const std::string script = "'" ZIZUVIVE_SOURCE_DIR "/tests/cups/private_cupsd.sh' ";
  ASSERT_EQ(std::system((script + "queue \"$(dirname \"$CUPS_SERVER\")\" spare").c_str()), 0);
  ASSERT_EQ(std::system("lpadmin -d spare"), 0);
  EXPECT_TRUE(spooler.has_default_destination());
  ASSERT_EQ(std::system("lpadmin -x spare"), 0);
  EXPECT_FALSE(spooler.has_default_destination());
}

}  // namespace
}  // namespace platform
