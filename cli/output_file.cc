#include "cli/output_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace cli {

namespace {

// A failure of the new file, said of the file the user named (not of the
// temporary name it had), which it left as it was.
platform::Status said_of_target(const platform::Status& s, std::string_view target) {
  const platform::Status said = s.about(platform::name_proper(target));
  const std::string more = "; nothing was replaced";
  return s.code() == platform::Status::Code::kNoSpace
             ? platform::Status::NoSpace(said.file(), said.reason() + more)
             : platform::Status::IoError(said.file(), said.reason() + more);
}

}  // namespace

OutputFileWriter::OutputFileWriter(platform::FileSystem& fs, std::string_view target)
    : target_(target) {
  // A file named on a command line: under exactly that name.
  file_ = fs.create_beside(target, 1, &status_, platform::Match::kExact);
}

void OutputFileWriter::add(std::string_view piece) {
  if (!file_ || !status_.ok() || piece.empty()) return;
  status_ = file_->write_records(written_ + 1, reinterpret_cast<const std::uint8_t*>(piece.data()),
                                 static_cast<long>(piece.size()));
  written_ += static_cast<long>(piece.size());
}

platform::Status OutputFileWriter::finish() {
  if (!file_) return status_;
  if (status_.ok()) status_ = file_->replace(target_);
  file_.reset();  // a temporary file that failed goes now
  return status_.ok() ? status_ : said_of_target(status_, target_);
}

platform::Status write_output_file(platform::FileSystem& fs, std::string_view target,
                                   std::string_view text) {
  OutputFileWriter file(fs, target);
  file.add(text);
  return file.finish();
}

}  // namespace cli
