/*
 * Builds the program's shared state and puts up the main screen. Start-up sets default settings
 * first, then draws the form; the refresh that follows writes the file names, checks the files and
 * may replace those defaults from a usable index. Esc in the file-name editor runs the same
 * refresh to put the stored names back.
 */
#include "frame/startup.h"

#include "forms/message_line.h"
#include "frame/menu.h"
#include "frame/settings_form.h"
#include "platform/carrier_file.h"

namespace frame {

std::function<platform::Status(const base::CommonBlock&)> carrier_saver(platform::FileSystem& files,
                                                                        std::string path) {
  // The function owns its path but only refers to `files`, which must outlive it.
  return [&files, path = std::move(path)](const base::CommonBlock& block) {
    return platform::write_carrier(files, path, base::serialize_common_block(block));
  };
}

// `common` is declared before `form`, so it is already built when `form` receives it.
Program::Program(const Services& s, base::CommonBlock block)
    : services(s), common(std::move(block)), form(s.console, common) {}

void information_refresh(Program& p) {
  forms::FormEngine& form = p.form;
  form.restart(forms::kFirstItem, forms::kFormItemCount);
  for (int entry : base::kFormFileEntries) {
    if (form.next_named_item().empty()) break;
    // The entry is shown left-aligned in its field; a longer one is cut at
    // the field's width so that it never spills into the status panel.
    const int width = static_cast<int>(form.current_item().text.size());
    std::string shown = p.common.file_name(entry).substr(0, width);
    shown.resize(width, ' ');
    form.screen().write(shown);
  }
  refresh_file_status(p);
  // Needs the status just refreshed. After F1 the last key is 59, so Esc there keeps the settings
  // in use.
  if (p.last_command_key == 0 && p.status.index_usable)
    base::settings_from_key_list(p.key_list, &p.settings);
  show_settings(p);
}

void refresh_file_status(Program& p) {
  p.status = panel::status_refresh(p.form, p.services.files, p.last_command_key > 0);
  // An index that was not read leaves the previous key list standing.
  if (p.status.index_read) p.key_list = p.status.index.key_list;
}

void redraw_main_screen(Program& p) {
  p.form.draw_frame();
  p.form.draw_all_items();
  information_refresh(p);
}

void start_up(Program& p) {
  base::page_settings(p.common, &p.page_width, &p.page_length);
  // Must be 0 before the redraw, or the index's settings would not be loaded.
  p.last_command_key = 0;
  p.settings = base::default_settings();
  p.key_list = base::build_key_list(p.settings);
  p.form.clear_work_area();
  redraw_main_screen(p);
}

}  // namespace frame
