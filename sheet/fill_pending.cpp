// Pending: filling the selection (replaced by its real file).
#include "data/messages.h"
#include "foundation/errors.h"
#include "sheet/fill.h"

int sheet_fill_selection(int) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
