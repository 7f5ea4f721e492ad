// Fuzz target: the file dump (vzdump) on any bytes, as each of the four
// kinds of file (the options byte: 0 from the first byte, 1 NAME, 2 MISC,
// 3 RELATIVE, 4 INDEX). What holds: the dump ends with one of its three
// statuses, and what it prints stays in proportion to the file (each
// record printed once, problems of one kind listed up to a limit): a
// damaged file never makes it write without end.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>

#include "doubles/memory_file_system.h"
#include "fuzz/fuzz_input.h"
#include "tools/lib/file_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::optional<tools::FileKind> kind;
  switch (data[0] % 5) {
    case 1:
      kind = tools::FileKind::kName;
      break;
    case 2:
      kind = tools::FileKind::kMisc;
      break;
    case 3:
      kind = tools::FileKind::kRelative;
      break;
    case 4:
      kind = tools::FileKind::kIndex;
      break;
    default:
      break;
  }
  platform::MemoryFileSystem fs;
  fs.put("FILE.DAT", fuzz::Bytes(data + 1, data + size));
  std::ostringstream out;
  std::ostringstream err;
  const int status = tools::dump_file(fs, "FILE.DAT", kind, out, err);
  fuzz::check(status == tools::kDumpReadable || status == tools::kDumpDamaged ||
                  status == tools::kDumpUnusable,
              "dump status", status);
  const long printed = static_cast<long>(out.str().size());
  fuzz::check(printed <= 8192 + 64 * static_cast<long>(size), "the dump writes out of proportion",
              printed, static_cast<long>(size));
  return 0;
}
