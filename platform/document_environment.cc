/*
 * Reads the time stamp from an environment variable and the paper size from the locale, giving
 * nothing when either is unusable.
 */
#include "platform/document_environment.h"

#include <langinfo.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace platform {

std::optional<long long> source_date_epoch() {
  const char* env = std::getenv("SOURCE_DATE_EPOCH");
  if (env == nullptr || *env == '\0') return std::nullopt;
  long long seconds = 0;
  for (const char* c = env; *c != '\0'; ++c) {
    // Testing the size before multiplying keeps the sum from overflowing: seconds is at most
    // 100000000000 here, so the next value stays below 1000000000010.
    if (*c < '0' || *c > '9' || seconds > 100000000000LL) return std::nullopt;
    seconds = seconds * 10 + (*c - '0');
  }
  return seconds;
}

std::optional<PaperMillimetres> locale_paper() {
  const char* before = std::setlocale(LC_PAPER, nullptr);
  // Copied, because a later setlocale() may overwrite the string it returned.
  const std::string saved = before != nullptr ? before : "C";
  if (std::setlocale(LC_PAPER, "") == nullptr) return std::nullopt;
  // glibc gives the sizes in millimetres as the value of the pointer.
  const auto width =
      static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
  const auto height =
      static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
  std::setlocale(LC_PAPER, saved.c_str());
  if (width <= 0 || height <= 0) return std::nullopt;
  return PaperMillimetres{width, height};
}

}  // namespace platform
