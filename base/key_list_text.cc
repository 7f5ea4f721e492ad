/*
 * Turns the command-line text of a sort key into settings words. The list is split at commas and
 * each item at colons; the first part is looked up in a table of names, and the rest are read as a
 * length or a direction. The work goes on in a local copy, which reaches the caller only once the
 * last item has passed.
 */
#include "base/key_list_text.h"

#include <cstdint>
#include <vector>

namespace base {

namespace {

struct FieldName {
  std::string_view name;
  int field;
};
constexpr FieldName kFieldNames[] = {
    {"surname", base::kFieldSurname},
    {"given", base::kFieldGivenName},
    {"birth-ymd", base::kFieldBirthYmd},
    {"birth-mdy", base::kFieldBirthMdy},
    {"marriage", base::kFieldMarriageDate},
    {"death", base::kFieldDeathDate},
    {"sex", base::kFieldSex},
    {"id", base::kFieldIdNumber},
};

// Empty pieces are kept, so even an empty text gives one element; parse_key_list relies on this
// when it reads parts[0].
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    out.emplace_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

}  // namespace

std::optional<std::string> parse_key_list(std::string_view list, base::IndexSettings* settings) {
  base::IndexSettings s = base::default_settings();
  // Only the length bits stay, so a nonzero position later means that the list has already named
  // the field.
  for (int f = 1; f <= base::kIndexFields; ++f) {
    s.words[f - 1] = static_cast<std::uint16_t>(s.words[f - 1] & base::kLengthMask);
  }
  int position = 0;
  for (const std::string& item : split(list, ',')) {
    const std::vector<std::string> parts = split(item, ':');
    int field = 0;
    for (const FieldName& n : kFieldNames) {
      if (parts[0] == n.name) field = n.field;
    }
    if (field == 0) return "unknown field \"" + parts[0] + "\"";
    if (field != base::kFieldIdNumber) {
      if (s.position(field) != 0) return "" + parts[0] + " named twice";
      if (++position > base::kMaxChosenFields) return "at most six fields besides id";
    }
    int length = s.length(field);
    bool descending = false;
    for (std::size_t k = 1; k < parts.size(); ++k) {
      // The digit and size tests run before std::stoi, so it sees one or two digits and cannot
      // throw: "123" fails on size, "36" on the limit.
      if (parts[k] == "d") {
        descending = true;
      } else if (!parts[k].empty() &&
                 parts[k].find_first_not_of("0123456789") == std::string::npos &&
                 (field == base::kFieldSurname || field == base::kFieldGivenName) &&
                 parts[k].size() <= 2 && std::stoi(parts[k]) <= base::kMaxNameKeyLength) {
        length = std::stoi(parts[k]);
      } else {
        return "\"" + item + "\": a length 0-35 (surname, given) or d";
      }
    }
    const int pos = field == base::kFieldIdNumber ? 0 : position;
    // As second item, surname:12:d gives 0x0200 | 0x80 | 12 = 0x028C.
    s.words[field - 1] =
        static_cast<std::uint16_t>((pos << 8) | (descending ? base::kDirectionBit : 0) | length);
  }
  *settings = s;
  return std::nullopt;
}

}  // namespace base
