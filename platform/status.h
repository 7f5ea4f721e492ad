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

  // Each kind comes in two forms: the reason alone ("no file name"), or the
  // reason about a file, `file` being the name as messages show it; the
  // message is then "FILE: why", and file() and reason() give its parts, so
  // that a caller can say the same of another name without reading the
  // message apart.
  Status() = default;
  static Status Ok() { return Status(); }
  static Status NotFound(std::string what) { return Status(Code::kNotFound, std::move(what)); }
  static Status NotFound(std::string file, std::string why) {
    return Status(Code::kNotFound, std::move(file), std::move(why));
  }
  static Status IoError(std::string what) { return Status(Code::kIoError, std::move(what)); }
  static Status IoError(std::string file, std::string why) {
    return Status(Code::kIoError, std::move(file), std::move(why));
  }
  // The file ends inside the record asked for (or before it).
  static Status ShortRecord(std::string what) {
    return Status(Code::kShortRecord, std::move(what));
  }
  static Status ShortRecord(std::string file, std::string why) {
    return Status(Code::kShortRecord, std::move(file), std::move(why));
  }
  // The file is damaged: it does not hold what its own header or layout says.
  static Status Damaged(std::string what) { return Status(Code::kDamaged, std::move(what)); }
  static Status Damaged(std::string file, std::string why) {
    return Status(Code::kDamaged, std::move(file), std::move(why));
  }
  // The number asked for names no record (below 1, or beyond the count the
  // file's header gives): nothing is read, and the file is not at fault.
  static Status NoRecord(std::string what) { return Status(Code::kNoRecord, std::move(what)); }
  static Status NoRecord(std::string file, std::string why) {
    return Status(Code::kNoRecord, std::move(file), std::move(why));
  }
  // The disk (or the test file system's capacity) is full.
  static Status NoSpace(std::string what) { return Status(Code::kNoSpace, std::move(what)); }
  static Status NoSpace(std::string file, std::string why) {
    return Status(Code::kNoSpace, std::move(file), std::move(why));
  }

  bool ok() const { return code_ == Code::kOk; }
  Code code() const { return code_; }
  // "FILE: why", or the reason alone when no file is named.
  const std::string& message() const { return message_; }
  // The file the status is about, as its message shows it; empty for none.
  const std::string& file() const { return file_; }
  // The message without the file: why.
  std::string reason() const {
    return file_.empty() ? message_ : message_.substr(file_.size() + 2);
  }
  // The same outcome said of `file` (in place of the file it named, if any).
  Status about(std::string file) const {
    if (ok()) return *this;
    return Status(code_, std::move(file), reason());
  }
  // The status as it is when it names a file already; otherwise said of
  // `file`.
  Status naming(std::string file) const {
    return ok() || !file_.empty() ? *this : about(std::move(file));
  }

 private:
  Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}
  Status(Code code, std::string file, std::string why)
      : code_(code), file_(std::move(file)), message_(file_ + ": " + std::move(why)) {
    if (file_.empty()) message_.erase(0, 2);
  }
  Code code_ = Code::kOk;
  std::string file_;
  std::string message_;
};

// How a command or a long step of one ended.
enum class Outcome { kCompleted, kCancelled, kFailed };

}  // namespace platform
