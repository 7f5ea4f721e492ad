#include "cli/output_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace cli {

namespace {

// A failure of the new file, said of the file the user named (not of the
// temporary name it had), which it left as it was.
platform::Status said_of_target(const platform::Status& s, std::string_view temporary,
                                std::string_view target) {
  const std::string shown = platform::name_proper(target);
  std::string reason = s.message();
  for (const std::string& prefix : {std::string(temporary) + ": ", shown + ": "})
    if (!prefix.empty() && reason.compare(0, prefix.size(), prefix) == 0)
      reason.erase(0, prefix.size());
  std::string what = shown + ": " + reason + "; nothing was replaced";
  return s.code() == platform::Status::Code::kNoSpace ? platform::Status::NoSpace(std::move(what))
                                                      : platform::Status::IoError(std::move(what));
}

}  // namespace

platform::Status write_output_file(platform::FileSystem& fs, std::string_view target,
                                   std::string_view text) {
  platform::Status s;
  // A file named on a command line: under exactly that name.
  std::unique_ptr<platform::TempFile> file =
      fs.create_beside(target, 1, &s, platform::Match::kExact);
  if (!file) return s;
  s = file->write_records(1, reinterpret_cast<const std::uint8_t*>(text.data()),
                          static_cast<long>(text.size()));
  if (s.ok()) s = file->replace(target);
  return s.ok() ? s : said_of_target(s, file->name(), target);
}

}  // namespace cli
