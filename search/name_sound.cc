/*
 * Turns a name into sound codes, so that different spellings can be compared by equal codes. Both
 * coders first reduce the name to capital letters and give nothing when none are left. The Soundex
 * coder walks the letters once, keeping the last digit to drop repeats. The Daitch-Mokotoff coder
 * takes one letter group at a time from the chart and carries a set of branches, one per reading
 * so far; a group with two codes splits them, and equal ones are merged again.
 */
#include "search/name_sound.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

namespace search {

namespace {

// The letters A to Z of `name`, upper case.
std::string letters(std::string_view name) {
  // Other characters are dropped without leaving a gap, so "van Dyke" becomes VANDYKE and is coded
  // as one word.
  std::string out;
  for (const char c : name) {
    // std::isalpha is undefined for negative values other than EOF, which a plain char can hold,
    // hence the unsigned byte. The test against 128 keeps a locale from counting high bytes as
    // letters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 128 && std::isalpha(u)) out += static_cast<char>(std::toupper(u));
  }
  return out;
}

// Takes a capital A to Z, as letters() gives. The two results that are not digits steer
// american_soundex: 'h' makes it pass over the letter and keep the last digit, 0 makes it forget
// that digit.
char soundex_digit(char c) {
  switch (c) {
    case 'B':
    case 'F':
    case 'P':
    case 'V':
      return '1';
    case 'C':
    case 'G':
    case 'J':
    case 'K':
    case 'Q':
    case 'S':
    case 'X':
    case 'Z':
      return '2';
    case 'D':
    case 'T':
      return '3';
    case 'L':
      return '4';
    case 'M':
    case 'N':
      return '5';
    case 'R':
      return '6';
    case 'H':
    case 'W':
      return 'h';  // not coded, and no separator
    default:
      return 0;  // a vowel: not coded, a separator
  }
}

// The chart, longest groups first within each first letter (the lookup
// takes the first match).
constexpr DmRule kDmRules[] = {
    {"AI", "0", "1", ""},
    {"AJ", "0", "1", ""},
    {"AY", "0", "1", ""},
    {"AU", "0", "7", ""},
    {"A", "0", "", ""},
    {"B", "7", "7", "7"},
    {"CHS", "5", "54", "54"},
    {"CSZ", "4", "4", "4"},
    {"CZS", "4", "4", "4"},
    {"CH", "5|4", "5|4", "5|4"},
    {"CK", "5|45", "5|45", "5|45"},
    {"CS", "4", "4", "4"},
    {"CZ", "4", "4", "4"},
    {"C", "5|4", "5|4", "5|4"},
    {"DRS", "4", "4", "4"},
    {"DRZ", "4", "4", "4"},
    {"DSH", "4", "4", "4"},
    {"DSZ", "4", "4", "4"},
    {"DZH", "4", "4", "4"},
    {"DZS", "4", "4", "4"},
    {"DS", "4", "4", "4"},
    {"DT", "3", "3", "3"},
    {"DZ", "4", "4", "4"},
    {"D", "3", "3", "3"},
    {"EI", "0", "1", ""},
    {"EJ", "0", "1", ""},
    {"EY", "0", "1", ""},
    {"EU", "1", "1", ""},
    {"E", "0", "", ""},
    {"FB", "7", "7", "7"},
    {"F", "7", "7", "7"},
    {"G", "5", "5", "5"},
    {"H", "5", "5", ""},
    {"IA", "1", "", ""},
    {"IE", "1", "", ""},
    {"IO", "1", "", ""},
    {"IU", "1", "", ""},
    {"I", "0", "", ""},
    {"J", "1|4", "|4", "|4"},
    {"KH", "5", "5", "5"},
    {"KS", "5", "54", "54"},
    {"K", "5", "5", "5"},
    {"L", "8", "8", "8"},
    {"MN", "66", "66", "66"},
    {"M", "6", "6", "6"},
    {"NM", "66", "66", "66"},
    {"N", "6", "6", "6"},
    {"OI", "0", "1", ""},
    {"OJ", "0", "1", ""},
    {"OY", "0", "1", ""},
    {"O", "0", "", ""},
    {"PF", "7", "7", "7"},
    {"PH", "7", "7", "7"},
    {"P", "7", "7", "7"},
    {"Q", "5", "5", "5"},
    {"RS", "94|4", "94|4", "94|4"},
    {"RZ", "94|4", "94|4", "94|4"},
    {"R", "9", "9", "9"},
    {"SCHTSCH", "2", "4", "4"},
    {"SCHTSH", "2", "4", "4"},
    {"SCHTCH", "2", "4", "4"},
    {"SHTCH", "2", "4", "4"},
    {"SHTSH", "2", "4", "4"},
    {"STSCH", "2", "4", "4"},
    {"SCHD", "2", "43", "43"},
    {"SCHT", "2", "43", "43"},
    {"SHCH", "2", "4", "4"},
    {"STCH", "2", "4", "4"},
    {"STRS", "2", "4", "4"},
    {"STRZ", "2", "4", "4"},
    {"STSH", "2", "4", "4"},
    {"SZCS", "2", "4", "4"},
    {"SZCZ", "2", "4", "4"},
    {"SCH", "4", "4", "4"},
    {"SHD", "2", "43", "43"},
    {"SHT", "2", "43", "43"},
    {"SZD", "2", "43", "43"},
    {"SZT", "2", "43", "43"},
    {"SD", "2", "43", "43"},
    {"SH", "4", "4", "4"},
    {"ST", "2", "43", "43"},
    {"SZ", "4", "4", "4"},
    {"S", "4", "4", "4"},
    {"TTSCH", "4", "4", "4"},
    {"TSCH", "4", "4", "4"},
    {"TTCH", "4", "4", "4"},
    {"TTSZ", "4", "4", "4"},
    {"TCH", "4", "4", "4"},
    {"TRS", "4", "4", "4"},
    {"TRZ", "4", "4", "4"},
    {"TSH", "4", "4", "4"},
    {"TSZ", "4", "4", "4"},
    {"TTS", "4", "4", "4"},
    {"TTZ", "4", "4", "4"},
    {"TZS", "4", "4", "4"},
    {"TC", "4", "4", "4"},
    {"TH", "3", "3", "3"},
    {"TS", "4", "4", "4"},
    {"TZ", "4", "4", "4"},
    {"T", "3", "3", "3"},
    {"UI", "0", "1", ""},
    {"UJ", "0", "1", ""},
    {"UY", "0", "1", ""},
    {"UE", "0", "", ""},
    {"U", "0", "", ""},
    {"V", "7", "7", "7"},
    {"W", "7", "7", "7"},
    {"X", "5", "54", "54"},
    {"Y", "1", "", ""},
    {"ZHDZH", "2", "4", "4"},
    {"ZDZH", "2", "4", "4"},
    {"ZDZ", "2", "4", "4"},
    {"ZHD", "2", "43", "43"},
    {"ZSH", "4", "4", "4"},
    {"ZD", "2", "43", "43"},
    {"ZH", "4", "4", "4"},
    {"ZS", "4", "4", "4"},
    {"Z", "4", "4", "4"},
};

constexpr std::size_t kDmLength = 6;

bool dm_vowel(char c) {
  return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

// Splits at each bar and keeps empty pieces: "94|4" gives "94" and "4", "|4" gives "" and "4", and
// "" gives one empty piece. There is thus at least one piece, so a silent group still moves every
// branch on.
std::vector<std::string_view> alternatives(std::string_view codes) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = codes.find('|', start);
    out.push_back(codes.substr(start, bar == codes.npos ? codes.npos : bar - start));
    if (bar == codes.npos) return out;
    start = bar + 1;
  }
}

// One spelling of the name's sound while it is coded.
struct Branch {
  std::string code;
  std::string last;  // the code the last group gave ("" for a vowel)
  bool started = false;

  // Without `force`, a later piece is written unless the last one already ends with it. After "54"
  // a "4" is dropped, but after "5" a "54" is written whole. An empty piece adds nothing yet still
  // replaces `last`, which is how a vowel lets the same digit be written again.
  void add(std::string_view piece, bool force) {
    if (!started || force || last.size() < piece.size() ||
        last.compare(last.size() - piece.size(), piece.size(), piece) != 0) {
      code += piece;
    }
    last = piece;
    started = true;
  }
};

}  // namespace

std::string american_soundex(std::string_view name) {
  const std::string s = letters(name);
  if (s.empty()) return {};
  std::string code(1, s[0]);
  // Starts the comparison with the first letter's own digit, so in "Pfister" the F (1, like P) is
  // dropped.
  char last = soundex_digit(s[0]);
  for (std::size_t i = 1; i < s.size() && code.size() < 4; ++i) {
    const char d = soundex_digit(s[i]);
    if (d == 'h') continue;
    // In "Tymczak" M gives 5, C gives 2, Z repeats the 2 and is dropped, A sets `last` to 0, so K
    // writes its 2: T522.
    if (d != 0 && d != last) code += d;
    last = d;
  }
  code.resize(4, '0');
  return code;
}

std::vector<std::string> daitch_mokotoff(std::string_view name) {
  const std::string s = letters(name);
  if (s.empty()) return {};
  std::vector<Branch> branches(1);
  char last_char = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::string_view rest = std::string_view(s).substr(i);
    const DmRule* rule = nullptr;
    for (const DmRule& r : kDmRules) {
      if (rest.substr(0, r.group.size()) == r.group) {
        rule = &r;
        break;
      }
    }
    if (!rule) {  // every letter starts some group; kept for safety
      ++i;
      continue;
    }
    // The letter after the whole group picks the column. In "Ohrbach" the H stands before R and
    // gives nothing, while CH at the end gives 5 or 4: 097500 and 097400.
    const std::size_t next = i + rule->group.size();
    const std::string_view codes = i == 0                                 ? rule->start
                                   : next < s.size() && dm_vowel(s[next]) ? rule->before_vowel
                                                                          : rule->other;
    // M and N coded apart are both written (the chart's MN and NM rule).
    const bool force = (last_char == 'M' && s[i] == 'N') || (last_char == 'N' && s[i] == 'M');
    std::vector<Branch> grown;
    // Each branch is copied once per piece. "Jackson" has J (1 or 4) and CK (5 or 45), hence 2 x 2
    // = 4 codes.
    for (const Branch& b : branches) {
      for (const std::string_view piece : alternatives(codes)) {
        Branch nb = b;
        nb.add(piece, force);
        grown.push_back(std::move(nb));
      }
    }
    // Spellings that agree in what is written and in the last code go on
    // as one, so that a name of many two-sound groups stays cheap.
    branches.clear();
    for (Branch& b : grown) {
      // Cutting before the comparison lets branches merge that differ only past the sixth digit.
      // Nothing is lost, since add() appends to `code` and decides by `last`.
      if (b.code.size() > kDmLength) b.code.resize(kDmLength);
      const bool seen = std::any_of(branches.begin(), branches.end(), [&](const Branch& o) {
        return o.code == b.code && o.last == b.last;
      });
      if (!seen) branches.push_back(std::move(b));
    }
    last_char = s[i];
    i = next;
  }
  // Branches may still share a code and differ in `last`; the set folds these together and gives
  // the ascending order.
  std::set<std::string> codes;
  for (Branch& b : branches) {
    b.code.resize(kDmLength, '0');
    codes.insert(b.code);
  }
  return {codes.begin(), codes.end()};
}

std::span<const DmRule> daitch_mokotoff_rules() {
  return kDmRules;
}

}  // namespace search
