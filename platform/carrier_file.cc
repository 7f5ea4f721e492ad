#include "platform/carrier_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

Status errno_status(int e) {
  const std::string why = std::strerror(e);
  return e == ENOENT || e == ENOTDIR ? Status::NotFound(why) : Status::IoError(why);
}

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

// Reads what `fd` holds up to its end into `bytes`.
Status read_all(int fd, std::string* bytes) {
  bytes->clear();
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_status(errno);
    }
    if (n == 0) return Status::Ok();
    bytes->append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string carrier_path() {
  const char* p = std::getenv("VORUZAZ_COMMON");
  return p ? std::string(p) : std::string();
}

Status read_carrier(const std::string& path, std::string* bytes) {
  // Non-blocking: opening a FIFO for reading would otherwise wait for a
  // writer for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno_status(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const Status s = errno_status(errno);
    ::close(fd);
    return s;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::Damaged(std::string(kind_of(st.st_mode)) + ", not a regular file");
  }
  const Status s = read_all(fd, bytes);
  ::close(fd);
  return s;
}

Status read_text_file(const std::string& path, std::string* bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno_status(errno);
  const Status s = read_all(fd, bytes);
  ::close(fd);
  return s;
}

Status read_standard_input(std::string* bytes) {
  return read_all(STDIN_FILENO, bytes);
}

Status write_carrier(FileSystem& files, const std::string& path, std::string_view bytes) {
  // The file system's statuses name the file (the carrier, or the new one
  // beside it); the caller names it as the user gave it.
  auto why = [&](const Status& s, const std::string& beside) {
    std::string text = s.message();
    for (const std::string& name : {beside, path}) {
      if (!name.empty() && text.size() > name.size() + 2 &&
          text.compare(0, name.size(), name) == 0 && text.compare(name.size(), 2, ": ") == 0) {
        text.erase(0, name.size() + 2);
        break;
      }
    }
    return s.code() == Status::Code::kNoSpace ? Status::NoSpace(text) : Status::IoError(text);
  };
  Status s;
  std::unique_ptr<TempFile> file = files.create_beside_path(path, 1, &s);
  if (!file) return why(s, std::string());
  s = file->write_records(1, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                          static_cast<long>(bytes.size()));
  if (s.ok()) s = file->replace(path);
  return s.ok() ? s : why(s, file->name());
}

}  // namespace platform
