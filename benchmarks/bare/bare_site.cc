// The least writing a website can cost, as a whole process: the same
// folders and the same number of files of the same sizes as a site, listed
// in a manifest, written into a new folder (the previous one removed first)
// and flushed to the disk, and nothing else: no pages made, no family read.
//
//   bare_site MANIFEST FOLDER
//
// The manifest has a line for each folder ("d PATH") and each file ("f SIZE
// PATH"), parents before what they hold, the paths within the site.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::ifstream manifest(argv[1]);
  if (!manifest) return 1;
  const std::string out = argv[2];
  std::error_code ec;
  std::filesystem::remove_all(out, ec);
  if (mkdir(out.c_str(), 0777) != 0) return 1;
  const std::string bytes(1 << 20, 'x');
  long files = 0;
  std::string kind;
  while (manifest >> kind) {
    long size = 0;
    if (kind == "f") manifest >> size;
    std::string path;
    manifest.get();
    if (!std::getline(manifest, path)) return 1;
    const std::string at = out + "/" + path;
    if (kind == "d") {
      if (mkdir(at.c_str(), 0777) != 0) return 1;
      continue;
    }
    const int fd = open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return 1;
    for (long left = size; left > 0;) {
      const long chunk =
          left < static_cast<long>(bytes.size()) ? left : static_cast<long>(bytes.size());
      const ssize_t n = write(fd, bytes.data(), static_cast<std::size_t>(chunk));
      if (n <= 0) return 1;
      left -= n;
    }
    if (close(fd) != 0) return 1;
    ++files;
  }
  const int dir = open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || syncfs(dir) != 0) return 1;
  close(dir);
  std::printf("%ld\n", files);
  return 0;
}
