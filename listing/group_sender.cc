#include "listing/group_sender.h"

#include <algorithm>

namespace listing {

GroupSender::GroupSender(platform::OutputChannel& channel, std::size_t block_bytes,
                         Recovery recovery)
    : channel_(channel), block_bytes_(block_bytes), recovery_(std::move(recovery)) {
  block_.reserve(block_bytes_ + 4096);
}

void GroupSender::add(std::string_view bytes) {
  if (!abandoned_) block_.append(bytes);
}

bool GroupSender::end_group() {
  if (abandoned_) return false;
  if (block_.size() > composed_from_) starts_.push_back(composed_from_);
  composed_from_ = block_.size();
  if (block_.size() < block_bytes_ && block_bytes_ > 0) return true;
  return flush();
}

bool GroupSender::flush() {
  if (abandoned_) return false;
  std::size_t from = 0;  // the first byte not yet out
  const std::size_t end = composed_from_;
  while (from < end) {
    std::size_t sent = 0;
    ++writes_;
    const platform::Status s =
        channel_.write_counted(std::string_view(block_).substr(from, end - from), &sent);
    if (s.ok()) {
      from = end;
      break;
    }
    // Back to the start of the group in which the write stopped.
    const std::size_t stopped = from + std::min(sent, end - from);
    auto it = std::upper_bound(starts_.begin(), starts_.end(), stopped);
    from = it == starts_.begin() ? 0 : *(it - 1);
    if (!recovery_(s)) {
      abandoned_ = true;
      block_.clear();
      starts_.clear();
      composed_from_ = 0;
      return false;
    }
  }
  // What is left is the start of a group still being composed.
  block_.erase(0, end);
  starts_.clear();
  composed_from_ = 0;
  return true;
}

}  // namespace listing
