#include "frame/menu.h"

#include <string>

#include "forms/message_line.h"
#include "frame/commands.h"
#include "frame/settings_form.h"
#include "frame/startup.h"

namespace frame {

namespace {

using platform::Key;
namespace scan = platform::scan;

// Command labels: "F" and the key's digit, at column 18 of the command's row
// (row = key code − 47 for F1–F4; F9 stands on row 17).
constexpr int kLabelColumn = 18;
constexpr int kF9LabelRow = 17;

constexpr forms::Region kFileNamesRegion{6, 9, 19, 32};
constexpr int kFileNamesPromptColumn = 24;
constexpr std::string_view kFileNamesPrompt = "Change FILE Names, then Press F1";

constexpr int kRetryColumn = 22;
constexpr std::string_view kRetryMessage = "Put PROGRAM disk in default drive...";
// The carrier could not be written for the next program; the reason follows
// (cut at the last message column).
constexpr int kCarrierColumn = 12;
constexpr std::string_view kCarrierMessage = "Unable to write the common block: ";

int label_row(int key_code) {
  return key_code == scan::kF9 ? kF9LabelRow : key_code - 47;
}

void write_label(Program& p, int key_code, int slot) {
  p.form.set_slot(slot);
  p.form.screen().show_cursor(false);
  p.form.screen().locate(label_row(key_code), kLabelColumn);
  p.form.screen().write("F" + std::to_string(key_code - 58));
}

bool is_command(const Key& k) {
  return k.is_extended() && ((k.code >= scan::kF1 && k.code <= scan::kF4) || k.code == scan::kF9);
}

}  // namespace

void change_file_names(Program& p) {
  forms::FormEngine& form = p.form;
  forms::show_message(form, kFileNamesPromptColumn, kFileNamesPrompt);
  const int exit_key = form.field_editor(kFileNamesRegion);
  forms::clear_message_line(form);
  if (exit_key == platform::chr::kEsc) {
    information_refresh(p);
    return;
  }
  bool index_changed = false;
  form.restart(forms::kFirstItem, forms::kFormItemCount);
  for (int entry : base::kFormFileEntries) {
    const auto text = form.read_field_text();
    if (!text) break;
    if (entry == base::kIndexFileEntry) {
      if (*text == p.common.file_name(entry)) continue;
      index_changed = true;
    }
    base::store_file_name(&p.common, entry, *text);
  }
  refresh_file_status(p);
  if (index_changed && p.status.index_usable) {
    base::settings_from_key_list(p.key_list, &p.settings);
    show_settings(p);
  }
}

void return_to_main_menu(Program& p) {
  p.form.set_slot(base::kSlotNormal);
  for (;;) {
    // A carrier that cannot be written is not a missing program disk: the
    // message says what failed, and the carrier is as it was.
    const platform::Status saved = p.services.save_common(p.common);
    if (!saved.ok()) {
      forms::show_message(p.form, kCarrierColumn,
                          std::string(kCarrierMessage) + saved.message() + "...");
      forms::wait_any_key(p.form);
      forms::clear_message_line(p.form);
      continue;
    }
    const platform::Status started = p.services.starter.start(kMenuProgram);
    if (started.ok()) return;
    forms::show_message(p.form, kRetryColumn, kRetryMessage);
    const Key key = forms::wait_any_key(p.form);
    forms::clear_message_line(p.form);
    // No main menu program anywhere on PATH: no disk will bring it, so Esc
    // leaves the program (the carrier has been written).
    if (started.code() == platform::Status::Code::kNotFound && key.is_char(platform::chr::kEsc)) {
      return;
    }
  }
}

void menu_loop(Program& p) {
  for (;;) {
    forms::clear_message_line(p.form);
    if (p.last_command_key > 0) write_label(p, p.last_command_key, base::kSlotNormal);
    p.form.set_slot(base::kSlotHeading);
    Key k;
    for (;;) {
      k = p.services.console.wait_key();
      if (is_command(k)) break;
      if (!k.none()) p.form.error_beep();
    }
    if (k.code == scan::kF9) {
      write_label(p, scan::kF9, base::kSlotHeading);
      return_to_main_menu(p);
      return;
    }
    p.last_command_key = k.code;
    write_label(p, k.code, base::kSlotHeading);
    switch (k.code) {
      case scan::kF1:
        change_file_names(p);
        break;
      case scan::kF2:
        edit_settings(p);
        break;
      case scan::kF3:
        create_index_command(p);
        break;
      case scan::kF4:
        listing_command(p);
        break;
      default:
        break;
    }
  }
}

}  // namespace frame
