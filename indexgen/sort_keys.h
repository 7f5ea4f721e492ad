// Sequence keys: one fixed-length byte string per person, built from the key
// list, such that unsigned bytewise comparison orders the persons field by
// field, each ascending or descending. The key list's last entry is always
// the ID Number, the final tie-break.
//
//   field            length  segment bytes, in key order (NAME record
//                            offsets unless stated)
//   1 Surname        L1      bytes 50–69 as stored, first L1 bytes, 0x00
//                            beyond the 20 stored; the husband's surname
//                            under the substitution
//   2 Given Name     L2      bytes 70–99 as stored, 0x00 beyond the 30
//   3 Birth (YMD)    4       39, 38, 41, 40
//   4 Birth (MDY)    4       41, 40, 39, 38
//   5 Marr. Date     4       MISC record (marriage number + 1) bytes 15, 14,
//                            13, 12; four 0xFF when there is no marriage
//                            record or its date is not recorded
//   6 Death Date     4       45, 44, 47, 46
//   7 Sex            1       37
//   8 ID Number      2       2, 1
//
// A descending segment is the ascending one with every byte complemented.
//
// Husband's-surname substitution (with the substitution flag, field 1
// only): a woman ("F") with a marriage number above 0 and the block bit
// clear takes the surname of H, the person in the first spouse field of her
// marriage record or, when that is herself, in the other one. H of 0 or
// below keeps her own surname. So does an H beyond the NAME file's record
// count, and a marriage number beyond the MISC file's record count (its
// marriage segment is then 0xFF bytes too): they name nobody.
//
// The counts are taken as the headers store them. A record within a count
// that cannot be read (the file ends before it, or the read fails) is
// missing: the key cannot be built, and the reading phase ends the index
// creation with the message for that file.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/index_settings.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "indexgen/context.h"
#include "indexgen/sort_engine.h"
#include "platform/status.h"

namespace indexgen {

// The key size L: the sum of the key list's key lengths.
int key_size(const base::KeyList& list);

// Another order of the text fields than their bytes' (vzindex --collate):
// image() writes, in place of a text field's segment, `length` bytes whose
// bytewise order is the order wanted for the texts. `text` is the field's
// first `length` bytes (0x00 beyond the stored width); `field` is
// base::kFieldSurname or base::kFieldGivenName. A descending field is
// complemented afterwards, as any other.
class TextOrder {
 public:
  virtual ~TextOrder() = default;
  virtual void image(int field, std::string_view text, std::uint8_t* out) const = 0;
};

// Where keys are built from: the NAME file, and the MISC file (null when
// neither the marriage date nor the substitution needs it).
struct KeySources {
  files::NameFile& name;
  files::MiscFile* misc;
  bool substitution;
  std::string_view name_file_name;  // for the message when a record fails
  std::string_view misc_file_name = {};
  const TextOrder* text_order = nullptr;  // null: the text fields' bytes as stored
};

// Builds the key of person `p`, whose record is `person`, into `key`
// (key_size(list) bytes). A MISC or NAME record the key needs that is
// missing or cannot be read is the failure returned, with the name of its
// file in `failed_file`; the key is then not to be used.
platform::Status build_sequence_key(const base::KeyList& list, const KeySources& sources, int p,
                                    const files::Person& person, std::uint8_t* key,
                                    std::string_view* failed_file = nullptr);

// The reading phase (" Reading sequence data"): for every person p = 1 to
// N, read the record, ask the dialog whether to stop (the counters
// " IX= p "; p then gets no key), build the key and store it. kFailed: a
// NAME or MISC record or the work file could not be read or written (told
// to the dialog, naming the file).
platform::Outcome read_sequence_data(const Context& c, SortEngine& e, const base::KeyList& list,
                                     const KeySources& sources);

}  // namespace indexgen
