// Calling a function of an add-in library or an external program from a
// formula or a script.
#ifndef VORLA_EXTERN_EXTERNAL_CALL_H
#define VORLA_EXTERN_EXTERNAL_CALL_H

#include "foundation/pstring.h"

struct ValueRecord;

// Calls function `function` (a descriptor: kind byte, count and attribute
// bytes, name) of library or program `module` with the `count` values from
// `first` up, and leaves its value in `result` (error 651 when no attached
// library or program has it). The arguments belong to the call.
void ext_call_function(ValueRecord *first, int count, ValueRecord *result, const LenString *module,
                       const LenString *function);

#endif
