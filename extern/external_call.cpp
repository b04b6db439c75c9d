#include "extern/external_call.h"

#include "foundation/value.h"

namespace {
constexpr int ERROR_NO_EXTERNAL_FUNCTION = 651;
}  // namespace

// No external program or library is attached in this build.
void ext_call_function(ValueRecord *, int, ValueRecord *result, const LenString *,
                       const LenString *) {
  *result = ValueRecord{};
  result->tag = VAL_ERROR;
  result->error = ERROR_NO_EXTERNAL_FUNCTION;
}
