// The help system's stand-ins, in one place so that later work finds them:
// the help file reader and the help windows replace them.
#include "data/messages.h"
#include "foundation/errors.h"
#include "help/help_command.h"

// Help files cannot be read or shown yet: the statement is refused as not
// available, and no help window has a keyword index.
int help_command(const uint8_t *) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}

void help_show_keyword(WindowRecord *, const LenString *) {}

int help_open_file(const LenString *) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
