/*
 * Reports a failed precondition, then ends the process.
 */
#include "foundation/precondition.h"

#include <cstdio>
#include <cstdlib>

void precondition_abort(const char *condition, const char *file, int line) {
  std::fprintf(stderr, "%s:%d: precondition failed: %s\n", file, line, condition);
  // abort never returns, which keeps the [[noreturn]] promise.
  std::abort();
}
