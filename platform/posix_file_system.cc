#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace platform {

namespace {

constexpr mode_t kNewFileMode = 0644;

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::string join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

bool present(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` ("" for the current directory) whose name matches
// `name` without regard to case; the first in byte order when several do.
// Empty when none does.
std::string find_ignoring_case(const std::string& dir, std::string_view name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::vector<std::string> matches;
  while (const dirent* e = readdir(d)) {
    if (same_ignoring_case(e->d_name, name)) matches.emplace_back(e->d_name);
  }
  closedir(d);
  if (matches.empty()) return {};
  return *std::min_element(matches.begin(), matches.end());
}

std::string errno_text(int err) {
  return std::strerror(err);
}

Status open_failure(std::string_view name, int err) {
  const std::string shown = name_proper(name);
  if (err == ENOENT || err == ENOTDIR) return Status::NotFound(shown + ": no such file");
  if (err == ENODEV) return Status::IoError(shown + ": not a file");
  return Status::IoError(shown + ": " + errno_text(err));
}

// Opens `path` for record access. Non-blocking so that a FIFO under the name
// cannot hang the open; anything but a regular file is refused.
int open_regular(const std::string& path, int flags, int* err) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, kNewFileMode);
  if (fd < 0) {
    *err = errno;
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *err = errno;
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *err = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;  // ENODEV: a device, FIFO or socket
    ::close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

class PosixRecordFile : public RecordFile {
 public:
  PosixRecordFile(int fd, int record_length, bool writable, std::string name)
      : fd_(fd),
        length_(record_length),
        writable_(writable),
        name_(std::move(name)),
        scratch_(record_length) {}
  ~PosixRecordFile() override { ::close(fd_); }

  int record_length() const override { return length_; }

  Status read(long n, std::uint8_t* buf) override {
    off_t offset;
    if (!offset_of(n, &offset))
      return Status::ShortRecord(name_ + ": no record " + std::to_string(n));
    std::size_t got = 0;
    while (got < scratch_.size()) {
      const ssize_t r = pread(fd_, scratch_.data() + got, scratch_.size() - got,
                              offset + static_cast<off_t>(got));
      if (r < 0) {
        if (errno == EINTR) continue;
        return Status::IoError(name_ + ": " + errno_text(errno));
      }
      if (r == 0)
        return Status::ShortRecord(name_ + ": record " + std::to_string(n) + " past end of file");
      got += static_cast<std::size_t>(r);
    }
    std::memcpy(buf, scratch_.data(), scratch_.size());
    return Status::Ok();
  }

  Status write(long n, const std::uint8_t* buf) override {
    if (!writable_) return Status::IoError(name_ + ": opened read-only");
    off_t offset;
    if (!offset_of(n, &offset)) return Status::IoError(name_ + ": no record " + std::to_string(n));
    std::size_t put = 0;
    const std::size_t len = static_cast<std::size_t>(length_);
    while (put < len) {
      const ssize_t w = pwrite(fd_, buf + put, len - put, offset + static_cast<off_t>(put));
      if (w < 0) {
        if (errno == EINTR) continue;
        return Status::IoError(name_ + ": " + errno_text(errno));
      }
      put += static_cast<std::size_t>(w);
    }
    return Status::Ok();
  }

  long size() override {
    struct stat st;
    if (fstat(fd_, &st) != 0) return 0;
    return static_cast<long>(st.st_size);
  }

 private:
  // The byte offset of record n (from 1); false when there is none.
  bool offset_of(long n, off_t* offset) const {
    if (n < 1) return false;
    const auto limit = std::numeric_limits<off_t>::max() / length_;
    if (n - 1 > limit - 1) return false;
    *offset = static_cast<off_t>(n - 1) * length_;
    return true;
  }

  int fd_;
  int length_;
  bool writable_;
  std::string name_;
  std::vector<std::uint8_t> scratch_;  // a record read whole before it reaches the caller
};

}  // namespace

std::string resolve_path(std::string_view name, bool for_create) {
  std::string rest = name_proper(name);
  std::string dir;  // where the components start; "" is the current directory
  if (rest.size() >= 2 && is_letter(rest[0]) && rest[1] == ':') {
    const std::string var = std::string("VORUZAZ_DRIVE_") + upper(rest[0]);
    const char* drive = std::getenv(var.c_str());
    if (drive && *drive) dir = drive;
    rest.erase(0, 2);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    rest.erase(0, std::min(rest.find_first_not_of('/'), rest.size()));  // "X:\NAME" is "X:NAME"
    if (rest.empty()) return dir.empty() ? std::string(".") : dir;
  } else {
    if (rest.empty()) return {};
    std::replace(rest.begin(), rest.end(), '\\', '/');
    if (rest[0] == '/') dir = "/";
  }

  // Each component: as given when that is there, otherwise the entry that
  // matches it without regard to case.
  std::vector<std::string_view> parts;
  for (std::size_t at = 0; at <= rest.size();) {
    std::size_t end = rest.find('/', at);
    if (end == std::string::npos) end = rest.size();
    if (end > at) parts.push_back(std::string_view(rest).substr(at, end - at));
    at = end + 1;
  }
  std::string path = dir;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string given = join(path, parts[i]);
    const bool last = i + 1 == parts.size();
    if ((last && for_create) || present(given) || parts[i] == "." || parts[i] == "..") {
      path = given;
      continue;
    }
    const std::string found = find_ignoring_case(path, parts[i]);
    path = found.empty() ? given : join(path, found);
  }
  return path;
}

bool PosixFileSystem::exists(std::string_view name) {
  const std::string path = resolve_path(name, false);
  if (path.empty()) return false;
  int err = 0;
  const int fd = open_regular(path, O_RDONLY, &err);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::unique_ptr<RecordFile> PosixFileSystem::open(std::string_view name, int record_length,
                                                  Access access, Status* status) {
  auto fail = [&](Status s) -> std::unique_ptr<RecordFile> {
    if (status) *status = std::move(s);
    return nullptr;
  };
  if (record_length < 1) return fail(Status::IoError(name_proper(name) + ": bad record length"));
  std::string path = resolve_path(name, false);
  if (path.empty()) return fail(Status::NotFound("no file name"));
  const bool writable = access == Access::kReadWrite;
  int err = 0;
  int fd = open_regular(path, writable ? O_RDWR : O_RDONLY, &err);
  if (fd < 0 && writable && err == ENOENT) {
    path = resolve_path(name, true);
    fd = open_regular(path, O_RDWR | O_CREAT, &err);
  }
  if (fd < 0) return fail(open_failure(name, err));
  if (status) *status = Status::Ok();
  return std::make_unique<PosixRecordFile>(fd, record_length, writable, name_proper(name));
}

Status PosixFileSystem::remove(std::string_view name) {
  const std::string path = resolve_path(name, false);
  if (path.empty()) return Status::NotFound("no file name");
  if (::unlink(path.c_str()) != 0) return open_failure(name, errno);
  return Status::Ok();
}

}  // namespace platform
