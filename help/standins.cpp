// The help system's stand-ins, in one place so that later work finds them:
// the help file reader and the help windows replace them.
#include "foundation/errors.h"
#include "help/help_command.h"

namespace {
// Error of a feature that is not built yet.
constexpr int ERR_NOT_AVAILABLE = 35;
}  // namespace

// Help files cannot be read or shown yet: the statement is refused as not
// available, and no help window has a keyword index.
int help_command(const uint8_t *) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}

void help_show_keyword(WindowRecord *, const LenString *) {}
