#include "platform/carrier_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix_file_system.h"

namespace platform {

namespace {

// Permission bits of a new carrier, less the umask.
constexpr mode_t kNewCarrierMode = 0666;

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

// The folder part of `path` with its slash ("" for a bare name).
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return kNewCarrierMode & ~mask;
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

Status write_carrier(const std::string& path, std::string_view bytes) {
  std::string target;
  if (Status s = follow_links(path, &target); !s.ok()) return s;
  std::string tmp = folder_of(target) + ".zizuvive-XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return errno_status(errno);
  // The carrier's own permissions when it has them; a new one gets what
  // the user's umask allows, as any file the user creates.
  struct stat st {};
  ::fchmod(fd, ::stat(target.c_str(), &st) == 0 ? st.st_mode & 07777 : new_file_mode());
  auto fail = [&](int e) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return errno_status(e);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const Status s = errno_status(errno);
    ::unlink(tmp.c_str());
    return s;
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const Status s = errno_status(errno);
    ::unlink(tmp.c_str());
    return s;
  }
  return Status::Ok();
}

}  // namespace platform
