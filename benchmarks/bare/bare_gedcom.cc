// The least an import of a GEDCOM file can cost, as a whole process: the
// file read whole and split into lines and each line into its fields (the
// level, a cross-reference, the tag and the value), and nothing else: no
// records, no checks, no files written. The counts go to standard output,
// so that the splitting is not left out.
//
//   bare_gedcom FILE.ged
#include <cstdio>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::FILE* f = std::fopen(argv[1], "rb");
  if (!f) return 1;
  std::string text;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  long lines = 0, fields = 0, value_bytes = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end;
    while (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
    if (line.empty()) continue;
    ++lines;
    // The level, then a cross-reference when one begins with '@', the tag,
    // and the rest of the line as the value.
    for (int field = 0; field < 3 && !line.empty(); ++field) {
      const std::size_t space = line.find(' ');
      const std::string_view word = line.substr(0, space);
      line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
      ++fields;
      if (field == 1 && (word.empty() || word[0] != '@')) break;
    }
    if (!line.empty()) {
      ++fields;
      value_bytes += static_cast<long>(line.size());
    }
  }
  std::printf("%ld %ld %ld\n", lines, fields, value_bytes);
  return 0;
}
