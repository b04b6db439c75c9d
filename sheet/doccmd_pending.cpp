// Pending: the document and window commands (replaced by their real
// files).
#include "data/messages.h"
#include "foundation/errors.h"
#include "sheet/doc_commands.h"

int print_command(const uint8_t *) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
int sheet_set_sizes_command(const uint8_t *) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
int screen_update_command(const uint8_t *, int) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
