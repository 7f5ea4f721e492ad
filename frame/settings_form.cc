/*
 * Prints the index field settings into the form's S, D and L items and reads them back once the
 * user has edited them. An edit lives only as text on the screen until the field editor returns;
 * an exit other than Esc then packs the cells into settings words. Display and read-back both walk
 * the items in form order, three per field line, so they must keep the same S, D, L sequence.
 */
#include "frame/settings_form.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/format.h"
#include "forms/message_line.h"

namespace frame {

namespace {

// The F2 editing region: the S, D and L cells of the eight field lines.
constexpr forms::Region kSettingsRegion{6, 13, 68, 75};
constexpr int kPromptColumn = 22;
constexpr std::string_view kPrompt = "Change INDEX Parameters, then Press F1";

constexpr int kPositionWidth = 1;
constexpr int kLengthWidth = 2;

// A blank or non-digit cell counts as 0, which leaves the field out of the key.
int read_position_field(std::string_view text) {
  const unsigned char c = text.empty() ? ' ' : static_cast<unsigned char>(text[0]);
  return std::isdigit(c) ? c - '0' : 0;
}

bool read_direction_field(std::string_view text) {
  return !text.empty() && (text[0] == 'D' || text[0] == 'd');
}

}  // namespace

int read_length_field(std::string_view text) {
  // The leading number of the text with its spaces removed: an optional sign,
  // digits and an optional fraction; whatever follows is ignored.
  std::string s;
  for (char c : text)
    if (c != ' ') s.push_back(c);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  double value = 0;
  bool digits = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    value = value * 10 + (s[i++] - '0');
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    double scale = 0.1;
    for (++i; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, scale /= 10) {
      value += (s[i] - '0') * scale;
      digits = true;
    }
  }
  if (!digits) return 0;
  // Halves round away from zero; ".6" gives 1, and "-5" gives -5, which the next test turns into
  // 0.
  const long n = std::lround(negative ? -value : value);
  if (n < 0) return 0;
  return n > base::kMaxNameKeyLength ? base::kMaxNameKeyLength : static_cast<int>(n);
}

void show_settings(Program& p) {
  forms::FormEngine& form = p.form;
  form.restart(forms::kSettingsFirstItem, forms::kAllSettingsItems);
  for (int f = 1; f <= base::kIndexFields; ++f) {
    if (form.next_named_item().empty()) return;
    form.screen().write(base::number_field(p.settings.position(f), kPositionWidth));
    if (form.next_named_item().empty()) return;
    form.screen().write(p.settings.descending(f) ? "D" : "A");
    if (form.next_named_item().empty()) return;
    form.screen().write(base::number_field(p.settings.length(f), kLengthWidth));
  }
}

void edit_settings(Program& p) {
  forms::FormEngine& form = p.form;
  forms::show_message(form, kPromptColumn, kPrompt);
  const int exit_key = form.field_editor(kSettingsRegion);
  forms::clear_message_line(form);
  // The typed text is still on the screen after Esc, so the unchanged settings are drawn over it.
  if (exit_key == platform::chr::kEsc) {
    show_settings(p);
    return;
  }
  form.restart(forms::kSettingsFirstItem, forms::kEditableSettingsItems);
  for (int f = 1; f < base::kFieldIdNumber; ++f) {
    const auto s = form.read_field_text();
    const auto d = form.read_field_text();
    const auto l = form.read_field_text();
    // Lines already read keep their new words, and the remaining ones keep their old words.
    if (!s || !d || !l) break;
    // The position goes into the high byte, the direction bit and length into the low byte: "2",
    // "A", "15" gives 0x020F.
    p.settings.words[f - 1] = static_cast<std::uint16_t>(
        read_position_field(*s) * 256 + (read_direction_field(*d) ? base::kDirectionBit : 0) +
        read_length_field(*l));
  }
  p.key_list = base::build_key_list(p.settings);
  base::settings_from_key_list(p.key_list, &p.settings);
  show_settings(p);
}

}  // namespace frame
