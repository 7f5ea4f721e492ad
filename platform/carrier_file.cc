#include "platform/carrier_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/posix_file_system.h"

namespace platform {

namespace {

Status errno_status(int e) {
  const std::string why = std::strerror(e);
  return e == ENOENT || e == ENOTDIR ? Status::NotFound(why) : Status::IoError(why);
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
    return Status::Damaged(not_a_regular_file(st.st_mode));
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
  auto why = [](const Status& s) {
    const std::string text = s.reason();
    return s.code() == Status::Code::kNoSpace ? Status::NoSpace(text) : Status::IoError(text);
  };
  Status s;
  std::unique_ptr<TempFile> file = files.create_beside_path(path, 1, &s);
  if (!file) return why(s);
  s = file->write_records(1, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                          static_cast<long>(bytes.size()));
  if (s.ok()) s = file->replace(path);
  return s.ok() ? s : why(s);
}

}  // namespace platform
