/*
 * Supplies the answers used while no external interface is installed: extern_hooks starts as a
 * copy of the constant extern_hooks_none, so its pointers can be called from the start.
 */
#include "sheet/extern_hooks.h"

#include "foundation/value.h"

namespace {

// The error of a call no external answers.
constexpr int ERROR_CALL_FAILED = 61;

int nothing_loaded(const LenString *) { return 0; }
int no_function(const LenString *, const LenString *) { return -1; }
// The result is cleared before the error is set, so nothing of its earlier content shows through.
void call_fails(ValueRecord *, int, ValueRecord *result, const LenString *, const LenString *) {
  *result = ValueRecord{};
  val_set_error(result, ERROR_CALL_FAILED);
}

}  // namespace

const ExternHooks extern_hooks_none = {
    .load = nothing_loaded,
    .unload = nothing_loaded,
    .function_flags = no_function,
    .call = call_fails,
};

ExternHooks extern_hooks = extern_hooks_none;
