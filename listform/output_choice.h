// Choosing and opening the listing's output: the screen ("SCRN:") or the
// listing device, file-name entry 0 of the common block (a printer or
// serial port, or an ordinary file).
//
// When entry 0 is "SCRN:" (as stored, character for character) the report
// goes to the screen without a question. Otherwise the message line asks
// "ENTER  (1)SCREEN  (2)PRINTER": "1" the screen, "2" the device, Esc no
// report; any other key gets the error beep and the prompt stays.
//
// Opening: "Opening file <device>", then the channel is opened and
// prepared: on the device printer texts 1, 2 and 3 are sent (in one
// write); for the screen the screen is cleared in slot 1 and one line
// holding a single blank is written. A failure of either shows the error
// beep and "Unable to open file <device>...": for the screen there is then
// no report, for the device the prompt comes back. Every attempt opens a
// channel of its own, and the channel of a failed attempt is dropped
// (abandoned: a print job is cancelled) before the next, so a channel left open by an earlier
// attempt never stands in the way. Afterwards the message line is blank and the cursor stands at
// row 25, column 2, hidden.
//
// A device answer whose file is one of the report's inputs or the carrier
// (files/output_guard.h) is never opened: the error beep, "Cannot write
// <device>: it is the NAME File..." and a key, then the prompt again.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "files/output_guard.h"
#include "forms/form_engine.h"
#include "listing/report_layout.h"
#include "platform/output_channel.h"

namespace listing {

// Entry 0 is compared with this as stored, character for character.
inline constexpr std::string_view kScreenDevice = platform::kScreenName;

struct OpenedOutput {
  OutputMode mode = OutputMode::kCancelled;
  std::string device;  // the name the channel was opened on
  // Whether the channel writes on the screen: mode 1, or the device answer
  // to an entry 0 that is "SCRN:" after all once its trailing blanks go
  // (it is compared as stored, so the prompt came; the name opens the
  // screen all the same). Either way the form is drawn again afterwards.
  bool on_screen = false;
  std::unique_ptr<platform::OutputChannel> channel;
};

// A device entry that names one of `inputs` (through `files`) is refused
// with a message and a key, and the prompt comes again.
OpenedOutput choose_and_open_output(forms::FormEngine& form, platform::OutputOpener& opener,
                                    platform::FileSystem& files,
                                    std::span<const files::RunInput> inputs);

}  // namespace listing
