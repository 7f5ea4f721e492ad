// Checks an INDEX file made with vzindex --collate against ICU's own
// comparison: each entry's surname (then given names, then the ID number)
// comes after the one before it or equal to it, in the language's order, as
// far as the key list's lengths take the names.
//
//   collated_order_check LANG NAME-FILE INDEX-FILE
//
// Exit status: 0 in order; 1 out of order (the first pair on standard
// error); 2 the files or the language cannot be used.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "collation/unicode_text.h"
#include "files/index_file.h"
#include "files/name_file.h"
#include "platform/posix_file_system.h"

namespace {

std::string_view cut(std::string_view field, int length) {
  return field.substr(0, static_cast<std::size_t>(length) < field.size()
                             ? static_cast<std::size_t>(length)
                             : field.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: collated_order_check LANG NAME-FILE INDEX-FILE\n");
    return 2;
  }
  std::string error;
  const auto collation = collation::Collation::open(argv[1], &error);
  if (!collation) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  platform::PosixFileSystem fs;
  files::NameFile name = files::open_name_file(fs, argv[2]);
  const files::IndexFile index = files::read_index_header(fs, argv[3]);
  platform::Status s;
  std::unique_ptr<platform::RecordFile> entries =
      index.file ? files::open_index_entries(index, &s) : nullptr;
  if (!name.file || !entries) {
    std::fprintf(stderr, "cannot read the NAME or INDEX file\n");
    return 2;
  }
  int surname = 0, given = 0;
  const base::KeyList& list = index.header.key_list;
  for (int j = 0; j < list.count; ++j) {
    const int field = base::KeyList::field(list.entries[j]);
    if (field == base::kFieldSurname) surname = base::KeyList::length(list.entries[j]);
    if (field == base::kFieldGivenName) given = base::KeyList::length(list.entries[j]);
  }
  files::Person before;
  for (long i = 1; i <= index.header.record_count; ++i) {
    std::int16_t p = 0;
    files::Person person;
    if (!files::read_index_entry(*entries, index.header, i, &p).ok() ||
        !files::read_person(name, p, &person).ok()) {
      std::fprintf(stderr, "entry %ld cannot be read\n", i);
      return 2;
    }
    if (i > 1) {
      int c = collation->compare(cut(before.surname_text(), surname),
                                 cut(person.surname_text(), surname));
      if (c == 0) {
        c = collation->compare(cut(before.given_names_text(), given),
                               cut(person.given_names_text(), given));
      }
      if (c == 0) c = before.id < person.id ? -1 : before.id > person.id ? 1 : 0;
      if (c > 0) {
        std::fprintf(stderr, "entries %ld and %ld are out of order\n", i - 1, i);
        return 1;
      }
    }
    before = person;
  }
  return 0;
}
