// vzindex --collate: the text fields of a sorted index in a language's
// alphabetical order. Each text segment becomes the rank of its text among
// all the texts of that field in the NAME file (read once ahead of the index
// creation), in the collation's order, big-endian in the segment's bytes
// (zeros after the first four): a segment of L bytes holds at most 256^L
// different texts, so their ranks always fit. The other fields, the key
// list and the INDEX file are as without it: only the order of the entries
// differs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/index_settings.h"
#include "collation/unicode_text.h"
#include "files/name_file.h"
#include "indexgen/sort_keys.h"

namespace vzindex {

class CollatedOrder final : public indexgen::TextOrder {
 public:
  // Ranks the surnames and given names of every person of `name` as the key
  // list `list` cuts them. A person that cannot be read is left out (the
  // index creation reports it).
  CollatedOrder(const collation::Collation& collation, const base::KeyList& list,
                files::NameFile& name);
  void image(int field, std::string_view text, std::uint8_t* out) const override;

 private:
  collation::TextRanks surnames_, given_;
};

}  // namespace vzindex
