// Resolving names of other scripts: a document formula's call of a
// procedure of a script named in its external-function table.
#ifndef VORLA_SCRIPT_SCRIPT_RESOLVE_H
#define VORLA_SCRIPT_SCRIPT_RESOLVE_H

#include "foundation/pstring.h"

struct ScriptObject;

// Looks function `descriptor` (kind byte, 16-bit field, name) of module
// `module` up as a procedure of a loaded script. When found: 1, the script
// in *script, the procedure's parameter count in *count, and the
// descriptor's 16-bit field takes that count and the procedure's attribute
// byte. Otherwise 0 with *script null and *count 0; nothing is loaded.
int script_resolve_external(const LenString *module, LenString *descriptor, ScriptObject **script,
                            int *count);

#endif
