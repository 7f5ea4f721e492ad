// The common block carrier file: read whole, and written back atomically (a
// temporary file in the same directory, flushed, then renamed over the old
// one) so that the next program never meets a half-written carrier.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

// The path named by VORUZAZ_COMMON, or "" when it is unset or empty.
std::string carrier_path();
// NotFound when there is no file at `path`.
Status read_carrier(const std::string& path, std::string* bytes);
Status write_carrier(const std::string& path, std::string_view bytes);

}  // namespace platform
