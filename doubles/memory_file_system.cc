/*
 * Keeps whole files as byte vectors in a map and serves record files and temporary files over
 * them. Names are resolved to one spelling before they are looked up, and by default a lookup
 * falls back to a match without regard to case. Handles share both the state and the file they
 * were opened on, so they go on working after the file is removed or replaced in the map. Failure
 * marks sit on a single file or on the whole state and are read at the moment of the call, so a
 * test can set them while handles are open. A temporary file made beside a target is listed in the
 * map until it is put in place or dropped, while a scratch file is never listed.
 */
#include "doubles/memory_file_system.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "platform/posix_file_system.h"

namespace platform {

// Held through shared pointers by the file system and by its handles, so a handle may outlive the
// MemoryFileSystem it came from.
struct MemoryFileSystem::State {
  // The keys are resolved names with their case kept, so two files may differ in case alone.
  std::map<std::string, std::shared_ptr<File>> files;
  std::set<std::string> written;
  long capacity = kUnlimited;
  bool fail_syncs = false;
  bool fail_renames = false;
  bool fail_block_reads = false;
  unsigned long temp_count = 0;  // for the names of create_beside
  // The scratch files of create_temp, under the names they were made for;
  // each lives as long as its file is open.
  std::vector<std::pair<std::string, std::weak_ptr<File>>> scratch;

  // Total length of all files, the open scratch files included.
  std::size_t used() const {
    std::size_t total = 0;
    for (const auto& [name, file] : files) total += file->bytes.size();
    for (const auto& [name, file] : scratch) {
      // A scratch file that has been closed no longer locks and takes up no room.
      if (auto open = file.lock()) total += open->bytes.size();
    }
    return total;
  }
};

namespace {

using File = MemoryFileSystem::File;
using State = MemoryFileSystem::State;

std::string upper(std::string text) {
  // toupper() is undefined for negative values other than EOF, which a plain char above 127 may
  // be; hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The one resolution of a name here, as the disk's with every drive a
// folder of its own and no links: the drive in capitals ("c:\\" and "C:"
// are "C:"), backslashes as slashes, no empty or "." parts, and ".." taking
// the part before it away. Empty when the name names no file.
std::string resolved(std::string_view name) {
  if (!names_a_file(name)) return {};
  std::string rest = name_as_utf8(name_proper(name));
  std::string drive;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    drive = upper(rest.substr(0, 2));
    rest.erase(0, 2);
  }
  std::replace(rest.begin(), rest.end(), '\\', '/');
  std::vector<std::string> parts;
  // A slash after a drive is not kept: "C:/X" and "C:X" both come out as "C:X". Without a drive,
  // "/X" and "X" remain different names.
  const bool absolute = drive.empty() && rest.starts_with('/');
  // For a rest of "/DATA/./OLD/../A.DAT" the parts grow to DATA and OLD, ".." takes OLD away, and
  // DATA and A.DAT remain. The last part ends at rest.size(), which puts `at` one past it and
  // stops the loop.
  for (std::size_t at = 0; at <= rest.size();) {
    std::size_t end = rest.find('/', at);
    if (end == std::string::npos) end = rest.size();
    const std::string part = rest.substr(at, end - at);
    // A ".." with nothing before it to take away is kept as a part, so "../X" does not turn into
    // "X".
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string out = drive + (absolute ? "/" : "");
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

// How the written names and the scratch files are kept: resolved, in
// capitals.
std::string key(std::string_view name) {
  return name_in_capitals(resolved(name));
}

using Files = std::map<std::string, std::shared_ptr<MemoryFileSystem::File>>;

// The file `name` stands for: under its resolved name or, with kAnyCase,
// the first in byte order that matches it without regard to case.
Files::iterator find_file(Files& files, std::string_view name, Match match) {
  // The exact spelling wins over other cases. With "a.dat" and "A.DAT" both present, each is found
  // under its own name, while "A.dat" finds "A.DAT", the first in byte order.
  const std::string at = resolved(name);
  if (at.empty()) return files.end();
  auto it = files.find(at);
  if (it != files.end() || match == Match::kExact) return it;
  const std::string wanted = name_in_capitals(at);
  for (it = files.begin(); it != files.end(); ++it) {
    if (name_in_capitals(it->first) == wanted) return it;
  }
  return files.end();
}

// Base is RecordFile or TempFile. Handles on one file share its bytes and its failure marks, but
// each has its own record length and its own right to write.
template <class Base>
class MemoryRecords : public Base {
 public:
  MemoryRecords(std::shared_ptr<State> state, std::shared_ptr<File> file, int record_length,
                bool writable, std::string name)
      : state_(std::move(state)),
        file_(std::move(file)),
        length_(record_length),
        writable_(writable),
        name_(std::move(name)) {}

  int record_length() const override { return length_; }

  Status read(long n, std::uint8_t* buf) override {
    // The failure mark comes before the range checks, so a marked file gives IoError for a bad
    // record number too.
    if (file_->fail_reads) return Status::IoError("read failed");
    if (n < 1) return Status::ShortRecord("record number below 1");
    // Only whole records count: five bytes with a length of 2 hold two records, and record 3 is
    // past the end. Comparing record numbers also avoids multiplying an n that is too large.
    if (static_cast<std::size_t>(n - 1) >= file_->bytes.size() / length_)
      return Status::ShortRecord("record past end of file");
    const std::size_t start = static_cast<std::size_t>(n - 1) * length_;
    std::memcpy(buf, file_->bytes.data() + start, length_);
    return Status::Ok();
  }

  Status read_records(long first, std::uint8_t* buf, long count, long* got) override {
    *got = 0;
    if (file_->fail_reads || state_->fail_block_reads) return Status::IoError("read failed");
    if (first < 1 || count < 1) return Status::ShortRecord("record number below 1");
    const std::size_t start = static_cast<std::size_t>(first - 1) * length_;
    // Unlike read(), starting past the end is no error here: the status is Ok and *got stays zero.
    if (start >= file_->bytes.size()) return Status::Ok();
    // A short tail is handed over. With five bytes and a length of 2, four records from record 2
    // start at byte 2 and give min(3, 8) = 3, so *got counts bytes, not records.
    const std::size_t n =
        std::min(file_->bytes.size() - start, static_cast<std::size_t>(count) * length_);
    std::memcpy(buf, file_->bytes.data() + start, n);
    *got = static_cast<long>(n);
    return Status::Ok();
  }

  Status write(long n, const std::uint8_t* buf) override { return put(n, buf, 1); }

  Status write_records(long first, const std::uint8_t* buf, long count) override {
    // put() refuses a count of zero, so an empty write is accepted here. A read-only or failing
    // file still goes on to put() for its error.
    if (count == 0 && writable_ && !file_->fail_writes) return Status::Ok();
    return put(first, buf, count);
  }

  Status reserve(long bytes) override {
    if (!writable_) return Status::IoError("file opened read-only");
    if (file_->fail_writes) return Status::IoError("write failed");
    if (bytes < 0) return Status::IoError("bad length");
    // This can lengthen the file but not shorten it: reserving 4 bytes of a 10-byte file does
    // nothing.
    return grow_to(static_cast<std::size_t>(bytes));
  }

  long size() override { return static_cast<long>(file_->bytes.size()); }

  std::unique_ptr<RecordFile> reopen(int record_length, Status* status) override {
    if (record_length < 1) {
      if (status) *status = Status::IoError("bad record length");
      return nullptr;
    }
    if (status) *status = Status::Ok();
    // The new handle is read-only even if this one may write, and it sees later writes because
    // both share file_.
    return std::make_unique<MemoryRecords<RecordFile>>(state_, file_, record_length, false, name_);
  }

 protected:
  void change_record_length(int length) { length_ = length; }
  const std::string& shown_name() const { return name_; }

  std::shared_ptr<State> state_;
  std::shared_ptr<File> file_;

 private:
  Status put(long first, const std::uint8_t* buf, long count) {
    if (!writable_) return Status::IoError("file opened read-only");
    if (file_->fail_writes) return Status::IoError("write failed");
    if (first < 1) return Status::IoError("record number below 1");
    constexpr long kMax = std::numeric_limits<long>::max();
    // The order of the tests keeps the sums from overflowing: count is bounded before it is
    // multiplied. If kMax were 100 and the length 10, a count of 3 would allow first - 1 up to
    // (100 - 30) / 10 = 7, and such a write ends exactly at byte 100.
    if (count < 1 || count > kMax / length_ || first - 1 > (kMax - count * length_) / length_)
      return Status::IoError("no such records");
    const std::size_t start = static_cast<std::size_t>(first - 1) * length_;
    const std::size_t len = static_cast<std::size_t>(count) * length_;
    // Growing comes before the copy, so a full disk leaves the bytes untouched, and data() is
    // taken after a resize that may have moved them. A gap is zeros: with four bytes and a length
    // of 2, writing record 4 makes eight bytes, and bytes 4 and 5 are zero.
    Status room = grow_to(start + len);
    if (!room.ok()) return room;
    std::memcpy(file_->bytes.data() + start, buf, len);
    return Status::Ok();
  }

  // Lengthens the file with zeros to `bytes` when it is shorter, within the
  // capacity.
  Status grow_to(std::size_t bytes) {
    const std::size_t now = file_->bytes.size();
    if (bytes <= now) return Status::Ok();
    const std::size_t extra = bytes - now;
    // used() has this file's present bytes in it while it is listed or scratch, so only the growth
    // is added. With a capacity of 10 and 8 in use, lengthening a file from 4 to 7 asks for 11 and
    // is refused.
    const bool over_capacity = state_->capacity != MemoryFileSystem::kUnlimited &&
                               state_->used() + extra > static_cast<std::size_t>(state_->capacity);
    if (over_capacity || bytes > file_->bytes.max_size())
      return Status::NoSpace(name_, "disk full");
    file_->bytes.resize(bytes, 0);
    return Status::Ok();
  }

  int length_;
  bool writable_;
  std::string name_;
};

using MemoryRecordFile = MemoryRecords<RecordFile>;

// Ends in one of two ways: replace() moves its entry to the target, or the destructor takes the
// entry out of the map.
class MemoryTempFile : public MemoryRecords<TempFile> {
 public:
  MemoryTempFile(std::shared_ptr<State> state, std::shared_ptr<File> file, int record_length,
                 std::string name, Match match = Match::kAnyCase)
      : MemoryRecords<TempFile>(std::move(state), std::move(file), record_length, true,
                                std::move(name)),
        match_(match) {}
  ~MemoryTempFile() override {
    // Asking is_listed() first protects another file that now has this name, and a listed file
    // whose name a scratch file shares.
    if (!kept_ && is_listed()) state_->files.erase(resolved(shown_name()));
  }

  void set_record_length(int length) override {
    // A length below 1 is ignored, because read() divides by the length.
    if (length >= 1) change_record_length(length);
  }

  Status sync() override {
    if (state_->fail_syncs) return Status::IoError(shown_name(), "sync failed");
    return Status::Ok();
  }

  Status replace(std::string_view target) override {
    // Every check comes before the first change to the map, so a failed replacement leaves both
    // the target and the temporary entry as they were.
    if (kept_) return Status::IoError(shown_name(), "already put in place");
    if (!names_a_file(target)) return file_name_status(target);
    Status synced = sync();
    if (!synced.ok()) return synced;
    // A scratch file is not in the map and so cannot be put in place.
    if (state_->fail_renames || !is_listed())
      return Status::IoError(name_proper(target), "rename failed");
    // Erased before the target is looked up. When the target is the file's own name, the lookup
    // then finds nothing and the file is simply entered again.
    state_->files.erase(resolved(shown_name()));
    // Over the file the name stands for, under its own name; else a new one.
    auto old = find_file(state_->files, target, match_);
    // With "index.dat" on the disk and the target "INDEX.DAT", kAnyCase replaces "index.dat" and
    // keeps that spelling; kExact adds a second file.
    const std::string to = old == state_->files.end() ? resolved(target) : old->first;
    state_->files[to] = file_;
    state_->written.insert(key(target));
    kept_ = true;
    return Status::Ok();
  }

  const std::string& name() const override { return shown_name(); }

 private:
  // Whether the map still holds this file under its name.
  bool is_listed() const {
    auto it = state_->files.find(resolved(shown_name()));
    // The name alone is not enough: the entry must point to this very file, since the name may
    // belong to another one.
    return it != state_->files.end() && it->second == file_;
  }

  Match match_;
  bool kept_ = false;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem() : state_(std::make_shared<State>()) {}

// A new File takes the entry, so failure marks set earlier are gone, and handles already open keep
// the old bytes.
void MemoryFileSystem::put(std::string_view name, Bytes bytes) {
  auto file = std::make_shared<File>();
  file->bytes = std::move(bytes);
  // A fixture under another case of a name stands for the same file.
  auto it = find_file(state_->files, name, Match::kAnyCase);
  const std::string at = it == state_->files.end() ? resolved(name) : it->first;
  if (!at.empty()) state_->files[at] = std::move(file);
}

bool MemoryFileSystem::has(std::string_view name) const {
  return find_file(state_->files, name, Match::kAnyCase) != state_->files.end();
}

MemoryFileSystem::Bytes MemoryFileSystem::get(std::string_view name) const {
  auto it = find_file(state_->files, name, Match::kAnyCase);
  // A missing file and an empty one both give no bytes; has() tells them apart.
  return it == state_->files.end() ? Bytes{} : it->second->bytes;
}

std::string MemoryFileSystem::listed_name(std::string_view name) {
  return upper(resolved(name));
}

std::vector<std::string> MemoryFileSystem::names() const {
  std::vector<std::string> out;
  for (const auto& [name, file] : state_->files) out.push_back(upper(name));
  // The map is in byte order of the kept names, where "B" comes before "a"; in capitals "A" has to
  // come first.
  std::sort(out.begin(), out.end());
  return out;
}

void MemoryFileSystem::fail_open(std::string_view name, bool also_exists) {
  auto it = find_file(state_->files, name, Match::kAnyCase);
  if (it == state_->files.end()) {
    if (!names_a_file(name)) return;
    // A missing file is created to carry the mark, so it also appears in names().
    it = state_->files.emplace(resolved(name), std::make_shared<File>()).first;
  }
  it->second->fail_open = true;
  // Assigned, not added: a later call with also_exists false lets exists() see the file again.
  it->second->fail_exists = also_exists;
}

void MemoryFileSystem::fail_reads(std::string_view name) {
  auto it = find_file(state_->files, name, Match::kAnyCase);
  // The mark is on the file itself, so handles already open fail as well. A name that is not there
  // is ignored.
  if (it != state_->files.end()) it->second->fail_reads = true;
}

void MemoryFileSystem::fail_writes(std::string_view name) {
  auto it = find_file(state_->files, name, Match::kAnyCase);
  if (it != state_->files.end()) it->second->fail_writes = true;
}

void MemoryFileSystem::fail_block_reads(bool fail) {
  state_->fail_block_reads = fail;
}

void MemoryFileSystem::set_capacity(long bytes) {
  // A capacity below what is already used removes nothing; it refuses further growth.
  state_->capacity = bytes < 0 ? kUnlimited : bytes;
}

void MemoryFileSystem::fail_syncs(bool fail) {
  state_->fail_syncs = fail;
}

void MemoryFileSystem::fail_renames(bool fail) {
  state_->fail_renames = fail;
}

const std::set<std::string>& MemoryFileSystem::written() const {
  return state_->written;
}

bool MemoryFileSystem::exists(std::string_view name) {
  auto it = find_file(state_->files, name, Match::kAnyCase);
  return it != state_->files.end() && !it->second->fail_exists;
}

std::unique_ptr<RecordFile> MemoryFileSystem::open(std::string_view name, int record_length,
                                                   Access access, Status* status) {
  auto set = [&](Status s) {
    if (status) *status = std::move(s);
  };
  if (record_length < 1) {
    set(Status::IoError("bad record length"));
    return nullptr;
  }
  if (!names_a_file(name)) {
    set(file_name_status(name));
    return nullptr;
  }
  auto& files = state_->files;
  auto it = find_file(files, name, Match::kAnyCase);
  // Tested before the missing-file case, since fail_open() enters a file that was not there.
  if (it != files.end() && it->second->fail_open) {
    set(Status::IoError(name_proper(name), "open failed"));
    return nullptr;
  }
  if (it == files.end()) {
    if (access == Access::kReadOnly) {
      set(Status::NotFound(name_proper(name), "no such file"));
      return nullptr;
    }
    // Opening for writing creates a missing file at once, with no bytes, before any write.
    it = files.emplace(resolved(name), std::make_shared<File>()).first;
  }
  // Opening for writing is enough to be listed as written, even if no record follows.
  if (access == Access::kReadWrite) state_->written.insert(key(name));
  set(Status::Ok());
  return std::make_unique<MemoryRecordFile>(state_, it->second, record_length,
                                            access == Access::kReadWrite, name_proper(name));
}

Status MemoryFileSystem::remove(std::string_view name) {
  if (!names_a_file(name)) return file_name_status(name);
  auto it = find_file(state_->files, name, Match::kAnyCase);
  if (it == state_->files.end()) return Status::NotFound(name_proper(name), "no such file");
  // Only the entry goes; a handle still open keeps the file's bytes alive.
  state_->files.erase(it);
  state_->written.insert(key(name));
  return Status::Ok();
}

std::unique_ptr<TempFile> MemoryFileSystem::create_temp(std::string_view name, int record_length,
                                                        Status* status) {
  auto fail = [&](Status s) -> std::unique_ptr<TempFile> {
    if (status) *status = std::move(s);
    return nullptr;
  };
  if (record_length < 1) return fail(Status::IoError("bad record length"));
  if (!names_a_file(name)) return fail(file_name_status(name));
  // A file of the map under the name is left alone; its failure mark stands
  // for the folder's.
  auto it = find_file(state_->files, name, Match::kAnyCase);
  if (it != state_->files.end() && it->second->fail_open)
    return fail(Status::IoError(name_proper(name), "open failed"));
  auto file = std::make_shared<File>();
  // Entries of closed files are dropped here, so the list does not grow with every scratch file
  // ever made.
  std::erase_if(state_->scratch, [](const auto& s) { return s.second.expired(); });
  // The list holds a weak pointer, so the handles alone keep the file alive and closing the last
  // of them frees it.
  state_->scratch.emplace_back(key(name), file);
  if (status) *status = Status::Ok();
  return std::make_unique<MemoryTempFile>(state_, file, record_length, name_proper(name));
}

MemoryFileSystem::Bytes MemoryFileSystem::scratch(std::string_view name) const {
  // Searched from the newest, so of several open scratch files made for one name the latest is
  // given.
  for (auto it = state_->scratch.rbegin(); it != state_->scratch.rend(); ++it) {
    if (it->first != key(name)) continue;
    if (auto file = it->second.lock()) return file->bytes;
  }
  return {};
}

int MemoryFileSystem::live_scratch_files() const {
  int n = 0;
  for (const auto& s : state_->scratch) n += s.second.expired() ? 0 : 1;
  return n;
}

bool MemoryFileSystem::same_file(std::string_view a, std::string_view b, Match a_match) {
  if (!names_a_file(a) || !names_a_file(b)) return false;
  auto& files = state_->files;
  const auto at_a = find_file(files, a, a_match);
  const auto at_b = find_file(files, b, Match::kAnyCase);
  // Entries are compared by the file they point to, not by spelling.
  if (at_a != files.end() && at_b != files.end()) return at_a->second == at_b->second;
  // A name created exactly as given is a new file beside `b`.
  if (a_match == Match::kExact && at_b != files.end()) return false;
  // Reached when a name has no file yet: the two are the same if they would resolve alike in
  // capitals.
  return key(a) == key(b);
}

std::unique_ptr<TempFile> MemoryFileSystem::create_beside(std::string_view target,
                                                          int record_length, Status* status,
                                                          Match match) {
  auto fail = [&](Status s) -> std::unique_ptr<TempFile> {
    if (status) *status = std::move(s);
    return nullptr;
  };
  if (record_length < 1) return fail(Status::IoError("bad record length"));
  if (!names_a_file(target)) return fail(file_name_status(target));
  std::string name;
  // The counter moves on with each try, so a name already taken is passed over.
  do {
    constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    unsigned long v = ++state_->temp_count;
    std::string suffix(6, '0');
    // Writes v in base 36 from the last digit backwards: 1 gives "000001", and 37 = 1 * 36 + 1
    // gives "000011".
    for (auto c = suffix.rbegin(); c != suffix.rend(); ++c, v /= 36) *c = kDigits[v % 36];
    name = name_proper(target) + "~" + suffix;
  } while (find_file(state_->files, name, Match::kAnyCase) != state_->files.end());
  auto file = std::make_shared<File>();
  // Listed from the start, so it shows in names() and its bytes count toward the capacity until it
  // is dropped.
  state_->files[resolved(name)] = file;
  state_->written.insert(key(name));
  if (status) *status = Status::Ok();
  // `match` is kept for replace(), which uses it to decide whether a file in another case is the
  // one to replace.
  return std::make_unique<MemoryTempFile>(state_, file, record_length, name, match);
}

// Names in memory have no drive letters or folders to resolve: a path is a
// name as any other.
std::unique_ptr<TempFile> MemoryFileSystem::create_beside_path(std::string_view path,
                                                               int record_length, Status* status) {
  return create_beside(path, record_length, status);
}

}  // namespace platform
