// Output through the print spooler (CUPS, on libcups): the report goes to a
// queue as one print job of raw data (application/vnd.cups-raw), so that the
// printer texts reach the printer unchanged.
//
// The job is sent as one Print-Job request whose document is streamed as the
// report is written. The spooler makes a job of it only once the whole
// document has arrived, so a report that is given up (abandon()), a channel
// destroyed before close(), or a program that is killed in the middle leaves
// no job behind and nothing is printed: a half report never reaches paper.
//
// Opening asks the spooler about the queue first:
//
//   the spooler does not answer within the timeout   IoError "... does not
//                                                    answer"
//   no such queue (or, for the default, none set)    NotFound
//   the printer is stopped, or refuses jobs          IoError
//
// Every wait for the spooler ends after the timeout; libcups adds up to a
// second of its own before each request (its wait for the spooler's go-ahead),
// so a spooler that has stopped answering keeps an open waiting a little
// longer than the timeout, never without end.
//
// A write that the spooler refuses, or that makes no progress for the
// timeout, is IoError. The data stream of the request cannot be picked up
// again after that, so every later write fails at once with the same reason
// (the user can only give the report up). close() ends the document and
// waits (up to the timeout) for the spooler's answer; on success job() names
// the job as the spooler's commands do ("office-12").
//
// libcups is loaded at the first question to the spooler
// (platform/shared_library.h), not linked: a program that prints nothing
// does not start it. Without it there is no spooler to ask: opening is
// IoError ("LPT1: libcups.so.2 cannot be loaded: ..."), and the spooler has
// no default destination.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/output_channel.h"
#include "platform/status.h"

namespace platform {

// The question the device mapping asks the spooler (output_posix.h); tests
// answer it themselves.
class Spooler {
 public:
  virtual ~Spooler();
  // True when the spooler answers and has a default destination.
  virtual bool has_default_destination() = 0;
};

// The system's CUPS spooler, found as libcups finds it (CUPS_SERVER,
// client.conf, the local socket). Each question waits at most `timeout`.
class CupsSpooler final : public Spooler {
 public:
  explicit CupsSpooler(std::chrono::milliseconds timeout) : timeout_(timeout) {}
  bool has_default_destination() override;

 private:
  std::chrono::milliseconds timeout_;
};

// The document format of a report with printer texts: raw, sent to the
// printer unchanged.
inline constexpr const char* kRawDocument = "application/vnd.cups-raw";
// A PDF document, which the spooler converts for its printer.
inline constexpr const char* kPdfDocument = "application/pdf";

// Opens a print job on `queue` ("" the default destination; "NAME/INSTANCE"
// an instance) whose document is in `format` (a MIME type the spooler
// knows, application/pdf for a PDF). `shown` is the device name for
// messages. Null on failure, with `status` saying why.
std::unique_ptr<OutputChannel> open_print_job(const std::string& queue, const std::string& shown,
                                              std::chrono::milliseconds timeout, Status* status,
                                              const char* format = kRawDocument);

}  // namespace platform
