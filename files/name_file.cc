/*
 * Turns 100-byte NAME records into NameHeader and Person values and back, and derives sort images,
 * date marks and the substitution test from a decoded Person. An open or reopen decodes record 1
 * into the header, whose count then limits which persons read_person will fetch. The derived
 * values need no file access, as they work on the Person alone.
 */
#include "files/name_file.h"

#include <string>

namespace files {

using namespace name_layout;

namespace {

// The flags add up instead of excluding each other, so both together give 32 + 31 + 1 = 64, "@".
// Bits of `flags` outside the two masks have no effect.
std::uint8_t mark(std::uint8_t flags, std::uint8_t first, std::uint8_t second) {
  int code = ' ';
  if (flags & first) code += 31;
  if (flags & second) code += 1;
  return static_cast<std::uint8_t>(code);
}

// The word passed as `lead` decides the order and `follow` only breaks ties. High bytes come
// first: 1850 (0x073A) with 1201 (0x04B1) gives 07 3A 04 B1.
std::array<std::uint8_t, 4> date_image(std::int16_t lead, std::int16_t follow) {
  std::array<std::uint8_t, 4> image{};
  put_image(lead, image.data());
  put_image(follow, image.data() + 2);
  return image;
}

}  // namespace

NameHeader decode_name_header(const std::uint8_t* rec) {
  NameHeader h;
  h.record_count = get_i16(rec, kRecordCount);
  h.stamp = get_stamp(rec, kStamp);
  h.update = get_date(rec, kUpdateDate);
  return h;
}

void encode_name_header(const NameHeader& header, std::uint8_t* rec) {
  put_i16(rec, kRecordCount, header.record_count);
  put_stamp(rec, kStamp, header.stamp);
  put_date(rec, kUpdateDate, header.update);
}

platform::Status check_name_header(const NameHeader& header, long file_size) {
  if (header.record_count < 0) {
    return platform::Status::Damaged("record count " + std::to_string(header.record_count) +
                                     " is negative");
  }
  // One record is the header's: 250 bytes hold 2 whole records, so 1 person.
  const long persons_held = whole_records(file_size, kRecordLength) - 1;
  if (header.record_count > persons_held) {
    return platform::Status::Damaged(
        "record count " + std::to_string(header.record_count) + " but the file holds " +
        std::to_string(persons_held < 0 ? 0 : persons_held) + " whole person records");
  }
  return platform::Status::Ok();
}

Person decode_person(const std::uint8_t* rec) {
  Person p;
  p.id = get_i16(rec, kId);
  p.marriage_number = get_i16(rec, kMarriageNumber);
  p.date_marks = rec[kDateMarks];
  // The other seven bits of this byte are not kept in Person, so encode_person has to find them in
  // its buffer.
  p.substitution_blocked = (rec[kSubstitution] & kSubstitutionBlockBit) != 0;
  p.sex = rec[kSex];
  p.birth = get_date(rec, kBirthDate);
  p.death = get_date(rec, kDeathDate);
  // Texts are copied byte for byte, padding included, with no trimming or character conversion.
  for (int i = 0; i < kSurnameWidth; ++i) p.surname[i] = rec[kSurname + i];
  for (int i = 0; i < kGivenNamesWidth; ++i) p.given_names[i] = rec[kGivenNames + i];
  return p;
}

void encode_person(const Person& p, std::uint8_t* rec) {
  put_i16(rec, kId, p.id);
  put_i16(rec, kMarriageNumber, p.marriage_number);
  rec[kDateMarks] = p.date_marks;
  // Sets or clears the block bit alone: 0x85 with the block off becomes 0x05. This reads `rec`
  // before writing it, so the buffer must be initialised, and must hold the old record if its
  // other bits are to survive.
  rec[kSubstitution] = static_cast<std::uint8_t>(p.substitution_blocked
                                                     ? rec[kSubstitution] | kSubstitutionBlockBit
                                                     : rec[kSubstitution] & ~kSubstitutionBlockBit);
  rec[kSex] = p.sex;
  put_date(rec, kBirthDate, p.birth);
  put_date(rec, kDeathDate, p.death);
  for (int i = 0; i < kSurnameWidth; ++i) rec[kSurname + i] = p.surname[i];
  for (int i = 0; i < kGivenNamesWidth; ++i) rec[kGivenNames + i] = p.given_names[i];
}

std::array<std::uint8_t, 2> id_image(const Person& person) {
  std::array<std::uint8_t, 2> image{};
  put_image(person.id, image.data());
  return image;
}

std::array<std::uint8_t, 4> birth_ymd_image(const Person& p) {
  return date_image(p.birth.year, p.birth.month_day);
}

std::array<std::uint8_t, 4> birth_mdy_image(const Person& p) {
  return date_image(p.birth.month_day, p.birth.year);
}

std::array<std::uint8_t, 4> death_image(const Person& p) {
  return date_image(p.death.year, p.death.month_day);
}

std::uint8_t birth_mark(const Person& p) {
  return mark(p.date_marks, kBirthQuery, kBirthBang);
}
std::uint8_t death_mark(const Person& p) {
  return mark(p.date_marks, kDeathQuery, kDeathBang);
}

bool substitution_applies(const Person& p) {
  // The sex byte is compared exactly, so a lower-case "f" does not count as a woman.
  return p.sex == kWoman && p.marriage_number > 0 && !p.substitution_blocked;
}

NameFile open_name_file(platform::FileSystem& fs, std::string_view name) {
  std::array<std::uint8_t, kRecordLength> rec{};
  NameFile result;
  platform::Status status = open_data_file(fs, name, kRecordLength, rec.data(), &result.file);
  if (!status.ok()) return failed_open<NameHeader>(OpenFailure::kUnreadable, std::move(status));
  result.header = decode_name_header(rec.data());
  return result;
}

NameFile reopen_name_file(const NameFile& open) {
  if (!open.file) {
    return failed_open<NameHeader>(OpenFailure::kUnreadable,
                                   platform::Status::IoError("the NAME file is not open"));
  }
  NameFile result;
  platform::Status status;
  result.file = open.file->reopen(kRecordLength, &status);
  std::array<std::uint8_t, kRecordLength> rec{};
  // Without a handle the read is skipped and the status filled in by reopen decides; with one, the
  // status of the header read replaces it.
  if (result.file) status = result.file->read(1, rec.data());
  if (!status.ok()) return failed_open<NameHeader>(OpenFailure::kUnreadable, std::move(status));
  result.header = decode_name_header(rec.data());
  return result;
}

platform::Status read_person(platform::RecordFile& file, const NameHeader& header, int person,
                             Person* out) {
  // With a count of 0 or less this refuses every number, so a negative count needs no case of its
  // own.
  if (person < 1 || person > header.record_count) {
    return platform::Status::NoRecord("person number " + std::to_string(person) +
                                      " names no person of the NAME file");
  }
  std::array<std::uint8_t, kRecordLength> rec{};
  platform::Status s = file.read(person + 1L, rec.data());
  // `*out` is assigned only after a good read, so on failure the caller's Person stays as it was.
  if (s.ok()) *out = decode_person(rec.data());
  return s;
}

platform::Status read_person(NameFile& name_file, int person, Person* out) {
  if (!name_file.file) return platform::Status::IoError("the NAME file is not open");
  // The limit is the count decoded when the file was opened; a count changed in the file since
  // then takes effect through reopen_name_file.
  return read_person(*name_file.file, name_file.header, person, out);
}

}  // namespace files
