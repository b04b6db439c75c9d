// Functions of external programs and add-in libraries as formulas call
// them.
#ifndef VORLA_EXTERN_EXTERNAL_FUNCTIONS_H
#define VORLA_EXTERN_EXTERNAL_FUNCTIONS_H

#include "foundation/pstring.h"

// The argument flags of function `function` (a descriptor: kind byte, for
// kinds other than 0 two more bytes, then the name) of the external program
// or library `module`, with bit 0x2000 cleared: low byte the argument
// count, 0x0800 a variable count (at least that many), 0x4000 two implicit
// arguments included in the count. -1 when the module or the function is
// not known. Programs are searched before libraries.
int external_function_flags(const LenString *module, const LenString *function);

#endif
