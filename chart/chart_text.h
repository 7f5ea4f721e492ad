// The texts that the chart's writers share: numbers, a name and dates as
// a box shows them, the estimated width of a text, and the escapes of the
// JSON and the code page 437 of the register. Inside the chart only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "chart/descent_chart.h"
#include "family/family_files.h"
#include "files/record_bytes.h"

namespace chart {

std::string number(long n);

// The width of a text in DejaVu Sans at `size`, a little generously
// (capitals are wide in it); the PDF sets a text smaller where it would
// not fit.
double estimated_width(std::string_view utf8, double size);

// The person's name, surname first, or "No. P (not in the NAME file)".
std::string drawn_name(const family::FamilyFiles& f, int p);

// "1850?–1910", "1850–", "–1910", or empty.
std::string years(const family::FamilyFiles& f, int p);

// "b. 12 MAR 1850?, d. 1910", or empty.
std::string full_dates(const family::FamilyFiles& f, int p);

// The date of the marriage of the unit's person with its spouse `k`.
files::DatePair marriage_date(const family::FamilyFiles& f, const DescentChart& chart, int unit,
                              int k);

// `v` with two decimals, as the SVG and the JSON write coordinates.
std::string fixed(double v);

std::string json_escaped(std::string_view s);

// UTF-8 (as the chart writes it) in code page 437; a character the code
// page lacks becomes "?".
std::string to_cp437(std::string_view utf8);

}  // namespace chart
