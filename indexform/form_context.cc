/*
 * Runs the relative ordering by itself under the F3 dialog, with a context whose clock and zero
 * memory budget are locals of this call.
 */
#include "indexform/form_context.h"

#include "indexgen/relative_ordering.h"

namespace indexgen {

platform::Outcome relative_ordering(forms::FormEngine& form, platform::FileSystem& fs,
                                    std::string_view relative_name,
                                    const files::NameHeader& name_header,
                                    std::vector<std::int16_t>* index) {
  platform::SystemClock clock;  // the ordering shows no time
  FormDialog dialog(form, clock);
  platform::SystemMemoryBudget none(0L);  // nor takes memory
  // Passing a Context picks the other overload, so this does not recurse.
  return relative_ordering(Context{dialog, fs, clock, none}, relative_name, name_header, index);
}

}  // namespace indexgen
