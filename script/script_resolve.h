// Resolving names of other scripts: calls of another script's procedures
// and uses of its globals, from script code and from document formulas.
#ifndef VORLA_SCRIPT_SCRIPT_RESOLVE_H
#define VORLA_SCRIPT_SCRIPT_RESOLVE_H

#include <cstdint>

struct CallSiteCache;
struct ExternSlot;
struct ScriptObject;

// Resolves the reference of `site` in the script named by `slot`: the slot
// is resolved first (script_find_linked) and kept; the symbol is searched
// again only when the site's cached serial differs from the script's.
// *out_script and *out_offset receive the script and the procedure's code
// offset (a variable's index); a script that is not found gives null and
// -1, and the site's offset becomes -1. An unresolved call is not an error
// here: the caller decides.
void script_resolve_external(ExternSlot *slot, CallSiteCache *site, ScriptObject **out_script,
                             int32_t *out_offset);

#endif
