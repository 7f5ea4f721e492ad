/*
 * Turns the INDEX file's bytes into an IndexHeader and back, and reads and writes the file itself.
 * For reading, read_index_header opens the file and decodes record 1; the result goes to
 * open_index_entries, and its header goes along to read_index_entry, because the key list count
 * decides where entry 1 stands. For writing, make_index_header fills a header, and
 * write_index_file encodes it and puts the entries after it. The functions keep no state between
 * calls: the caller carries the header and the open file.
 */
#include "files/index_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace files {

using namespace index_layout;
using base::KeyList;

namespace {

// Field numbers of the earlier numbering above this one move up by one.
constexpr int kLastUnmovedField = base::kFieldBirthYmd + 1;  // 4

// Entries are written this many at a time.
constexpr long kEntriesPerBlock = 8192;

// The cast brings back the 16 bits as stored, so an entry such as 0xFF0A keeps its high byte 255
// instead of turning negative.
std::uint16_t get_u16(const std::uint8_t* rec, int offset) {
  return static_cast<std::uint16_t>(get_i16(rec, offset));
}

}  // namespace

platform::Status decode_index_header(const std::uint8_t* rec, IndexHeader* out) {
  if (rec[kType] != kTypeLetter) return platform::Status::Damaged("type letter is not \"X\"");

  // Collected in a local header and copied out after the last check, which is how a refusal leaves
  // the caller's header alone.
  IndexHeader h;
  int length = rec[kLengthByte];
  // The flag counts only above 128, so a byte of exactly 128 announces a
  // header of 128 bytes, which no key list fills.
  if (length > kSubstitutionFlag) {
    h.substitution = true;
    length -= kSubstitutionFlag;
  }
  if (length % 2 != 0 || length < kMinHeaderLength || length > kMaxHeaderLength) {
    return platform::Status::Damaged("header length byte " + std::to_string(rec[kLengthByte]) +
                                     " announces a header of " + std::to_string(length) +
                                     " bytes (14 to 28, even)");
  }
  // A length byte of 146 sets the flag and leaves 18, so n = (18 − 14) / 2 = 2. The check above
  // keeps n within 0 to 7.
  const int n = (length - kKeyList) / 2;
  h.key_list.count = n;
  for (int j = 0; j < n; ++j) h.key_list.entries[j] = get_u16(rec, kKeyList + 2 * j);

  // n is tested first because an empty key list has no last entry to look at. Only the high byte
  // moves: in a list that ends with 0x0702, 0x0584 becomes 0x0684 and keeps its direction and
  // length.
  if (n > 0 && KeyList::field(h.key_list.entries[n - 1]) != base::kFieldIdNumber) {
    h.earlier_numbering = true;
    for (int j = 0; j < n; ++j) {
      const int field = KeyList::field(h.key_list.entries[j]);
      if (field > kLastUnmovedField) {
        // A field that cannot move up within 1–8 is caught below.
        const int moved = std::min(field + 1, 0xFF);
        h.key_list.entries[j] =
            static_cast<std::uint16_t>(moved * 256 + (h.key_list.entries[j] & 0xFF));
      }
    }
  }
  // Must come after the conversion, so that a field 8 moved up to 9 is refused too. The message
  // then names the moved number.
  for (int j = 0; j < n; ++j) {
    const int field = KeyList::field(h.key_list.entries[j]);
    if (field < 1 || field > base::kIndexFields) {
      return platform::Status::Damaged("key list entry " + std::to_string(j + 1) + " names field " +
                                       std::to_string(field) + " (1 to 8)");
    }
  }

  h.stamp = get_stamp(rec, kStamp);
  h.creation = get_date(rec, kCreationDate);
  h.record_count = get_i16(rec, kRecordCount);
  *out = h;
  return platform::Status::Ok();
}

void encode_index_header(const IndexHeader& h, std::uint8_t* rec) {
  std::fill(rec, rec + kHeaderRecordLength, 0);
  // Keeps the loop below within seven entries and the key list within the 28 bytes.
  const int n = std::clamp(h.key_list.count, 0, base::kMaxKeyEntries);
  rec[kType] = kTypeLetter;
  rec[kLengthByte] =
      static_cast<std::uint8_t>(header_length(n) + (h.substitution ? kSubstitutionFlag : 0));
  put_stamp(rec, kStamp, h.stamp);
  put_date(rec, kCreationDate, h.creation);
  put_i16(rec, kRecordCount, h.record_count);
  for (int j = 0; j < n; ++j) {
    put_i16(rec, kKeyList + 2 * j, static_cast<std::int16_t>(h.key_list.entries[j]));
  }
}

long index_file_length(const IndexHeader& h) {
  // Two key list entries and three persons give 18 + 6 = 24, raised to 28; ten persons give 38.
  const long length = header_length(h.key_list.count) + 2L * h.record_count;
  return std::max<long>(length, kHeaderRecordLength);
}

DatePair creation_date(platform::Clock& clock) {
  const platform::LocalTime t = clock.now();
  return DatePair{static_cast<std::int16_t>(t.year),
                  static_cast<std::int16_t>(t.month * 100 + t.day)};
}

IndexHeader make_index_header(const base::KeyList& key_list, bool substitution,
                              const NameHeader& name_header, DatePair creation) {
  IndexHeader h;
  h.substitution = substitution;
  h.key_list = key_list;
  h.stamp = name_header.stamp;
  h.creation = creation;
  h.record_count = name_header.record_count;
  return h;
}

IndexFile read_index_header(platform::FileSystem& fs, std::string_view name) {
  std::array<std::uint8_t, kHeaderRecordLength> rec{};
  IndexFile result;
  platform::Status status = open_data_file(fs, name, kHeaderRecordLength, rec.data(), &result.file);
  if (!status.ok()) return failed_open<IndexHeader>(OpenFailure::kUnreadable, std::move(status));
  IndexHeader header;
  status = decode_index_header(rec.data(), &header);
  // The file opened above is dropped with `result`, so a bad header hands the caller no open file.
  if (!status.ok()) return failed_open<IndexHeader>(OpenFailure::kInvalid, std::move(status));
  result.header = header;
  return result;
}

std::unique_ptr<platform::RecordFile> open_index_entries(const IndexFile& index,
                                                         platform::Status* status) {
  if (!index.file) {
    if (status) *status = platform::Status::IoError("the INDEX file is not open");
    return nullptr;
  }
  return index.file->reopen(kEntryRecordLength, status);
}

platform::Status read_index_entry(platform::RecordFile& file, const IndexHeader& header, long i,
                                  std::int16_t* person) {
  if (i < 1 || i > header.record_count) {
    return platform::Status::NoRecord("entry " + std::to_string(i) + " is not in the index");
  }
  // Record numbers count in units of the record length, so the 28-byte file used for the header
  // would look for an entry in the wrong place.
  if (file.record_length() != kEntryRecordLength) {
    return platform::Status::IoError("the INDEX file is not open for its entries");
  }
  std::array<std::uint8_t, kEntryRecordLength> rec{};
  platform::Status s = file.read(entry_record(header.key_list.count, i), rec.data());
  if (s.ok()) *person = get_i16(rec.data(), 0);
  return s;
}

platform::Status write_index_file(platform::FileSystem& fs, std::string_view name,
                                  const IndexHeader& header, std::span<const std::int16_t> persons,
                                  platform::Match match) {
  // Checked here because encode_index_header would quietly clamp the count, while the entries
  // below are placed by the count as given.
  if (header.key_list.count < 0 || header.key_list.count > base::kMaxKeyEntries) {
    return platform::Status::Damaged("key list of " + std::to_string(header.key_list.count) +
                                     " entries (0 to 7)");
  }
  if (header.record_count < 0 || persons.size() < static_cast<std::size_t>(header.record_count)) {
    return platform::Status::Damaged("fewer persons than the record count");
  }
  platform::Status status;
  std::unique_ptr<platform::TempFile> file =
      fs.create_beside(name, kHeaderRecordLength, &status, match);
  if (!file) return status;

  std::array<std::uint8_t, kHeaderRecordLength> rec{};
  encode_index_header(header, rec.data());
  // The header goes first: with a short key list the first entries lie inside these 28 bytes, and
  // writing the header later would blank them.
  status = file->write(kHeaderRecord, rec.data());
  if (!status.ok()) return status;

  // The entries in blocks of kEntriesPerBlock 2-byte records.
  file->set_record_length(kEntryRecordLength);
  const int n = header.key_list.count;
  std::vector<std::uint8_t> block;
  block.reserve(static_cast<std::size_t>(kEntriesPerBlock) * kEntryRecordLength);
  // 20000 entries go out as 8192, 8192 and 3616, starting at entries 1, 8193 and 16385. Entries
  // count from 1 and `persons` from 0, hence first − 1 + i.
  for (long first = 1; first <= header.record_count; first += kEntriesPerBlock) {
    const long count = std::min<long>(kEntriesPerBlock, header.record_count - first + 1);
    block.resize(static_cast<std::size_t>(count) * kEntryRecordLength);
    for (long i = 0; i < count; ++i) {
      put_i16(block.data(), static_cast<int>(i * kEntryRecordLength), persons[first - 1 + i]);
    }
    status = file->write_records(entry_record(n, first), block.data(), count);
    // Returning before replace() leaves the file under `name` untouched.
    if (!status.ok()) return status;
  }
  // A file shorter than the header record (few entries) still has all 28
  // bytes: record 1 was written whole.
  return file->replace(name);
}

}  // namespace files
