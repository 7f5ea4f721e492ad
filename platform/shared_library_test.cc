#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// The C library's mathematics, there on every system the program runs on.
constexpr const char* kMaths = "libm.so.6";

TEST(SharedLibrary, FunctionsOfALibraryThatIsThereCanBeCalled) {
  const char* const names[] = {"cos", "sqrt"};
  void* addresses[2] = {};
  const Status s = load_functions(kMaths, names, addresses);
  // Stops the test here on failure, before a null address could be called.
  ASSERT_TRUE(s.ok()) << s.message();
  // The loader gives untyped addresses, so the signature written here must match the library's
  // own; the compiler cannot check it.
  const auto cosine = reinterpret_cast<double (*)(double)>(addresses[0]);
  const auto root = reinterpret_cast<double (*)(double)>(addresses[1]);
  ASSERT_NE(cosine, nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(root(49.0), 7.0);
  // Loaded again: the same functions.
  void* again[2] = {};
  ASSERT_TRUE(load_functions(kMaths, names, again).ok());
  EXPECT_EQ(again[0], addresses[0]);
  EXPECT_EQ(again[1], addresses[1]);
}

TEST(SharedLibrary, AFailureNamesTheLibraryAndWhatIsMissingAndGivesNoFunction) {
  struct Case {
    const char* library;
    std::vector<const char*> names;
    // Kept apart from the number of names so that a case can make the two differ, as the last one
    // does with 2 and 1.
    std::size_t places;
    std::string message;
  };
  const Case cases[] = {
      {"libzizuvive-none.so.1",
       {"cos"},
       1,
       "libzizuvive-none.so.1 cannot be loaded: cannot open shared object file: No such file or "
       "directory"},
      // One function lacking: none of the others is given either.
      {kMaths,
       {"cos", "zizuvive_none", "sqrt"},
       3,
       "libm.so.6 cannot be loaded: it has no function zizuvive_none"},
      {kMaths,
       {"cos", "sqrt"},
       1,
       "libm.so.6 cannot be loaded: a table of 2 functions with 1 places"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    int before = 0;  // what the places held: each is cleared
    // Filled with a non-null address, so that a place left untouched fails the check below. In the
    // second case "cos" is found and stored before the lookup fails, which tests the second
    // clearing too.
    std::vector<void*> addresses(c.places, &before);
    const Status s = load_functions(c.library, c.names, addresses);
    EXPECT_EQ(s.code(), Status::Code::kIoError);
    EXPECT_EQ(s.message(), c.message);
    for (void* a : addresses) EXPECT_EQ(a, nullptr);
  }
}

}  // namespace
}  // namespace platform
