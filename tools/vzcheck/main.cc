// vzcheck: what the NAME, MISC and RELATIVE files hold that cannot be true:
// a summary by kind first, then one finding a line, the errors before the
// warnings (search/family_check.h gives the rules).
//
//   vzcheck [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]
//           [--csv] [--skip RULE,... | --only RULE,...] [--marriage-age N]
//           [--parent-age N] [--mother-age N] [--greatest-age N]
//
// Exit statuses: 0 no finding; 1 findings; 2 bad usage, or a common block
// that cannot be used; 3 the NAME or MISC file cannot be used.
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/csv_text.h"
#include "cli/command_line.h"
#include "cli/family_options.h"
#include "collation/unicode_text.h"
#include "family/family_dates.h"
#include "platform/clock.h"
#include "search/family_check.h"

namespace {

// The two statuses that depend on the findings; run() takes those for failures from the cli
// helpers.
constexpr int kExitClean = 0;
constexpr int kExitFindings = 1;

constexpr const char* kCommand = "vzcheck";

// Every rule's name, as lines of at most 78 characters that start with two
// blanks.
std::string rule_names() {
  // `out` collects finished lines, `line` is the one being filled; a name that would make it too
  // long closes it with a comma and starts the next.
  std::string out, line;
  for (int k = 0; k < search::kFindingKinds; ++k) {
    const std::string name(search::finding_kind_name(static_cast<search::FindingKind>(k)));
    const std::string more = line.empty() ? "  " + name : line + ", " + name;
    if (more.size() > 78) {
      out += line + ",\n";
      line = "  " + name;
    } else {
      line = more;
    }
  }
  // The loop only moves a line to `out` when the next name does not fit, so the last one is added
  // here, without a comma.
  return out + line + "\n";
}

// The rules of a --skip or --only value ("old-no-death,no-tree") into
// `rules`; the first name that is no rule into `unknown` (when it is empty).
bool take_rules(std::string_view value, std::array<bool, search::kFindingKinds>* rules,
                std::string* unknown) {
  // Only an empty value is refused here. An unknown name still returns true and is kept in
  // `unknown`, so that run() can answer with the list of rules.
  if (value.empty()) return false;
  // The bound is <= so that a comma at the end counts as an empty name: in "no-tree," (8
  // characters) the first round leaves `at` at 8 and one more round looks up "". Without the
  // comma, `at` also becomes 8, but the size is 7 and the loop ends.
  for (std::size_t at = 0; at <= value.size();) {
    const std::size_t comma = std::min(value.find(',', at), value.size());
    const std::string_view name = value.substr(at, comma - at);
    if (const std::optional<search::FindingKind> kind = search::finding_kind_named(name)) {
      (*rules)[static_cast<std::size_t>(*kind)] = true;
    } else if (unknown->empty()) {
      *unknown = name.empty() ? std::string("(an empty name)") : "\"" + std::string(name) + "\"";
    }
    at = comma + 1;
  }
  return true;
}

}  // namespace

namespace {

int run(int argc, char** argv) {
  cli::FamilyOptions files;
  search::CheckLimits limits;
  bool csv = false;
  // Both start all false, and each option only sets entries, so an option given twice adds up its
  // rules.
  std::array<bool, search::kFindingKinds> skipped{};
  std::array<bool, search::kFindingKinds> only{};
  bool skip_given = false;
  bool only_given = false;
  std::string unknown;
  const auto age = [](int* out) {
    // The limit is written only when the value parses, so a refused value leaves the default in
    // place.
    return [out](std::string_view v) {
      // Three digits at most, as always (no 0013).
      const std::optional<int> n = v.size() <= 3 ? cli::parse_number(v, 0, 999) : std::nullopt;
      if (n) *out = *n;
      return n.has_value();
    };
  };
  // Both options share `unknown`, so the first wrong name of the whole command line is the one
  // reported. The handlers keep pointers to run()'s locals, which must outlive the parsing.
  const auto rules = [&unknown](std::array<bool, search::kFindingKinds>* into, bool* given) {
    return [&unknown, into, given](std::string_view v) {
      *given = true;
      return take_rules(v, into, &unknown);
    };
  };
  constexpr std::string_view kAge = "an age in years, 0 to 999";
  constexpr std::string_view kRules = "rule names, separated by commas";
  const std::string more =
      "RULE is a kind of finding, as each line names it:\n" + rule_names() +
      "\n"
      "A date recorded in part counts as every day it can stand for, and a rule\n"
      "is broken only when it is broken for all of them. A finding that rests on\n"
      "a date marked ? or ! is a warning, not an error. Each person is named by\n"
      "person number, name and ID number.\n"
      "\n"
      "Exit status: 0 no finding (of the rules reported); 1 findings; 2 a wrong\n"
      "command line, or a common block that is damaged or cannot be read; 3 the\n"
      "NAME or MISC file cannot be used, or standard output cannot be written.\n";
  cli::CommandLine line{
      kCommand,
      "usage: vzcheck [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]\n"
      "               [--csv] [--skip RULE,... | --only RULE,...] [--marriage-age N]\n"
      "               [--parent-age N] [--mother-age N] [--greatest-age N]\n",
      "Reports what the NAME, MISC and RELATIVE files hold that cannot be true:\n"
      "impossible dates, broken links between the files, loops in the trees,\n"
      "persons in no tree and likely duplicates. A summary by kind comes first,\n"
      "then one finding a line with the person and marriage numbers, the errors\n"
      "before the warnings.\n",
      23,
      {{"--csv", "", "one spreadsheet row per finding, no summary",
        [&csv](std::string_view) { return csv = true; }},
       {"--skip", "RULE,...", "leave these rules out", rules(&skipped, &skip_given), kRules},
       {"--only", "RULE,...", "report these rules alone", rules(&only, &only_given), kRules},
       {"--marriage-age", "N", "a spouse younger than N at the marriage (13)",
        age(&limits.marriage_age), kAge},
       {"--parent-age", "N", "a child born before a parent was N (12)", age(&limits.parent_age),
        kAge},
       {"--mother-age", "N", "a child born when the mother was older than N (55)",
        age(&limits.mother_age), kAge},
       {"--greatest-age", "N",
        "older than N with no death date (110), on the\n"
        "NAME file's update date",
        age(&limits.greatest_age), kAge}},
      more};
  for (cli::Option& o : cli::family_option_rows(&files)) line.options.push_back(o);
  if (auto done = cli::parse_command_line(line, argc, argv)) return *done;
  // Looked at only after the parsing, since the handlers accept unknown names. The substr drops
  // the newline that ends the list.
  if (!unknown.empty()) {
    return cli::usage_error(line, "unknown rule " + unknown + "; the rules are:\n" +
                                      rule_names().substr(0, rule_names().size() - 1));
  }
  if (skip_given && only_given) {
    return cli::usage_error(line, "--skip and --only go one at a time");
  }
  std::array<bool, search::kFindingKinds> shown{};
  // With --only the chosen rules alone are shown, otherwise all but the skipped ones; with neither
  // option `skipped` is all false and every rule is shown.
  for (std::size_t k = 0; k < shown.size(); ++k) shown[k] = only_given ? only[k] : !skipped[k];

  family::FamilyFiles family;
  if (const int failed = cli::read_family(kCommand, files, &family)) return failed;

  // Ages without a death date are measured up to the file's own update date, so the same files
  // give the same findings on any day. Without a usable year today's date stands in, and the
  // result can then change with the day.
  limits.reference = family.update;
  if (limits.reference.year <= 0) {
    const platform::LocalTime now = platform::SystemClock().now();
    // Month and day share one number, month times 100 plus day: 7 March is 307.
    limits.reference = files::DatePair{static_cast<std::int16_t>(now.year),
                                       static_cast<std::int16_t>(now.month * 100 + now.day)};
  }
  const collation::Folder folder;
  // The key is the folded surname, a comma and the folded given names, each cut at its first
  // double blank; text without one is taken whole, as find() then gives npos. With both parts
  // empty the key is empty too, not a lone comma that nameless persons would share.
  const auto fold = [&](const files::Person& p) {
    const std::string given =
        folder.fold(p.given_names_text().substr(0, p.given_names_text().find("  ")));
    const std::string surname =
        folder.fold(p.surname_text().substr(0, p.surname_text().find("  ")));
    return given.empty() && surname.empty() ? std::string() : surname + "," + given;
  };
  // All rules run and the unwanted findings are dropped afterwards, so the counts, the summary and
  // the exit status below cover the shown rules only.
  std::vector<search::Finding> findings = search::check_family(family, limits, fold);
  std::erase_if(findings, [&shown](const search::Finding& f) {
    return !shown[static_cast<std::size_t>(f.kind)];
  });
  // Stable, so errors and warnings each keep the order check_family gave them.
  std::stable_partition(findings.begin(), findings.end(), [](const search::Finding& f) {
    return f.severity == search::Severity::kError;
  });

  std::string out;
  if (csv) {
    out = base::csv_row(
        {"severity", "kind", "person", "other", "marriage", "detail", "person_id", "other_id"});
  }
  // For each kind, index 0 counts the errors and index 1 the warnings.
  std::array<std::array<int, 2>, search::kFindingKinds> counts{};
  int errors = 0;
  bool marked = false;
  std::string lines;
  // holds() is asked before the person is dereferenced; a number the family does not hold gives an
  // empty field.
  const auto id = [&family](int p) {
    return family.holds(p) ? std::to_string(family.person[p]->id) : std::string();
  };
  for (const search::Finding& f : findings) {
    const std::string_view severity = search::severity_name(f.severity);
    const std::string_view kind = search::finding_kind_name(f.kind);
    ++counts[static_cast<std::size_t>(f.kind)][f.severity == search::Severity::kError ? 0 : 1];
    if (f.severity == search::Severity::kError) ++errors;
    marked = marked || f.marked;
    if (csv) {
      // A number that is not there is an empty field, as in every CSV.
      const auto given = [](int n) { return n != 0 ? std::to_string(n) : std::string(); };
      out +=
          base::csv_row({std::string(severity), std::string(kind), given(f.person), given(f.other),
                         given(f.marriage), f.detail, id(f.person), id(f.other)});
    } else {
      char head[64];
      // The names are string_views, which need not end in a null, hence the explicit lengths. The
      // widths 7 and 20 are minimums that line up the details.
      std::snprintf(head, sizeof head, "%-7.*s %-20.*s ", static_cast<int>(severity.size()),
                    severity.data(), static_cast<int>(kind.size()), kind.data());
      // Kept apart from `out` because the summary, known only after the loop, goes before these
      // lines.
      lines += head + f.detail + "\n";
    }
  }
  if (!csv) {
    // The rules asked for alone, or those left out.
    std::string left_out;
    for (int k = 0; k < search::kFindingKinds; ++k) {
      // One test serves both cases: with --only it keeps the shown rules, without it the hidden
      // ones. With neither option nothing passes and `left_out` stays empty.
      if (shown[static_cast<std::size_t>(k)] != only_given) continue;
      left_out += (left_out.empty() ? "" : ", ") +
                  std::string(search::finding_kind_name(static_cast<search::FindingKind>(k)));
    }
    if (!left_out.empty()) left_out = (only_given ? " (only " : " (left out: ") + left_out + ")";
    // The list of rules follows here too, so that "no findings" is not read as covering rules that
    // were left out.
    if (findings.empty()) {
      out += "no findings" + left_out + "\n";
    } else {
      out += "by kind:\n";
      for (int k = 0; k < search::kFindingKinds; ++k) {
        const std::string_view kind =
            search::finding_kind_name(static_cast<search::FindingKind>(k));
        for (int s = 0; s < 2; ++s) {
          const int n = counts[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)];
          if (n == 0) continue;
          char row[96];
          std::snprintf(row, sizeof row, "  %-20.*s %6d %s\n", static_cast<int>(kind.size()),
                        kind.data(), n,
                        s == 0 ? (n == 1 ? "error" : "errors") : (n == 1 ? "warning" : "warnings"));
          out += row;
        }
      }
      // Each finding that is not an error counts as a warning: 3 findings with 1 error give "3
      // findings: 1 error, 2 warnings".
      const int warned = static_cast<int>(findings.size()) - errors;
      out += std::to_string(findings.size()) +
             (findings.size() == 1 ? " finding: " : " findings: ") + std::to_string(errors) +
             (errors == 1 ? " error, " : " errors, ") + std::to_string(warned) +
             (warned == 1 ? " warning" : " warnings") + left_out + "\n\n" + lines;
      // The note on the date marks appears once, after the last finding, and only if a shown
      // finding rests on such a date.
      if (marked) out += "\n" + std::string(family::date_marks_note());
    }
  }
  // A failed write takes precedence over the findings, so statuses 0 and 1 are returned only after
  // the report was written.
  if (!cli::write_standard_output(kCommand, out)) return cli::kExitFiles;
  return findings.empty() ? kExitClean : kExitFindings;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::run_command(kCommand, argc, argv, run);
}
