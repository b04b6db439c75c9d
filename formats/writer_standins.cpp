// The foreign writers are not built yet: each answers "not available".
#include "formats/foreign_writers.h"
#include "foundation/errors.h"

int write_sylk(ExportByteSink) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
