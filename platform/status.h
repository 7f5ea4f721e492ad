// Outcome values shared by every subsystem. Operations never throw across a
// subsystem boundary; they return a Status (did a file or device step work,
// and if not, what failed on which file) or an Outcome (how a command ended).
#pragma once

#include <string>
#include <utility>

namespace platform {

class Status {
 public:
  enum class Code { kOk, kNotFound, kIoError, kShortRecord, kDamaged, kNoRecord, kNoSpace };

  Status() = default;
  static Status Ok() { return Status(); }
  static Status NotFound(std::string what) { return Status(Code::kNotFound, std::move(what)); }
  static Status IoError(std::string what) { return Status(Code::kIoError, std::move(what)); }
  // The file ends inside the record asked for (or before it).
  static Status ShortRecord(std::string what) {
    return Status(Code::kShortRecord, std::move(what));
  }
  // The file is damaged: it does not hold what its own header or layout says.
  static Status Damaged(std::string what) { return Status(Code::kDamaged, std::move(what)); }
  // The number asked for names no record (below 1, or beyond the count the
  // file's header gives): nothing is read, and the file is not at fault.
  static Status NoRecord(std::string what) { return Status(Code::kNoRecord, std::move(what)); }
  // The disk (or the test file system's capacity) is full.
  static Status NoSpace(std::string what) { return Status(Code::kNoSpace, std::move(what)); }

  bool ok() const { return code_ == Code::kOk; }
  Code code() const { return code_; }
  const std::string& message() const { return message_; }

 private:
  Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}
  Code code_ = Code::kOk;
  std::string message_;
};

// How a command or a long step of one ended.
enum class Outcome { kCompleted, kCancelled, kFailed };

}  // namespace platform
