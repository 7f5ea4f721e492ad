/*
 * Makes a new folder beside a target, writes files, swaps the folder into the target's name and
 * clears away such folders left by earlier runs. Two things mark a folder as in use: a name whose
 * check matches the target, and an exclusive flock that lasts as long as the HeldFolders object.
 * make_folder_beside() locks what it creates, put_in_place() tries to lock the old folder before
 * moving it, and remove_leftovers_beside() removes only what it can lock itself. NewFileWriter
 * does not sync, so contents that must be on disk before the swap need sync_file_system() between
 * finish() and put_in_place().
 */
#include "platform/folder_swap.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/scratch_name.h"

namespace platform {

namespace {

Status errno_status(std::string_view what) {
  // Saved first, because building the text may change errno.
  const int e = errno;
  std::string text = std::string(what) + ": " + std::strerror(e);
  return e == ENOSPC || e == EDQUOT ? Status::NoSpace(text) : Status::IoError(text);
}

// The name of a folder beside a target: the target's name, the mark, a
// random part and a check of the two, so that a name no user would choose
// tells the folder as one this code made for that target.
constexpr std::string_view kBesideMark = ".new-";
constexpr std::size_t kRandomLength = kScratchRandomLength;
constexpr std::size_t kCheckLength = kScratchCheckLength;

// The check of such a name: of the target's name and the random part.
std::string beside_check(std::string_view base, std::string_view random) {
  // The length is given because a plain "\0" literal would convert to an empty view; this one
  // holds a single NUL, a byte no file name can contain.
  return scratch_check(base, std::string_view("\0", 1), random);
}

// The last component of `path`, and the folder before it ("." for none).
void split_path(std::string_view path, std::string* dir, std::string* base) {
  // Trailing slashes go first: "/a/b/" gives "/a" and "b", "/b" gives "/" and "b", and a bare "b"
  // gives "." and "b".
  std::string t(path);
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  const std::size_t slash = t.rfind('/');
  if (slash == std::string::npos) {
    *dir = ".";
    *base = t;
  } else {
    *dir = slash == 0 ? "/" : t.substr(0, slash);
    *base = t.substr(slash + 1);
  }
}

// Whether the open folder `fd` holds only empty folders.
bool only_empty_folders(int fd) {
  // closedir() closes the descriptor it was given, so the stream gets a copy and `fd` stays open
  // for fstatat(), openat() and the caller. The copy shares its read position with `fd`, hence the
  // rewind.
  const int copy = dup(fd);
  if (copy < 0) return false;
  DIR* d = fdopendir(copy);
  if (!d) {
    close(copy);
    return false;
  }
  rewinddir(d);
  bool only = true;
  while (const dirent* e = readdir(d)) {
    const std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    struct stat st;
    // Where a file system counts subfolders as links, more than 2 already means a folder inside;
    // the scan below settles the rest.
    if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_nlink > 2) {
      only = false;
      break;
    }
    const int sub = openat(fd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* s = sub < 0 ? nullptr : fdopendir(sub);
    if (!s) {
      if (sub >= 0) close(sub);
      only = false;
      break;
    }
    while (const dirent* f = readdir(s)) {
      const std::string_view m = f->d_name;
      if (m != "." && m != "..") only = false;
    }
    closedir(s);
    if (!only) break;
  }
  closedir(d);
  return only;
}

// FTW_DP is a folder whose contents have been visited, so it can be empty by now. A nonzero result
// stops the walk with errno still set.
int remove_entry(const char* path, const struct stat*, int kind, struct FTW*) {
  return kind == FTW_DP ? rmdir(path) : unlink(path);
}

}  // namespace

HeldFolders::~HeldFolders() {
  for (int fd : fds_) close(fd);
}

// Never waits: a lock held through any other open of the folder, even in this process, gives
// false. On success the descriptor, and the lock with it, stays until the destructor closes it.
bool HeldFolders::hold(std::string_view path) {
  const std::string p(path);
  const int fd = open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat open_st, named_st;
  // Still there under the name, and not taken by another run's clean-up
  // between the open and the lock.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &open_st) != 0 || open_st.st_nlink == 0 ||
      lstat(p.c_str(), &named_st) != 0 || open_st.st_dev != named_st.st_dev ||
      open_st.st_ino != named_st.st_ino) {
    close(fd);
    return false;
  }
  fds_.push_back(fd);
  return true;
}

// Judges the name alone. The total length is compared first, which keeps every substr() below in
// range.
bool is_folder_beside_of(std::string_view entry, std::string_view base) {
  const std::size_t suffix = kBesideMark.size() + kRandomLength + kCheckLength;
  if (entry.size() != base.size() + suffix || entry.substr(0, base.size()) != base ||
      entry.substr(base.size(), kBesideMark.size()) != kBesideMark)
    return false;
  const std::string_view random = entry.substr(base.size() + kBesideMark.size(), kRandomLength);
  for (char c : random) {
    if (kScratchDigits.find(c) == std::string_view::npos) return false;
  }
  return entry.substr(entry.size() - kCheckLength) == beside_check(base, random);
}

void remove_leftovers_beside(std::string_view target, std::string_view marker) {
  std::string dir, base;
  split_path(target, &dir, &base);
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  // Names are gathered before anything is removed, so the listing is not changed while it is being
  // read.
  std::vector<std::string> found;
  while (const dirent* e = readdir(d)) {
    if (is_folder_beside_of(e->d_name, base)) found.emplace_back(e->d_name);
  }
  closedir(d);
  const std::string m(marker);
  for (const std::string& entry : found) {
    const std::string at = dir == "/" ? "/" + entry : dir + "/" + entry;
    HeldFolders held;
    if (!held.hold(at)) continue;  // a live run's, or gone, or no folder
    const int fd = open(at.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // A matching name and a free lock are not enough: the folder must also hold the marker as a
    // regular file, or nothing but empty folders, as after a run that stopped early.
    const bool ours =
        (fstatat(fd, m.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) ||
        only_empty_folders(fd);
    close(fd);
    if (ours) static_cast<void>(remove_tree(at));
  }
}

// Links are not followed, so a symbolic link to a folder is kOther.
PathKind path_kind(std::string_view path) {
  struct stat st;
  if (lstat(std::string(path).c_str(), &st) != 0) return PathKind::kNothing;
  return S_ISDIR(st.st_mode) ? PathKind::kFolder : PathKind::kOther;
}

// Both paths must exist, or the answer is false, and a folder does not lie within itself. The
// separator test keeps "/a/bc" out of "/a/b"; "/" is excepted because it already ends in one.
bool lies_within(std::string_view path, std::string_view folder) {
  char* p = realpath(std::string(path).c_str(), nullptr);
  char* f = realpath(std::string(folder).c_str(), nullptr);
  bool within = false;
  if (p && f) {
    const std::string ps(p), fs(f);
    within = ps.size() > fs.size() && ps.compare(0, fs.size(), fs) == 0 &&
             (fs == "/" || ps[fs.size()] == '/');
  }
  std::free(p);
  std::free(f);
  return within;
}

bool folder_empty(std::string_view path) {
  DIR* d = opendir(std::string(path).c_str());
  if (!d) return false;
  bool empty = true;
  while (const dirent* e = readdir(d)) {
    const std::string_view n = e->d_name;
    if (n != "." && n != "..") {
      empty = false;
      break;
    }
  }
  closedir(d);
  return empty;
}

Status make_folder_beside(std::string_view target, std::string* made, HeldFolders* held) {
  std::string dir, base;
  split_path(target, &dir, &base);
  // Without its trailing slashes "x/data/" becomes "x/data.new-...", a sibling; with them the new
  // folder would land inside the target.
  std::string prefix(target);
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  prefix += kBesideMark;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string random = scratch_random();
    const std::string name = prefix + random + beside_check(base, random);
    if (mkdir(name.c_str(), 0777) != 0) {
      if (errno == EEXIST) continue;
      return errno_status(name);
    }
    // Another run's clean-up may take an empty folder before the lock:
    // then another name is tried.
    if (!held->hold(name)) {
      rmdir(name.c_str());
      continue;
    }
    *made = name;
    return Status::Ok();
  }
  // The last attempt may have failed in hold(), leaving some other errno.
  errno = EEXIST;
  return errno_status(std::string(target));
}

Status make_folder(std::string_view path) {
  const std::string p(path);
  if (mkdir(p.c_str(), 0777) != 0) return errno_status(p);
  return Status::Ok();
}

namespace {

constexpr std::size_t kWriteBuffer = 64 * 1024;

}  // namespace

// O_EXCL refuses any existing name, even a dangling link. The failure is kept in status_, where
// finish() returns it.
NewFileWriter::NewFileWriter(std::string_view path) : path_(path) {
  fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ < 0) status_ = errno_status(path_);
}

// Only closes: bytes still in the buffer are written by finish(), not here.
NewFileWriter::~NewFileWriter() {
  if (fd_ >= 0) close(fd_);
}

void NewFileWriter::add(std::string_view piece) {
  if (fd_ < 0 || !status_.ok()) return;
  // With 60000 bytes waiting, a piece of 10000 would pass 65536, so the 60000 go out first and the
  // piece starts a new buffer. A large piece also finds the buffer emptied here, which keeps the
  // bytes in order.
  if (buffer_.size() + piece.size() > kWriteBuffer) {
    write_out(buffer_);
    buffer_.clear();
  }
  // A piece as large as the buffer goes out as it is, not copied.
  if (piece.size() >= kWriteBuffer) {
    write_out(piece);
    return;
  }
  if (buffer_.capacity() < kWriteBuffer) buffer_.reserve(kWriteBuffer);
  buffer_ += piece;
}

void NewFileWriter::write_out(std::string_view bytes) {
  std::size_t done = 0;
  while (status_.ok() && done < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so one is supplied for errno_status() to report.
      if (n == 0) errno = ENOSPC;
      status_ = errno_status(path_);
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
}

Status NewFileWriter::finish() {
  if (fd_ < 0) return status_;
  write_out(buffer_);
  std::string().swap(buffer_);
  // Forgotten before the close, so that neither the destructor nor a second finish() closes the
  // number again. An earlier write error outranks one from close().
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0 && status_.ok()) status_ = errno_status(path_);
  return status_;
}

Status write_new_file(std::string_view path, std::string_view bytes) {
  NewFileWriter file(path);
  file.add(bytes);
  return file.finish();
}

Status sync_file_system(std::string_view path) {
  const std::string p(path);
  const int fd = open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno_status(p);
  const int r = syncfs(fd);
  // The status is built before close(), which could change errno.
  Status s = r == 0 ? Status::Ok() : errno_status(p);
  close(fd);
  return s;
}

// On success `old` names where the former folder now lies, for the caller to remove, or is empty
// if the target did not exist. On failure it is empty.
Status put_in_place(std::string_view fresh, std::string_view target, std::string* old,
                    HeldFolders* held) {
  const std::string f(fresh), t(target);
  old->clear();
  if (path_kind(t) == PathKind::kNothing) {
    if (rename(f.c_str(), t.c_str()) != 0) return errno_status(t);
    return Status::Ok();
  }
  // The old folder held before it moves under a name a clean-up looks at.
  static_cast<void>(held->hold(t));
  // The exchange is one step, so the target name is never missing; afterwards the name `fresh`
  // holds the old folder.
  if (renameat2(AT_FDCWD, f.c_str(), AT_FDCWD, t.c_str(), RENAME_EXCHANGE) == 0) {
    *old = f;
    return Status::Ok();
  }
  // These two mean the exchange is not supported; any other error is final.
  if (errno != EINVAL && errno != ENOSYS) return errno_status(t);
  // No exchange here: the old folder aside first, then the new one in.
  std::string aside;
  Status s = make_folder_beside(t, &aside, held);
  if (!s.ok()) return s;
  // A folder may be renamed over an empty one, so the folder just made reserves the name. A lock
  // taken on the old folder moves with it, being on the folder and not its name.
  if (rename(t.c_str(), aside.c_str()) != 0) {
    s = errno_status(t);
    rmdir(aside.c_str());
    return s;
  }
  if (rename(f.c_str(), t.c_str()) != 0) {
    s = errno_status(t);
    // Between the two renames the target name does not exist, so a failed second one moves the old
    // folder back.
    rename(aside.c_str(), t.c_str());
    return s;
  }
  *old = aside;
  return Status::Ok();
}

Status remove_tree(std::string_view path) {
  const std::string p(path);
  // Contents come before their folder and links are removed, not followed. A failure can leave the
  // tree partly removed.
  if (nftw(p.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS) != 0) return errno_status(p);
  return Status::Ok();
}

}  // namespace platform
