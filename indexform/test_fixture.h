// For the F3 tests: the index creation tests' sample family, clock and
// memory budget (indexgen/test_fixture.h) with a test console and a form
// engine on it, and index creation's context with the F3 dialog on that
// form.
#pragma once

#include "base/common_block.h"
#include "base/common_block_text.h"
#include "doubles/test_console.h"
#include "forms/form_engine.h"
#include "indexform/form_context.h"
#include "indexgen/test_fixture.h"
#include "sample/sample_family.h"

namespace indexgen::testing {

struct Env : SampleEnv {
  explicit Env(int persons = sample::kSamplePersons, long memory_bytes = 1L << 30)
      : SampleEnv(persons, memory_bytes) {}
  platform::TestConsole console;
  base::CommonBlock block = base::default_common_block();
  forms::FormEngine form{console, block};

  // A fresh F3 dialog for each creation, as the F3 command makes one.
  FormContext context() { return FormContext{form, fs, clock, memory}; }
};

}  // namespace indexgen::testing
