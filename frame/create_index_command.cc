#include "frame/commands.h"

namespace frame {

// Index creation is not part of this program yet: the label lights up and
// the menu comes back.
void create_index_command(Program&) {}

}  // namespace frame
