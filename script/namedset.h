// Named sets and the file-type list: the named items of the script
// language. Built-in file types come from the core messages; scripts add
// their own types with negative ids.
#ifndef VORLA_SCRIPT_NAMEDSET_H
#define VORLA_SCRIPT_NAMEDSET_H

#include <cstdint>

#include "foundation/pstring.h"

// Looks up the first file type with `id`. Returns its display name (owned
// by the list, never null). Each out-value is optional (null): `parent` the
// parent kind; `suffix` the suffix text (empty when none); `base` the base
// name, else the display name; `type_name` the type name, else the display
// name (each a 256-byte LenString buffer). A registered item (negative id)
// gives its name for each text and its code as the parent kind. An id not
// in the list gives the empty text for every text and the id itself as the
// parent kind.
const LenString *namedset_lookup(int id, int *parent, LenString *suffix, LenString *base,
                                 LenString *type_name);

// The key of the named item `name` (compared without case): an item
// registered before, or a new one with `code` and a new negative key (one
// below the smallest key so far, at most -1). -32768 when memory runs out
// (error 21), or with error 615 when the name is used with another code.
int16_t namedset_register(int code, const LenString *name);
// Forgets every registered item (at quit).
void namedset_free_registered();

#endif
