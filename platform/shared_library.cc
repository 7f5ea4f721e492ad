/*
 * Loads a library and looks up a list of its functions, all or nothing. The places are cleared
 * before anything can fail and again when a lookup fails, so a partly filled table never reaches
 * the caller.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace platform {

Status load_functions(const char* soname, std::span<const char* const> names,
                      std::span<void*> addresses) {
  std::fill(addresses.begin(), addresses.end(), nullptr);
  const std::string failed = std::string(soname) + " cannot be loaded: ";
  // Checked before loading, since the loop below uses one index for both lists.
  if (names.size() != addresses.size())
    return Status::IoError(failed + "a table of " + std::to_string(names.size()) +
                           " functions with " + std::to_string(addresses.size()) + " places");
  // Never closed: the functions stay callable until the program ends.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // Asked once and kept: dlerror clears its message when read, so a second call would give null.
    const char* said = dlerror();
    std::string_view why = said ? said : "not found";
    // The loader's reason starts with the name when it found no file.
    const std::string named = std::string(soname) + ": ";
    if (why.starts_with(named)) why.remove_prefix(named.size());
    return Status::IoError(failed + std::string(why));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    addresses[i] = dlsym(library, names[i]);
    if (addresses[i] == nullptr) {
      std::fill(addresses.begin(), addresses.end(), nullptr);
      // Gives back this call's reference only; an earlier successful load keeps the library in
      // place.
      dlclose(library);
      return Status::IoError(failed + "it has no function " + names[i]);
    }
  }
  return Status::Ok();
}

}  // namespace platform
