// Folders written whole: a command that writes a folder of files (vzsite)
// fills a fresh folder beside the target, then puts it in the target's
// place in one step, so that a run cut short leaves either the old folder
// or the new one, never a mixture.
//
//   make_folder_beside   a new, empty folder in the target's parent
//                        ("<target>.new-XXXXXX"), for this run alone
//   write_new_file       a file that must not exist yet, written whole
//   put_in_place         the fresh folder under the target's name: a plain
//                        rename when nothing is there; otherwise the two
//                        folders exchanged at once (renameat2), the old one
//                        then under the fresh one's name, for the caller to
//                        remove. Where the file system cannot exchange, the
//                        old folder is first renamed aside
//   remove_tree          a folder and all it holds (links are removed,
//                        never followed)
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

enum class PathKind { kNothing, kFolder, kOther };

// What is at `path` (a symbolic link is kOther, whatever it names).
PathKind path_kind(std::string_view path);

// Whether `path` names something inside the folder `folder` (both as they
// resolve now, links followed); false when either cannot be resolved.
bool lies_within(std::string_view path, std::string_view folder);

// Whether the folder `path` holds nothing.
bool folder_empty(std::string_view path);

// Creates the folder beside `target`; its path in `*made`.
Status make_folder_beside(std::string_view target, std::string* made);

// Creates the folder `path`, which must not exist.
Status make_folder(std::string_view path);

// Writes `bytes` as the new file `path`.
Status write_new_file(std::string_view path, std::string_view bytes);

// Flushes what was written to the file system that holds `path`.
Status sync_file_system(std::string_view path);

// Puts `fresh` in the place of `target` (see above). `*old` is the path
// that now holds the folder that was `target`, empty when there was none.
Status put_in_place(std::string_view fresh, std::string_view target, std::string* old);

Status remove_tree(std::string_view path);

}  // namespace platform
