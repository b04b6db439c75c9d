// The DIF writer is not built yet: it answers "not available".
#include "docfile/export.h"
#include "foundation/errors.h"

int write_dif(WorksheetDocument *, const LenString *) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
