#include "files/misc_file.h"

#include <string>

#include "base/common_block.h"
#include "files/file_messages.h"
#include "forms/message_line.h"

namespace files {

using namespace misc_layout;

namespace {

constexpr int kUnableColumn = 22;
constexpr int kInvalidColumn = 30;
constexpr std::string_view kInvalidText = "Invalid MISC File...";
constexpr int kUnmatchedColumn = 25;
constexpr std::string_view kUnmatchedText = "Unmatched NAME & MISC Files...";

}  // namespace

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

MiscFile open_misc_file(forms::FormEngine& form, platform::FileSystem& fs, std::string_view name,
                        const FileStamp& name_stamp, bool key_pressed) {
  MiscFile result;
  form.set_slot(base::kSlotNormal);

  // Missing, unopenable or unreadable: reported only after start-up.
  auto unable = [&](platform::Status why) {
    result.status = std::move(why);
    result.file.reset();
    if (key_pressed) {
      form.set_slot(base::kSlotNormal);
      forms::show_message(form, kUnableColumn, unable_to_open_text(name));
      forms::wait_any_key(form);
    }
    return std::move(result);
  };

  if (!fs.exists(name)) {
    return unable(platform::Status::NotFound(platform::name_proper(name) + ": no such file"));
  }
  platform::Status status;
  result.file = fs.open(name, kRecordLength, platform::Access::kReadOnly, &status);
  if (!result.file) return unable(std::move(status));
  std::array<std::uint8_t, kRecordLength> rec{};
  status = result.file->read(kHeaderRecord, rec.data());
  if (!status.ok()) return unable(std::move(status));

  const MiscHeader header = decode_misc_header(rec.data());
  platform::Status invalid;
  if (header.type != kTypeLetter) {
    invalid = platform::Status::Damaged("type letter is not \"M\"");
  } else if (!(header.stamp == name_stamp)) {
    result.status = platform::Status::Damaged("file stamp differs from the NAME file's");
    result.file.reset();
    forms::show_message(form, kUnmatchedColumn, kUnmatchedText);
    forms::wait_any_key(form);
    return result;
  } else {
    invalid = check_misc_counts(header, result.file->size());
  }
  if (!invalid.ok()) {
    result.status = std::move(invalid);
    result.file.reset();
    forms::show_message(form, kInvalidColumn, kInvalidText);
    forms::wait_any_key(form);
    forms::clear_message_line(form);
    return result;
  }

  result.ok = true;
  result.header = header;
  return result;
}

platform::Status read_marriage(platform::RecordFile& file, int m, Marriage* out) {
  if (m < 1) {
    return platform::Status::Damaged("marriage number " + std::to_string(m) +
                                     " names no marriage record");
  }
  std::array<std::uint8_t, kRecordLength> rec{};
  platform::Status s = file.read(m + 1L, rec.data());
  if (s.ok()) *out = decode_marriage(rec.data());
  return s;
}

platform::Status read_marriage(MiscFile& misc_file, int m, Marriage* out) {
  if (!misc_file.file) return platform::Status::IoError("the MISC file is not open");
  return read_marriage(*misc_file.file, m, out);
}

}  // namespace files
