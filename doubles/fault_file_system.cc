/*
 * Puts one shared plan in front of record files, temporary files and output channels. A wrapper
 * asks FaultPlan::count() before a counted operation and, on a planned failure, returns that
 * status instead of making the inner call. The exceptions are closing a channel and dropping a
 * temporary file, where the inner object must still be settled. The file system and the opener
 * hand out wrappers that refer to the same plan, so one count runs across all their files and
 * channels. A test arms the plan first, then runs the code that is to meet the failure.
 */
#include "doubles/fault_file_system.h"

#include <cstring>

#include "platform/posix_file_system.h"

namespace platform {

namespace {

// A record file whose reads and writes are counted.
template <class Base, class Inner>
class FaultRecords : public Base {
 public:
  FaultRecords(std::unique_ptr<Inner> inner, FaultPlan& plan, std::string name)
      : inner_(std::move(inner)), plan_(plan), name_(std::move(name)) {}

  int record_length() const override { return inner_->record_length(); }

  Status read(long n, std::uint8_t* buf) override {
    if (Status s = plan_.count(FileOp::kRead, name_); !s.ok()) return s;
    return inner_->read(n, buf);
  }
  Status read_records(long first, std::uint8_t* buf, long count, long* got) override {
    *got = 0;
    // A block read is one call, however many records it asks for. *got is already zero here, so a
    // planned failure reports nothing read.
    if (Status s = plan_.count(FileOp::kRead, name_); !s.ok()) return s;
    return inner_->read_records(first, buf, count, got);
  }
  Status write(long n, const std::uint8_t* buf) override {
    if (Status s = plan_.count(FileOp::kWrite, name_); !s.ok()) return s;
    return inner_->write(n, buf);
  }
  Status write_records(long first, const std::uint8_t* buf, long count) override {
    if (Status s = plan_.count(FileOp::kWrite, name_); !s.ok()) return s;
    return inner_->write_records(first, buf, count);
  }
  Status reserve(long bytes) override {
    if (Status s = plan_.count(FileOp::kWrite, name_); !s.ok()) return s;
    return inner_->reserve(bytes);
  }
  long size() override { return inner_->size(); }
  // Another handle on the file is an open of its own.
  std::unique_ptr<RecordFile> reopen(int record_length, Status* status) override {
    if (Status s = plan_.count(FileOp::kOpen, name_); !s.ok()) {
      if (status) *status = std::move(s);
      return nullptr;
    }
    std::unique_ptr<RecordFile> file = inner_->reopen(record_length, status);
    if (!file) return nullptr;
    // The new handle is wrapped as a plain record file even when this one is a temporary file, so
    // dropping it counts no removal.
    return std::make_unique<FaultRecords<RecordFile, RecordFile>>(std::move(file), plan_, name_);
  }

 protected:
  std::unique_ptr<Inner> inner_;
  FaultPlan& plan_;
  // Not const, because FaultTempFile can fill it in only after this base has been built.
  std::string name_;
};

using FaultRecordFile = FaultRecords<RecordFile, RecordFile>;

class FaultTempFile : public FaultRecords<TempFile, TempFile> {
 public:
  // The base takes over `inner` before shown_ is set, so the name has to be read through inner_.
  // That is too late for the base's own argument, and the body sets name_ instead.
  FaultTempFile(std::unique_ptr<TempFile> inner, FaultPlan& plan)
      : FaultRecords<TempFile, TempFile>(std::move(inner), plan, ""), shown_(inner_->name()) {
    name_ = shown_;
  }
  // A removal that fails leaves the file as it is: it is put in place under
  // its own name, so that the wrapped file system keeps it.
  ~FaultTempFile() override {
    // A file put in place has nothing to remove and counts nothing. If the removal is counted and
    // may go ahead, it is left to the wrapped file, which is destroyed right after this body.
    if (kept_ || plan_.count(FileOp::kRemove, shown_).ok()) return;
    [[maybe_unused]] const Status left = inner_->replace(shown_);
  }

  void set_record_length(int length) override { inner_->set_record_length(length); }
  Status sync() override {
    if (Status s = plan_.count(FileOp::kSync, shown_); !s.ok()) return s;
    return inner_->sync();
  }
  Status replace(std::string_view target) override {
    // One replacement counts two steps in order: the flush under the temporary name, then the
    // rename under the target. A failed flush returns before the rename is counted. The inner
    // replace() runs once both have passed.
    if (Status s = plan_.count(FileOp::kSync, shown_); !s.ok()) return s;
    if (Status s = plan_.count(FileOp::kRename, target); !s.ok()) return s;
    Status s = inner_->replace(target);
    // Tells the destructor whether a removal is still due; a replacement the inner file refuses
    // leaves the temporary one to be dropped.
    kept_ = s.ok();
    return s;
  }
  const std::string& name() const override { return shown_; }
  void read_through_map() override { inner_->read_through_map(); }

 private:
  std::string shown_;
  bool kept_ = false;
};

class FaultChannel : public OutputChannel {
 public:
  FaultChannel(std::unique_ptr<OutputChannel> inner, FaultPlan& plan, std::string name)
      : inner_(std::move(inner)), plan_(plan), name_(std::move(name)) {}

  Status write(std::string_view bytes) override {
    if (Status s = plan_.count(FileOp::kWrite, name_); !s.ok()) return s;
    return inner_->write(bytes);
  }
  Status write_counted(std::string_view bytes, std::size_t* sent) override {
    if (Status s = plan_.count(FileOp::kWrite, name_); !s.ok()) {
      // The caller learns that none of the bytes went out, so it can send the same ones again.
      if (sent) *sent = 0;
      return s;
    }
    return inner_->write_counted(bytes, sent);
  }
  Status close() override {
    // Closing again, or closing after abandon(), is passed on uncounted, so a channel adds at most
    // one fsync call.
    if (closed_) return inner_->close();
    // Set before the plan is asked: a close that fails as planned has still used up the channel's
    // one counted close.
    closed_ = true;
    if (Status s = plan_.count(FileOp::kSync, name_); !s.ok()) {
      // The channel is gone all the same, as a descriptor is after a failed
      // close.
      [[maybe_unused]] Status ignored = inner_->close();
      return s;
    }
    return inner_->close();
  }
  void abandon() override {
    closed_ = true;
    inner_->abandon();
  }
  std::string job() const override { return inner_->job(); }
  bool print_job() const override { return inner_->print_job(); }

 private:
  std::unique_ptr<OutputChannel> inner_;
  FaultPlan& plan_;
  std::string name_;
  bool closed_ = false;
};

// Nothing in the arguments tells which File is meant, so callers name it, as in
// refuse<TempFile>(s, status).
template <class File>
std::unique_ptr<File> refuse(Status failure, Status* status) {
  if (status) *status = std::move(failure);
  return nullptr;
}

}  // namespace

std::string_view file_op_name(FileOp op) {
  switch (op) {
    case FileOp::kOpen:
      return "open";
    case FileOp::kRead:
      return "read";
    case FileOp::kWrite:
      return "write";
    case FileOp::kSync:
      return "fsync";
    case FileOp::kRename:
      return "rename";
    case FileOp::kRemove:
      return "remove";
  }
  return "?";
}

// The kind of call matters as well as the number: ENOSPC gives NoSpace for a write but IoError for
// an open.
Status status_for_errno(FileOp op, std::string_view name, int err) {
  switch (op) {
    case FileOp::kOpen:
    case FileOp::kRemove:
      return open_error(name, err);
    case FileOp::kRead:
      return Status::IoError(name_proper(name), std::strerror(err));
    case FileOp::kWrite:
    case FileOp::kSync:
    case FileOp::kRename:
      return write_error(name_proper(name), err);
  }
  return Status::IoError(name_proper(name));
}

void FaultPlan::fail_at(FileOp op, long n, int err, bool persist) {
  // This also drops what fail_every() set, so a test that wants both calls fail_at() first.
  clear();
  armed_ = true;
  op_ = op;
  n_ = n;
  err_ = err;
  persist_ = persist;
}

void FaultPlan::fail_every(FileOp op, int err) {
  // The counts and a failure planned with fail_at() stay as they are.
  every_[static_cast<int>(op)] = err;
}

void FaultPlan::clear() {
  calls_.fill(0);
  every_.fill(0);
  // op_, n_ and err_ may keep old values, since count() looks at them only while armed_ is set.
  armed_ = false;
  persist_ = false;
  injected_on_.clear();
  failed_on_.clear();
}

std::vector<std::string> FaultPlan::failed_on(FileOp op) const {
  std::vector<std::string> out;
  // Names come in the order the failures happened, and a file that failed twice is listed twice.
  for (const auto& [kind, name] : failed_on_)
    if (kind == op) out.push_back(name);
  return out;
}

Status FaultPlan::count(FileOp op, std::string_view name) {
  // Counted before anything is decided, so the first call is number 1 and failing calls take a
  // number too.
  const long n = ++calls_[static_cast<int>(op)];
  int err = every_[static_cast<int>(op)];
  // After fail_at(kRead, 2, EIO), read 1 passes, read 2 fails and read 3 passes; with persist,
  // read 3 fails as well. Where fail_every() covers the same kind, the number from fail_at() wins
  // for these calls.
  if (armed_ && op == op_ && (n == n_ || (persist_ && n > n_))) {
    err = err_;
    if (injected_on_.empty()) injected_on_ = name_proper(name);
  }
  if (err == 0) return Status::Ok();
  failed_on_.emplace_back(op, name_proper(name));
  return status_for_errno(op, name, err);
}

bool FaultFileSystem::exists(std::string_view name) {
  // The test takes a number among the opens, so an exists() before an open() makes that open the
  // second call.
  if (!plan_.count(FileOp::kOpen, name).ok()) return false;
  return inner_.exists(name);
}

std::unique_ptr<RecordFile> FaultFileSystem::open(std::string_view name, int record_length,
                                                  Access access, Status* status) {
  if (Status s = plan_.count(FileOp::kOpen, name); !s.ok()) return refuse<RecordFile>(s, status);
  // From here a failure is the inner file system's own: it has filled in the status, and the plan
  // does not record it.
  std::unique_ptr<RecordFile> file = inner_.open(name, record_length, access, status);
  if (!file) return nullptr;
  return std::make_unique<FaultRecordFile>(std::move(file), plan_, name_proper(name));
}

Status FaultFileSystem::remove(std::string_view name) {
  if (Status s = plan_.count(FileOp::kRemove, name); !s.ok()) return s;
  return inner_.remove(name);
}

std::unique_ptr<TempFile> FaultFileSystem::create_temp(std::string_view name, int record_length,
                                                       Status* status) {
  if (Status s = plan_.count(FileOp::kOpen, name); !s.ok()) return refuse<TempFile>(s, status);
  std::unique_ptr<TempFile> file = inner_.create_temp(name, record_length, status);
  if (!file) return nullptr;
  return std::make_unique<FaultTempFile>(std::move(file), plan_);
}

std::unique_ptr<TempFile> FaultFileSystem::create_beside(std::string_view target, int record_length,
                                                         Status* status, Match match) {
  // Counted under the target, because the temporary file has no name until the inner call has made
  // it.
  if (Status s = plan_.count(FileOp::kOpen, target); !s.ok()) return refuse<TempFile>(s, status);
  std::unique_ptr<TempFile> file = inner_.create_beside(target, record_length, status, match);
  if (!file) return nullptr;
  return std::make_unique<FaultTempFile>(std::move(file), plan_);
}

std::unique_ptr<TempFile> FaultFileSystem::create_beside_path(std::string_view path,
                                                              int record_length, Status* status) {
  if (Status s = plan_.count(FileOp::kOpen, path); !s.ok()) return refuse<TempFile>(s, status);
  std::unique_ptr<TempFile> file = inner_.create_beside_path(path, record_length, status);
  if (!file) return nullptr;
  return std::make_unique<FaultTempFile>(std::move(file), plan_);
}

bool FaultFileSystem::same_file(std::string_view a, std::string_view b, Match a_match) {
  return inner_.same_file(a, b, a_match);
}

std::unique_ptr<OutputChannel> FaultOutputOpener::open(std::string_view name, Status* status) {
  if (Status s = plan_.count(FileOp::kOpen, name); !s.ok()) return refuse<OutputChannel>(s, status);
  std::unique_ptr<OutputChannel> channel = inner_.open(name, status);
  if (!channel) return nullptr;
  return std::make_unique<FaultChannel>(std::move(channel), plan_, name_proper(name));
}

}  // namespace platform
