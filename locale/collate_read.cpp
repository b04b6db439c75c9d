// The LC_COLLATE section of a locale object. The method line chooses the
// collation; the table-driven body is not read yet, so every locale
// collates by code value.
#include <cstring>

#include "locale/lco.h"
#include "locale/os_services.h"

namespace {

enum { METHOD_LINE_BYTES = 128, KIND_TABLE = 1, KIND_THAI = 2 };

}  // namespace

int gl_read_collate_section(FILE *stream, LocaleContext *ctx) {
  char line[METHOD_LINE_BYTES] = "";
  gl_fgets(line, METHOD_LINE_BYTES, stream);
  if (strcmp(line, "thai_smo\n") == 0) {
    ctx->collate_kind = KIND_THAI;
    return 0;
  }
  if (strcmp(line, "as_specified\n") != 0) return 1;
  ctx->collate_kind = KIND_TABLE;
  ctx->code_value_collation = 1;
  return 0;
}
