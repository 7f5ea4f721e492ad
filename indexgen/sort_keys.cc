/*
 * Turns each person's record into one fixed-length byte string and hands it to the sort engine.
 * The reading loop takes the persons in ascending number, builds every key in the same buffer,
 * stores it before building the next, and flushes the engine at the end. A key is laid down
 * segment by segment from the key list; the surname and marriage date segments may read further
 * records. Failures met there gather in one Failure, which the builder returns after the last
 * segment and the loop tells to the dialog.
 */
#include "indexgen/sort_keys.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "indexgen/phase_counters.h"
#include "indexgen/work_file.h"

namespace indexgen {

using base::KeyList;
using platform::Outcome;

namespace {

// A text field's first `length` bytes, 0x00 beyond the stored width.
template <std::size_t W>
void put_text(const std::array<std::uint8_t, W>& field, int length, std::uint8_t* out) {
  if (length <= 0) return;  // a segment of no bytes (L1 = 0)
  // With W = 20, a length of 25 copies 20 bytes and zeroes 5; a length of 8 copies 8 and zeroes
  // none. Without the minimum, the copy would run past the field.
  const int stored = std::min<int>(length, static_cast<int>(W));
  std::memcpy(out, field.data(), static_cast<std::size_t>(stored));
  std::memset(out + stored, 0, static_cast<std::size_t>(length - stored));
}

// A text field's segment: its bytes, or their image in the caller's order.
template <std::size_t W>
void put_text(const KeySources& sources, int field, const std::array<std::uint8_t, W>& text,
              int length, std::uint8_t* out) {
  put_text(text, length, out);
  if (sources.text_order && length > 0) {
    // The image is written over the very bytes it is made from, so the text is copied out first.
    const std::string bytes(reinterpret_cast<const char*>(out), static_cast<std::size_t>(length));
    sources.text_order->image(field, bytes, out);
  }
}

// The image `bytes` cut or filled with 0x00 to `length`.
template <std::size_t W>
void put_bytes(const std::array<std::uint8_t, W>& bytes, int length, std::uint8_t* out) {
  put_text(bytes, length, out);
}

// A read that names nothing (a number outside the file's count) is data,
// not a failure: NoRecord from the readers below. Anything else that went
// wrong is a record the key needs and cannot have.
bool names_nothing(const platform::Status& s) {
  return s.code() == platform::Status::Code::kNoRecord;
}

// What went wrong while building one key: the status and the file.
struct Failure {
  platform::Status status;
  std::string_view file;

  // Keeps the first failure only, so that status and file name stay a pair when a later segment
  // fails too.
  void set(const platform::Status& s, std::string_view name) {
    if (status.ok()) {
      status = s;
      file = name;
    }
  }
};

// The marriage record of `person`, when the marriage number names one.
bool marriage_of(const KeySources& sources, const files::Person& person, files::Marriage* out,
                 Failure& failure) {
  // A false result has two meanings: no marriage to use, with `failure` untouched, or a failed
  // read, noted in `failure`. Callers fall back to their default segment in both cases.
  if (!sources.misc || person.marriage_number < 1) return false;
  const platform::Status s = files::read_marriage(*sources.misc, person.marriage_number, out);
  if (!s.ok() && !names_nothing(s)) failure.set(s, sources.misc_file_name);
  return s.ok();
}

void surname_segment(const KeySources& sources, int p, const files::Person& person, int length,
                     std::uint8_t* out, Failure& failure) {
  if (sources.substitution && files::substitution_applies(person)) {
    files::Marriage marriage;
    if (marriage_of(sources, person, &marriage, failure)) {
      const int h = files::spouse_of(marriage, p);
      files::Person husband;
      // A number outside 1 to the record count is never read, and the person's own surname is used
      // below.
      if (h > 0 && h <= sources.name.header.record_count) {
        const platform::Status s = files::read_person(sources.name, h, &husband);
        if (s.ok()) {
          put_text(sources, base::kFieldSurname, husband.surname, length, out);
          return;
        }
        if (!names_nothing(s)) failure.set(s, sources.name_file_name);
      }
    }
  }
  put_text(sources, base::kFieldSurname, person.surname, length, out);
}

void marriage_segment(const KeySources& sources, const files::Person& person, int length,
                      std::uint8_t* out, Failure& failure) {
  if (length <= 0) return;
  // The fill comes first because each way of having no date simply leaves it in place. Such
  // persons sort last in an ascending field and, once complemented to 0x00, first in a descending
  // one.
  std::memset(out, 0xFF, static_cast<std::size_t>(length));
  files::Marriage marriage;
  if (marriage_of(sources, person, &marriage, failure) && marriage.date.recorded()) {
    put_bytes(files::marriage_image(marriage), length, out);
  }
}

}  // namespace

// Adds up the same lengths by which build_sequence_key advances, so a buffer of this size is
// filled exactly; an empty list gives 0.
int key_size(const KeyList& list) {
  int size = 0;
  for (int j = 0; j < list.count; ++j) size += KeyList::length(list.entries[j]);
  return size;
}

// A failure does not stop the loop: the remaining segments are still written and the status comes
// back at the end. The name put in `failed_file` is a view of one held in `sources`, and is empty
// on success.
platform::Status build_sequence_key(const KeyList& list, const KeySources& sources, int p,
                                    const files::Person& person, std::uint8_t* key,
                                    std::string_view* failed_file) {
  Failure failure;
  std::uint8_t* at = key;
  for (int j = 0; j < list.count; ++j) {
    const std::uint16_t entry = list.entries[j];
    const int length = KeyList::length(entry);
    switch (KeyList::field(entry)) {
      case base::kFieldSurname:
        surname_segment(sources, p, person, length, at, failure);
        break;
      case base::kFieldGivenName:
        put_text(sources, base::kFieldGivenName, person.given_names, length, at);
        break;
      case base::kFieldBirthYmd:
        put_bytes(files::birth_ymd_image(person), length, at);
        break;
      case base::kFieldBirthMdy:
        put_bytes(files::birth_mdy_image(person), length, at);
        break;
      case base::kFieldMarriageDate:
        marriage_segment(sources, person, length, at, failure);
        break;
      case base::kFieldDeathDate:
        put_bytes(files::death_image(person), length, at);
        break;
      case base::kFieldSex: {
        const std::array<std::uint8_t, 1> sex{person.sex};
        put_bytes(sex, length, at);
        break;
      }
      case base::kFieldIdNumber:
        put_bytes(files::id_image(person), length, at);
        break;
      default:
        // An unknown field number still takes up its length, with the same bytes for every person,
        // so it has no effect on the order and the later segments keep their places.
        std::memset(at, 0, static_cast<std::size_t>(length));
        break;
    }
    if (KeyList::descending(entry)) {
      // Complementing reverses bytewise order: 0x46 and 0x4D become 0xB9 and 0xB2, so the larger
      // value now comes first. It must follow the whole segment, padding and 0xFF fill included.
      for (int b = 0; b < length; ++b) at[b] = static_cast<std::uint8_t>(at[b] ^ 0xFF);
    }
    at += length;
  }
  if (failed_file) *failed_file = failure.file;
  return failure.status;
}

// The engine must already be started with key_size(list), have its key array allocated and, when
// it uses a work file, have that created.
Outcome read_sequence_data(const Context& c, SortEngine& e, const KeyList& list,
                           const KeySources& sources) {
  c.dialog.phase_started(Phase::kReading);
  // At least one byte, so that key.data() points to real storage even for a key size of 0.
  std::vector<std::uint8_t> key(static_cast<std::size_t>(std::max(e.key_size(), 1)), 0);
  for (int p = 1; p <= e.persons(); ++p) {
    files::Person person;
    if (platform::Status s = files::read_person(sources.name, p, &person); !s.ok()) {
      c.dialog.failed(open_failure(FailedFile::kName, sources.name_file_name,
                                   files::OpenFailure::kUnreadable, s));
      return Outcome::kFailed;
    }
    if (c.dialog.interrupted(Phase::kReading, [&] { return reading_counters(p); })) {
      return Outcome::kCancelled;
    }
    if (p % kObserverStride == 0) c.report(Phase::kReading, p, e.persons());
    std::string_view failed_file;
    if (platform::Status s = build_sequence_key(list, sources, p, person, key.data(), &failed_file);
        !s.ok()) {
      // The file is told by its name. The second test keeps an empty MISC name from matching an
      // empty failed name.
      const bool misc = failed_file == sources.misc_file_name && !sources.misc_file_name.empty();
      c.dialog.failed(open_failure(misc ? FailedFile::kMisc : FailedFile::kName, failed_file,
                                   files::OpenFailure::kUnreadable, s));
      return Outcome::kFailed;
    }
    if (platform::Status s = e.store_key(p, key.data()); !s.ok()) {
      c.dialog.failed(work_file_failure(e, s));
      return Outcome::kFailed;
    }
  }
  // Must come before the sort, whose run exchanges read back the records still waiting in the
  // engine's block.
  if (platform::Status s = e.finish_store(); !s.ok()) {
    c.dialog.failed(work_file_failure(e, s));
    return Outcome::kFailed;
  }
  return Outcome::kCompleted;
}

}  // namespace indexgen
