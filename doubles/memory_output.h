// Sequential output kept in memory, for tests: every open of a name makes
// one record of what was written through that channel and whether it was
// closed, kept in the order opened. A name opened twice has two records.
// Names are compared by their name proper, exactly (no device rules: any
// name opens, SCRN: included), but for a directory's name ("LIST\\"),
// which opens nothing, as on the disk.
//
// Opens of a name can be told to fail, and so can the k-th write, counting
// every write call on every channel from this opener (from 1). A failed
// write adds nothing to the record. A channel ended by abandon() is marked
// so, and when told, channels act as print jobs and name their jobs. The opener must outlive its
// channels.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_channel.h"

namespace platform {

class MemoryOutputOpener : public OutputOpener {
 public:
  struct Record {
    std::string name;   // the name proper
    std::string bytes;  // every byte written, in order
    bool closed = false;
    bool abandoned = false;  // ended by abandon() instead of close()
  };

  // Makes every open of `name` fail with `status` (by default an IoError
  // saying the device is not ready).
  void fail_open(std::string_view name);
  void fail_open(std::string_view name, Status status);
  // Makes write call number `k` (from 1) fail with `status`.
  void fail_write(int k, Status status);
  // Makes every channel a print job on `queue`: one that is closed names its
  // job "<queue>-<record number from 1>", as a spooler would.
  void name_jobs(std::string queue) { jobs_ = std::move(queue); }

  std::unique_ptr<OutputChannel> open(std::string_view name, Status* status) override;

  // One record per open that succeeded, in open order.
  const std::vector<Record>& records() const { return records_; }
  // The record of the last open of `name`; null when it was never opened.
  const Record* last(std::string_view name) const;
  // Write calls so far, failed ones included.
  int writes() const { return writes_; }

 private:
  friend class MemoryOutputChannel;
  Status write(std::size_t record, std::string_view bytes);

  std::vector<Record> records_;
  std::map<std::string, Status> failing_opens_;
  std::map<int, Status> failing_writes_;
  int writes_ = 0;
  std::string jobs_;  // the queue of name_jobs(), or empty
};

}  // namespace platform
