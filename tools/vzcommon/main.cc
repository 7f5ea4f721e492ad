// vzcommon: writes a common block carrier from readable settings, and prints
// an existing carrier in the same readable form.
//
//   vzcommon print <carrier>              the carrier's settings, readably
//   vzcommon write <settings> <carrier>   a carrier from a settings file
//                                         ("-" reads standard input)
//   vzcommon defaults                     settings of a complete usual block
//   vzcommon set-file <carrier> <k> <name>  changes file name k in place

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "base/common_block.h"
#include "platform/carrier_file.h"
#include "tools/lib/common_block_text.h"

namespace {

int usage() {
  std::cerr << "usage: vzcommon print <carrier>\n"
               "       vzcommon write <settings|-> <carrier>\n"
               "       vzcommon defaults\n"
               "       vzcommon set-file <carrier> <entry> <name>\n";
  return 2;
}

bool load(const std::string& path, base::CommonBlock* block) {
  std::string bytes;
  platform::Status s = platform::read_carrier(path, &bytes);
  if (!s.ok()) {
    std::cerr << "vzcommon: " << s.message() << '\n';
    return false;
  }
  s = base::parse_common_block(bytes, block);
  if (!s.ok()) {
    std::cerr << "vzcommon: " << path << ": damaged common block (" << s.message() << ")\n";
    return false;
  }
  return true;
}

bool save(const std::string& path, const base::CommonBlock& block) {
  platform::Status s = platform::write_carrier(path, base::serialize_common_block(block));
  if (!s.ok()) std::cerr << "vzcommon: " << s.message() << '\n';
  return s.ok();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string cmd = argv[1];
  if (cmd == "defaults" && argc == 2) {
    std::cout << tools::common_block_text(tools::default_common_block());
    return 0;
  }
  if (cmd == "print" && argc == 3) {
    base::CommonBlock block;
    if (!load(argv[2], &block)) return 1;
    std::cout << tools::common_block_text(block);
    return 0;
  }
  if (cmd == "write" && argc == 4) {
    std::string text;
    if (std::string(argv[2]) == "-") {
      text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
      platform::Status s = platform::read_carrier(argv[2], &text);
      if (!s.ok()) {
        std::cerr << "vzcommon: " << s.message() << '\n';
        return 1;
      }
    }
    base::CommonBlock block;
    const platform::Status s = tools::parse_common_block_text(text, &block);
    if (!s.ok()) {
      std::cerr << "vzcommon: " << argv[2] << ": " << s.message() << '\n';
      return 1;
    }
    return save(argv[3], block) ? 0 : 1;
  }
  if (cmd == "set-file" && argc == 5) {
    base::CommonBlock block;
    if (!load(argv[2], &block)) return 1;
    char* end = nullptr;
    const long k = std::strtol(argv[3], &end, 10);
    if (*end != '\0' || k < 0 || k >= static_cast<long>(block.file_names.size())) {
      std::cerr << "vzcommon: no file name entry " << argv[3] << '\n';
      return 1;
    }
    std::string name = argv[4];
    if (name.size() < base::kFileNameWidth && base::is_form_file_entry(static_cast<int>(k)))
      name.resize(base::kFileNameWidth, ' ');
    block.file_names[k] = name;
    return save(argv[2], block) ? 0 : 1;
  }
  return usage();
}
