/*
 * Gives a command-line tool its shared front end, in which one table of options drives both the
 * parsing and the help text. The parser returns an exit status when the tool should stop and
 * nullopt when it should go on. Option values and operands are handed to callbacks that may refuse
 * them, and a refusal becomes a usage error. A failed write of standard output is reported once
 * per process, through a flag that the write and close paths share, and it can change the exit
 * status.
 */
#include "cli/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "platform/standard_streams.h"

#ifndef ZIZUVIVE_VERSION
#error "the build defines ZIZUVIVE_VERSION from the project's version"
#endif

namespace cli {

namespace {

// Writes `text` to standard output; the exit status for it.
int print_out(std::string_view command, std::string_view text, int unwritten) {
  return write_standard_output(command, text) ? kExitSuccess : unwritten;
}

// Whether a failed write of standard output was said already.
bool write_error_said = false;

}  // namespace

// An `err` of 0 means that no reason is known, so the message ends without one.
void print_standard_output_error(std::string_view command, int err) {
  if (write_error_said) return;
  write_error_said = true;
  print_error(command, std::string("cannot write standard output") +
                           (err ? std::string(": ") + std::strerror(err) : std::string()));
}

std::string_view project_version() {
  return ZIZUVIVE_VERSION;
}

std::string version_text(std::string_view command) {
  std::string text(command);
  text += " (ZIZUVIVE) ";
  text += project_version();
  return text;
}

std::optional<int> answer_help_or_version(int argc, char** argv, std::string_view command,
                                          std::string_view help, int unwritten) {
  // This scan runs before any option is parsed, so "--help" wins even after an unknown option.
  // Past "--" it is an operand.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") return print_out(command, help, unwritten);
    if (arg == "--version") return print_out(command, version_text(command) + "\n", unwritten);
  }
  return std::nullopt;
}

void print_error(std::string_view command, std::string_view message) {
  const std::string shown = platform::text_as_utf8(message);
  // A string_view need not end in a null byte, so each length is passed as the precision.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(command.size()), command.data(),
               static_cast<int>(shown.size()), shown.data());
}

// `usage` has to end in a newline, since the "Try" line follows it directly. An empty `what`
// prints the usage alone.
int usage_error(std::string_view command, std::string_view what, std::string_view usage) {
  if (!what.empty()) print_error(command, what);
  std::fprintf(stderr, "%.*sTry '%.*s --help' for more.\n", static_cast<int>(usage.size()),
               usage.data(), static_cast<int>(command.size()), command.data());
  return kExitUsage;
}

int usage_error(const CommandLine& line, std::string_view what) {
  return usage_error(line.command, what, line.usage);
}

std::vector<Option> joined_rows(std::initializer_list<std::vector<Option>> tables) {
  std::vector<Option> rows;
  for (const std::vector<Option>& table : tables)
    rows.insert(rows.end(), table.begin(), table.end());
  return rows;
}

namespace {

// The spellings of an option: "-o, --output" holds "-o" and "--output".
std::vector<std::string_view> spellings(std::string_view names) {
  std::vector<std::string_view> out;
  while (!names.empty()) {
    const std::size_t comma = names.find(", ");
    out.push_back(names.substr(0, comma));
    // For "-o, --output" the comma is at 2, so "-o" is stored and the rest starts at 4. Without a
    // comma, substr has taken the whole rest and the loop ends.
    names = comma == names.npos ? std::string_view() : names.substr(comma + 2);
  }
  return out;
}

const Option* option_spelled(const CommandLine& line, std::string_view arg) {
  for (const Option& o : line.options) {
    // A row without `take` appears in the help only and never matches an argument.
    if (!o.take) continue;
    for (const std::string_view s : spellings(o.names))
      if (s == arg) return &o;
  }
  return nullptr;
}

}  // namespace

std::string help_text(const CommandLine& line) {
  std::string text(line.usage);
  text += "       " + std::string(line.command) + " --help | --version\n\n";
  text += line.about;
  text += "\n";
  const std::string indent(static_cast<std::size_t>(line.column), ' ');
  std::string label;
  for (const Option& o : line.options) {
    if (!label.empty()) label += ", ";
    label += o.names;
    if (!o.value.empty()) label += " " + std::string(o.value);
    // A row without help keeps its label, which is joined to the next row's, so a later row must
    // have help for it to be shown.
    if (o.help.empty()) continue;
    text += "  " + label;
    // The 4 is two leading spaces plus a gap of at least two. With column 24, a label of 20 fits
    // and one of 21 gets its own line. This also keeps the subtraction below from wrapping.
    if (label.size() + 4 > indent.size()) {
      text += "\n" + indent;
    } else {
      text += std::string(indent.size() - 2 - label.size(), ' ');
    }
    label.clear();
    std::string_view help = o.help;
    for (std::size_t cut; (cut = help.find('\n')) != help.npos; help.remove_prefix(cut + 1)) {
      text += std::string(help.substr(0, cut)) + "\n" + indent;
    }
    text += std::string(help) + "\n";
  }
  text += "\n";
  text += line.more;
  return text;
}

std::optional<int> parse_command_line(const CommandLine& line, int argc, char** argv) {
  if (auto answered = answer_help_or_version(argc, argv, line.command, help_text(line), kExitFiles))
    return answered;
  const auto usage = [&](const std::string& what) {
    return std::optional<int>(usage_error(line.command, what, line.usage));
  };
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // With `double_dash`, a lone "-" is an operand; without it, "-" is looked up as an option.
    const bool dashed =
        line.double_dash ? arg.size() > 1 && arg[0] == '-' : !arg.empty() && arg[0] == '-';
    if (!options_end && dashed) {
      if (line.double_dash && arg == "--") {
        options_end = true;
        continue;
      }
      const Option* o = option_spelled(line, arg);
      if (!o) return usage("unknown option " + std::string(arg));
      if (o->value.empty()) {
        if (!o->take({})) return usage(std::string(o->refusal));
        continue;
      }
      // The bounds test comes first because argv[argc] is null. The next argument is taken as the
      // value even if it starts with a dash.
      if (i + 1 >= argc || !o->take(argv[i + 1]))
        return usage(std::string(line.needs_lead) + std::string(arg) + " needs " +
                     std::string(o->refusal));
      ++i;
      continue;
    }
    if (!line.operand) return usage("stray argument " + std::string(arg));
    // An empty string means the operand was accepted; other text is the error message.
    if (const std::string refused = line.operand(arg); !refused.empty()) return usage(refused);
  }
  return std::nullopt;
}

std::optional<int> parse_number(std::string_view text, int low, int high) {
  // Six characters, sign included, allow at most 999999, so the sum below cannot overflow a 32-bit
  // int.
  if (text.empty() || text.size() > 6) return std::nullopt;
  const bool negative = text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  if (v < low || v > high) return std::nullopt;
  return v;
}

bool write_standard_output(std::string_view command, std::string_view text) {
  // Cleared so that an older error is not reported as the reason.
  errno = 0;
  // The flush brings out errors that buffering would hide until later.
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return true;
  print_standard_output_error(command, errno);
  return false;
}

int close_standard_output(std::string_view command, int status) {
  static bool closed_before = false;
  // Closing stdout twice is undefined, so a second call returns its status unchanged.
  if (closed_before) return status;
  closed_before = true;
  errno = 0;
  // Has to be read before fclose, after which the stream may not be used. The reason for that
  // earlier failure is no longer known, hence the 0 below.
  const bool failed_before = std::ferror(stdout) != 0;
  const bool closed = std::fclose(stdout) == 0;
  if (closed && !failed_before) return status;
  print_standard_output_error(command, closed ? 0 : errno);
  // Only these three statuses give way to kExitFiles; another one already tells of a failure and
  // is kept.
  return status == kExitSuccess || status == kExitWarnings || status == kExitFailure ? kExitFiles
                                                                                     : status;
}

int run_command(std::string_view command, int argc, char** argv, int (*run)(int, char**)) {
  platform::open_missing_standard_streams();
  return close_standard_output(command, run(argc, argv));
}

}  // namespace cli
