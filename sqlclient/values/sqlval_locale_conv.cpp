// A pair of code-set conversions between two locale names, opened only
// when both names resolve to code sets and the code sets differ.
#include "locale/codeset_names.h"
#include "locale/conversion.h"
#include "locale/gl_errors.h"
#include "locale/locale_spec.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

bool resolves(const char *name) {
  int32_t err = 0;
  return gl_parse_locale_spec(&err, name, nullptr) != GL_NO_CODESET;
}

// From `source` to `target` into the slot: 0, or -1 with the last error.
int open_one(CodesetConversion **slot, const char *target, const char *source) {
  if (gl_open_conversion(slot, target, source, nullptr, nullptr) >= 0) return 0;
  const int32_t error = *slot ? (*slot)->error : GL_ERR_NO_MEMORY;
  if (*slot) gl_close_conversion(*slot);
  *slot = nullptr;
  sqlval_set_error(error == GL_ERR_NO_MEMORY ? SQLVAL_ERR_LOCALE_MEMORY
                                             : SQLVAL_ERR_CONVERSION_OPEN);
  return -1;
}

}  // namespace

int sqlval_open_conversion_pair(const char *a, const char *b, CodesetConversion **a_to_b,
                                CodesetConversion **b_to_a) {
  *a_to_b = *b_to_a = nullptr;
  if (!resolves(a) || !resolves(b)) return 0;
  if (open_one(a_to_b, b, a) != 0) return -1;
  if (open_one(b_to_a, a, b) == 0) return 0;
  gl_close_conversion(*a_to_b);
  *a_to_b = nullptr;
  return -1;
}
