#include "platform/carrier_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

Status errno_status(const std::string& path, const char* step) {
  const int e = errno;
  std::string what = path + ": " + step + ": " + std::strerror(e);
  return e == ENOENT ? Status::NotFound(what) : Status::IoError(what);
}

}  // namespace

std::string carrier_path() {
  const char* p = std::getenv("VORUZAZ_COMMON");
  return p ? std::string(p) : std::string();
}

Status read_carrier(const std::string& path, std::string* bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno_status(path, "open");
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::IoError(path + ": not a regular file");
  }
  bytes->clear();
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      Status s = errno_status(path, "read");
      ::close(fd);
      return s;
    }
    if (n == 0) break;
    bytes->append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return Status::Ok();
}

Status write_carrier(const std::string& path, std::string_view bytes) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string tmp = (slash == std::string::npos ? std::string() : dir) + ".zizuvive-XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return errno_status(tmp, "create");
  // Keep the carrier's permissions when it has them.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Status s = errno_status(tmp, "write");
      ::close(fd);
      ::unlink(tmp.c_str());
      return s;
    }
    done += static_cast<std::size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    Status s = errno_status(tmp, "flush");
    ::unlink(tmp.c_str());
    return s;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Status s = errno_status(path, "rename");
    ::unlink(tmp.c_str());
    return s;
  }
  return Status::Ok();
}

}  // namespace platform
