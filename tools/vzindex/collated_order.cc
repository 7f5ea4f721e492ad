/*
 * Replaces name text in sort keys with a rank that compares correctly byte by byte. The
 * constructor collects both name fields, cut to their key lengths, then ranks them; image() looks
 * up a text in those finished tables.
 */
#include "tools/vzindex/collated_order.h"

#include <algorithm>
#include <cstring>

namespace vzindex {

namespace {

template <std::size_t W>
std::string_view cut(const std::array<std::uint8_t, W>& field, int length) {
  return {reinterpret_cast<const char*>(field.data()),
          static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(W)))};
}

}  // namespace

CollatedOrder::CollatedOrder(const collation::Collation& collation, const base::KeyList& list,
                             files::NameFile& name) {
  // A field absent from the key list keeps length 0, so its texts are all cut to empty.
  int surname = 0, given = 0;
  for (int j = 0; j < list.count; ++j) {
    const int field = base::KeyList::field(list.entries[j]);
    if (field == base::kFieldSurname) surname = base::KeyList::length(list.entries[j]);
    if (field == base::kFieldGivenName) given = base::KeyList::length(list.entries[j]);
  }
  for (int p = 1; p <= name.header.record_count; ++p) {
    files::Person person;
    if (!files::read_person(name, p, &person).ok()) continue;
    surnames_.add(cut(person.surname, surname));
    given_.add(cut(person.given_names, given));
  }
  surnames_.rank(collation);
  given_.rank(collation);
}

void CollatedOrder::image(int field, std::string_view text, std::uint8_t* out) const {
  const collation::TextRanks& ranks = field == base::kFieldSurname ? surnames_ : given_;
  const std::size_t length = text.size();
  std::uint64_t rank = static_cast<std::uint64_t>(ranks.rank_of(text));
  // Caps the rank at what the segment holds, 255 for one byte; from 8 bytes the shift would be
  // undefined.
  if (length < 8) rank = std::min<std::uint64_t>(rank, (std::uint64_t{1} << (8 * length)) - 1);
  std::memset(out, 0, length);
  const std::size_t width = std::min<std::size_t>(length, 4);
  // Low byte goes last: rank 258 in three bytes becomes 00 01 02.
  for (std::size_t b = 0; b < width; ++b) {
    out[width - 1 - b] = static_cast<std::uint8_t>(rank >> (8 * b));
  }
}

}  // namespace vzindex
