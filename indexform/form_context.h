// Index creation on the main form: its context with the F3 dialog
// (form_dialog.h), and the relative ordering alone with that dialog.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "files/name_file.h"
#include "forms/form_engine.h"
#include "indexform/form_dialog.h"
#include "indexgen/context.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/memory_budget.h"
#include "platform/status.h"

namespace indexgen {

// Index creation's context with the F3 dialog on `form`: the dialog and the
// context that names it, made and gone together, so it is passed where a
// Context is taken and not kept beyond.
struct FormContext {
  FormContext(forms::FormEngine& form, platform::FileSystem& files, platform::Clock& clock,
              platform::MemoryBudget& memory)
      : dialog(form, clock), context(dialog, files, clock, memory) {}
  FormContext(const FormContext&) = delete;
  FormContext& operator=(const FormContext&) = delete;

  operator const Context&() const { return context; }  // NOLINT(google-explicit-constructor)

  FormDialog dialog;
  Context context;
};

// The relative ordering (indexgen/relative_ordering.h) with the F3 dialog on
// `form`: the grouping asked, the processing message and any failure shown.
platform::Outcome relative_ordering(forms::FormEngine& form, platform::FileSystem& fs,
                                    std::string_view relative_name,
                                    const files::NameHeader& name_header,
                                    std::vector<std::int16_t>* index);

}  // namespace indexgen
