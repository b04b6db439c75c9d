// What formulas, scripts and links ask of the external programs and
// add-in libraries: loading and unloading one by name, a function's
// argument flags and calling it. The external interfaces install their
// answers at start-up (extern/extern_hooks_install.h); until then no
// external is loaded or known, and a call fails.
#ifndef VORLA_SHEET_EXTERN_HOOKS_H
#define VORLA_SHEET_EXTERN_HOOKS_H

#include "foundation/pstring.h"

struct ValueRecord;

struct ExternHooks {
  // Loads the external `name`: 1 when loaded, else 0 (load_external,
  // extern/externals.h).
  int (*load)(const LenString *name);
  // Unloads the external loaded under `name`: 1 when unloaded, else 0.
  int (*unload)(const LenString *name);
  // The argument flags of `function` of `module`, -1 when either is not
  // known (external_function_flags, extern/external_functions.h).
  int (*function_flags)(const LenString *module, const LenString *function);
  // Calls `function` of `module` with the `count` values from `first`
  // and leaves its value in `result` (ext_call_function,
  // extern/external_call.h).
  void (*call)(ValueRecord *first, int count, ValueRecord *result, const LenString *module,
               const LenString *function);
};

extern ExternHooks extern_hooks;
// Nothing loads, no function is known, a call gives error 61.
extern const ExternHooks extern_hooks_none;

#endif
