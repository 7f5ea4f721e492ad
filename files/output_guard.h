// An output never lands on an input. Before the program or a companion
// command writes a file (the INDEX file of F3 and vzindex, the listing file
// of F4 and vzlist, the -o of every companion) it asks here whether that
// file is one of the files the run reads (the NAME, MISC, RELATIVE and
// INDEX files) or the common block's carrier, and refuses to write it when
// it is.
//
// "The same file" is the file system's judgement (FileSystem::same_file):
// the same file on the disk, whatever drive letter, case or symbolic link
// leads to it, or, for a file not there yet, a name that an open of the
// other would find.
//
// The refusal names both: "Cannot write NAME.DAT: it is the NAME File..."
// on the message line of the program, "NAME.DAT is the NAME file" after a
// companion's name on standard error.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/common_block.h"
#include "platform/file_system.h"

namespace files {

enum class InputKind { kName, kMisc, kRelative, kIndex, kCommonBlock };

struct RunInput {
  InputKind kind;
  std::string_view name;  // a file-name entry, a path; empty: none
};

// What a listing reads, as the common block names it, and the carrier: the
// NAME, MISC, INDEX and RELATIVE files. The names stay `block`'s.
std::array<RunInput, 5> listing_inputs(const base::CommonBlock& block, std::string_view carrier);

// The first of `inputs` that `output`, found as `output_match` says, would
// be written over; nothing when it is none of them. Each name is judged by
// what an open of it reaches (FileSystem::same_file, through the file
// system's one resolution of a name): a name that no open takes for a file
// (a directory's name, "NAME.DAT\\") is never written, and every other is
// compared. An input given as a directory's name is read as nothing, and
// the file under its name without the trailing separators is kept from
// the output all the same.
std::optional<InputKind> input_under(platform::FileSystem& fs, std::string_view output,
                                     std::span<const RunInput> inputs,
                                     platform::Match output_match = platform::Match::kAnyCase);

// "the NAME file", "the MISC file", "the RELATIVE file", "the INDEX file",
// "the common block".
std::string_view input_title(InputKind kind);

// A companion's refusal: "NAME.DAT is the NAME file".
std::string refusal_text(std::string_view output, InputKind kind);

// The program's refusal on the message line, in colour slot 1 from
// kRefusalColumn: "Cannot write NAME.DAT: it is the NAME File...".
inline constexpr int kRefusalColumn = 13;
std::string refusal_message(std::string_view output, InputKind kind);

}  // namespace files
