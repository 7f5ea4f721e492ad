#include "frame/commands.h"

namespace frame {

// The listing is not part of this program yet: the label lights up and the
// menu comes back.
void listing_command(Program&) {}

}  // namespace frame
