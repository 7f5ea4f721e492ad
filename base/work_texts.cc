#include "base/work_texts.h"

namespace base {

namespace {

// Two digits of a clock field; a value outside 0–99 is brought into it so
// that the stamp keeps its width whatever the clock reports.
void put_two_digits(std::string* out, int v) {
  v = ((v % 100) + 100) % 100;
  out->push_back(static_cast<char>('0' + v / 10));
  out->push_back(static_cast<char>('0' + v % 10));
}

}  // namespace

std::string work_text(std::string_view text, int width) {
  if (width <= 0) return {};
  std::string out(text.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

std::string time_stamp(const platform::LocalTime& t) {
  std::string out;
  put_two_digits(&out, t.hour);
  out.push_back(':');
  put_two_digits(&out, t.minute);
  out.push_back(':');
  put_two_digits(&out, t.second);
  return work_text(out, kDateTimeTextWidth);
}

}  // namespace base
