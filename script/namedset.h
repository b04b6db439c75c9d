// Named sets and the file-type list: the named items of the script
// language. Built-in file types come from the core messages; scripts add
// their own types with negative ids.
#ifndef VORLA_SCRIPT_NAMEDSET_H
#define VORLA_SCRIPT_NAMEDSET_H

#include "foundation/pstring.h"

// Looks up the first file type with `id`. Returns its display name (owned
// by the list, never null). Each out-value is optional (null): `parent` the
// parent kind; `suffix` the suffix text (empty when none); `base` the base
// name, else the display name; `type_name` the type name, else the display
// name (each a 256-byte LenString buffer). An id not in the list gives the
// empty text for every text and the id itself as the parent kind.
const LenString *namedset_lookup(int id, int *parent, LenString *suffix, LenString *base,
                                 LenString *type_name);

#endif
