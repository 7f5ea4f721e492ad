// The report's bytes on their way to the output channel, in large blocks.
//
// The report is composed in groups: the new-page group (printer texts 4 and
// 3, the heading, printer text 3), a line, a line end. A group is the unit
// that a failed write sends again. The sender collects whole groups in one
// block and writes the block in one call once it holds `block_bytes` or more
// (a block size of 0 writes every group as it ends, as the screen needs).
//
// When a write fails part-way, what went out stays out: the groups before
// the failure are done, and the failed group is sent again from its first
// byte, as when every group was written by itself. The recovery decides
// between sending again and abandoning the output; an abandoned sender drops
// what it holds and takes nothing more.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_channel.h"
#include "platform/status.h"

namespace listing {

class GroupSender {
 public:
  // True: send the failed group again; false: abandon the output.
  using Recovery = std::function<bool(const platform::Status&)>;

  GroupSender(platform::OutputChannel& channel, std::size_t block_bytes, Recovery recovery);

  // Adds `bytes` to the group being composed.
  void add(std::string_view bytes);
  // Ends the group; writes the block when it is full. False when the output
  // was abandoned.
  bool end_group();
  // Writes every whole group held. False when the output was abandoned.
  bool flush();

  bool abandoned() const { return abandoned_; }
  // Write calls made, failed ones included.
  long writes() const { return writes_; }

 private:
  platform::OutputChannel& channel_;
  std::size_t block_bytes_;
  Recovery recovery_;
  std::string block_;                // whole groups, then the group being composed
  std::vector<std::size_t> starts_;  // where each whole group in `block_` starts
  std::size_t composed_from_ = 0;    // start of the group being composed
  bool abandoned_ = false;
  long writes_ = 0;
};

}  // namespace listing
