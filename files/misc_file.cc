/*
 * Translates between raw 50-byte records and the MiscHeader and Marriage structs, and guards
 * access to the file that holds them. The open decodes record 1 and hands out the header only once
 * the type letter and then the stamp have passed; the count in that header bounds later reads of
 * marriages. Decoders and encoders take their offsets from misc_layout, so a changed offset moves
 * both directions together.
 */
#include "files/misc_file.h"

#include <array>
#include <string>

namespace files {

using namespace misc_layout;

MiscHeader decode_misc_header(const std::uint8_t* rec) {
  MiscHeader h;
  h.type = rec[kType];
  h.record_count = get_i16(rec, kRecordCount);
  h.stamp = get_stamp(rec, kStamp);
  h.update = get_date(rec, kUpdateDate);
  return h;
}

void encode_misc_header(const MiscHeader& header, std::uint8_t* rec) {
  rec[kType] = header.type;
  put_i16(rec, kRecordCount, header.record_count);
  put_stamp(rec, kStamp, header.stamp);
  put_date(rec, kUpdateDate, header.update);
}

platform::Status check_misc_counts(const MiscHeader& header, long file_size) {
  if (header.record_count < 0) {
    return platform::Status::Damaged("record count " + std::to_string(header.record_count) +
                                     " is negative");
  }
  // The header takes one whole record, hence the minus 1: 150 bytes are 3 records, so 2 marriages.
  // A file shorter than one record gives -1, so even a count of 0 fails there, and the message
  // shows 0 instead.
  const long held = whole_records(file_size, kRecordLength) - 1;
  if (header.record_count > held) {
    return platform::Status::Damaged("record count " + std::to_string(header.record_count) +
                                     " but the file holds " + std::to_string(held < 0 ? 0 : held) +
                                     " whole marriage records");
  }
  return platform::Status::Ok();
}

Marriage decode_marriage(const std::uint8_t* rec) {
  Marriage m;
  m.spouse = get_i16(rec, kSpouse);
  m.date = get_date(rec, kMarriageDate);
  m.other_spouse = get_i16(rec, kOtherSpouse);
  return m;
}

// Bytes outside the three fields keep what the buffer held, so encoding over a copy of a record
// preserves the parts Marriage does not carry.
void encode_marriage(const Marriage& m, std::uint8_t* rec) {
  put_i16(rec, kSpouse, m.spouse);
  put_date(rec, kMarriageDate, m.date);
  put_i16(rec, kOtherSpouse, m.other_spouse);
}

std::int16_t spouse_of(const Marriage& marriage, int person) {
  return marriage.spouse == person ? marriage.other_spouse : marriage.spouse;
}

std::array<std::uint8_t, 4> marriage_image(const Marriage& m) {
  std::array<std::uint8_t, 4> image{};
  put_image(m.date.month_day, image.data());
  put_image(m.date.year, image.data() + 2);
  return image;
}

MiscFile open_misc_file(platform::FileSystem& fs, std::string_view name,
                        const FileStamp& name_stamp) {
  std::array<std::uint8_t, kRecordLength> rec{};
  MiscFile result;
  platform::Status status = open_data_file(fs, name, kRecordLength, rec.data(), &result.file);
  if (!status.ok()) return failed_open<MiscHeader>(OpenFailure::kUnreadable, std::move(status));
  const MiscHeader header = decode_misc_header(rec.data());
  if (header.type != kTypeLetter) {
    // `result` is abandoned here, so the caller gets no file although the open itself worked.
    return failed_open<MiscHeader>(OpenFailure::kInvalid,
                                   platform::Status::Damaged("type letter is not \"M\""));
  }
  if (!(header.stamp == name_stamp)) {
    return failed_open<MiscHeader>(
        OpenFailure::kUnmatched,
        platform::Status::Damaged("file stamp differs from the NAME file's"));
  }
  result.header = header;
  return result;
}

platform::Status read_marriage(platform::RecordFile& file, int m, Marriage* out) {
  if (m < 1) {
    return platform::Status::NoRecord("marriage number " + std::to_string(m) +
                                      " names no marriage record");
  }
  std::array<std::uint8_t, kRecordLength> rec{};
  platform::Status s = file.read(m + 1L, rec.data());
  if (s.ok()) *out = decode_marriage(rec.data());
  return s;
}

platform::Status read_marriage(MiscFile& misc_file, int m, Marriage* out) {
  if (!misc_file.file) return platform::Status::IoError("the MISC file is not open");
  // Only the upper bound is tested here; numbers below 1 go on to the other overload, which
  // refuses them.
  if (m > misc_file.header.record_count) {
    return platform::Status::NoRecord("marriage number " + std::to_string(m) +
                                      " names no marriage record of the MISC file");
  }
  return read_marriage(*misc_file.file, m, out);
}

}  // namespace files
