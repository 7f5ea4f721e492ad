// vzcheck: what the NAME, MISC and RELATIVE files hold that cannot be true,
// one finding a line (tools/lib/family_check.h gives the rules), and a
// summary by kind.
//
//   vzcheck [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]
//           [--csv] [--marriage-age N] [--parent-age N] [--mother-age N]
//           [--greatest-age N]
//
// Exit statuses: 0 no finding; 1 findings; 2 bad usage, or a common block
// that cannot be used; 3 the NAME or MISC file cannot be used.
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collation/unicode_text.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/standard_streams.h"
#include "tools/lib/csv_field.h"
#include "tools/lib/family_check.h"
#include "tools/lib/family_options.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitFindings = 1;

constexpr const char* kCommand = "vzcheck";

}  // namespace

int main(int argc, char** argv) {
  platform::open_missing_standard_streams();
  tools::FamilyOptions files;
  tools::CheckLimits limits;
  bool csv = false;
  const auto age = [](int* out) {
    return [out](std::string_view v) {
      // Three digits at most, as always (no 0013).
      const std::optional<int> n = v.size() <= 3 ? platform::parse_number(v, 0, 999) : std::nullopt;
      if (n) *out = *n;
      return n.has_value();
    };
  };
  constexpr std::string_view kAge = "an age in years, 0 to 999";
  platform::CommandLine line{
      kCommand,
      "usage: vzcheck [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]\n"
      "               [--csv] [--marriage-age N] [--parent-age N] [--mother-age N]\n"
      "               [--greatest-age N]\n",
      "Reports what the NAME, MISC and RELATIVE files hold that cannot be true:\n"
      "impossible dates, broken links between the files, loops in the trees,\n"
      "persons in no tree and likely duplicates, one finding a line with the\n"
      "person and marriage numbers, then a summary by kind.\n",
      23,
      {{"--csv", "", "one spreadsheet row per finding, no summary",
        [&csv](std::string_view) { return csv = true; }},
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
      "A date recorded in part counts as every day it can stand for, and a rule\n"
      "is broken only when it is broken for all of them. A finding that rests on\n"
      "a date marked ? or ! is a warning, not an error.\n"
      "\n"
      "Exit status: 0 no finding; 1 findings; 2 a wrong command line, or a common\n"
      "block that is damaged or cannot be read; 3 the NAME or MISC file cannot be\n"
      "used.\n"};
  for (platform::Option& o : tools::family_option_rows(&files)) line.options.push_back(o);
  if (auto done = platform::parse_command_line(line, argc, argv)) return *done;

  tools::FamilyFiles family;
  if (const int failed = tools::read_family(kCommand, files, &family)) return failed;

  limits.reference = family.update;
  if (limits.reference.year <= 0) {
    const platform::LocalTime now = platform::SystemClock().now();
    limits.reference = files::DatePair{static_cast<std::int16_t>(now.year),
                                       static_cast<std::int16_t>(now.month * 100 + now.day)};
  }
  const collation::Folder folder;
  const auto fold = [&](const files::Person& p) {
    const std::string given =
        folder.fold(p.given_names_text().substr(0, p.given_names_text().find("  ")));
    const std::string surname =
        folder.fold(p.surname_text().substr(0, p.surname_text().find("  ")));
    return given.empty() && surname.empty() ? std::string() : surname + "," + given;
  };
  const std::vector<tools::Finding> findings = tools::check_family(family, limits, fold);

  std::string out;
  if (csv) out = "severity,kind,person,other,marriage,detail\r\n";
  std::array<std::array<int, 2>, tools::kFindingKinds> counts{};
  int errors = 0;
  for (const tools::Finding& f : findings) {
    const std::string_view severity = tools::severity_name(f.severity);
    const std::string_view kind = tools::finding_kind_name(f.kind);
    ++counts[static_cast<std::size_t>(f.kind)][f.severity == tools::Severity::kError ? 0 : 1];
    if (f.severity == tools::Severity::kError) ++errors;
    if (csv) {
      out += std::string(severity) + "," + std::string(kind) + "," + std::to_string(f.person) +
             "," + std::to_string(f.other) + "," + std::to_string(f.marriage) + "," +
             tools::csv_field(f.detail) + "\r\n";
    } else {
      char head[64];
      std::snprintf(head, sizeof head, "%-7.*s %-20.*s ", static_cast<int>(severity.size()),
                    severity.data(), static_cast<int>(kind.size()), kind.data());
      out += head + f.detail + "\n";
    }
  }
  if (!csv) {
    if (findings.empty()) {
      out += "no findings\n";
    } else {
      out += "\nby kind:\n";
      for (int k = 0; k < tools::kFindingKinds; ++k) {
        const std::string_view kind = tools::finding_kind_name(static_cast<tools::FindingKind>(k));
        for (int s = 0; s < 2; ++s) {
          const int n = counts[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)];
          if (n == 0) continue;
          char line[96];
          std::snprintf(line, sizeof line, "  %-20.*s %6d %s\n", static_cast<int>(kind.size()),
                        kind.data(), n,
                        s == 0 ? (n == 1 ? "error" : "errors") : (n == 1 ? "warning" : "warnings"));
          out += line;
        }
      }
      const int warned = static_cast<int>(findings.size()) - errors;
      out += std::to_string(findings.size()) +
             (findings.size() == 1 ? " finding: " : " findings: ") + std::to_string(errors) +
             (errors == 1 ? " error, " : " errors, ") + std::to_string(warned) +
             (warned == 1 ? " warning\n" : " warnings\n");
    }
  }
  if (!tools::write_standard_output(kCommand, out)) return tools::kExitFiles;
  return findings.empty() ? kExitClean : kExitFindings;
}
