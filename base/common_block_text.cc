/*
 * Turns a CommonBlock into lines of readable settings and back. On the way out, common_block_text
 * writes the settings line by line and quote() escapes the texts. On the way in,
 * parse_common_block_text cuts the text into lines, split() cuts a line into words and undoes the
 * escapes, and number() checks the numeric words. The two directions must stay in step: what
 * quote() writes, split() has to read back as the same bytes. Parsing works on a copy of the
 * defaults and hands it over only after the last line, so a refused text changes nothing.
 */
#include "base/common_block_text.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <sstream>

#include "platform/cp437.h"

namespace base {

using namespace base;  // the common block, its slots and entries

namespace {

// A byte that the text form writes as its character, in UTF-8: every one
// with a printable character in code page 437 (0xFF, a no-break space,
// looks like a blank and is not one). Codes below 32 and 127 are control
// codes where it matters (printer texts) and stay \xHH.
bool written_as_character(unsigned char c) {
  return (c >= 0x20 && c < 0x7F) || (c >= 0x80 && c < 0xFF);
}

// The quoted form of a code page 437 text, the inverse of the quoted branch of split(). A line
// feed comes out as \x0A, so a text cannot break the line it is written on.
std::string quote(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (written_as_character(c)) {
      platform::append_utf8(out, platform::cp437_to_unicode(c));
    } else {
      // Four characters and the terminating null. The two digits are always written, because
      // split() takes exactly two characters after \x: byte 1 followed by the letter A is \x01A.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  out.push_back('"');
  return out;
}

// Appends the code page 437 byte of the UTF-8 character at the front of
// `utf8` to `out`; `length` is its length in bytes.
platform::Status append_cp437(std::string_view utf8, std::string* out, std::size_t* length) {
  // `utf8` must not be empty, since the failure branch reads its first byte. On failure neither
  // `out` nor `length` is touched.
  const platform::Utf8Char u = platform::decode_utf8(utf8);
  if (u.kind != platform::Utf8Char::Kind::kChar) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(utf8[0]));
    return platform::Status::Damaged(std::string("a text that is not UTF-8 (byte ") + hex +
                                     "); write \\x" + hex + " for a byte");
  }
  const std::optional<std::uint8_t> code = platform::unicode_to_cp437(u.code);
  if (!code) {
    char point[16];
    std::snprintf(point, sizeof point, "U+%04X", static_cast<unsigned>(u.code));
    return platform::Status::Damaged("\"" + std::string(utf8.substr(0, u.length)) + "\" (" + point +
                                     ") has no code in code page 437");
  }
  out->push_back(static_cast<char>(*code));
  *length = u.length;
  return platform::Status::Ok();
}

// Splits a line into words; a quoted text is one word, unescaped.
platform::Status split(std::string_view line, std::vector<std::string>* words,
                       std::vector<bool>* quoted) {
  // `words` and `quoted` grow together, one entry each per word, so that the parser can tell a
  // quoted text from a bare word at the same index.
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    // A comment starts only where a word could start; a # inside a bare word or a quoted text is
    // part of it.
    if (line[i] == '#') break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // A byte of 0x80 or more begins a UTF-8 character of several bytes, which is stored as one
        // code page 437 byte; `i` moves on by the UTF-8 length.
        if (static_cast<unsigned char>(line[i]) >= 0x80) {
          std::size_t length = 0;
          if (const platform::Status s = append_cp437(line.substr(i), &w, &length); !s.ok())
            return s;
          i += length;
          continue;
        }
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          w.push_back(c);
          continue;
        }
        // A backslash as the last character of the line leaves `closed` false and is reported as
        // an unterminated text.
        if (i >= line.size()) break;
        c = line[i++];
        if (c == 'x' || c == 'X') {
          int v = 0;
          // The length is tested first so that from_chars stays within the line. Its end pointer
          // must lie past both characters: \x4G stops after the 4 and is refused.
          if (i + 2 > line.size() ||
              std::from_chars(line.data() + i, line.data() + i + 2, v, 16).ptr !=
                  line.data() + i + 2) {
            return platform::Status::Damaged("bad \\x escape");
          }
          // The value is stored as the byte itself, without the code page conversion that typed
          // characters go through.
          w.push_back(static_cast<char>(v));
          i += 2;
        } else {
          w.push_back(c);
        }
      }
      if (!closed) return platform::Status::Damaged("unterminated text");
      quoted->push_back(true);
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        w.push_back(line[i++]);
      quoted->push_back(false);
    }
    words->push_back(std::move(w));
  }
  return platform::Status::Ok();
}

// The whole word must be a decimal number from `lo` to `hi`: "12x" is refused, and so is "+5",
// because from_chars takes no plus sign. `*v` may be overwritten even when the result is false, so
// use it only after true.
bool number(const std::string& w, int lo, int hi, int* v) {
  const char* end = w.data() + w.size();
  auto r = std::from_chars(w.data(), end, *v);
  return r.ec == std::errc() && r.ptr == end && *v >= lo && *v <= hi;
}

// The carrier holds counts and lengths as 16-bit words: at most 65535
// entries in an array (entries 0 to 65534) and 65535 bytes in a text.
constexpr int kMaxCount = 0xFFFF;
constexpr int kMaxEntry = kMaxCount - 1;
constexpr std::size_t kMaxTextBytes = 0xFFFF;

// Lengthens only, never shortens; the added entries are 0 or empty texts.
template <typename T>
void grow(std::vector<T>* v, std::size_t n) {
  if (v->size() < n) v->resize(n);
}

}  // namespace

// ASCII bytes are copied as they stand, and only the others go through the code page table. The
// result is collected in a local string, which keeps `bytes` unchanged when a later character
// fails.
platform::Status cp437_from_utf8(std::string_view utf8, std::string* bytes) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = 1;
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out.push_back(utf8[i]);
    } else if (const platform::Status s = append_cp437(utf8.substr(i), &out, &length); !s.ok()) {
      return s;
    }
    i += length;
  }
  *bytes = std::move(out);
  return platform::Status::Ok();
}

// Also the starting point of parse_common_block_text, so a change here changes what a missing
// setting means. The last two characters of printer text 0 are the page width and length as codes,
// 80 and 66, where page_settings looks for them. The four form file names are written out at 14
// characters: "NAME.DAT" and six spaces.
CommonBlock default_common_block() {
  CommonBlock b;
  b.beep_frequency = 800;
  b.beep_duration = 2;
  b.third = 0;
  b.frame_chars = "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC";
  b.foreground.assign(16, 7);
  b.background.assign(16, 1);
  b.foreground[kSlotValue] = 14;
  b.foreground[kSlotHeading] = 15;
  b.foreground[kSlotText] = 0;
  b.background[kSlotText] = 3;
  b.foreground[kSlotNumeric] = 0;
  b.background[kSlotNumeric] = 7;
  b.foreground[kSlotFrame] = 11;
  // Printer text 3 ends every line of the listing and text 4 starts every
  // new page and ends the report: CR LF and a form feed suit any printer.
  b.printer_texts = {std::string("\x1B\x40") + static_cast<char>(80) + static_cast<char>(66), "",
                     "", "\r\n", "\f"};
  b.file_names.assign(kMinFileNames, "");
  b.file_names[kListingDeviceEntry] = "SCRN:";
  b.file_names[kNameFileEntry] = "NAME.DAT      ";
  b.file_names[kMiscFileEntry] = "MISC.DAT      ";
  b.file_names[kIndexFileEntry] = "INDEX.DAT     ";
  b.file_names[kRelativeFileEntry] = "RELATIVE.DAT  ";
  return b;
}

std::string common_block_text(const CommonBlock& b) {
  std::ostringstream out;
  out << kCommonBlockTextFirstLine << '\n';
  out << "beep " << b.beep_frequency << ' ' << b.beep_duration << '\n';
  out << "third " << b.third << '\n';
  out << "frame " << quote(b.frame_chars) << '\n';
  // With lists of unequal length the colour lines run to the end of the longer one, and the
  // shorter side prints as 0. The "slots" line comes first and carries both lengths, so the parser
  // drops those zeros: after "slots 65535 300", the background on the line for slot 300 is
  // ignored.
  const std::size_t slots = std::max(b.foreground.size(), b.background.size());
  out << "slots " << b.foreground.size();
  if (b.background.size() != b.foreground.size()) out << ' ' << b.background.size();
  out << '\n';
  for (std::size_t k = 0; k < slots; ++k)
    out << "colour " << k << ' ' << b.slot_foreground(static_cast<int>(k)) << ' '
        << b.slot_background(static_cast<int>(k)) << '\n';
  // Empty entries are written too; the highest entry number is what tells the parser how long the
  // list is.
  for (std::size_t k = 0; k < b.printer_texts.size(); ++k)
    out << "printer " << k << ' ' << quote(b.printer_texts[k]) << '\n';
  for (std::size_t k = 0; k < b.file_names.size(); ++k)
    out << "file " << k << ' ' << quote(b.file_names[k]) << '\n';
  if (!b.further.empty()) out << "further " << quote(b.further) << '\n';
  return out.str();
}

// The line must match exactly, apart from a carriage return at its end, so a file saved with CR LF
// line ends is still recognised.
bool begins_as_common_block_text(std::string_view text) {
  std::string_view first = text.substr(0, text.find('\n'));
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  return first == kCommonBlockTextFirstLine;
}

platform::Status parse_common_block_text(std::string_view text, CommonBlock* out) {
  CommonBlock b = default_common_block();
  // Lists given in the text replace the defaults' lists entirely.
  bool colours_given = false, slots_given = false, printers_given = false, files_given = false;
  // Only the first "slots" or "colour" line clears the default colours; later ones keep what has
  // been read. Slots that the text does not name therefore end up 0 on 0, not in the default
  // colours.
  auto start_colours = [&](std::size_t slots) {
    if (colours_given) return;
    colours_given = true;
    b.foreground.assign(slots, 0);
    b.background.assign(slots, 0);
  };
  int line_no = 0;
  std::size_t pos = 0;
  // The <= lets a last line without a line feed be read, and an empty text counts as one blank
  // line, which gives the plain defaults.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Blank and comment lines are counted too, so the number in a message is the line's place in
    // the file.
    ++line_no;
    std::vector<std::string> w;
    std::vector<bool> q;
    auto fail = [&](const std::string& reason) {
      return platform::Status::Damaged("line " + std::to_string(line_no) + ": " + reason);
    };
    if (const platform::Status s = split(line, &w, &q); !s.ok()) return fail(s.message());
    if (w.empty()) continue;
    // The limit applies to the bytes to be stored, after escapes and UTF-8 have been converted,
    // not to the length as typed.
    for (std::size_t k = 1; k < w.size(); ++k) {
      if (q[k] && w[k].size() > kMaxTextBytes && w[0] != "further")
        return fail("a text longer than " + std::to_string(kMaxTextBytes) + " bytes");
    }
    // A branch is taken only when key, word count, number ranges and quoting all fit; otherwise
    // the line falls through to the refusal at the end. When an entry is given twice, the later
    // line wins.
    const std::string& key = w[0];
    int a = 0, c = 0, d = 0;
    if (key == "beep" && w.size() == 3 && number(w[1], -32768, 32767, &a) &&
        number(w[2], -32768, 32767, &c)) {
      b.beep_frequency = static_cast<std::int16_t>(a);
      b.beep_duration = static_cast<std::int16_t>(c);
    } else if (key == "third" && w.size() == 2 && number(w[1], -32768, 32767, &a)) {
      b.third = static_cast<std::int16_t>(a);
    } else if (key == "frame" && w.size() == 2 && q[1]) {
      b.frame_chars = w[1];
    } else if (key == "slots" && (w.size() == 2 || w.size() == 3) &&
               number(w[1], kMinColourSlots, kMaxCount, &a) &&
               number(w.back(), kMinColourSlots, kMaxCount, &c)) {
      // With one number w.back() is w[1], so both lists get the same length. "slots 20 12" starts
      // both at 20 and then cuts the background to 12. If colour lines came earlier, the resizing
      // keeps their values up to the new lengths.
      start_colours(a);
      slots_given = true;
      b.foreground.resize(a);
      b.background.resize(c);
    } else if (key == "colour" && w.size() == 4 && number(w[1], 0, kMaxEntry, &a) &&
               number(w[2], -32768, 32767, &c) && number(w[3], -32768, 32767, &d)) {
      start_colours(kMinColourSlots);
      // Without a "slots" line the arrays grow to every slot named; with one,
      // a slot beyond an array's length leaves that array as it is.
      if (!slots_given) {
        grow(&b.foreground, a + 1);
        grow(&b.background, a + 1);
      }
      if (a < static_cast<int>(b.foreground.size())) b.foreground[a] = static_cast<std::int16_t>(c);
      if (a < static_cast<int>(b.background.size())) b.background[a] = static_cast<std::int16_t>(d);
    } else if (key == "printer" && w.size() == 3 && number(w[1], 0, kMaxEntry, &a) && q[2]) {
      // The first "printer" line drops all the default texts, so a text that sets only entry 0
      // leaves entries 3 and 4, the line end and form feed, empty.
      if (!printers_given) b.printer_texts.assign(kMinPrinterTexts, "");
      printers_given = true;
      grow(&b.printer_texts, a + 1);
      b.printer_texts[a] = w[2];
    } else if (key == "file" && w.size() == 3 && number(w[1], 0, kMaxEntry, &a) && q[2]) {
      if (!files_given) b.file_names.assign(kMinFileNames, "");
      files_given = true;
      grow(&b.file_names, a + 1);
      std::string name = w[2];
      // Pads but does not cut: "c:index.x" gets five spaces to reach 14, while a longer name is
      // kept whole.
      if (is_form_file_entry(a) && name.size() < kFileNameWidth) name.resize(kFileNameWidth, ' ');
      b.file_names[a] = name;
    } else if (key == "further" && w.size() == 2 && q[1]) {
      b.further = w[1];
    } else {
      return fail("cannot read \"" + std::string(line) + "\"");
    }
  }
  *out = std::move(b);
  return platform::Status::Ok();
}

}  // namespace base
