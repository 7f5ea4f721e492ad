// vzcommon: writes a common block carrier from readable settings, and prints
// an existing carrier in the same readable form (base/common_block_text.h
// describes it).
//
//   vzcommon print <carrier>              the carrier's settings, readably
//   vzcommon write <settings> <carrier>   a carrier from a settings file
//                                         ("-" reads standard input)
//   vzcommon defaults                     settings of a complete usual block
//   vzcommon set-file <carrier> <k> <name>  changes file name k in place
//
// A carrier is replaced whole (a temporary file renamed over it, through
// platform::write_carrier); one that is a symbolic link is replaced through
// the link. Settings that cannot be read to their end, or that do not begin
// as print and defaults write them, are refused. Exit statuses: 0 done, 1
// the work failed (a file could not be read or written, a settings line or
// a file name was refused), 2 a wrong command line.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "base/common_block.h"
#include "base/common_block_text.h"
#include "cli/command_line.h"
#include "platform/carrier_file.h"
#include "platform/posix_file_system.h"

namespace {

constexpr const char* kCommand = "vzcommon";
// Its subcommands, shown where a command shows its options.
const cli::CommandLine& command_line() {
  static const cli::CommandLine line{
      kCommand,
      "usage: vzcommon print CARRIER\n"
      "       vzcommon write SETTINGS|- CARRIER\n"
      "       vzcommon defaults\n"
      "       vzcommon set-file CARRIER ENTRY NAME\n",
      "Writes and reads the common block carrier, the file that VORUZAZ_COMMON\n"
      "names, in a readable text form.\n",
      12,
      {{"print", "", "prints the carrier's settings in the text form"},
       {"write", "",
        "writes a carrier from settings in the text form (- reads\n"
        "standard input); what the settings leave out is the default"},
       {"defaults", "", "prints the settings of a complete usual block"},
       {"set-file", "",
        "changes file name ENTRY of the carrier to NAME: 0 the listing\n"
        "device, 2 NAME, 4 MISC, 7 INDEX, 14 RELATIVE file; the four\n"
        "files hold at most 14 characters"}},
      "The text form, one setting a line, # starts a comment:\n"
      "  beep FREQUENCY DURATION   error beep: hertz, ticks of 1/18.2 s\n"
      "  third N                   a setting of the system's other programs;\n"
      "                            zizuvive passes it on unchanged (keep it)\n"
      "  frame \"8 CHARACTERS\"      corners and edges of the screen frame\n"
      "  slots N [M]               number of colour slots (at least 12), or of\n"
      "                            foreground and of background colours\n"
      "  colour SLOT FG BG         FG 0-15 (16-31 blinking), BG 0-7\n"
      "  printer K \"TEXT\"          printer text K (0: page settings)\n"
      "  file K \"TEXT\"             file name K\n"
      "  further \"BYTES\"           settings of the other programs after the\n"
      "                            file names, passed on unchanged\n"
      "Texts are bytes in code page 437, written in UTF-8 (a character the code\n"
      "page lacks is refused); \\\" \\\\ and \\xHH stand for a quote, a backslash\n"
      "and any byte. print writes the bytes without a printable character (codes\n"
      "below 32, 127, 255) as \\xHH.\n"
      "\n"
      "Settings begin with the line \"# VORUZAZ common block\", as print and\n"
      "defaults write them; others, and settings that cannot be read to their\n"
      "end, are refused and the carrier is left as it was.\n"
      "\n"
      "A carrier is replaced whole (a temporary file beside it, renamed over\n"
      "it, which the next write removes when a killed run left it); one that\n"
      "is a symbolic link is replaced through the link.\n"
      "\n"
      "Exit status: 0 done; 1 the carrier could not be written; 2 a wrong command\n"
      "line (an entry or file name refused), or a carrier that is damaged or\n"
      "cannot be read; 3 the settings cannot be read or are not settings, or\n"
      "standard output cannot be written.\n"};
  return line;
}

void error(const std::string& message) {
  cli::print_error(kCommand, message);
}

bool load(const std::string& path, base::CommonBlock* block) {
  std::string bytes;
  platform::Status s = platform::read_carrier(path, &bytes);
  if (s.code() == platform::Status::Code::kDamaged) {
    error(path + ": damaged common block (" + s.message() + ")");
    return false;
  }
  if (!s.ok()) {
    error("cannot read " + path + ": " + s.message());
    return false;
  }
  s = base::parse_common_block(bytes, block);
  if (!s.ok()) {
    error(path + ": damaged common block (" + s.message() + ")");
    return false;
  }
  return true;
}

bool save(const std::string& path, const base::CommonBlock& block) {
  platform::PosixFileSystem files;
  const platform::Status s =
      platform::write_carrier(files, path, base::serialize_common_block(block));
  if (!s.ok()) error("cannot write " + path + ": " + s.message());
  return s.ok();
}

int print(const std::string& path) {
  base::CommonBlock block;
  if (!load(path, &block)) return cli::kExitBadCarrier;
  std::cout << base::common_block_text(block) << std::flush;
  if (!std::cout) {
    cli::print_standard_output_error(kCommand, errno);
    return cli::kExitFiles;
  }
  return cli::kExitSuccess;
}

int write(const std::string& settings, const std::string& path) {
  // A text that could not be read to its end, or one that is not settings
  // (empty, another file), would make a carrier of defaults over the user's.
  const std::string shown = settings == "-" ? "standard input" : settings;
  std::string text;
  const platform::Status read = settings == "-" ? platform::read_standard_input(&text)
                                                : platform::read_text_file(settings, &text);
  if (!read.ok()) {
    error("cannot read " + shown + ": " + read.message());
    return cli::kExitFiles;
  }
  if (!base::begins_as_common_block_text(text)) {
    error(shown + ": not settings of a common block (the first line is not \"" +
          std::string(base::kCommonBlockTextFirstLine) + "\")");
    return cli::kExitFiles;
  }
  base::CommonBlock block;
  const platform::Status s = base::parse_common_block_text(text, &block);
  if (!s.ok()) {
    error(settings + ": " + s.message());
    return cli::kExitFiles;
  }
  return save(path, block) ? cli::kExitSuccess : cli::kExitFailure;
}

int set_file(const std::string& path, const std::string& entry, const std::string& name) {
  base::CommonBlock block;
  if (!load(path, &block)) return cli::kExitBadCarrier;
  char* end = nullptr;
  const long k = std::strtol(entry.c_str(), &end, 10);
  if (entry.empty() || *end != '\0' || k < 0 || k >= static_cast<long>(block.file_names.size())) {
    error(path + ": no file name entry " + entry + " (0 to " +
          std::to_string(block.file_names.size() - 1) + ")");
    return cli::kExitUsage;
  }
  // Typed in UTF-8, stored in code page 437.
  std::string stored;
  if (const platform::Status s = base::cp437_from_utf8(name, &stored); !s.ok()) {
    error("cannot set file name " + entry + ": " + s.message());
    return cli::kExitUsage;
  }
  // The four entries of the form's name fields are as wide as the fields; a
  // longer name would be cut there, and a cut name names another file.
  const bool form_entry = base::is_form_file_entry(static_cast<int>(k));
  if (form_entry && stored.size() > base::kFileNameWidth) {
    error("cannot set file name " + entry + ": \"" + name + "\" is " +
          std::to_string(stored.size()) + " characters, the entry holds " +
          std::to_string(base::kFileNameWidth));
    return cli::kExitUsage;
  }
  if (form_entry) stored.resize(base::kFileNameWidth, ' ');
  block.file_names[k] = stored;
  return save(path, block) ? cli::kExitSuccess : cli::kExitFailure;
}

}  // namespace

namespace {

int run(int argc, char** argv) {
  const cli::CommandLine& line = command_line();
  if (auto answered =
          cli::answer_help_or_version(argc, argv, kCommand, cli::help_text(line), cli::kExitFiles))
    return *answered;
  const std::string_view kUsage = line.usage;
  // "--" ends the options: what follows is taken as it is, "--help" too.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (auto end = std::find(args.begin(), args.end(), "--"); end != args.end()) args.erase(end);
  if (args.empty()) return cli::usage_error(kCommand, "no command given", kUsage);
  const std::string cmd = args[0];
  const int given = static_cast<int>(args.size()) - 1;
  struct Command {
    const char* name;
    int args;
  };
  static constexpr Command kCommands[] = {
      {"print", 1}, {"write", 2}, {"defaults", 0}, {"set-file", 3}};
  for (const Command& c : kCommands) {
    if (cmd != c.name) continue;
    if (given != c.args) {
      return cli::usage_error(kCommand,
                              cmd + " takes " + std::to_string(c.args) + " argument" +
                                  (c.args == 1 ? "" : "s") + ", not " + std::to_string(given),
                              kUsage);
    }
    if (cmd == "defaults") {
      std::cout << base::common_block_text(base::default_common_block()) << std::flush;
      if (std::cout) return cli::kExitSuccess;
      cli::print_standard_output_error(kCommand, errno);
      return cli::kExitFiles;
    }
    if (cmd == "print") return print(args[1]);
    if (cmd == "write") return write(args[1], args[2]);
    return set_file(args[1], args[2], args[3]);
  }
  return cli::usage_error(
      kCommand, (cmd.size() > 1 && cmd[0] == '-' ? "unknown option " : "unknown command ") + cmd,
      kUsage);
}

}  // namespace

int main(int argc, char** argv) {
  return cli::run_command(kCommand, argc, argv, run);
}
