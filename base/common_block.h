// The common block: the system-wide settings that the programs of the system
// hand from one to the next (error beep, colours, frame characters, printer
// texts, file names), and its carrier file.
//
// Carrier layout (all integers little-endian; a text is a u16 byte count and
// that many bytes; an array is a u16 count and that many elements):
//
//   magic               4 bytes "VZCB"
//   format version      u16, 1
//   beep frequency      i16   (0: no common block was set up)
//   beep duration       i16   (ticks of 1/18.2 s)
//   third member        i16   (carried, never used)
//   frame characters    text  (8 used: corners and edges, see forms/form_engine)
//   foreground colours  array of i16, at least 12 (indexed by colour slot)
//   background colours  array of i16, at least 12
//   printer texts       array of texts, at least 5
//   file names          array of texts, at least 15
//   further members     every byte after the file names, carried unchanged
//
// A carrier is damaged when the magic or version differs, a count or length
// runs past the end of the file, or an array has fewer entries than above.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace base {

// The first bytes of every carrier.
inline constexpr std::string_view kCarrierMagic = "VZCB";

inline constexpr int kMinColourSlots = 12;
inline constexpr int kMinPrinterTexts = 5;
inline constexpr int kMinFileNames = 15;

// Colour slots: every screen colour is the foreground and background entry
// of one slot.
inline constexpr int kSlotNormal = 1;   // labels, command list, message line
inline constexpr int kSlotValue = 4;    // status values, progress figures
inline constexpr int kSlotHeading = 6;  // headings, highlighted command key
inline constexpr int kSlotText = 8;     // text entry fields
inline constexpr int kSlotNumeric = 9;  // numeric entry fields
inline constexpr int kSlotFrame = 11;   // the frame

// File-name entries used by this program.
inline constexpr int kListingDeviceEntry = 0;
inline constexpr int kNameFileEntry = 2;
inline constexpr int kMiscFileEntry = 4;
inline constexpr int kIndexFileEntry = 7;
inline constexpr int kRelativeFileEntry = 14;
inline constexpr int kFileNameWidth = 14;  // width of the file-name fields
// The entries shown in the main form's name fields NFS, MFS, IFS and RFS, in
// the order of those fields; the carrier holds them at the fields' width.
inline constexpr int kFormFileEntries[] = {kNameFileEntry, kMiscFileEntry, kIndexFileEntry,
                                           kRelativeFileEntry};
constexpr bool is_form_file_entry(int entry) {
  for (int e : kFormFileEntries)
    if (e == entry) return true;
  return false;
}

struct CommonBlock {
  std::int16_t beep_frequency = 0;
  std::int16_t beep_duration = 0;
  std::int16_t third = 0;
  std::string frame_chars;
  std::vector<std::int16_t> foreground;
  std::vector<std::int16_t> background;
  std::vector<std::string> printer_texts;
  std::vector<std::string> file_names;
  std::string further;  // raw bytes after the file names

  int slot_foreground(int slot) const;  // 0 for a slot the block lacks
  int slot_background(int slot) const;
  const std::string& file_name(int entry) const;  // empty for a missing entry
};

// Parses a carrier into `out`. A damaged carrier is a Damaged status whose
// message is a short reason ("not a carrier: it does not start with VZCB",
// "file names truncated", ...); `out` is then left as it was.
platform::Status parse_common_block(std::string_view bytes, CommonBlock* out);
// The carrier bytes of `block`; parse_common_block(serialize(b)) gives b back,
// and a parsed carrier serializes to the same bytes.
std::string serialize_common_block(const CommonBlock& block);

// Page settings from printer text 0: the page width is the code of its 3rd
// character, at most kMaxPageWidth; the page length the code of its 4th. A
// text shorter than four characters gives the defaults of an 80-column,
// 66-line page for what it lacks.
inline constexpr int kMaxPageWidth = 132;
void page_settings(const CommonBlock& common, int* width, int* length);

// Stores `text` into file-name entry `entry` left-aligned at the entry's
// existing width: a shorter text is filled with spaces, a longer one is cut.
void store_file_name(CommonBlock* block, int entry, std::string_view text);

}  // namespace base
