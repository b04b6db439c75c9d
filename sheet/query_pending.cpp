// Pending: sorting and database ranges (replaced by their real files).
#include "data/messages.h"
#include "foundation/errors.h"
#include "sheet/db_query.h"
#include "sheet/sort_command.h"

int sort_command(const uint8_t *) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
int db_query_command(const uint8_t *) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
