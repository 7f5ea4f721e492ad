#include "frame/commands.h"
#include "frame/startup.h"
#include "listform/indexed_listing.h"

namespace frame {

// F4: the listing runs on what the program holds; afterwards the program
// keeps what the listing's status refresh found, and after a report on the
// screen the whole main form is drawn again.
void listing_command(Program& p) {
  const listing::ListingContext context{
      .form = p.form,
      .files = p.services.files,
      .output = p.services.output,
      .page_width = p.page_width,
      .page_length = p.page_length,
      .key_pressed = p.last_command_key > 0,
      .index_creation_year = p.status.index.creation.year,
      .carrier = p.services.carrier,
  };
  const listing::ListingResult result = listing::list_in_index_order(context);
  if (result.refreshed) {
    p.status = result.status;
    if (p.status.index_read) p.key_list = p.status.index.key_list;
  }
  if (result.screen_report) redraw_main_screen(p);
}

}  // namespace frame
