#include "files/output_guard.h"

namespace files {

std::array<RunInput, 5> listing_inputs(const base::CommonBlock& block, std::string_view carrier) {
  return {{
      {InputKind::kName, block.file_name(base::kNameFileEntry)},
      {InputKind::kMisc, block.file_name(base::kMiscFileEntry)},
      {InputKind::kIndex, block.file_name(base::kIndexFileEntry)},
      {InputKind::kRelative, block.file_name(base::kRelativeFileEntry)},
      {InputKind::kCommonBlock, carrier},
  }};
}

namespace {

// A directory's name given for an input ("RELATIVE.DAT\\") opens nothing,
// but it was written for the file under the name without the separators:
// that name, to be kept from the output too.
std::string meant_file(std::string_view input) {
  std::string name = platform::name_proper(input);
  while (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.pop_back();
  return name;
}

}  // namespace

std::optional<InputKind> input_under(platform::FileSystem& fs, std::string_view output,
                                     std::span<const RunInput> inputs,
                                     platform::Match output_match) {
  for (const RunInput& input : inputs) {
    if (fs.same_file(output, input.name, output_match)) return input.kind;
    if (!platform::names_a_file(input.name) &&
        fs.same_file(output, meant_file(input.name), output_match))
      return input.kind;
  }
  return std::nullopt;
}

std::string_view input_title(InputKind kind) {
  switch (kind) {
    case InputKind::kName:
      return "the NAME file";
    case InputKind::kMisc:
      return "the MISC file";
    case InputKind::kRelative:
      return "the RELATIVE file";
    case InputKind::kIndex:
      return "the INDEX file";
    case InputKind::kCommonBlock:
      return "the common block";
  }
  return "an input";
}

std::string refusal_text(std::string_view output, InputKind kind) {
  return platform::name_proper(output) + " is " + std::string(input_title(kind));
}

std::string refusal_message(std::string_view output, InputKind kind) {
  // The form's own way of naming the data files: "NAME File".
  std::string title(input_title(kind).substr(4));
  // "NAME file" has 9 characters, so position 5 becomes "F"; "common block" has no such word and
  // stays as it is.
  if (kind != InputKind::kCommonBlock) title.replace(title.size() - 4, 1, "F");
  return "Cannot write " + platform::name_proper(output) + ": it is the " + title + "...";
}

}  // namespace files
