/*
 * Prints a data file as readable text and lists what is wrong with it. dump_file() first opens the
 * file with one-byte records to tell its kind from its first bytes, unless the caller names the
 * kind, then opens it again with that kind's record length and passes it to one dump function.
 * These share a Report, which prints lines at once but holds problems back until finish() lists
 * them and picks the return code. Damage to the contents thus goes to `out`, while a file that
 * cannot be opened or probed is told on `err` with kDumpUnusable.
 */
#include "dump/file_dump.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "base/common_block.h"
#include "base/common_block_text.h"
#include "base/format.h"
#include "base/index_settings.h"
#include "files/index_file.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/relative_file.h"
#include "files/whole_file.h"
#include "platform/cp437.h"

namespace dump {

using namespace files;  // the record layouts this tool reads and writes

namespace {

// How many problems of one kind (bad INDEX entries, say) are listed before
// the rest are only counted.
constexpr int kMaxListed = 10;

// The attribute lets the compiler check the arguments against the format, so a std::string has to
// be passed through c_str().
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  // vsnprintf() stops at the buffer's size, so a result is at most 511 bytes; text of open length
  // is better joined with + outside, as the callers do with status messages.
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// The result points into the caller's characters, which must outlive it. A text of blanks alone
// becomes empty.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A code page 437 text as UTF-8, its trailing blanks dropped and, when
// `width` is given, padded with blanks to that many characters.
std::string shown(std::string_view cp437, std::size_t width = 0) {
  const std::string_view t = trimmed(cp437);
  std::string s = platform::cp437_to_utf8(t);
  // Counted on the code page 437 text, where one byte is one character. An accented letter takes
  // two bytes in UTF-8, so padding by the size of `s` would leave the column a blank short. A text
  // longer than `width` is not cut.
  if (t.size() < width) s.append(width - t.size(), ' ');
  return s;
}

std::string shown_char(std::uint8_t c) {
  const char ch = static_cast<char>(c);
  return platform::cp437_to_utf8(std::string_view(&ch, 1));
}

std::string stamp_text(const FileStamp& s) {
  return fmt("%04X %04X %04X", s.word(0), s.word(1), s.word(2));
}

// "14 Mar 1993 (1993, 314)"; a date with no part recorded is "none".
std::string date_value(DatePair d) {
  if (!d.recorded()) return "none";
  return base::date_text(d.year, d.month_day) + fmt(" (%d, %d)", d.year, d.month_day);
}

std::string type_letter_text(std::uint8_t c) {
  // The number stands beside the character because some bytes cannot be told by sight: 32, say,
  // shows as a blank.
  return fmt("\"%s\" (%d)", shown_char(c).c_str(), c);
}

// Gathers one dump's output. Lines go out as they come, so the listing is there even when a later
// record turns out bad.
struct Report {
  std::ostream& out;
  std::vector<std::string> problems;

  void line(const std::string& s) { out << s << '\n'; }
  void problem(std::string s) { problems.push_back(std::move(s)); }
  // Ends a dump and gives its return code: one problem is enough for kDumpDamaged. Each dump
  // function returns through it once, on early exits too; a second call would print the list
  // again.
  int finish() {
    if (problems.empty()) {
      line("no problems found");
      return kDumpReadable;
    }
    line(fmt("%zu problem%s found:", problems.size(), problems.size() == 1 ? "" : "s"));
    for (const std::string& p : problems) line("  - " + p);
    return kDumpDamaged;
  }
};

// The file's size in whole records of `length` bytes and the bytes left.
struct Extent {
  long size = 0;
  long records = 0;
  long rest = 0;
};

Extent extent(platform::RecordFile& file) {
  Extent e;
  e.size = file.size();
  e.records = whole_records(e.size, file.record_length());
  // With 100-byte records, a file of 1050 bytes has 10 whole records and a rest of 50.
  e.rest = e.size - e.records * file.record_length();
  return e;
}

std::string extent_text(const Extent& e, int length) {
  std::string s = fmt("%ld bytes: %ld whole %d-byte records", e.size, e.records, length);
  if (e.rest > 0) s += fmt(" and a part record of %ld bytes", e.rest);
  return s;
}

// --- NAME --------------------------------------------------------------------

// Whole records the file holds beyond the `count` its header announces.
void note_records_after_last(Report& r, long held, long count, const char* what) {
  // A negative count names no last record to measure from. With 12 records held and 10 counted,
  // the line speaks of 2. It is a remark and not a problem, so surplus records alone do not make a
  // file damaged.
  if (count >= 0 && held > count) {
    r.line(
        fmt("(%ld whole records after the last %s are not %s records)", held - count, what, what));
  }
}

int dump_name(Report& r, platform::RecordFile& file, std::string_view name) {
  using namespace name_layout;
  const Extent e = extent(file);
  r.line(fmt("NAME file %s, %s", shown(name).c_str(), extent_text(e, kRecordLength).c_str()));
  // Without a whole header there is no count to go by, so the dump ends here.
  if (e.records < 1) {
    r.problem(fmt("the file is %ld bytes long, shorter than its %d-byte header record", e.size,
                  kRecordLength));
    return r.finish();
  }
  std::array<std::uint8_t, kRecordLength> rec{};
  if (platform::Status s = file.read(kHeaderRecord, rec.data()); !s.ok()) {
    r.problem("the header record cannot be read: " + s.message());
    return r.finish();
  }
  const NameHeader h = decode_name_header(rec.data());
  r.line(fmt("record count  %d", h.record_count));
  r.line("file stamp    " + stamp_text(h.stamp));
  r.line("update date   " + date_value(h.update));
  // The header takes one of the whole records, the persons the others.
  const long held = e.records - 1;
  if (platform::Status s = check_name_header(h, e.size); !s.ok()) {
    std::string what = s.message();
    // The part record matters only when the count reaches into it. With 9 persons held, a count of
    // 12 and 30 bytes left over, it is person 10 that is cut short.
    if (h.record_count > held && e.rest > 0) {
      what += fmt("; person record %ld is cut short (%ld of %d bytes)", held + 1, e.rest,
                  kRecordLength);
    }
    r.problem(what);
  }

  // The header's count may be damaged, so it is held to what the file has: with 120 persons held,
  // a count of 500 lists 120 and a count of -3 lists none.
  const long shown_persons = std::clamp<long>(h.record_count, 0, held);
  r.line("");
  r.line(fmt("%6s %6s  %-3s  %-12s  %-12s  %5s  %-5s  %-20s  %s", "person", "RID", "sex", "born",
             "died", "marr", "own", "surname", "given names"));
  for (long p = 1; p <= shown_persons; ++p) {
    // Person p is in record p + 1, behind the header. The first failed read ends the list, so that
    // one fault does not give a problem for each person after it.
    if (platform::Status s = file.read(p + 1, rec.data()); !s.ok()) {
      r.problem(fmt("person %ld cannot be read: %s", p, s.message().c_str()));
      break;
    }
    const Person person = decode_person(rec.data());
    r.line(fmt("%6ld %6d   %s   %s%s  %s%s  %5d    %s    %s  %s", p, person.id,
               shown_char(person.sex).c_str(),
               base::date_text(person.birth.year, person.birth.month_day).c_str(),
               shown_char(birth_mark(person)).c_str(),
               base::date_text(person.death.year, person.death.month_day).c_str(),
               shown_char(death_mark(person)).c_str(), person.marriage_number,
               person.substitution_blocked ? "*" : " ",  // keeps her own surname
               shown(person.surname_text(), kSurnameWidth).c_str(),
               shown(person.given_names_text()).c_str()));
  }
  note_records_after_last(r, held, h.record_count, "person");
  return r.finish();
}

// --- MISC --------------------------------------------------------------------

int dump_misc(Report& r, platform::RecordFile& file, std::string_view name) {
  using namespace misc_layout;
  const Extent e = extent(file);
  r.line(fmt("MISC file %s, %s", shown(name).c_str(), extent_text(e, kRecordLength).c_str()));
  if (e.records < 1) {
    r.problem(fmt("the file is %ld bytes long, shorter than its %d-byte header record", e.size,
                  kRecordLength));
    return r.finish();
  }
  std::array<std::uint8_t, kRecordLength> rec{};
  if (platform::Status s = file.read(kHeaderRecord, rec.data()); !s.ok()) {
    r.problem("the header record cannot be read: " + s.message());
    return r.finish();
  }
  const MiscHeader h = decode_misc_header(rec.data());
  r.line("type letter   " + type_letter_text(h.type));
  r.line(fmt("record count  %d", h.record_count));
  r.line("file stamp    " + stamp_text(h.stamp));
  r.line("update date   " + date_value(h.update));
  // A kind told from the first byte has matched this letter already, so this is for a kind named
  // by the caller. The dump goes on, as the records may still be readable.
  if (h.type != kTypeLetter) r.problem("the type letter is not \"M\"");
  if (platform::Status s = check_misc_counts(h, e.size); !s.ok()) r.problem(s.message());

  const long held = e.records - 1;
  // Held between 0 and the marriages in the file, as in dump_name(), so that a damaged count
  // cannot send the loop past the end.
  const long shown_marriages = std::clamp<long>(h.record_count, 0, held);
  r.line("");
  r.line(fmt("%6s  %6s  %6s  %s", "marr", "spouse", "other", "married"));
  for (long m = 1; m <= shown_marriages; ++m) {
    Marriage marriage;
    // read_marriage() is given the marriage's number, not a record number, so no 1 is added for
    // the header here.
    if (platform::Status s = read_marriage(file, static_cast<int>(m), &marriage); !s.ok()) {
      r.problem(fmt("marriage %ld cannot be read: %s", m, s.message().c_str()));
      break;
    }
    r.line(fmt("%6ld  %6d  %6d  %s", m, marriage.spouse, marriage.other_spouse,
               base::date_text(marriage.date.year, marriage.date.month_day).c_str()));
  }
  note_records_after_last(r, held, h.record_count, "marriage");
  return r.finish();
}

// --- RELATIVE ----------------------------------------------------------------

int dump_relative(Report& r, platform::RecordFile& file, std::string_view name) {
  using namespace relative_layout;
  const Extent e = extent(file);
  r.line(fmt("RELATIVE file %s, %s", shown(name).c_str(), extent_text(e, kRecordLength).c_str()));
  // The header is spread over two records, and decoding needs both.
  if (e.records < 2) {
    r.problem(fmt("the file is %ld bytes long, shorter than its two %d-byte header records", e.size,
                  kRecordLength));
    return r.finish();
  }
  std::array<std::uint8_t, kRecordLength> rec1{}, rec2{};
  if (!file.read(kFirstHeaderRecord, rec1.data()).ok() ||
      !file.read(kSecondHeaderRecord, rec2.data()).ok()) {
    r.problem("the header records cannot be read");
    return r.finish();
  }
  const RelativeHeader h = decode_relative_header(rec1.data(), rec2.data());
  r.line("type letter   " + type_letter_text(h.type));
  r.line(fmt("second byte   %d", h.marker));
  r.line("file stamp    " + stamp_text(h.stamp));
  r.line(fmt("deepest level %d", h.deepest_level));
  r.line(fmt("last tree     %d (%d trees)", h.last_tree, h.last_tree + 1));
  // Either byte being wrong is reported, but the dump goes on to the test of the trees.
  if (h.type != kTypeLetter || h.marker != kMarkerValue) {
    r.problem("record 1 does not start with \"W\" and the byte 3");
  }
  // Unlike a bad count in NAME or MISC, a bad tree count ends the dump: the loop below uses root
  // record numbers as indexes into `records` without testing them again.
  const platform::Status trees_ok = check_relative_trees(h, e.size);
  if (!trees_ok.ok()) {
    r.problem(trees_ok.message());
    return r.finish();
  }
  // The records are read before the walk because it follows links from record to record, not the
  // order of the file.
  RelativeRecords records;
  if (const platform::Status s = read_relative_records(file, &records); !s.ok()) {
    r.problem("the records cannot be read: " + s.message());
    return r.finish();
  }

  r.line("");
  // last_tree is the number of the last tree and trees count from 0, so the loop includes it: a
  // value of 2 means three trees.
  for (int t = 0; t <= h.last_tree; ++t) {
    const long n = RelativeHeader::root_record(t);
    r.line(
        fmt("record %6ld  root of tree %d: level 0 at record %d", n, t, records[n].level0_header));
  }
  // Every record is printed once, as the walk reaches it: a tree that
  // reaches a record another tree (or the headers, or the root records)
  // already holds is reported there and followed no further.
  struct Printer : RelativeWalker {
    Report& r;
    long reached = 0;  // header records, root records and what the trees hold
    // Counts the walker's problem() calls alone, apart from r.problems, which also holds
    // departures and what was found before the walk.
    int problems = 0;
    int shares_listed = 0, shares_unlisted = 0;

    explicit Printer(Report& report) : r(report) {}
    void tree(int t, long, int) override {
      // Counts the tree's root record; level() and entry() count the block headers and the entries
      // in the same way.
      ++reached;
      r.line("");
      r.line(fmt("tree %d", t));
    }
    void level(int, int level, long header, const RelativeRecord& bh) override {
      ++reached;
      // A next link of 0 or less marks the last level.
      r.line(fmt("record %6ld  level %d block header: %s, %d entries", header, level,
                 bh.next_header <= 0 ? "last level"
                                     : fmt("next level at record %d", bh.next_header).c_str(),
                 bh.entry_count));
    }
    void entry(const RelativeEntry& e) override {
      ++reached;
      const RelativeRecord& x = *e.fields;
      r.line(fmt("record %6ld    person %6d  parent %6d  first child %6d  children %3d", e.record,
                 x.person, x.parent, x.first_child, x.child_count));
    }
    // Takes the departures the walker reports and words each as a problem. They do not raise
    // `problems`, so they do not keep the walk's own error message from being shown.
    void departure(const RelativeDeparture& d) override {
      switch (d.kind) {
        case RelativeDepartureKind::kLinkBack:
          r.problem(fmt("tree %d, level %d: the next-level link %ld does not point forward", d.tree,
                        d.level, d.link));
          break;
        case RelativeDepartureKind::kNegativeCount:
          r.problem(fmt("tree %d, level %d: entry count %ld is negative", d.tree, d.level, d.link));
          break;
        case RelativeDepartureKind::kParentNotAbove:
          // Two faults share this kind: a link to no record of the file, and a link to a record
          // that is there but is not an entry of the level above. An entry of level 3 must name
          // its parent in level 2.
          if (d.link < 1 || d.link > d.held) {
            r.problem(fmt("record %ld: parent link %ld lies outside the file", d.record, d.link));
          } else {
            r.problem(fmt("record %ld: parent link %ld names no entry of level %d of tree %d",
                          d.record, d.link, d.level - 1, d.tree));
          }
          break;
        case RelativeDepartureKind::kFirstChildOutside:
          r.problem(
              fmt("record %ld: first-child link %ld lies outside the file", d.record, d.link));
          break;
      }
    }
    bool problem(const RelativeProblem& p) override {
      ++problems;
      switch (p.kind) {
        case RelativeProblemKind::kNoLevel0:
          r.problem(fmt("tree %d: its root record names no level-0 block header (%ld)", p.tree,
                        p.record));
          break;
        case RelativeProblemKind::kOutside:
          // Either the block header itself is past the end, or the header is there and the entries
          // it counts run past it; only the second has a level_end to tell.
          if (p.block_header) {
            r.problem(fmt("tree %d, level %d: block header record %ld lies outside the file",
                          p.tree, p.level, p.record));
          } else {
            r.problem(
                fmt("tree %d, level %d: its entries run to record %ld, past the end of the "
                    "file",
                    p.tree, p.level, p.level_end));
          }
          break;
        case RelativeProblemKind::kTaken:
          taken(p);
          break;
        case RelativeProblemKind::kTooManyLevels:
          r.problem(fmt("tree %d has more levels than the deepest level %d allows", p.tree,
                        p.deepest_level));
          break;
      }
      return true;
    }
    void taken(const RelativeProblem& p) {
      // Badly tangled trees can share a great many records, so past kMaxListed they are only
      // counted, and one line after the walk gives their number.
      if (shares_listed >= kMaxListed) {
        ++shares_unlisted;
        return;
      }
      ++shares_listed;
      const RelativeOwner& o = p.owner;
      std::string what, why;
      switch (o.kind) {
        case RelativeOwner::Kind::kHeader:
          what = "a header record";
          break;
        case RelativeOwner::Kind::kRoot:
          what = fmt("the root record of tree %d", o.tree);
          break;
        default:
          what = fmt("part of tree %d, level %d", o.tree, o.level);
          break;
      }
      // A header record belongs to no tree, so there is no owner to compare with. Otherwise, tree
      // 2 meeting a record of tree 2 has run into itself, and tree 2 meeting one of tree 1 shares
      // its blocks.
      if (o.kind != RelativeOwner::Kind::kHeader) {
        why = o.tree == p.tree ? " (the tree's levels run into themselves)"
                               : " (trees share their level blocks)";
      }
      r.problem(fmt("tree %d, level %d: record %ld is already %s%s; not printed again", p.tree,
                    p.level, p.record, what.c_str(), why.c_str()));
    }
  };
  Printer printer(r);
  // The two header records, which no callback of the walk counts.
  printer.reached = 2;
  const platform::Status walked = walk_relative_trees(h, records, printer);
  // Covers a walk that failed without a call of problem(); otherwise the same fault would be
  // listed twice.
  if (!walked.ok() && printer.problems == 0) r.problem(walked.message());
  if (printer.shares_unlisted > 0) {
    r.problem(fmt("%d more records that trees share", printer.shares_unlisted));
  }
  // Of 100 records, with 2 headers, 3 roots and 90 others reached, 5 are left over. They are
  // mentioned but are not a problem.
  const long unreached = e.records - printer.reached;
  if (unreached > 0) {
    r.line("");
    r.line(fmt("(%ld records are not reached from any tree)", unreached));
  }
  return r.finish();
}

// --- INDEX -------------------------------------------------------------------

std::string key_text(std::uint16_t e) {
  const int field = base::KeyList::field(e);
  const std::string_view label = base::index_field_name(field);
  // The label is copied to a string because a string_view need not end in a zero byte, which %s
  // needs. The copy lives until fmt() has returned. A field without a name shows as "?".
  return fmt("%-12s (field %d)  %s  length %2d", label.empty() ? "?" : std::string(label).c_str(),
             field, base::KeyList::descending(e) ? "D" : "A", base::KeyList::length(e));
}

int dump_index(Report& r, platform::RecordFile& file, std::string_view name) {
  using namespace index_layout;
  const long size = file.size();
  r.line(fmt("INDEX file %s, %ld bytes", shown(name).c_str(), size));
  std::array<std::uint8_t, kHeaderRecordLength> rec{};
  if (size < kHeaderRecordLength || !file.read(kHeaderRecord, rec.data()).ok()) {
    r.problem(fmt("the file is %ld bytes long, shorter than its %d-byte header record", size,
                  kHeaderRecordLength));
    return r.finish();
  }
  // These fields are printed straight from the record before it is decoded, so that a header the
  // decoder refuses still shows them.
  const int length_byte = rec[kLengthByte];
  r.line("type letter   " + type_letter_text(rec[kType]));
  r.line(fmt("length byte   %d", length_byte));
  r.line("file stamp    " + stamp_text(get_stamp(rec.data(), kStamp)));
  r.line("created       " + date_value(get_date(rec.data(), kCreationDate)));
  r.line(fmt("record count  %d", get_i16(rec.data(), kRecordCount)));

  IndexHeader h;
  const platform::Status decoded = decode_index_header(rec.data(), &h);
  if (!decoded.ok()) {
    r.problem(decoded.message());
    std::string raw;
    // The key list as raw bytes, since no decoded one exists on this path.
    for (int i = kKeyList; i < kHeaderRecordLength; ++i) raw += fmt(" %02X", rec[i]);
    r.line("bytes 14-27  " + raw);
    return r.finish();
  }
  // The number of keys also tells the sort of index: none means a relative index, one or more a
  // sorted one.
  const int n = h.key_list.count;
  r.line(fmt("header        %d bytes, %d key list entr%s (%s index)", header_length(n), n,
             n == 1 ? "y" : "ies", n == 0 ? "relative" : "sorted"));
  r.line(fmt("substitution  %s", h.substitution ? "yes (husband's surname)" : "no"));
  if (n > 0) r.line("key list");
  for (int j = 0; j < n; ++j) {
    std::string s = fmt("  %d  ", j + 1) + key_text(h.key_list.entries[j]);
    if (h.earlier_numbering) {
      // With the earlier numbering the decoded entries can differ from those in the file. The
      // stored one is read again from the record, 2 bytes each, so the third (j = 2) is at
      // kKeyList + 4, and it is shown only where the two differ.
      const auto stored = static_cast<std::uint16_t>(get_i16(rec.data(), kKeyList + 2 * j));
      if (stored != h.key_list.entries[j]) {
        s += fmt("  (stored as field %d)", base::KeyList::field(stored));
      }
    }
    r.line(s);
  }
  if (h.earlier_numbering) r.line("(the key list is stored in the earlier field numbering)");

  const long needed = index_file_length(h);
  if (h.record_count < 0) {
    r.problem(fmt("record count %d is negative", h.record_count));
  } else if (size < needed) {
    r.problem(
        fmt("record count %d needs %ld bytes but the file has %ld", h.record_count, needed, size));
  }
  // The entries start after a header whose length depends on the number of keys. max() keeps a
  // file that ends before that point from giving a negative count.
  const long available = std::max<long>(0, (size - header_length(n)) / kEntryRecordLength);
  // Never more than the file holds nor more than the header counts: a count of 100 with room for
  // 80 lists 80, and a negative count lists none.
  const long entries = std::clamp<long>(h.record_count, 0, available);
  platform::Status s;
  // The entries of the file whose header was read, from the same reading.
  auto entry_file = file.reopen(kEntryRecordLength, &s);
  if (!entry_file) {
    r.problem("the entries cannot be read: " + s.message());
    return r.finish();
  }
  // Every person number 1 to the record count once, in some order.
  std::vector<long> first_seen(std::max<long>(h.record_count, 0) + 1, 0);
  int listed = 0, unlisted = 0;
  // One limit serves all complaints about entries, whatever their kind: of 13, the first 10 are
  // listed and the other 3 become one line at the end.
  auto note = [&](std::string what) {
    if (listed < kMaxListed) {
      r.problem(std::move(what));
      ++listed;
    } else {
      ++unlisted;
    }
  };
  r.line("");
  r.line(fmt("%6s  %6s", "entry", "person"));
  for (long i = 1; i <= entries; ++i) {
    std::int16_t person = 0;
    // A failed read ends the loop, so one fault does not give a problem for each entry after it.
    if (platform::Status rs = read_index_entry(*entry_file, h, i, &person); !rs.ok()) {
      r.problem(fmt("entry %ld cannot be read: %s", i, rs.message().c_str()));
      break;
    }
    r.line(fmt("%6ld  %6d", i, person));
    // Must come before the lookup: `person` is an index into first_seen, which has slots 0 to
    // record_count, with 0 unused.
    if (person < 1 || person > h.record_count) {
      note(fmt("entry %ld holds person number %d, outside 1 to %d", i, person, h.record_count));
    } else if (first_seen[person] != 0) {
      // first_seen keeps the first entry, so a person in entries 4, 9 and 12 is reported as 4 and
      // 9, then as 4 and 12.
      note(fmt("person %d is in entries %ld and %ld", person, first_seen[person], i));
    } else {
      first_seen[person] = i;
    }
  }
  // With fewer entries in the file than the header counts, persons are bound to be missing, and
  // the shortfall has been reported already. A negative count fails this test too, since `entries`
  // is then 0.
  if (entries == h.record_count) {
    for (long p = 1; p <= h.record_count; ++p) {
      if (first_seen[p] == 0) note(fmt("person %ld is in no entry", p));
    }
  }
  if (unlisted > 0) r.problem(fmt("%d more problems with the entries", unlisted));
  return r.finish();
}

}  // namespace

// A NAME file is the fallback: any byte that is not one of the three type letters gives kName, so
// this never says that a file is unknown.
FileKind kind_of_first_byte(int first_byte) {
  if (first_byte == index_layout::kTypeLetter) return FileKind::kIndex;
  if (first_byte == misc_layout::kTypeLetter) return FileKind::kMisc;
  if (first_byte == relative_layout::kTypeLetter) return FileKind::kRelative;
  return FileKind::kName;
}

FileKind kind_of_file_start(std::string_view head) {
  // Tested before the single letters, which would judge by the first byte alone. substr() stops at
  // the end of `head`, so a file shorter than the magic simply does not match.
  if (head.substr(0, base::kCarrierMagic.size()) == base::kCarrierMagic) return FileKind::kCarrier;
  // The cast keeps bytes above 127 from turning negative where char is signed. An empty head
  // counts as a byte 0.
  return kind_of_first_byte(head.empty() ? 0 : static_cast<std::uint8_t>(head[0]));
}

namespace {

// A common block carrier: said to be one, then its settings in the text
// form of vzcommon; one that does not parse is damaged.
int dump_carrier(Report& r, platform::RecordFile& file, std::string_view name) {
  // dump_file() opens a carrier with its size as the record length, so record 1 is the whole file,
  // unless the size passes what an int can hold.
  std::string bytes(static_cast<std::size_t>(file.record_length()), '\0');
  if (const platform::Status s = file.read(1, reinterpret_cast<std::uint8_t*>(bytes.data()));
      !s.ok()) {
    r.problem("the file cannot be read: " + s.message());
    return r.finish();
  }
  r.line(shown(name) + ": common block carrier, " + std::to_string(bytes.size()) +
         " bytes (the settings that VORUZAZ_COMMON names, not a data file)");
  base::CommonBlock block;
  if (const platform::Status s = base::parse_common_block(bytes, &block); !s.ok()) {
    r.problem("damaged common block: " + s.message());
    return r.finish();
  }
  // Written straight to `out`, because line() would add a line end of its own.
  r.out << base::common_block_text(block);
  return r.finish();
}

}  // namespace

int dump_file(platform::FileSystem& fs, std::string_view name, std::optional<FileKind> kind,
              std::ostream& out, std::ostream& err) {
  Report r{out, {}};
  // The open says why a file cannot be dumped: none there, a directory, a
  // device, no permission. An empty file is a file, and damaged.
  platform::Status s;
  // Records of one byte suit a file of any kind and length, so the size and the first bytes can be
  // had before the kind is known.
  auto probe = fs.open(name, 1, platform::Access::kReadOnly, &s);
  if (!probe) {
    err << s.message() << '\n';
    return kDumpUnusable;
  }
  // Settled before the kind is looked at, so an empty file is damaged whatever kind the caller
  // named. It also keeps the carrier's record length, taken from the size, above 0.
  if (probe->size() == 0) {
    out << shown(name) << ": 0 bytes\n";
    r.problem("the file is empty");
    return r.finish();
  }
  if (!kind) {
    std::string head;
    // Reads no more than the carrier's magic needs. A shorter file gives a shorter head, which can
    // still show a type letter.
    for (long n = 1; n <= std::min<long>(probe->size(), base::kCarrierMagic.size()); ++n) {
      std::uint8_t byte = 0;
      if (s = probe->read(n, &byte); !s.ok()) {
        // The listing has not begun, so a failed read here makes the file unusable and not
        // damaged.
        err << s.message() << '\n';
        return kDumpUnusable;
      }
      head.push_back(static_cast<char>(byte));
    }
    kind = kind_of_file_start(head);
  }
  // Kept because the probe is let go before the second open, and the carrier's length is worked
  // out from it.
  const long size = probe->size();
  probe.reset();
  int length = 0;
  switch (*kind) {
    case FileKind::kName:
      length = name_layout::kRecordLength;
      break;
    case FileKind::kMisc:
      length = misc_layout::kRecordLength;
      break;
    case FileKind::kRelative:
      length = relative_layout::kRecordLength;
      break;
    case FileKind::kIndex:
      // Only the header is read at this length; dump_index() reopens the file with the length of
      // an entry.
      length = index_layout::kHeaderRecordLength;
      break;
    case FileKind::kCarrier:
      // Read whole: carriers are small; one beyond what a record can hold
      // is read up to that.
      length = static_cast<int>(std::min<long>(size, std::numeric_limits<int>::max()));
      break;
  }
  auto file = fs.open(name, length, platform::Access::kReadOnly, &s);
  if (!file) {
    err << s.message() << '\n';
    return kDumpUnusable;
  }
  // read_whole() takes over the opened file and returns the one the dump reads from; dump_index()
  // gets its entries by reopening that one.
  file = files::read_whole(std::move(file));
  switch (*kind) {
    case FileKind::kName:
      return dump_name(r, *file, name);
    case FileKind::kMisc:
      return dump_misc(r, *file, name);
    case FileKind::kRelative:
      return dump_relative(r, *file, name);
    case FileKind::kIndex:
      return dump_index(r, *file, name);
    case FileKind::kCarrier:
      return dump_carrier(r, *file, name);
  }
  // Each case above returns, so this is reached only with a kind the switch does not name.
  return kDumpUnusable;
}

}  // namespace dump
