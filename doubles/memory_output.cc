/*
 * Records what is written to named outputs and plays back failures set beforehand. Each open that
 * succeeds adds a record, and the channel it returns passes its writes back to the opener, where
 * failures and the closed mark are checked. Closing and abandoning change the record itself, so a
 * test can still read it once the channel is gone.
 */
#include "doubles/memory_output.h"

#include "platform/file_system.h"

namespace platform {

// A channel writing into record `record` of its opener.
class MemoryOutputChannel final : public OutputChannel {
 public:
  // Holds the record's index, not its address: a later open() may make records_ grow and move its
  // elements.
  MemoryOutputChannel(MemoryOutputOpener& opener, std::size_t record)
      : opener_(opener), record_(record) {}

  Status write(std::string_view bytes) override { return opener_.write(record_, bytes); }

  Status close() override {
    MemoryOutputOpener::Record& r = opener_.records_[record_];
    // A job is named on the first close alone, and not after abandon(), which sets `closed` too.
    // Record 0 on queue "Q" becomes "Q-1".
    if (!r.closed && !r.abandoned && !opener_.jobs_.empty())
      job_ = opener_.jobs_ + "-" + std::to_string(record_ + 1);
    r.closed = true;
    return Status::Ok();
  }

  void abandon() override {
    MemoryOutputOpener::Record& r = opener_.records_[record_];
    // A channel that was already closed stays a finished one.
    if (!r.closed) r.abandoned = true;
    r.closed = true;
  }

  std::string job() const override { return job_; }
  bool print_job() const override { return !opener_.jobs_.empty(); }

 private:
  MemoryOutputOpener& opener_;
  std::size_t record_;
  std::string job_;
};

void MemoryOutputOpener::fail_open(std::string_view name) {
  const std::string proper = name_proper(name);
  fail_open(proper, Status::IoError(about_output(proper) + "not ready"));
}

void MemoryOutputOpener::fail_open(std::string_view name, Status status) {
  failing_opens_[name_proper(name)] = std::move(status);
}

void MemoryOutputOpener::fail_write(int k, Status status) {
  failing_writes_[k] = std::move(status);
}

std::unique_ptr<OutputChannel> MemoryOutputOpener::open(std::string_view name, Status* status) {
  const std::string proper = name_proper(name);
  // Looked up before a record is added, so a failed open leaves none.
  if (auto it = failing_opens_.find(proper); it != failing_opens_.end()) {
    if (status) *status = it->second;
    return nullptr;
  }
  // A directory's name is no file here either.
  if (!proper.empty() && !names_a_file(proper)) {
    if (status) *status = file_name_status(proper);
    return nullptr;
  }
  records_.push_back(Record{proper, {}, false, false});
  if (status) *status = Status::Ok();
  return std::make_unique<MemoryOutputChannel>(*this, records_.size() - 1);
}

const MemoryOutputOpener::Record* MemoryOutputOpener::last(std::string_view name) const {
  const std::string proper = name_proper(name);
  for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
    if (it->name == proper) return &*it;
  }
  return nullptr;
}

Status MemoryOutputOpener::write(std::size_t record, std::string_view bytes) {
  ++writes_;
  // writes_ has gone up already, so k = 1 means the first call; as it only grows, each entry fails
  // one call.
  if (auto it = failing_writes_.find(writes_); it != failing_writes_.end()) return it->second;
  Record& r = records_[record];
  if (r.closed) return Status::IoError(about_output(r.name) + "already closed");
  r.bytes.append(bytes);
  return Status::Ok();
}

}  // namespace platform
