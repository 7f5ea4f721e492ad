#include "frame/commands.h"
#include "frame/startup.h"
#include "indexform/form_context.h"
#include "indexgen/create_index.h"

namespace frame {

// F3: index creation with its dialog on the main form, the program's files,
// clock and memory budget; afterwards the new INDEX file on the status
// panel.
void create_index_command(Program& p) {
  const indexgen::FormContext context{p.form, p.services.files, p.services.clock,
                                      p.services.memory};
  indexgen::CreateRequest request;
  request.name_file = p.common.file_name(base::kNameFileEntry);
  request.misc_file = p.common.file_name(base::kMiscFileEntry);
  request.index_file = p.common.file_name(base::kIndexFileEntry);
  request.relative_file = p.common.file_name(base::kRelativeFileEntry);
  request.carrier = p.services.carrier;
  request.settings = p.settings;
  const indexgen::CreateResult result = indexgen::create_index(context, request);
  if (result.key_list_built) p.key_list = result.key_list;
  if (result.refresh) information_refresh(p);
}

}  // namespace frame
