/*
 * Turns one listed entry into a fixed-width text line by walking the layout's columns with a
 * running offset that starts at the margin. Each column writes into a line already full of blanks,
 * so whatever is skipped stays blank. person_line_marked repeats the same walk without building
 * text, so a change to how the offset advances has to be made in both.
 */
#include "listing/report_line.h"

#include <algorithm>

#include "base/format.h"
#include "base/work_texts.h"

namespace listing {

namespace {

// Writes `text` into `line` from position `at` (from 1), cut at its end.
void put(std::string& line, int at, std::string_view text) {
  const int size = static_cast<int>(line.size());
  // A start of 0 would turn at - 1 into a huge unsigned index, at which replace throws.
  if (at < 1 || at > size) return;
  // At position 130 of a 132-character line, 132 - 130 + 1 leaves room for 3 characters. Replacing
  // n characters by n keeps the line's length.
  const std::size_t n = std::min<std::size_t>(text.size(), size - at + 1);
  line.replace(at - 1, n, text.substr(0, n));
}

void put_char(std::string& line, int at, std::uint8_t c) {
  put(line, at, std::string(1, static_cast<char>(c)));
}

std::string name_column(const ReportLayout& layout, const ListedPerson& listed) {
  if (!listed.found) return base::work_text(no_person_text(listed), base::kNameTextWidth);
  const files::Person& p = listed.person;
  if (listed.husband_surname)
    return base::name_text(layout.name_order, p.surname_text(), p.given_names_text(),
                           std::string_view(*listed.husband_surname));
  return base::name_text(layout.name_order, p.surname_text(), p.given_names_text());
}

}  // namespace

std::string print_line(std::string_view text) {
  return base::work_text(text, base::kPrintLineWidth);
}

std::string person_line(const ReportLayout& layout, int margin, const ListedPerson& listed) {
  std::string line(base::kPrintLineWidth, ' ');
  const files::Person& p = listed.person;
  int c = margin;  // characters used so far
  for (Column column : layout.line_columns) {
    switch (column) {
      case Column::kName:
        put(line, c + 1, name_column(layout, listed));
        break;
      case Column::kBirth:
        // This break leaves the switch, not the loop, so c still advances and the later columns
        // keep their places.
        if (!listed.found) break;
        put(line, c + 1, base::date_text(p.birth.year, p.birth.month_day));
        put_char(line, c + kDateMarkPosition, files::birth_mark(p));
        break;
      case Column::kMarriage:
        if (listed.found && listed.married)
          put(line, c + 1, base::date_text(listed.marriage.year, listed.marriage.month_day));
        break;
      case Column::kDeath:
        if (!listed.found) break;
        put(line, c + 1, base::date_text(p.death.year, p.death.month_day));
        put_char(line, c + kDateMarkPosition, files::death_mark(p));
        break;
      case Column::kSex:
        if (listed.found) put_char(line, c + kSexPosition, p.sex);
        break;
      case Column::kId:
        if (listed.found) put(line, c + 1, base::id_text(p.id));
        break;
    }
    c += column_width(column);
  }
  return line;
}

bool person_line_marked(const ReportLayout& layout, int margin, int line_width,
                        const ListedPerson& listed) {
  if (!listed.found) return false;
  const auto shown = [](std::uint8_t mark) { return mark != ' ' && mark != 0; };
  int c = margin;  // characters used so far, as person_line counts them
  for (const Column column : layout.line_columns) {
    // The mark counts only if its own position survives the cut. With no margin and birth as the
    // last column, c is 36 + 12 + 13 + 4 + 6 = 71, the mark falls at 83, and a 79-character line
    // loses it.
    const bool within = c + kDateMarkPosition <= std::min(line_width, base::kPrintLineWidth);
    if (within && column == Column::kBirth && shown(files::birth_mark(listed.person))) return true;
    if (within && column == Column::kDeath && shown(files::death_mark(listed.person))) return true;
    c += column_width(column);
  }
  return false;
}

}  // namespace listing
