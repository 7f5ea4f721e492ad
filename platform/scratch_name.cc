/*
 * Makes the random digits and the check of a scratch name without touching the file system. The
 * digits come first, since the check is worked out over them. The same three texts give the same
 * check again, so a name can be tested without any record of it.
 */
#include "platform/scratch_name.h"

#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>

namespace platform {

std::string scratch_random() {
  unsigned char bytes[kScratchRandomLength];
  std::size_t got = 0;
  // getrandom may give fewer bytes than asked or be interrupted by a signal, so each turn asks
  // only for the rest.
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      // No random source: the time, the process and a count of the calls
      // still differ, and the exclusive create refuses a name that is taken.
      static std::atomic<unsigned long> counter{0};
      timespec ts{};
      clock_gettime(CLOCK_REALTIME, &ts);
      std::uint64_t v = (static_cast<std::uint64_t>(getpid()) * 2654435761u) ^
                        (static_cast<std::uint64_t>(ts.tv_nsec) * 0xBF58476D1CE4E5B9ull) ^
                        (static_cast<std::uint64_t>(ts.tv_sec) << 20) ^
                        ((counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull);
      // Bytes already received are kept. The shift takes higher bits, as the lowest bits of such a
      // multiply-and-add sequence repeat quickly.
      for (std::size_t i = got; i < sizeof bytes; ++i, v = v * 6364136223846793005ull + 1)
        bytes[i] = static_cast<unsigned char>(v >> 33);
      break;
    }
  }
  std::string out;
  for (unsigned char b : bytes) out += kScratchDigits[b % kScratchDigits.size()];
  return out;
}

std::string scratch_check(std::string_view base, std::string_view mark, std::string_view random) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  const auto mix = [&h](std::string_view text) {
    for (const unsigned char c : text) h = (h ^ c) * 0x100000001B3ull;
  };
  mix(base);
  mix(mark);
  mix(random);
  std::string out(kScratchCheckLength, '0');
  // Lowest base-36 digit first: four of them keep the hash modulo 1,679,616.
  for (char& c : out) {
    c = kScratchDigits[h % kScratchDigits.size()];
    h /= kScratchDigits.size();
  }
  return out;
}

}  // namespace platform
