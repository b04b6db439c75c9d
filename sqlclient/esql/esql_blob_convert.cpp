// TEXT pieces through the code-set conversion, with the bytes of a cut
// character carried into the next piece; the work buffers of a transfer.
#include "sqlclient/esql/esql_blob_convert.h"

#include <cstring>

#include "foundation/memory.h"
#include "locale/conversion.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"
#include "sqlclient/esql/esql_blob.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_translate.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_value.h"

namespace {

constexpr int kNoMemory = -406;

}  // namespace

CodesetConversion *blob_conversion(int type, int slot) {
  // The code-set conversion gives way to an active DBAPICODE translation, so the same bytes never
  // pass through both.
  if (type != SQL_TYPE_TEXT || translate_active() != 0) return nullptr;
  return sqlval_conversion(static_cast<SqlvalConversionSlot>(slot));
}

int blob_convert_piece(CodesetConversion *cv, char *in, int count, char *out, int *carried) {
  const char *cursor = in;
  int left = count;
  char *to = out;
  int space = BLOB_CVT_SIZE;
  int substituted = 0;
  // A character cut at the end is the one failure let through; cursor and left then describe the
  // tail that was not converted.
  if (gl_convert_run(cv, &cursor, &left, &to, &space, &substituted) != 0 &&
      *gl_errno_ptr(cv) != GL_ERR_INCOMPLETE)
    return -1;
  if (left > BLOB_CARRY_MAX) return -1;
  // The tail may overlap the front of the buffer, hence memmove. With count 1024 and left 2, the
  // last two bytes land at in[0] and in[1], and the caller must place its next bytes from in + 2.
  std::memmove(in, cursor, size_t(left));
  *carried = left;
  return BLOB_CVT_SIZE - space;
}

int blob_buffers_alloc(EsqlState *state) {
  // The state keeps both buffers for later transfers, so a call after a failure allocates just the
  // missing one.
  if (state->blob_buf == nullptr) state->blob_buf = mem_alloc_zero_quiet(BLOB_BUF_SIZE);
  if (state->blob_cvt_buf == nullptr) state->blob_cvt_buf = mem_alloc_zero_quiet(BLOB_CVT_SIZE);
  if (state->blob_buf != nullptr && state->blob_cvt_buf != nullptr) return 0;
  esql_set_error(kNoMemory);
  return kNoMemory;
}
