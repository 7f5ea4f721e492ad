// Fuzz target: the key decoder fed raw terminal bytes. The input is a
// sequence of chunks, each a header byte (bits 0-3: the chunk's length - 1;
// bits 4-7: the milliseconds since the chunk before, in steps of 4) and its
// bytes, fed as they would arrive from the terminal.
//
// What holds: every key takes at least one byte, so a chunk gives at most
// as many keys as it has bytes; once the wait has passed nothing is held;
// a character key is a code from 1 to 255. And the keys do not depend on
// how the bytes were split into reads: bytes that arrive together give the
// same keys whether they are fed at once or one by one, and a paste the
// same text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/key_decoder.h"

namespace {

using platform::Key;
using platform::KeyDecoder;

// Takes every complete key at `now`; at most `limit` of them. A paste's
// text goes into `texts` when it is given.
void drain(KeyDecoder& d, std::int64_t now, std::size_t limit, std::vector<Key>* out,
           std::vector<std::string>* texts = nullptr) {
  std::size_t taken = 0;
  for (Key k = d.next(now); !k.none(); k = d.next(now)) {
    ++taken;
    fuzz::check(taken <= limit, "more keys than bytes held", static_cast<long>(taken));
    if (k.is_char()) fuzz::check(k.code >= 1 && k.code <= 255, "character code", k.code);
    out->push_back(k);
    if (texts && k.is_extended(platform::scan::kPaste)) texts->push_back(d.pasted());
  }
}

constexpr std::int64_t kLater = 1'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // As the bytes arrive, chunk by chunk.
  KeyDecoder timed;
  std::vector<Key> keys;
  std::string all;
  std::int64_t now = 0;
  std::size_t held = 0;
  for (std::size_t at = 0; at < size;) {
    const std::uint8_t header = data[at++];
    const std::size_t length = std::min<std::size_t>((header & 0x0F) + 1u, size - at);
    now += 4 * (header >> 4);
    const std::string_view chunk(reinterpret_cast<const char*>(data + at), length);
    at += length;
    all.append(chunk);
    // A wait that ran out before this chunk came resolves what was held.
    std::vector<Key> before;
    drain(timed, now, held + 1, &before);
    timed.feed(chunk, now);
    held += length;
    std::vector<Key> got;
    drain(timed, now, held, &got);
    held -= std::min(held, got.size() + before.size());
    keys.insert(keys.end(), before.begin(), before.end());
    keys.insert(keys.end(), got.begin(), got.end());
  }
  drain(timed, now + kLater, held + 1, &keys);
  fuzz::check(!timed.holding(), "bytes still held after the wait");
  fuzz::check(keys.size() <= all.size(), "more keys than bytes");

  // The same bytes at one moment: at once, and one by one.
  KeyDecoder at_once;
  std::vector<Key> whole;
  std::vector<std::string> whole_texts;
  at_once.feed(all, 0);
  drain(at_once, 0, all.size(), &whole, &whole_texts);
  drain(at_once, kLater, all.size(), &whole, &whole_texts);
  fuzz::check(!at_once.holding(), "bytes fed at once still held after the wait");

  KeyDecoder one_by_one;
  std::vector<Key> single;
  std::vector<std::string> single_texts;
  for (char c : all) {
    one_by_one.feed(std::string_view(&c, 1), 0);
    drain(one_by_one, 0, all.size(), &single, &single_texts);
  }
  drain(one_by_one, kLater, all.size(), &single, &single_texts);
  fuzz::check(single.size() == whole.size(), "key count depends on the reads",
              static_cast<long>(single.size()), static_cast<long>(whole.size()));
  for (std::size_t i = 0; i < whole.size(); ++i) {
    fuzz::check(single[i] == whole[i], "key depends on the reads", static_cast<long>(i),
                whole[i].code);
  }
  fuzz::check(single_texts == whole_texts, "pasted text depends on the reads");
  return 0;
}
