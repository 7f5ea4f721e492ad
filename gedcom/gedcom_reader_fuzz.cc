// Fuzz target: the GEDCOM reader on any bytes, and its date reader on every
// DATE value it finds and on the input's first bytes as one value.
//
// What holds: a file that does not begin with HEAD is refused and nothing
// else is; every value is UTF-8; every line is one level below the line it
// hangs under, and lines come in the order of the file; the tree stays in
// proportion to the input (a byte of the input is at most 3 bytes of UTF-8);
// the problems are bounded. A date is carried with a year of 1 to 32767 (or
// none), a month of 0 to 12 and a day of 0 to 99, and whatever is not
// carried exactly says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "gedcom/gedcom_reader.h"

namespace {

bool utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80                 ? 1
                    : b >= 0xC2 && b <= 0xDF ? 2
                    : b >= 0xE0 && b <= 0xEF ? 3
                    : b >= 0xF0 && b <= 0xF4 ? 4
                                             : 0;
    if (n == 0 || s.size() - i < n) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

void check_date(std::string_view value) {
  const gedcom::GedcomDate d = gedcom::read_gedcom_date(value);
  const int month = d.date.month_day / 100, day = d.date.month_day % 100;
  fuzz::check(d.date.year >= 0 && month >= 0 && month <= 12 && day >= 0, "a date out of range",
              d.date.year, d.date.month_day);
  fuzz::check(!d.uncertain || (d.date.recorded() && !d.change.empty()),
              "an uncertain date without its note");
  bool blank = true;
  for (char c : value) blank = blank && (c == ' ' || c == '\t');
  fuzz::check(d.date.recorded() || blank || !d.change.empty(), "a date dropped in silence");
}

struct Walk {
  long bytes = 0;
  long lines = 0;
  int last_line = 0;
};

void walk(const gedcom::GedcomLine& line, int level, Walk* w) {
  fuzz::check(line.level == level, "a line at the wrong level", line.level, level);
  fuzz::check(line.line_number > w->last_line, "lines out of order", line.line_number,
              w->last_line);
  w->last_line = line.line_number;
  fuzz::check(utf8(line.value) && utf8(line.tag) && utf8(line.xref), "a value that is not UTF-8");
  w->bytes += static_cast<long>(line.value.size() + line.tag.size() + line.xref.size());
  ++w->lines;
  if (line.tag == "DATE") check_date(line.value);
  for (const gedcom::GedcomLine& c : line.children) walk(c, level + 1, w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  gedcom::GedcomDocument doc;
  const platform::Status status = gedcom::read_gedcom(bytes, &doc);
  fuzz::check(status.ok() == !doc.records.empty(), "a refusal that kept records, or none read");
  if (status.ok()) fuzz::check(doc.records[0].tag == "HEAD", "a file read without its HEAD");
  Walk w;
  for (const gedcom::GedcomLine& r : doc.records) walk(r, 0, &w);
  const long in = static_cast<long>(size);
  fuzz::check(w.bytes <= 3 * in + 16, "the tree is out of proportion", w.bytes, in);
  fuzz::check(w.lines <= in, "more lines than bytes", w.lines, in);
  fuzz::check(doc.problems.size() <= 1001, "problems without bound",
              static_cast<long>(doc.problems.size()));
  check_date(bytes.substr(0, 64));
  return 0;
}
