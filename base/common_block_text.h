// The readable form of a common block, so that a user can set one up or look
// into one without a hex editor. One setting per line; "#" starts a comment.
//
//   beep <frequency> <duration>     error beep: hertz, ticks of 1/18.2 s
//   third <n>                       a setting of the system's other
//                                   programs, passed on unchanged
//   frame "<8 characters>"          corners and edges of the screen frame
//   slots <n> [<m>]                 number of colour slots (at least 12), or
//                                   of foreground and background colours
//   colour <slot> <fg> <bg>         fg 0–15 (16–31 blinking), bg 0–7
//   printer <k> "<text>"            printer text k (0: page settings)
//   file <k> "<text>"               file name k (0 listing device, 2 NAME,
//                                   4 MISC, 7 INDEX, 14 RELATIVE)
//   further "<bytes>"               members after the file names, carried
//
// Texts are byte strings in code page 437 between double quotes, written in
// UTF-8: a character that code page 437 has is stored as its byte (one it
// lacks is refused, naming the line); \" \\ and \xHH stand for a quote, a
// backslash and any byte. The printed form writes every byte that has a
// printable character as that character, the others (codes below 32, 127
// and 255) as \xHH. File names 2, 4, 7 and
// 14 are padded with spaces to the 14-character width of their form fields.
//
// The limits are the carrier's 16-bit counts: up to 65535 slots, printer
// texts and file names (entries 0 to 65534), and texts of up to 65535 bytes
// (the further members have no limit), so that every carrier the program
// accepts is printed in a form that reads back to the same block.
#pragma once

#include <string>
#include <string_view>

#include "base/common_block.h"
#include "platform/status.h"

namespace base {

// The first line of the readable form: a comment that says what the text
// is.
inline constexpr std::string_view kCommonBlockTextFirstLine = "# VORUZAZ common block";

// The readable form of `block`, from kCommonBlockTextFirstLine on;
// parse_common_block_text gives it back.
std::string common_block_text(const base::CommonBlock& block);
// Whether `text` begins as common_block_text does: its first line is
// kCommonBlockTextFirstLine (an empty text, or another file, does not).
bool begins_as_common_block_text(std::string_view text);
// Text typed in UTF-8 (a command-line argument) as code page 437 bytes; a
// character the code page lacks, or bytes that are not UTF-8, are a Damaged
// status saying which, and `bytes` is left as it was.
platform::Status cp437_from_utf8(std::string_view utf8, std::string* bytes);
// Builds a block from readable settings. Missing settings get defaults (see
// default_common_block). A bad line is a Damaged status whose message is
// "line N: <what>"; `out` is then left as it was.
platform::Status parse_common_block_text(std::string_view text, base::CommonBlock* out);
// A complete block with the usual colours (light grey on blue, yellow
// values, white headings, black on cyan/grey fields, cyan frame), the
// double-line frame, an 80-column, 66-line page and the usual file names.
base::CommonBlock default_common_block();

}  // namespace base
