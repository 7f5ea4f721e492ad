// Sequential output: the indexed listing goes out through one channel opened
// on a name, which is a device or an ordinary file:
//
//   LPT1:  LPT2:   the first and second printer
//   COM1:  COM2:   the first and second serial port
//   SCRN:          the screen, through its scrolling channel
//   anything else  an ordinary file of that name, created or overwritten
//
// Where each device name sends its bytes (a path, a command, a print
// spooler's queue) is output_posix.h's. The printer and serial ports are
// recognised as file names are found, without regard to case ("lpt1:" is
// LPT1:); the screen's name is compared as stored, "SCRN:". As for file
// names, trailing spaces are not part of the name. Bytes go out exactly as
// composed: no character-set and no line-end translation, so code page 437
// text reaches a printer as code page 437.
//
// PosixOutputOpener (output_posix.h) is the real one; MemoryOutputOpener
// (memory_output.h) keeps what was written in memory and can be told to fail.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

// The screen's device name.
inline constexpr std::string_view kScreenName = "SCRN:";

// True when a channel opened on `name` writes on the screen: its name
// proper is "SCRN:".
bool names_screen(std::string_view name);

// The start of a message about the device or file `name`: its name proper
// and a colon, which a device name has already ("LPT1: ", "LIST.TXT: ").
std::string about_output(std::string_view name);

class OutputChannel {
 public:
  virtual ~OutputChannel();
  // Sends `bytes`, all of them or a failure: a device that takes nothing
  // for a while is "not ready" (IoError), a full disk is NoSpace. After a
  // failure the channel stays open, so the caller may retry or give up.
  virtual Status write(std::string_view bytes) = 0;
  // As write(), and `*sent` says how many of the leading bytes went out:
  // all of them on success, those before the failure otherwise. A channel
  // that cannot tell says 0 on a failure, so that a caller who sends the
  // rest again loses nothing.
  virtual Status write_counted(std::string_view bytes, std::size_t* sent);
  // Ends the output; a failure here means the output may be incomplete.
  // Writing after close() fails. The destructor closes a channel that was
  // not closed (a print job is dropped instead: output_cups.h).
  virtual Status close() = 0;
  // Ends an output that was given up part-way. A print job is dropped, so
  // that no half report is printed; any other channel is closed (what went
  // out stays out).
  virtual void abandon();
  // After a close() that succeeded: the print spooler's name for the job
  // ("office-12"); empty for every channel that is no print job.
  virtual std::string job() const;
  // True for a print spooler's job: abandon() cancels it, and nothing of
  // what was written is printed. Other channels keep what went out.
  virtual bool print_job() const;
};

class OutputOpener {
 public:
  virtual ~OutputOpener();
  // Opens the channel for `name`. Null when the open fails; `status` then
  // says why, naming the device or file.
  virtual std::unique_ptr<OutputChannel> open(std::string_view name, Status* status) = 0;
  // The file that a channel opened on `name` would write, so that a caller
  // can make sure it is none of its inputs: the name proper for an ordinary
  // file, the path a device name stands for, and "" for the screen, a
  // command and a device that is no file. By default every name but the
  // screen's stands for a file of that name.
  virtual std::string file_behind(std::string_view name);
};

}  // namespace platform
