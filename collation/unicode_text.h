// Code page 437 text compared as a reader compares it, through ICU (the
// Unicode library): the bytes become Unicode by the program's own code page
// table (platform/cp437.h), then
//
//   fold        case and accents off: canonical decomposition, the
//               combining marks removed, Unicode case folding ("Müller",
//               "MULLER" and "muller" fold alike; "ß" folds to "ss")
//   letters     the plain letters A to Z of the text, for the sound codes
//               (ICU's Latin-ASCII transliteration: "Ø" O, "Æ" AE, "ß" SS)
//   Collation   the alphabetical order of a language (ICU's collator for it
//               at its default strength): sort keys, whose bytewise order
//               is that order, and comparisons
//
// ICU is used here only: no other part of the system links it. The
// collation is had through ICU's C functions, loaded at the first one
// opened (libicuuc and libicui18n of the version the program was built
// with); a command that only collates (the chart) need not link ICU at
// all. The fold and the letters are linked: the commands that fold do so
// in every run, and they have no way to fail.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/status.h"

namespace collation {

class Folder {
 public:
  Folder();
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // The folded text in UTF-8, blanks at either end off and runs of blanks
  // as one. (The folds of the code page's characters are made at the
  // first call and kept: not for use from two threads at once.)
  std::string fold(std::string_view cp437) const;
  // The same for text typed by the user, in UTF-8.
  std::string fold_utf8(std::string_view utf8) const;
  // The letters A to Z of the text, upper case.
  std::string letters(std::string_view cp437) const;
  std::string letters_utf8(std::string_view utf8) const;
  // UTF-8 text in code page 437: composed first (NFC), each character the
  // code page has kept, each other one through the Latin-ASCII
  // transliteration ("Ł" L, "ő" o, "Ж" Zh) without the modifier letters
  // it gives for some scripts, and what even that leaves outside the code
  // page as "?". `transliterated` says whether anything
  // was not kept as it stood.
  std::string cp437_text(std::string_view utf8, bool* transliterated) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class Collation {
 public:
  // ICU's collation functions loaded (at the first call, then kept): Ok,
  // or IoError naming the library that cannot be loaded
  // ("libicui18n.so.72 cannot be loaded: ...").
  static platform::Status load();
  // The collation of `language` (a language code: "sv", "de", "en", "fr",
  // "de-AT"); null with the reason in `error` when ICU knows no such
  // language, or when it cannot be loaded (load's message).
  static std::unique_ptr<Collation> open(std::string_view language, std::string* error);
  ~Collation();
  Collation(const Collation&) = delete;
  Collation& operator=(const Collation&) = delete;

  // The sort key of code page 437 text (trailing blanks and 0x00 bytes off).
  std::string sort_key(std::string_view cp437) const;
  // <0, 0 or >0 as a comes before, with or after b.
  int compare(std::string_view cp437_a, std::string_view cp437_b) const;

 private:
  Collation();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The ranks of a set of texts in a collation's order, from 0: texts the
// collation holds equal share a rank. Trailing blanks and 0x00 bytes are
// not part of a text.
class TextRanks {
 public:
  void add(std::string_view cp437);
  // Ranks what was added; add() after it is not allowed.
  void rank(const Collation& collation);
  // The rank of a text added before; count() for any other.
  int rank_of(std::string_view cp437) const;
  // The number of ranks.
  int count() const { return count_; }

 private:
  std::vector<std::string> texts_;
  std::unordered_map<std::string, int> ranks_;
  int count_ = 0;
};

}  // namespace collation
