// The names of the scratch files and folders made beside a target (a new
// INDEX file, an export, a carrier, a new site's folder): a random part and
// a check of the target's name, a mark and that random part, in lower-case
// letters and digits, so that the clean-up can tell a name this program
// made for that target from any name a user would choose.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The characters of the random part and the check.
inline constexpr std::string_view kScratchDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
inline constexpr std::size_t kScratchRandomLength = 8;
inline constexpr std::size_t kScratchCheckLength = 4;

// kScratchRandomLength characters, different for each call and each
// process.
std::string scratch_random();

// kScratchCheckLength characters: FNV-1a of `base`, `mark` and `random`.
std::string scratch_check(std::string_view base, std::string_view mark, std::string_view random);

}  // namespace platform
