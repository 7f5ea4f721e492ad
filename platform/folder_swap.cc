#include "platform/folder_swap.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

Status errno_status(std::string_view what) {
  const int e = errno;
  std::string text = std::string(what) + ": " + std::strerror(e);
  return e == ENOSPC || e == EDQUOT ? Status::NoSpace(text) : Status::IoError(text);
}

int remove_entry(const char* path, const struct stat*, int kind, struct FTW*) {
  return kind == FTW_DP ? rmdir(path) : unlink(path);
}

}  // namespace

PathKind path_kind(std::string_view path) {
  struct stat st;
  if (lstat(std::string(path).c_str(), &st) != 0) return PathKind::kNothing;
  return S_ISDIR(st.st_mode) ? PathKind::kFolder : PathKind::kOther;
}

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

Status make_folder_beside(std::string_view target, std::string* made) {
  std::string t(target);
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  std::vector<char> name(t.begin(), t.end());
  const std::string_view tail = ".new-XXXXXX";
  name.insert(name.end(), tail.begin(), tail.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) return errno_status(t);
  // mkdtemp makes it for its owner alone; a site is read by others too.
  const mode_t mask = umask(0);
  umask(mask);
  if (chmod(name.data(), 0777 & ~mask) != 0) {
    Status s = errno_status(name.data());
    rmdir(name.data());
    return s;
  }
  *made = name.data();
  return Status::Ok();
}

Status make_folder(std::string_view path) {
  const std::string p(path);
  if (mkdir(p.c_str(), 0777) != 0) return errno_status(p);
  return Status::Ok();
}

Status write_new_file(std::string_view path, std::string_view bytes) {
  const std::string p(path);
  const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno_status(p);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      Status s = errno_status(p);
      close(fd);
      return s;
    }
    done += static_cast<std::size_t>(n);
  }
  if (close(fd) != 0) return errno_status(p);
  return Status::Ok();
}

Status sync_file_system(std::string_view path) {
  const std::string p(path);
  const int fd = open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno_status(p);
  const int r = syncfs(fd);
  Status s = r == 0 ? Status::Ok() : errno_status(p);
  close(fd);
  return s;
}

Status put_in_place(std::string_view fresh, std::string_view target, std::string* old) {
  const std::string f(fresh), t(target);
  old->clear();
  if (path_kind(t) == PathKind::kNothing) {
    if (rename(f.c_str(), t.c_str()) != 0) return errno_status(t);
    return Status::Ok();
  }
  if (renameat2(AT_FDCWD, f.c_str(), AT_FDCWD, t.c_str(), RENAME_EXCHANGE) == 0) {
    *old = f;
    return Status::Ok();
  }
  if (errno != EINVAL && errno != ENOSYS) return errno_status(t);
  // No exchange here: the old folder aside first, then the new one in.
  std::string aside;
  Status s = make_folder_beside(t, &aside);
  if (!s.ok()) return s;
  if (rename(t.c_str(), aside.c_str()) != 0) {
    s = errno_status(t);
    rmdir(aside.c_str());
    return s;
  }
  if (rename(f.c_str(), t.c_str()) != 0) {
    s = errno_status(t);
    rename(aside.c_str(), t.c_str());
    return s;
  }
  *old = aside;
  return Status::Ok();
}

Status remove_tree(std::string_view path) {
  const std::string p(path);
  if (nftw(p.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS) != 0) return errno_status(p);
  return Status::Ok();
}

}  // namespace platform
