// A script of its own for a copied drawing object or control.
#ifndef VORLA_SCRIPT_SCRIPT_COPY_H
#define VORLA_SCRIPT_SCRIPT_COPY_H

struct ScriptObject;

// A new script with the source, code, names and settings of `script`,
// linked, with one use; a listed script's copy goes on the list right
// after it. 1 with the copy in *out; 0 with nothing allocated and *out
// unchanged.
int script_copy_object(const ScriptObject *script, ScriptObject **out);

#endif
