/*
 * Converts between carrier bytes and a CommonBlock, and answers lookups on a parsed block. Parsing
 * goes through the bytes once with Reader, whose position only moves forward, and fills a local
 * block that replaces the caller's after the last check. Serializing writes the members in the
 * same order through put_u16 and put_text, so a change to the order or width of a member has to be
 * made on both sides. The lookups and store_file_name accept an index that is out of range.
 */
#include "base/common_block.h"

#include <algorithm>
#include <cstring>

namespace base {

namespace {

constexpr std::string_view kMagic = kCarrierMagic;
constexpr std::uint16_t kVersion = 1;

constexpr int kDefaultPageWidth = 80;
constexpr int kDefaultPageLength = 66;
constexpr int kPageWidthChar = 2;   // 3rd character of printer text 0
constexpr int kPageLengthChar = 3;  // 4th character

// Reads the carrier front to back; every read checks that its bytes are
// there, so a count or length that runs past the end is caught.
class Reader {
 public:
  // Keeps a view, not a copy: the bytes must outlive the Reader. Strings read through text and raw
  // are copies and do not depend on it.
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // The low byte comes first: EF BE reads as 0xBEEF. The bytes pass through unsigned char because
  // a plain char may be signed, and the sign bits of a byte from 0x80 up would spill into the
  // other half.
  bool u16(std::uint16_t* v) {
    // pos_ never passes the end, so this subtraction cannot wrap around.
    if (bytes_.size() - pos_ < 2) return false;
    *v = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes_[pos_]) |
                                    (static_cast<unsigned char>(bytes_[pos_ + 1]) << 8));
    pos_ += 2;
    return true;
  }
  bool i16(std::int16_t* v) {
    std::uint16_t u;
    if (!u16(&u)) return false;
    *v = static_cast<std::int16_t>(u);
    return true;
  }
  bool text(std::string* s) {
    std::uint16_t n;
    // A count without enough bytes behind it fails with the count already consumed. Nothing
    // rewinds, so a caller has to give up at the first failure, as parse_common_block does.
    if (!u16(&n) || bytes_.size() - pos_ < n) return false;
    s->assign(bytes_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  bool raw(std::size_t n, std::string* s) {
    if (bytes_.size() - pos_ < n) return false;
    s->assign(bytes_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  std::string_view rest() const { return bytes_.substr(pos_); }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

bool read_i16_array(Reader& r, std::vector<std::int16_t>* out) {
  std::uint16_t n;
  if (!r.u16(&n)) return false;
  out->resize(n);
  for (auto& v : *out)
    if (!r.i16(&v)) return false;
  return true;
}

bool read_text_array(Reader& r, std::vector<std::string>* out) {
  std::uint16_t n;
  if (!r.u16(&n)) return false;
  out->resize(n);
  for (auto& s : *out)
    if (!r.text(&s)) return false;
  return true;
}

void put_u16(std::string* out, std::uint16_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>(v >> 8));
}

// Texts and arrays longer than a u16 count can hold are cut at 65535, so the
// carrier written is always well formed.
void put_text(std::string* out, const std::string& s) {
  // The count and the bytes appended both use n. For 70000 bytes an uncut count would wrap to 4464
  // and the reader would take the remainder for the next member.
  const std::size_t n = std::min<std::size_t>(s.size(), 0xFFFF);
  put_u16(out, static_cast<std::uint16_t>(n));
  out->append(s, 0, n);
}

}  // namespace

int CommonBlock::slot_foreground(int slot) const {
  return slot >= 0 && slot < static_cast<int>(foreground.size()) ? foreground[slot] : 0;
}

int CommonBlock::slot_background(int slot) const {
  return slot >= 0 && slot < static_cast<int>(background.size()) ? background[slot] : 0;
}

const std::string& CommonBlock::file_name(int entry) const {
  // Static because a reference is returned: a temporary empty string would be gone before the
  // caller could use it.
  static const std::string kNone;
  return entry >= 0 && entry < static_cast<int>(file_names.size()) ? file_names[entry] : kNone;
}

platform::Status parse_common_block(std::string_view bytes, CommonBlock* out) {
  auto fail = [](const char* reason) { return platform::Status::Damaged(reason); };
  Reader r(bytes);
  std::string magic;
  if (!r.raw(kMagic.size(), &magic) || magic != kMagic)
    return fail("not a carrier: it does not start with VZCB");
  std::uint16_t version;
  if (!r.u16(&version) || version != kVersion) return fail("unknown format version");
  CommonBlock b;
  if (!r.i16(&b.beep_frequency) || !r.i16(&b.beep_duration) || !r.i16(&b.third))
    return fail("beep members truncated");
  if (!r.text(&b.frame_chars)) return fail("frame characters truncated");
  if (!read_i16_array(r, &b.foreground)) return fail("foreground colours truncated");
  // A minimum, not an exact count: extra entries are kept and written back by
  // serialize_common_block.
  if (b.foreground.size() < kMinColourSlots) return fail("too few foreground colours");
  if (!read_i16_array(r, &b.background)) return fail("background colours truncated");
  if (b.background.size() < kMinColourSlots) return fail("too few background colours");
  if (!read_text_array(r, &b.printer_texts)) return fail("printer texts truncated");
  if (b.printer_texts.size() < kMinPrinterTexts) return fail("too few printer texts");
  if (!read_text_array(r, &b.file_names)) return fail("file names truncated");
  if (b.file_names.size() < kMinFileNames) return fail("too few file names");
  b.further.assign(r.rest());
  *out = std::move(b);
  return platform::Status::Ok();
}

std::string serialize_common_block(const CommonBlock& b) {
  std::string out(kMagic);
  put_u16(&out, kVersion);
  put_u16(&out, static_cast<std::uint16_t>(b.beep_frequency));
  put_u16(&out, static_cast<std::uint16_t>(b.beep_duration));
  put_u16(&out, static_cast<std::uint16_t>(b.third));
  put_text(&out, b.frame_chars);
  for (const auto* colours : {&b.foreground, &b.background}) {
    const std::size_t n = std::min<std::size_t>(colours->size(), 0xFFFF);
    put_u16(&out, static_cast<std::uint16_t>(n));
    for (std::size_t i = 0; i < n; ++i) put_u16(&out, static_cast<std::uint16_t>((*colours)[i]));
  }
  for (const auto* texts : {&b.printer_texts, &b.file_names}) {
    const std::size_t n = std::min<std::size_t>(texts->size(), 0xFFFF);
    put_u16(&out, static_cast<std::uint16_t>(n));
    for (std::size_t i = 0; i < n; ++i) put_text(&out, (*texts)[i]);
  }
  // These bytes carry no count, since the parser takes whatever is left; they must stay last.
  out += b.further;
  return out;
}

void page_settings(const CommonBlock& common, int* width, int* length) {
  const std::string& text =
      common.printer_texts.empty() ? std::string() : common.printer_texts.front();
  // Each character falls back on its own: a three-character text sets the width and leaves the
  // length at 66. The unsigned char cast makes code 200 read as 200, not -56, so the width is then
  // capped to 132. The length has no cap and can reach 255. A character of code 0 is present and
  // gives 0, not the default.
  auto code = [&](int i, int fallback) {
    return static_cast<int>(text.size()) > i ? static_cast<unsigned char>(text[i]) : fallback;
  };
  *width = std::min(code(kPageWidthChar, kDefaultPageWidth), kMaxPageWidth);
  *length = code(kPageLengthChar, kDefaultPageLength);
}

void store_file_name(CommonBlock* block, int entry, std::string_view text) {
  if (entry < 0 || entry >= static_cast<int>(block->file_names.size())) return;
  std::string& e = block->file_names[entry];
  // The width is taken before the entry is replaced, and keeping it keeps the carrier's size. An
  // entry of width 0 stays empty whatever the text.
  const std::size_t width = e.size();
  std::string stored(text.substr(0, std::min(width, text.size())));
  stored.resize(width, ' ');
  e = std::move(stored);
}

}  // namespace base
