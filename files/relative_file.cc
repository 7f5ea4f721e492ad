#include "files/relative_file.h"

#include <array>
#include <string>

namespace files {

using namespace relative_layout;

RelativeHeader decode_relative_header(const std::uint8_t* record1, const std::uint8_t* record2) {
  RelativeHeader h;
  h.type = record1[kType];
  h.marker = record1[kMarker];
  h.stamp = get_stamp(record1, kStamp);
  h.deepest_level = get_i16(record2, kDeepestLevel);
  h.last_tree = get_i16(record2, kLastTree);
  return h;
}

void encode_relative_header(const RelativeHeader& h, std::uint8_t* record1, std::uint8_t* record2) {
  record1[kType] = h.type;
  record1[kMarker] = h.marker;
  put_stamp(record1, kStamp, h.stamp);
  put_i16(record2, kDeepestLevel, h.deepest_level);
  put_i16(record2, kLastTree, h.last_tree);
}

platform::Status check_relative_trees(const RelativeHeader& h, long file_size) {
  if (h.deepest_level < 0) {
    return platform::Status::Damaged("deepest level " + std::to_string(h.deepest_level) +
                                     " is negative");
  }
  if (h.last_tree < 0) {
    return platform::Status::Damaged("last tree number " + std::to_string(h.last_tree) +
                                     " is negative");
  }
  const long held = whole_records(file_size, kRecordLength);
  const long last_root = RelativeHeader::root_record(h.last_tree);
  if (last_root > held) {
    return platform::Status::Damaged("root records run to record " + std::to_string(last_root) +
                                     " but the file holds " + std::to_string(held) +
                                     " whole records");
  }
  return platform::Status::Ok();
}

RelativeRecord decode_relative_record(const std::uint8_t* rec) {
  RelativeRecord r;
  r.level0_header = get_i16(rec, kLevel0Header);
  r.next_header = get_i16(rec, kNextHeader);
  r.entry_count = get_i16(rec, kEntryCount);
  r.parent = get_i16(rec, kParent);
  r.person = get_i16(rec, kPerson);
  r.first_child = get_i16(rec, kFirstChild);
  r.child_count = rec[kChildCount];
  return r;
}

void encode_root(std::int16_t level0_header, std::uint8_t* rec) {
  put_i16(rec, kLevel0Header, level0_header);
}

void encode_block_header(std::int16_t next_header, std::int16_t entry_count, std::uint8_t* rec) {
  put_i16(rec, kNextHeader, next_header);
  put_i16(rec, kEntryCount, entry_count);
}

void encode_relative_entry(std::int16_t parent, std::int16_t person, std::int16_t first_child,
                           std::uint8_t child_count, std::uint8_t* rec) {
  put_i16(rec, kParent, parent);
  put_i16(rec, kPerson, person);
  put_i16(rec, kFirstChild, first_child);
  rec[kChildCount] = child_count;
}

RelativeFile open_relative_file(platform::FileSystem& fs, std::string_view name,
                                const FileStamp& name_stamp) {
  auto fail = [](OpenFailure why, platform::Status status) {
    return failed_open<RelativeHeader>(why, std::move(status));
  };
  std::array<std::uint8_t, kRecordLength> record1{};
  RelativeFile result;
  platform::Status status = open_data_file(fs, name, kRecordLength, record1.data(), &result.file);
  if (!status.ok()) return fail(OpenFailure::kUnreadable, std::move(status));
  if (record1[kType] != kTypeLetter || record1[kMarker] != kMarkerValue) {
    return fail(OpenFailure::kInvalid,
                platform::Status::Damaged("record 1 does not start with \"W\" and 3"));
  }
  if (!(get_stamp(record1.data(), kStamp) == name_stamp)) {
    return fail(OpenFailure::kUnmatched,
                platform::Status::Damaged("file stamp differs from the NAME file's"));
  }
  std::array<std::uint8_t, kRecordLength> record2{};
  status = result.file->read(kSecondHeaderRecord, record2.data());
  if (!status.ok()) return fail(OpenFailure::kUnreadable, std::move(status));
  const RelativeHeader header = decode_relative_header(record1.data(), record2.data());
  status = check_relative_trees(header, result.file->size());
  if (!status.ok()) return fail(OpenFailure::kInvalid, std::move(status));
  result.header = header;
  return result;
}

platform::Status read_relative_record(platform::RecordFile& file, long n, RelativeRecord* out) {
  if (n < 1) {
    return platform::Status::Damaged("record number " + std::to_string(n) +
                                     " lies outside the RELATIVE file");
  }
  std::array<std::uint8_t, kRecordLength> rec{};
  platform::Status s = file.read(n, rec.data());
  if (s.ok()) *out = decode_relative_record(rec.data());
  return s;
}

platform::Status read_relative_record(RelativeFile& relative_file, long n, RelativeRecord* out) {
  if (!relative_file.file) return platform::Status::IoError("the RELATIVE file is not open");
  return read_relative_record(*relative_file.file, n, out);
}

}  // namespace files
