// zizuvive: the index program of the VORUZAZ system. It takes no arguments
// besides --help and --version; its only input is the common block in the
// carrier file that VORUZAZ_COMMON names.
//
// Exit statuses: 1 when the terminal cannot show the form (nothing was sent
// to it); 2 for a wrong command line, or a common block that is damaged or
// cannot be read (the terminal is not touched); 127 when there is no common
// block and the initialisation program cannot be started; 0 when F9 finds no
// main-menu program on PATH and the user leaves with Esc. Otherwise the
// program ends only by handing over to another program of the system.

#include <cstdlib>
#include <memory>
#include <string>

#include "base/common_block.h"
#include "base/common_block_carrier.h"
#include "cli/command_line.h"
#include "frame/menu.h"
#include "frame/startup.h"
#include "platform/carrier_file.h"
#include "platform/clock.h"
#include "platform/handover.h"
#include "platform/memory_budget.h"
#include "platform/output_posix.h"
#include "platform/posix_file_system.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"

namespace {

constexpr const char* kCommand = "zizuvive";
constexpr int kExitNoTerminal = 1;
constexpr int kExitDamaged = 2;
constexpr int kExitNoInitProgram = 127;

// What a user who started the program by hand needs next.
constexpr const char* kStartHint =
    "to start it on a family, write a carrier with vzcommon and name it in "
    "VORUZAZ_COMMON (man zizuvive, EXAMPLES; the README, \"How the program is started\")";

constexpr const char* kUsage = "usage: zizuvive\n       zizuvive --help | --version\n";
constexpr const char* kHelp =
    "usage: zizuvive\n"
    "       zizuvive --help | --version\n"
    "\n"
    "The index program of the VORUZAZ genealogy records system. On one 80x25\n"
    "form it shows the status of the family's NAME, MISC and INDEX files;\n"
    "F1 changes the file names, F2 the index field settings, F3 creates the\n"
    "INDEX file, F4 lists the NAME file in index order, F9 returns to the main\n"
    "menu program davivez. Ctrl+C ends it at once.\n"
    "\n"
    "It takes no arguments: the common block comes in the carrier file that\n"
    "VORUZAZ_COMMON names. Without one the initialisation program vozavid is\n"
    "started in its place.\n"
    "\n"
    "Environment:\n"
    "  VORUZAZ_COMMON        the common block carrier\n"
    "  VORUZAZ_DRIVE_X       the folder of drive X: (a capital letter; default:\n"
    "                        the current folder)\n"
    "  VORUZAZ_LPT1, VORUZAZ_LPT2, VORUZAZ_COM1, VORUZAZ_COM2\n"
    "                        the path of a listing device, or |COMMAND to pipe\n"
    "                        the listing into\n"
    "  ZIZUVIVE_SORT_MEMORY  bytes of memory for the sort keys of F3\n"
    "  TERM                  a terminal that can place the cursor, 80x25 or more\n"
    "\n"
    "Exit status: 1 the terminal cannot show the form; 2 a wrong command line,\n"
    "or a common block that is damaged or cannot be read; 127 no common block\n"
    "and vozavid cannot be started. Otherwise the program ends by handing over\n"
    "to davivez (F9) or vozavid; when F9 finds no davivez on PATH, Esc at its\n"
    "message ends the program with exit status 0.\n";

// No common block was handed over (`reason` says why): the system's
// initialisation program takes this program's place. Returns only when it
// could not be started.
int start_init_program(const std::string& reason) {
  const platform::Status s = platform::exec_program(frame::kInitProgram);
  // The hand-over's messages start with the program's name.
  std::string why = s.message();
  const std::string prefix = std::string(frame::kInitProgram) + ": ";
  if (why.compare(0, prefix.size(), prefix) == 0) why.erase(0, prefix.size());
  cli::print_error(kCommand, "no common block (" + reason + ") and " + frame::kInitProgram +
                                 " cannot be started: " + why);
  cli::print_error(kCommand, kStartHint);
  return kExitNoInitProgram;
}

}  // namespace

int main(int argc, char** argv) {
  platform::open_missing_standard_streams();
  if (auto answered = cli::answer_help_or_version(argc, argv, kCommand, kHelp)) return *answered;
  if (argc > 1) {
    const std::string arg = argv[1];
    return cli::usage_error(
        kCommand,
        (!arg.empty() && arg[0] == '-' ? "unknown option " : "takes no arguments: ") + arg, kUsage);
  }

  const std::string path = platform::carrier_path();
  if (path.empty()) {
    return start_init_program(std::getenv("VORUZAZ_COMMON") ? "VORUZAZ_COMMON is empty"
                                                            : "VORUZAZ_COMMON is not set");
  }
  base::CommonBlock block;
  const platform::Status loaded = base::load_common_block(path, &block);
  if (loaded.code() == platform::Status::Code::kNotFound) {
    return start_init_program("VORUZAZ_COMMON names " + path + ", which does not exist");
  }
  if (!loaded.ok()) {
    cli::print_error(kCommand, loaded.message());
    return kExitDamaged;
  }
  if (block.beep_frequency == 0) {
    return start_init_program("the beep frequency in " + path + " is 0");
  }

  std::unique_ptr<platform::Terminal> terminal;
  const platform::Status opened = platform::Terminal::open(&terminal);
  if (!opened.ok()) {
    cli::print_error(kCommand, "cannot use the terminal: " + opened.message());
    return kExitNoTerminal;
  }
  platform::PosixFileSystem files;
  platform::SystemClock clock;
  platform::HandOver starter(*terminal);
  platform::SystemMemoryBudget memory = platform::SystemMemoryBudget::from_environment();
  // A spooler command that dies must be a write error, not the end of the
  // program.
  platform::ignore_broken_pipe();
  platform::PosixOutputOpener output(terminal->screen());
  frame::Services services{
      *terminal, files, clock, starter, memory, output, frame::carrier_saver(files, path), path};
  frame::Program program(services, std::move(block));
  frame::start_up(program);
  frame::menu_loop(program);
  return 0;
}
