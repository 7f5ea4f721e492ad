// Sequential output on Linux. Where each name sends its bytes:
//
//   SCRN:          the screen model's scrolling channel (rows 1–24 scroll,
//                  row 25 stays), written from where the cursor is. A line
//                  end starts the next row: code 13 (CR), code 10 (LF), or
//                  the pair CR LF, which is one line end, not two, even when
//                  it is split between writes. A line that fills all 80
//                  columns and then ends does not leave a blank row. Every
//                  other byte is shown as its code page 437 character.
//   LPT1: LPT2:    /dev/lp0 and /dev/lp1
//   COM1: COM2:    /dev/ttyS0 and /dev/ttyS1
//
// A device's place is taken by the environment variable named after it
// without the colon (VORUZAZ_LPT1, VORUZAZ_LPT2, VORUZAZ_COM1, VORUZAZ_COM2)
// when that is set and not empty. Without it, LPT1: is the print spooler's
// default printer when the spooler answers and has one, and /dev/lp0
// otherwise. The variable's value is either
//
//   cups:QUEUE     a print job on that queue of the print spooler, raw
//                  (output_cups.h) unless the opener is told another
//                  document format; "cups:" alone the default printer
//   a path         written like the device; a regular file there is created
//                  when missing and the output is added at its end, as on
//                  paper from a printer
//   |command line  a pipe to the command's input, for a print spooler: the
//                  words (split at runs of blanks, no quoting) are the
//                  program, found on PATH, and its arguments, started
//                  without a shell. Its output and error output go to
//                  /dev/null, so that nothing it says reaches the screen.
//                  A program that cannot be started is an open failure.
//                  close() waits for it to end (up to the write timeout);
//                  an exit status other than 0, death by a signal, or not
//                  ending in time is a close() failure (closing again waits
//                  again). A channel destroyed while its command still runs
//                  stops the command (SIGKILL) and reaps it. When a fatal
//                  signal ends the program while the command runs, the
//                  clean-up (cleanup.h) sends it SIGTERM, so that a spooler
//                  can drop the unfinished job, and SIGKILL if it has not
//                  ended half a second later: no command outlives the
//                  program that fed it.
//
// The device names are recognised exactly as written, capitals and colon
// included ("lpt1:" is a file). Any other name is an ordinary file under the
// record files' naming rules (posix_file_system.h, resolve_file): an
// existing file is found as for reading (by a case-insensitive match when
// the name as given matches nothing, unless the opener is told to match
// files exactly) and must be one the user may write; a name that ends in a
// separator is a folder's and opens nothing. The output goes to a new file
// beside it (FileSystem::create_beside), which close() puts in its place
// (replace()); until then the old file is as it was, and a name that had no
// file has none. abandon(), and destroying the channel unclosed, drop the
// new file and keep the old one; so does a failed write or replacement,
// whose message says that the old file is kept. A device or FIFO under such
// a name is written as a stream, as a device is.
//
// Nothing here can hang the program. Devices, FIFOs and pipes are opened
// non-blocking and without becoming the controlling terminal; a write that
// makes no progress for the write timeout fails as "not ready" (IoError),
// and a FIFO without a reader fails to open the same way. A full disk is
// NoSpace; other failures are IoError. Every descriptor is close-on-exec, so
// a spooler or a hand-over to another program inherits none of them.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/output_channel.h"
#include "platform/output_cups.h"
#include "platform/screen.h"

namespace platform {

// Looks up an environment variable: its value, or null when unset.
using EnvLookup = std::function<const char*(const char*)>;

// The process environment (getenv).
EnvLookup process_environment();

// Where output under a name goes.
struct OutputRoute {
  enum class Kind {
    kScreen,   // SCRN:
    kDevice,   // a device name: `path`
    kCommand,  // a device name sent to a command: `command`
    kSpooler,  // a device name sent to a print queue: `queue`, "" the default
    kFile,     // any other name: `path` is the name proper
  };
  Kind kind = Kind::kFile;
  std::string path;
  std::vector<std::string> command;  // the program and its arguments
  std::string queue;                 // kSpooler
  bool from_environment = false;     // kDevice: the path came from the variable
};

// `spooler` is asked only for LPT1: without its variable; null: no spooler
// answers.
OutputRoute route_output(std::string_view name, const EnvLookup& env, Spooler* spooler = nullptr);

// Makes a write to a pipe whose reader has gone fail with EPIPE instead of
// ending the program with SIGPIPE. The program calls it once at start-up;
// started commands get the default action back.
void ignore_broken_pipe();

class PosixOutputOpener : public OutputOpener {
 public:
  static constexpr std::chrono::milliseconds kDefaultWriteTimeout{5000};

  // How long the device mapping waits for the print spooler's answer.
  static constexpr std::chrono::milliseconds kSpoolerQuestionTimeout{1000};

  // `screen` receives SCRN: output; `env` looks up the device variables;
  // `spooler` (by default the system's CUPS spooler) is asked where LPT1:
  // goes without its variable, and must outlive the opener.
  explicit PosixOutputOpener(Screen& screen, EnvLookup env = process_environment(),
                             Spooler* spooler = nullptr);

  // How long a write may make no progress before it fails as "not ready",
  // and how long close() waits for a command to end or the spooler to
  // answer. Channels take the value current when they are opened.
  void set_write_timeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

  // The document format of the print jobs it opens on the spooler (a MIME
  // type: kRawDocument, the default, or kPdfDocument); every other channel
  // takes the bytes as they are.
  void set_document_format(const char* format) { format_ = format; }
  // How an ordinary file's name finds an existing file: as the data files
  // are (the default), or exactly as given, for an output a user names on
  // a command line.
  void set_file_match(Match match) { file_match_ = match; }
  Match file_match() const { return file_match_; }

  std::unique_ptr<OutputChannel> open(std::string_view name, Status* status) override;
  // A file's name, or the path a device's variable gives it.
  std::string file_behind(std::string_view name) override;

 private:
  Screen& screen_;
  EnvLookup env_;
  std::unique_ptr<Spooler> own_spooler_;
  Spooler* spooler_;
  std::chrono::milliseconds timeout_ = kDefaultWriteTimeout;
  const char* format_ = kRawDocument;
  Match file_match_ = Match::kAnyCase;
};

}  // namespace platform
