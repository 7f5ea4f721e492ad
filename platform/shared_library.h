// Shared libraries loaded while the program runs, for work that only some
// runs do: cairo for the PDF pages and libcups for print jobs are loaded at
// their first use instead of being linked, so that a run that writes a file
// does not pay for starting them (and the dozens of libraries below them).
//
// A library is named by its soname ("libcairo.so.2") and found as the
// dynamic loader finds any library (LD_LIBRARY_PATH, the system's folders).
// It stays loaded until the program ends: the functions taken from it may
// be called at any later time.
//
// The caller keeps its functions in a table of its own, typed by the
// library's header: a list of names, and one address for each name.
#pragma once

#include <cstddef>
#include <span>

#include "platform/status.h"

namespace platform {

// Loads `soname` and puts the address of each of `names` into the
// `addresses` of the same place. IoError when the library cannot be loaded
// ("libcairo.so.2 cannot be loaded: cannot open shared object file: No such
// file or directory") or lacks one of the functions ("libcairo.so.2 cannot
// be loaded: it has no function cairo_create"); `addresses` is then all
// null.
Status load_functions(const char* soname, std::span<const char* const> names,
                      std::span<void*> addresses);

// A table of `soname`'s functions, made by `bind` from their addresses (in
// the order of `names`) at the first call for this table and kept until the
// program ends; null, with `status` saying why, when the library cannot be
// loaded (then at every call: it is tried once).
template <class Table, std::size_t N, class Bind>
const Table* loaded_functions(const char* soname, const char* const (&names)[N], Bind bind,
                              Status* status) {
  struct Loaded {
    Table table;
    Status status;
  };
  static const Loaded loaded = [&] {
    void* addresses[N];
    Loaded l{};
    l.status = load_functions(soname, names, addresses);
    if (l.status.ok()) l.table = bind(static_cast<void* const*>(addresses));
    return l;
  }();
  if (!loaded.status.ok()) {
    if (status) *status = loaded.status;
    return nullptr;
  }
  return &loaded.table;
}

}  // namespace platform
