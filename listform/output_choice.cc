#include "listform/output_choice.h"

#include "base/common_block.h"
#include "forms/message_line.h"
#include "listform/listing_messages.h"
#include "platform/keys.h"

namespace listing {

namespace {

constexpr int kRestingColumn = 2;  // where the cursor waits afterwards

// The prompt's answer: the screen, the device, or nothing (Esc).
OutputMode ask_for_output(forms::FormEngine& form) {
  show_output_prompt(form);
  for (;;) {
    const platform::Key key = form.console().wait_key();
    if (key.none()) continue;
    if (key.is_char(platform::chr::kEsc)) return OutputMode::kCancelled;
    if (key.is_char('1')) return OutputMode::kScreen;
    if (key.is_char('2')) return OutputMode::kDevice;
    form.error_beep();
  }
}

// Opens the channel and prepares the device or the screen.
platform::Status open_and_prepare(forms::FormEngine& form, platform::OutputOpener& opener,
                                  OpenedOutput* out) {
  platform::Status status;
  out->channel = opener.open(out->device, &status);
  if (!out->channel) return status;
  const base::CommonBlock& common = form.common();
  auto printer_text = [&common](int k) {
    return k < static_cast<int>(common.printer_texts.size()) ? common.printer_texts[k]
                                                             : std::string();
  };
  if (out->mode == OutputMode::kDevice)
    return out->channel->write(printer_text(1) + printer_text(2) + printer_text(3));
  form.set_slot(base::kSlotNormal);
  form.screen().clear();
  return out->channel->write(" \r");
}

}  // namespace

OpenedOutput choose_and_open_output(forms::FormEngine& form, platform::OutputOpener& opener,
                                    platform::FileSystem& files,
                                    std::span<const files::RunInput> inputs) {
  OpenedOutput out;
  const std::string& entry = form.common().file_name(base::kListingDeviceEntry);
  for (;;) {
    form.set_slot(base::kSlotNormal);
    out.channel.reset();
    if (entry == kScreenDevice) {
      out.mode = OutputMode::kScreen;
      out.device = entry;
    } else {
      out.mode = ask_for_output(form);
      if (out.mode == OutputMode::kCancelled) break;
      blank_output_prompt(form);
      out.device = out.mode == OutputMode::kScreen ? std::string(kScreenDevice) : entry;
    }
    out.on_screen = out.mode == OutputMode::kScreen || platform::names_screen(out.device);
    if (out.mode == OutputMode::kDevice) {
      if (const auto input = files::input_under(files, opener.file_behind(out.device), inputs)) {
        report_refusal(form, out.device, *input);
        continue;
      }
    }
    show_opening(form, out.device);
    // On the terminal before a device that is slow to open or to take the
    // printer texts keeps the program waiting.
    form.console().present();
    if (open_and_prepare(form, opener, &out).ok()) break;
    // Printer texts that did not go out: the output is dropped (a print job
    // cancelled) before the next attempt.
    if (out.channel) out.channel->abandon();
    out.channel.reset();
    report_unable_to_open(form, out.device);
    if (out.mode == OutputMode::kScreen) {
      out.mode = OutputMode::kCancelled;
      break;
    }
  }
  forms::clear_message_line(form);
  form.screen().locate(forms::kMessageRow, kRestingColumn);
  form.screen().show_cursor(false);
  return out;
}

}  // namespace listing
