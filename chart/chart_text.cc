/*
 * Turns person numbers, dates and coordinates into the short strings that boxes, titles and the
 * register are built from, and converts finished text for JSON or code page 437. The functions
 * keep no state between calls. Those that read a person's record ask holds() first, so a number
 * the NAME file lacks gives a substitute or empty text.
 */
#include "chart/chart_text.h"

#include <cstdio>
#include <string>

#include "family/family_dates.h"
#include "family/family_names.h"
#include "platform/cp437.h"

namespace chart {

namespace {

std::string with_mark(std::string text, std::uint8_t mark) {
  if (mark != ' ') text += static_cast<char>(mark);
  return text;
}

std::string year_text(files::DatePair d, std::uint8_t mark) {
  // The mark is added even where the year is 0, so an unknown year marked '?' gives "?" and not an
  // empty text.
  return with_mark(d.year > 0 ? number(d.year) : std::string(), mark);
}

}  // namespace

std::string number(long n) {
  return std::to_string(n);
}

double estimated_width(std::string_view utf8, double size) {
  double em = 0;
  for (unsigned char c : utf8) {
    // Skipped so that a character of several bytes counts once. "W5" at size 10 comes to (0.98 +
    // 0.65) * 10 = 16.3.
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    if (c == 'M' || c == 'W' || c == 'm' || c == 'w')
      em += 0.98;
    else if (c >= 'A' && c <= 'Z')
      em += 0.74;
    else if (c >= '0' && c <= '9')
      em += 0.65;
    else if (c == ' ' || c == ',' || c == '.' || c == 'i' || c == 'l')
      em += 0.34;
    else
      em += 0.62;
  }
  return em * size;
}

std::string drawn_name(const family::FamilyFiles& f, int p) {
  if (!f.holds(p)) return "No. " + number(p) + " (not in the NAME file)";
  return family::person_name_surname_first(*f.person[p]);
}

std::string years(const family::FamilyFiles& f, int p) {
  if (!f.holds(p)) return {};
  const files::Person& person = *f.person[p];
  const std::string born = year_text(person.birth, files::birth_mark(person));
  const std::string died = year_text(person.death, files::death_mark(person));
  if (born.empty() && died.empty()) return {};
  return born + "\u2013" + died;
}

std::string full_dates(const family::FamilyFiles& f, int p) {
  if (!f.holds(p)) return {};
  const files::Person& person = *f.person[p];
  std::string text;
  const std::string born = with_mark(family::gedcom_date(person.birth), files::birth_mark(person));
  const std::string died = with_mark(family::gedcom_date(person.death), files::death_mark(person));
  if (!born.empty()) text = "b. " + born;
  if (!died.empty()) text += (text.empty() ? "d. " : ", d. ") + died;
  return text;
}

files::DatePair marriage_date(const family::FamilyFiles& f, const DescentChart& chart, int unit,
                              int k) {
  // k counts the spouses drawn for the unit, not all marriages of the person, and kPersonBox is no
  // valid k.
  return f.marriage[chart.marriages[unit][k]]->date;
}

std::string fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string json_escaped(std::string_view s) {
  std::string out;
  // Unsigned, so that bytes from 0x80 up are not taken for control characters and UTF-8 passes
  // through unchanged.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string to_cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : 3;
    // The lead byte supplies the top bits. The dash E2 80 93 starts as 2, becomes 0x80 and then
    // 0x2013.
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    std::size_t j = i + 1;
    for (; j < utf8.size() && j <= i + extra; ++j)
      c = (c << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
    i = j;
    // Replaced before the lookup, since code page 437 has no en dash.
    if (c == U'\u2013') c = '-';
    if (c < 0x20) {  // the line ends
      out += static_cast<char>(c);
      continue;
    }
    const auto code = platform::unicode_to_cp437(c);
    out += code ? static_cast<char>(*code) : '?';
  }
  return out;
}

}  // namespace chart
