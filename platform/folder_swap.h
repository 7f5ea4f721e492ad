// Folders written whole: a command that writes a folder of files (vzsite)
// fills a fresh folder beside the target, then puts it in the target's
// place in one step, so that a run cut short leaves either the old folder
// or the new one, never a mixture.
//
//   make_folder_beside   a new, empty folder in the target's parent
//                        ("<target>.new-" a random part and a check that
//                        the two give), held by this run (HeldFolders)
//   write_new_file       a file that must not exist yet, written whole
//   NewFileWriter        the same, written piece by piece as it is made
//   put_in_place         the fresh folder under the target's name: a plain
//                        rename when nothing is there; otherwise the two
//                        folders exchanged at once (renameat2), the old one
//                        then under the fresh one's name, for the caller to
//                        remove. Where the file system cannot exchange, the
//                        old folder is first renamed aside
//   remove_tree          a folder and all it holds (links are removed,
//                        never followed)
//   remove_leftovers_beside
//                        the folders a killed run left beside the target:
//                        only a name make_folder_beside made for it, a real
//                        folder that no live run holds, holding the marker
//                        file that its writer names (or only empty folders:
//                        a run killed before it wrote a file)
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The folders a run holds: each one open and flock'ed until the holder
// ends, so that another run's clean-up passes it over. The lock is on the
// folder itself and goes with it when it is renamed, and adds no file.
class HeldFolders {
 public:
  HeldFolders() = default;
  HeldFolders(const HeldFolders&) = delete;
  HeldFolders& operator=(const HeldFolders&) = delete;
  ~HeldFolders();
  // Whether the folder `path` (no link) is now held by this run.
  bool hold(std::string_view path);

 private:
  std::vector<int> fds_;
};

// Creates the folder beside `target`; its path in `*made`. It is held in
// `*held` from before it has a name another run could take.
Status make_folder_beside(std::string_view target, std::string* made, HeldFolders* held);

// Whether `entry` is a name make_folder_beside makes for the target whose
// last component is `base`: a user's "site.new-2024" is none.
bool is_folder_beside_of(std::string_view entry, std::string_view base);

// Removes what killed runs left beside `target` (see above); what cannot
// be removed stays.
void remove_leftovers_beside(std::string_view target, std::string_view marker);

// Creates the folder `path`, which must not exist.
Status make_folder(std::string_view path);

// Writes `bytes` as the new file `path`.
Status write_new_file(std::string_view path, std::string_view bytes);

// Writes the new file `path` (which must not exist) from pieces, gathered
// into writes of at most a buffer's size, so that a file of megabytes is
// never held whole. The first failure is kept and ends the writing; the
// pieces after it are dropped. finish() closes the file and says whether
// all of it was written; a writer dropped unfinished closes it too.
class NewFileWriter {
 public:
  explicit NewFileWriter(std::string_view path);
  NewFileWriter(const NewFileWriter&) = delete;
  NewFileWriter& operator=(const NewFileWriter&) = delete;
  ~NewFileWriter();
  void add(std::string_view piece);
  Status finish();

 private:
  void write_out(std::string_view bytes);

  std::string path_;
  int fd_ = -1;
  Status status_;
  std::string buffer_;
};

// Flushes what was written to the file system that holds `path`.
Status sync_file_system(std::string_view path);

// Puts `fresh` in the place of `target` (see above). `*old` is the path
// that now holds the folder that was `target`, empty when there was none;
// that folder is held in `*held` before it is moved.
Status put_in_place(std::string_view fresh, std::string_view target, std::string* old,
                    HeldFolders* held);

Status remove_tree(std::string_view path);

}  // namespace platform
