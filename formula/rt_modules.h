// Real-time function modules: externals loaded by name at start-up that
// formulas and scripts may call by function name. The module list lives
// here; the modules themselves are loaded through the external interfaces.
#ifndef VORLA_FORMULA_RT_MODULES_H
#define VORLA_FORMULA_RT_MODULES_H

#include "foundation/pstring.h"

// What the module list asks of the external interfaces (by default
// the external hooks, sheet/extern_hooks.h).
struct RtModuleCalls {
  int (*load)(const LenString *name);
  int (*unload)(const LenString *name);
  int (*function_flags)(const LenString *module, const LenString *function);
};

// Makes `calls` the external interfaces the module list uses and gives
// back the ones used before (tests put stand-ins in and take them out).
RtModuleCalls rt_modules_use_calls(const RtModuleCalls &calls);

// With an empty `path`: loads the required modules (core message 652, a
// blank-separated list ended by the word 0) under the server prefix
// (message 4904). A module that does not load fails the loading unless
// VLNOPLUGFAIL is set, when it is skipped. With a path: loads every
// non-empty file of that directory (a bare name lies under $VORLA3),
// skipping silently what does not load. 1, or 0 when start-up must fail.
int rt_modules_load(const LenString *path);
// 1 when every required module is listed; else error 654 naming the first
// missing one, and 0.
int rt_modules_check();
// 1 when the base name of `name` (a path or a name) is listed, case
// ignored.
int rt_module_is_loaded(const LenString *name);
// Unloads every listed module, last first, and empties the list.
void rt_modules_unload();
// Asks the listed modules, in list order, for the lexer's current name (a
// function name the opcode table lacks) and turns the lexer's token into a
// call of the first module that knows it. The number of functions
// registered; 0 when no module knows the name (the token is untouched).
int rt_lookup_function();

#endif
