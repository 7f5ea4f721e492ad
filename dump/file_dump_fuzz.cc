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
#include "dump/file_dump.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::optional<dump::FileKind> kind;
  switch (data[0] % 5) {
    case 1:
      kind = dump::FileKind::kName;
      break;
    case 2:
      kind = dump::FileKind::kMisc;
      break;
    case 3:
      kind = dump::FileKind::kRelative;
      break;
    case 4:
      kind = dump::FileKind::kIndex;
      break;
    default:
      break;
  }
  platform::MemoryFileSystem fs;
  fs.put("FILE.DAT", fuzz::Bytes(data + 1, data + size));
  std::ostringstream out;
  std::ostringstream err;
  const int status = dump::dump_file(fs, "FILE.DAT", kind, out, err);
  fuzz::check(status == dump::kDumpReadable || status == dump::kDumpDamaged ||
                  status == dump::kDumpUnusable,
              "dump status", status);
  const long printed = static_cast<long>(out.str().size());
  fuzz::check(printed <= 8192 + 64 * static_cast<long>(size), "the dump writes out of proportion",
              printed, static_cast<long>(size));
  return 0;
}
