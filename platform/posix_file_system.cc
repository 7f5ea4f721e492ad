#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/cleanup.h"
#include "platform/cp437.h"
#include "platform/scratch_name.h"

namespace platform {

namespace {

constexpr mode_t kNewFileMode = 0644;
// Symbolic links followed at most on the way to a file, as the system
// itself does (SYMLOOP_MAX is 40 on Linux).
constexpr int kMaxLinks = 40;
// A temporary file's name: its target's name (cut short where the whole
// would not fit the folder's longest name), the mark, a random part and a
// check of the target's whole name and the random part, in lower-case
// letters and digits: "INDEX.DAT~zizuvive-k3f9qx2m7d4a". A name that ends
// so, and whose check holds, is one this program made.
constexpr std::string_view kTempMark = "~zizuvive-";
constexpr std::size_t kRandomLength = kScratchRandomLength;
constexpr std::size_t kCheckLength = kScratchCheckLength;
constexpr std::size_t kSuffixLength = kTempMark.size() + kRandomLength + kCheckLength;
// A new file made for a path of this system as it stands (the carrier): as
// any file the user creates, less the umask.
constexpr mode_t kNewPathFileMode = 0666;
constexpr mode_t kNewFolderMode = 0777;  // less the umask, as for any folder the user makes

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  return name_in_capitals(a) == name_in_capitals(b);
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
  const std::string wanted = name_in_capitals(name);
  std::vector<std::string> matches;
  while (const dirent* e = readdir(d)) {
    if (name_in_capitals(e->d_name) == wanted) matches.emplace_back(e->d_name);
  }
  closedir(d);
  if (matches.empty()) return {};
  return *std::min_element(matches.begin(), matches.end());
}

std::string errno_text(int err) {
  return std::strerror(err);
}

// Opens `path` for record access. Non-blocking so that a FIFO under the name
// cannot hang the open; anything but a regular file is refused, with its
// kind in `*found` (when given).
int open_regular(const std::string& path, int flags, int* err, mode_t* found = nullptr) {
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
    if (found) *found = st.st_mode;
    ::close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Writes `len` zero bytes at `offset`, in large blocks. 0 or the errno.
int write_zeros(int fd, off_t offset, off_t len) {
  static const std::uint8_t kZeros[256 * 1024] = {};
  while (len > 0) {
    const std::size_t chunk =
        static_cast<std::size_t>(std::min<off_t>(len, static_cast<off_t>(sizeof kZeros)));
    const ssize_t w = pwrite(fd, kZeros, chunk, offset);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    offset += w;
    len -= w;
  }
  return 0;
}

// Record access on an open descriptor; the record files and the temporary
// files are both this.
template <class Base>
class PosixRecords : public Base {
 public:
  PosixRecords(int fd, int record_length, bool writable, std::string name)
      : fd_(fd),
        length_(record_length),
        writable_(writable),
        name_(std::move(name)),
        scratch_(record_length) {}
  ~PosixRecords() override { ::close(fd_); }

  int record_length() const override { return length_; }

  Status read(long n, std::uint8_t* buf) override {
    off_t offset;
    std::size_t len;
    if (!span_of(n, 1, &offset, &len))
      return Status::ShortRecord(name_, "no record " + std::to_string(n));
    std::size_t got = 0;
    while (got < len) {
      const ssize_t r =
          pread(fd_, scratch_.data() + got, len - got, offset + static_cast<off_t>(got));
      if (r < 0) {
        if (errno == EINTR) continue;
        return Status::IoError(name_, errno_text(errno));
      }
      if (r == 0)
        return Status::ShortRecord(name_, "record " + std::to_string(n) + " past end of file");
      got += static_cast<std::size_t>(r);
    }
    std::memcpy(buf, scratch_.data(), len);
    return Status::Ok();
  }

  Status read_records(long first, std::uint8_t* buf, long count, long* got) override {
    *got = 0;
    off_t offset;
    std::size_t len;
    if (!span_of(first, count, &offset, &len))
      return Status::ShortRecord(name_, "no record " + std::to_string(first));
    std::size_t done = 0;
    while (done < len) {
      const ssize_t r = pread(fd_, buf + done, len - done, offset + static_cast<off_t>(done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return Status::IoError(name_, errno_text(errno));
      }
      if (r == 0) break;
      done += static_cast<std::size_t>(r);
    }
    *got = static_cast<long>(done);
    return Status::Ok();
  }

  Status write(long n, const std::uint8_t* buf) override { return put(n, buf, 1); }

  Status write_records(long first, const std::uint8_t* buf, long count) override {
    if (count == 0 && writable_) return Status::Ok();
    return put(first, buf, count);
  }

  Status reserve(long bytes) override {
    if (!writable_) return Status::IoError(name_, "opened read-only");
    if (bytes < 0) return Status::IoError(name_, "bad length " + std::to_string(bytes));
    struct stat st;
    if (fstat(fd_, &st) != 0) return Status::IoError(name_, errno_text(errno));
    if (bytes == 0) return Status::Ok();
    int err = posix_fallocate(fd_, 0, static_cast<off_t>(bytes));
    // A file system that cannot allocate ahead gets its blocks by writing.
    if (err == EOPNOTSUPP || err == EINVAL) {
      err = bytes > st.st_size
                ? write_zeros(fd_, st.st_size, static_cast<off_t>(bytes) - st.st_size)
                : 0;
    }
    if (err == 0) return Status::Ok();
    // Part of the extension may have been allocated; the file gets its
    // length back, and the failure above is what the caller hears of.
    [[maybe_unused]] const int restored = ftruncate(fd_, st.st_size);
    return write_error(name_, err);
  }

  long size() override {
    struct stat st;
    if (fstat(fd_, &st) != 0) return 0;
    return static_cast<long>(st.st_size);
  }

  std::unique_ptr<RecordFile> reopen(int record_length, Status* status) override {
    auto fail = [&](Status s) -> std::unique_ptr<RecordFile> {
      if (status) *status = std::move(s);
      return nullptr;
    };
    if (record_length < 1) return fail(Status::IoError(name_, "bad record length"));
    const int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return fail(Status::IoError(name_, errno_text(errno)));
    if (status) *status = Status::Ok();
    return std::make_unique<PosixRecords<RecordFile>>(fd, record_length, false, name_);
  }

 protected:
  int fd() const { return fd_; }
  const std::string& shown_name() const { return name_; }
  // A record's room, where a record is read whole before it reaches the
  // caller.
  std::uint8_t* scratch() { return scratch_.data(); }
  void change_record_length(int length) {
    length_ = length;
    scratch_.resize(static_cast<std::size_t>(length));
  }

 private:
  // The byte offset and length of `count` records from record `first` (from
  // 1); false when the file cannot have them.
  bool span_of(long first, long count, off_t* offset, std::size_t* len) const {
    if (first < 1 || count < 1) return false;
    constexpr off_t kMax = std::numeric_limits<off_t>::max();
    if (count > kMax / length_) return false;
    const off_t bytes = static_cast<off_t>(count) * length_;
    if (first - 1 > (kMax - bytes) / length_) return false;
    *offset = static_cast<off_t>(first - 1) * length_;
    *len = static_cast<std::size_t>(bytes);
    return true;
  }

  // Writes `count` records from record `first` in one pwrite loop.
  Status put(long first, const std::uint8_t* buf, long count) {
    if (!writable_) return Status::IoError(name_, "opened read-only");
    off_t offset;
    std::size_t len;
    if (!span_of(first, count, &offset, &len)) {
      return Status::IoError(name_,
                             "no record " + std::to_string(first) +
                                 (count == 1 ? "" : " (" + std::to_string(count) + " records)"));
    }
    std::size_t done = 0;
    while (done < len) {
      const ssize_t w = pwrite(fd_, buf + done, len - done, offset + static_cast<off_t>(done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return write_error(name_, errno);
      }
      done += static_cast<std::size_t>(w);
    }
    return Status::Ok();
  }

  int fd_;
  int length_;
  bool writable_;
  std::string name_;
  std::vector<std::uint8_t> scratch_;  // a record read whole before it reaches the caller
};

using PosixRecordFile = PosixRecords<RecordFile>;

// A temporary file at an absolute path, or a scratch file that has no name
// at all (an empty path). The clean-up hook unlinks the path from a buffer
// filled before the hook is registered, so that a signal handler needs
// neither allocation nor the object's strings.
class PosixTempFile : public PosixRecords<TempFile> {
 public:
  // `path` is absolute and shorter than PATH_MAX, or empty. With `as_path`
  // replace() takes its target as a path of this system as it stands;
  // otherwise it finds it as `match` says.
  PosixTempFile(int fd, int record_length, std::string name, const std::string& path, bool as_path,
                Match match)
      : PosixRecords<TempFile>(fd, record_length, true, std::move(name)),
        as_path_(as_path),
        match_(match) {
    std::memcpy(path_, path.c_str(), path.size() + 1);
  }
  // The file goes before its hook, so that there is no moment in which a
  // signal would leave it behind.
  ~PosixTempFile() override {
    if (!kept_ && path_[0] != '\0') ::unlink(path_);
    if (hook_ >= 0) remove_cleanup(hook_);
    if (map_ != nullptr)
      munmap(const_cast<std::uint8_t*>(map_), static_cast<std::size_t>(map_bytes_));
  }

  // The records the file holds now are read from a shared read-only map of
  // it, which sees every later write as well; records past its end are read
  // as before. A page the disk cannot give is a failure of the read, not a
  // crash (copy_from_map), so the map is only taken where that is caught.
  void read_through_map() override {
    if (map_ != nullptr || !read_from_maps_caught()) return;
    const long bytes = size();
    if (bytes <= 0) return;
    void* at = mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ, MAP_SHARED, fd(), 0);
    if (at == MAP_FAILED) return;
    map_ = static_cast<const std::uint8_t*>(at);
    map_bytes_ = bytes;
  }

  Status read(long n, std::uint8_t* buf) override {
    const long length = record_length();
    if (map_ == nullptr || n < 1 || n > map_bytes_ / length) return PosixRecords::read(n, buf);
    if (!copy_from_map(scratch(), map_ + (n - 1) * length, static_cast<std::size_t>(length)))
      return Status::IoError(shown_name(), "record " + std::to_string(n) + ": " + errno_text(EIO));
    std::memcpy(buf, scratch(), static_cast<std::size_t>(length));
    return Status::Ok();
  }

  // Registers the clean-up hook; false when every slot is taken.
  bool guard() {
    hook_ = add_cleanup(unlink_path, path_);
    return hook_ >= 0;
  }

  void set_record_length(int length) override {
    if (length >= 1) change_record_length(length);
  }

  Status sync() override {
    if (fsync(fd()) != 0) return write_error(shown_name(), errno);
    return Status::Ok();
  }

  Status replace(std::string_view target) override {
    if (kept_) return Status::IoError(shown_name(), "already put in place");
    if (path_[0] == '\0') return Status::IoError(shown_name(), "a scratch file has no place");
    const std::string shown = as_path_ ? std::string(target) : name_proper(target);
    std::string to;
    if (!as_path_) {
      to = write_path(target, match_);
      if (to.empty()) return file_name_status(target);
    } else if (Status s = follow_links(shown, &to); !s.ok()) {
      return Status::IoError(shown, s.message());
    }
    if (to.empty()) return Status::NotFound("no file name");
    struct stat st;
    if (::stat(to.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode)) return Status::IoError(shown, not_a_regular_file(st.st_mode));
      if (fchmod(fd(), st.st_mode & 07777) != 0)
        return Status::IoError(shown_name(), errno_text(errno));
    }
    Status synced = sync();
    if (!synced.ok()) return synced;
    {
      // The rename and the end of the hook as one step: a signal in between
      // would have the clean-up unlink a name that is no longer this file.
      HeldSignals held;
      if (::rename(path_, to.c_str()) != 0) return write_error(shown, errno);
      kept_ = true;
      remove_cleanup(hook_);
      hook_ = -1;
    }
    sync_folder_of(to);
    return Status::Ok();
  }

  const std::string& name() const override { return shown_name(); }

 private:
  static void unlink_path(void* path) { ::unlink(static_cast<const char*>(path)); }

  // Flushes the folder entry of a rename, as far as the file system allows.
  static void sync_folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string dir =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
  }

  char path_[PATH_MAX];
  bool as_path_ = false;  // replace() follows the target's links, and nothing more
  Match match_;           // otherwise, how replace() finds the file it replaces
  int hook_ = -1;
  bool kept_ = false;
  const std::uint8_t* map_ = nullptr;  // read_through_map()
  long map_bytes_ = 0;
};

// The longest name the folder `dir` ("" for the current one) takes.
std::size_t longest_name(const std::string& dir) {
  const long n = pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
  return n > 0 ? static_cast<std::size_t>(n) : static_cast<std::size_t>(NAME_MAX);
}

// A new temporary file name for the file `base` in a folder whose names are
// at most `longest` bytes: `base` cut short where needed (never inside a
// UTF-8 character), the mark, a random part and the check. Empty when not
// even one byte of `base` fits.
std::string temporary_name(std::string_view base, std::size_t longest) {
  if (longest <= kSuffixLength) return {};
  std::size_t keep = std::min(base.size(), longest - kSuffixLength);
  while (keep > 0 && keep < base.size() && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
    --keep;
  if (keep == 0) return {};
  const std::string random = scratch_random();
  return std::string(base.substr(0, keep)) + std::string(kTempMark) + random +
         scratch_check(base, kTempMark, random);
}

// The temporary file on an open descriptor of `path`, guarded by a clean-up
// hook; on failure the file is closed and removed. The caller creates the
// file and calls this while it holds the fatal signals back (HeldSignals),
// so that no signal finds the file without its hook.
std::unique_ptr<TempFile> make_temp(int fd, int record_length, std::string name,
                                    const std::string& path, bool as_path, Status* status,
                                    Match match = Match::kAnyCase) {
  auto fail = [&](Status s) -> std::unique_ptr<TempFile> {
    if (status) *status = std::move(s);
    return nullptr;
  };
  std::string absolute = path;
  if (!absolute.empty() && absolute[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) absolute = join(cwd, path);
  }
  if (absolute.size() >= PATH_MAX) {
    ::close(fd);
    ::unlink(path.c_str());
    return fail(Status::IoError(name, "name too long"));
  }
  auto file = std::make_unique<PosixTempFile>(fd, record_length, name, absolute, as_path, match);
  if (!absolute.empty() && !file->guard())
    return fail(Status::IoError(name, "too many temporary files"));
  if (status) *status = Status::Ok();
  return file;
}

// Whether `entry` is the name of a temporary file that this program made
// for the file `base`: the whole of `base` or its beginning, the mark, a
// random part and the check that they give. A user's "INDEX.DAT~BACKUP" is
// none.
bool is_temporary_of(std::string_view entry, std::string_view base) {
  if (entry.size() <= kSuffixLength) return false;
  const std::size_t cut = entry.size() - kSuffixLength;
  if (cut > base.size() || entry.substr(0, cut) != base.substr(0, cut) ||
      entry.substr(cut, kTempMark.size()) != kTempMark)
    return false;
  const std::string_view random = entry.substr(cut + kTempMark.size(), kRandomLength);
  for (char c : random) {
    if (kScratchDigits.find(c) == std::string_view::npos) return false;
  }
  return entry.substr(entry.size() - kCheckLength) == scratch_check(base, kTempMark, random);
}

// Removes the temporary files of `path` in its folder that a run left
// behind when it was killed: a name this program made for it
// (is_temporary_of), a regular file, and one that no live run holds (every
// run holds its temporary file locked from before it is named on). Failures
// are passed over: what cannot be removed stays.
void remove_leftovers(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* d = opendir(dir.empty() ? "." : (slash == 0 ? "/" : dir.c_str()));
  if (!d) return;
  std::vector<std::string> found;
  while (const dirent* e = readdir(d)) {
    if (is_temporary_of(e->d_name, base)) found.emplace_back(e->d_name);
  }
  closedir(d);
  for (const std::string& entry : found) {
    const std::string at = slash == 0 ? "/" + entry : join(dir, entry);
    const int fd = ::open(at.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat open_st, named_st;
    // Still the file that was opened, and a regular one: nothing else under
    // such a name is ours to remove.
    if (fstat(fd, &open_st) == 0 && S_ISREG(open_st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(at.c_str(), &named_st) == 0 && open_st.st_dev == named_st.st_dev &&
        open_st.st_ino == named_st.st_ino)
      ::unlink(at.c_str());
    ::close(fd);
  }
}

// Creates a new temporary file for `path` (the file's place, its links
// followed) beside it, and locks it; the caller holds the fatal signals
// back. `*fd` and `*made` (its path) on success. Leftovers of killed runs
// for the same file are removed first. `mode` is the new file's permission
// bits before the umask. 0, or the error number of the failure (EEXIST: no
// free name was found).
int create_locked_beside(const std::string& path, mode_t mode, int* fd, std::string* made) {
  remove_leftovers(path);
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t longest = longest_name(dir.empty() ? "." : dir);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = temporary_name(base, longest);
    if (name.empty()) return ENAMETOOLONG;
    const std::string at = dir + name;
    // O_EXCL: a new regular file, never one a link leads to.
    const int made_fd =
        ::open(at.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (made_fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    // Another run's clean-up may have taken the name before the lock: then
    // the file is gone (or going) and another name is tried.
    struct stat st;
    if (flock(made_fd, LOCK_EX | LOCK_NB) != 0 || fstat(made_fd, &st) != 0 || st.st_nlink == 0) {
      ::close(made_fd);
      continue;
    }
    *fd = made_fd;
    *made = at;
    return 0;
  }
  return EEXIST;
}

}  // namespace

Status follow_links(const std::string& path, std::string* target) {
  std::string at = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = at;
      return Status::Ok();
    }
    std::string link(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0) return Status::IoError(errno_text(errno));
    if (static_cast<std::size_t>(n) >= link.size()) return Status::IoError("link changed");
    link.resize(static_cast<std::size_t>(n));
    const std::size_t slash = at.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : at.substr(0, slash + 1);
    at = !link.empty() && link[0] == '/' ? link : folder + link;
  }
  return Status::IoError(errno_text(ELOOP));
}

std::string write_path(std::string_view name, Match match) {
  const std::string path = resolve_file(name, match, false);
  if (path.empty()) return path;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return resolve_file(name, match, true);
  std::string target;
  return follow_links(path, &target).ok() ? target : path;
}

bool exists_as_given(std::string_view name) {
  const std::string path = resolve_file(name, Match::kExact, false);
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// open_error() for a name under which open_regular() found `found`.
Status open_failure(std::string_view name, int err, mode_t found) {
  if (err == ENODEV && (S_ISFIFO(found) || S_ISSOCK(found) || S_ISCHR(found) || S_ISBLK(found)))
    return Status::IoError(name_proper(name), not_a_regular_file(found));
  return open_error(name, err);
}

}  // namespace

std::string not_a_regular_file(unsigned mode) {
  const char* kind = S_ISDIR(mode)    ? "a directory"
                     : S_ISFIFO(mode) ? "a FIFO"
                     : S_ISSOCK(mode) ? "a socket"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                                      : "not a file";
  return std::string(kind) + ", not a regular file";
}

Status open_error(std::string_view name, int err) {
  const std::string shown = name_proper(name);
  if (err == ENOENT || err == ENOTDIR) return Status::NotFound(shown, "no such file");
  if (err == EISDIR) return Status::IoError(shown, not_a_regular_file(S_IFDIR));
  if (err == ENODEV) return Status::IoError(shown, "not a regular file");
  return Status::IoError(shown, errno_text(err));
}

Status write_error(std::string_view name, int err) {
  const std::string shown(name);
  if (err == ENOSPC || err == EDQUOT || err == EFBIG)
    return Status::NoSpace(shown, errno_text(err));
  return Status::IoError(shown, errno_text(err));
}

std::string name_as_utf8(std::string_view name) {
  return text_as_utf8(name);
}

std::string name_in_capitals(std::string_view name) {
  const std::string utf8 = name_as_utf8(name);
  std::string_view text = utf8;
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Utf8Char u = decode_utf8(text);
    append_utf8(out, cp437_capital(u.code));
    text.remove_prefix(u.length);
  }
  return out;
}

namespace {

// resolve_path() and resolve_file(): the drive, the separators, then each
// part as given or (with kAnyCase) found without regard to case.
std::string walk(std::string_view name, Match match, bool for_create) {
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
  rest = name_as_utf8(rest);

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
    if (match == Match::kExact || (last && for_create) || present(given) || parts[i] == "." ||
        parts[i] == "..") {
      path = given;
      continue;
    }
    const std::string found = find_ignoring_case(path, parts[i]);
    path = found.empty() ? given : join(path, found);
  }
  return path;
}

}  // namespace

std::string resolve_path(std::string_view name, bool for_create) {
  return walk(name, Match::kAnyCase, for_create);
}

std::string resolve_file(std::string_view name, Match match, bool for_create) {
  if (!names_a_file(name)) return {};
  return walk(name, match, for_create);
}

Status create_folders(std::string_view name, bool* created) {
  if (created) *created = false;
  const std::string path = resolve_path(name, false);
  if (path.empty()) return Status::NotFound("no folder name");
  // Each folder from the top down: the ones there already are passed over.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    if (!folder.empty() && ::mkdir(folder.c_str(), kNewFolderMode) == 0) {
      if (created) *created = true;
    } else if (!folder.empty() && errno != EEXIST) {
      return Status::IoError(errno_text(errno));
    }
    if (end == std::string::npos) break;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Status::IoError(errno_text(errno));
  if (!S_ISDIR(st.st_mode)) return Status::IoError(errno_text(ENOTDIR));
  return Status::Ok();
}

bool PosixFileSystem::exists(std::string_view name) {
  const std::string path = resolve_file(name, Match::kAnyCase, false);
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
  if (record_length < 1) return fail(Status::IoError(name_proper(name), "bad record length"));
  std::string path = resolve_file(name, Match::kAnyCase, false);
  if (path.empty()) return fail(file_name_status(name));
  const bool writable = access == Access::kReadWrite;
  int err = 0;
  mode_t found = 0;
  int fd = open_regular(path, writable ? O_RDWR : O_RDONLY, &err, &found);
  if (fd < 0 && writable && err == ENOENT) {
    path = resolve_file(name, Match::kAnyCase, true);
    fd = open_regular(path, O_RDWR | O_CREAT, &err, &found);
  }
  if (fd < 0) return fail(open_failure(name, err, found));
  if (status) *status = Status::Ok();
  return std::make_unique<PosixRecordFile>(fd, record_length, writable, name_proper(name));
}

Status PosixFileSystem::remove(std::string_view name) {
  const std::string path = resolve_file(name, Match::kAnyCase, false);
  if (path.empty()) return file_name_status(name);
  if (::unlink(path.c_str()) != 0) return open_error(name, errno);
  return Status::Ok();
}

std::unique_ptr<TempFile> PosixFileSystem::create_temp(std::string_view name, int record_length,
                                                       Status* status) {
  auto fail = [&](Status s) -> std::unique_ptr<TempFile> {
    if (status) *status = std::move(s);
    return nullptr;
  };
  if (record_length < 1) return fail(Status::IoError(name_proper(name), "bad record length"));
  if (!names_a_file(name)) return fail(file_name_status(name));
  // The name as given in its folder, with a suffix of its own: what is under
  // the name itself (a file, a link) is never opened.
  const std::string path = resolve_path(name, true);
  install_fatal_signal_handlers();
  HeldSignals held;
  int fd = -1;
  std::string made;
  if (const int err = create_locked_beside(path, kNewFileMode, &fd, &made); err != 0) {
    return fail(err == EEXIST ? Status::IoError(name_proper(name), "no free temporary name")
                              : open_error(name, err));
  }
  // A scratch file's name lives only between its creation and this unlink,
  // so one still there is a killed run's.
  ::unlink(made.c_str());
  return make_temp(fd, record_length, name_proper(name), std::string(), false, status);
}

std::unique_ptr<TempFile> PosixFileSystem::create_beside(std::string_view target, int record_length,
                                                         Status* status, Match match) {
  auto fail = [&](Status s) -> std::unique_ptr<TempFile> {
    if (status) *status = std::move(s);
    return nullptr;
  };
  if (record_length < 1) return fail(Status::IoError(name_proper(target), "bad record length"));
  if (!names_a_file(target)) return fail(file_name_status(target));
  const std::string beside = write_path(target, match);
  install_fatal_signal_handlers();
  HeldSignals held;
  int fd = -1;
  std::string made;
  if (const int err = create_locked_beside(beside, kNewFileMode, &fd, &made); err != 0) {
    return fail(err == EEXIST ? Status::IoError(name_proper(target), "no free temporary name")
                              : open_error(target, err));
  }
  const std::string shown = name_proper(target) + made.substr(made.size() - kSuffixLength);
  return make_temp(fd, record_length, shown, made, false, status, match);
}

std::unique_ptr<TempFile> PosixFileSystem::create_beside_path(std::string_view path,
                                                              int record_length, Status* status) {
  auto fail = [&](Status s) -> std::unique_ptr<TempFile> {
    if (status) *status = std::move(s);
    return nullptr;
  };
  const std::string given(path);
  if (record_length < 1) return fail(Status::IoError(given, "bad record length"));
  if (given.empty() || given.back() == '/') return fail(Status::NotFound("no file name"));
  std::string beside;
  if (Status s = follow_links(given, &beside); !s.ok())
    return fail(Status::IoError(given, s.message()));
  install_fatal_signal_handlers();
  HeldSignals held;
  int fd = -1;
  std::string made;
  if (const int err = create_locked_beside(beside, kNewPathFileMode, &fd, &made); err != 0) {
    return fail(err == EEXIST ? Status::IoError(given, "no free temporary name")
                              : write_error(given, err));
  }
  return make_temp(fd, record_length, made, made, true, status);
}

bool PosixFileSystem::same_file(std::string_view a, std::string_view b, Match a_match) {
  // Each name as an open of it resolves it: a name no open reaches is no
  // file.
  const std::string path_a = resolve_file(a, a_match, false);
  const std::string path_b = resolve_file(b, Match::kAnyCase, false);
  if (path_a.empty() || path_b.empty()) return false;
  struct stat st_a, st_b;
  const bool has_a = ::stat(path_a.c_str(), &st_a) == 0;
  const bool has_b = ::stat(path_b.c_str(), &st_b) == 0;
  if (has_a && has_b) return st_a.st_dev == st_b.st_dev && st_a.st_ino == st_b.st_ino;
  // A name created exactly as given is a new file beside `b`, whatever the
  // case of their names.
  if (a_match == Match::kExact && has_b) return false;
  // One is not there: the names, with their folders as the system has them
  // and the last part without regard to case, as an open would match it.
  auto split = [](const std::string& path, std::string* folder, std::string* last) {
    std::string target;
    const std::string followed = follow_links(path, &target).ok() ? target : path;
    const std::size_t slash = followed.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : followed.substr(0, slash + 1);
    *last = slash == std::string::npos ? followed : followed.substr(slash + 1);
    char real[PATH_MAX];
    *folder = ::realpath(dir.c_str(), real) ? std::string(real) : dir;
  };
  std::string folder_a, last_a, folder_b, last_b;
  split(path_a, &folder_a, &last_a);
  split(path_b, &folder_b, &last_b);
  return folder_a == folder_b && same_ignoring_case(last_a, last_b);
}

}  // namespace platform
