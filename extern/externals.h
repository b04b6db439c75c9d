// The external programs and libraries as a whole: loading the function
// libraries named at start-up, and shutting everything down at exit.
#ifndef VORLA_EXTERN_EXTERNALS_H
#define VORLA_EXTERN_EXTERNALS_H

#include "foundation/pstring.h"

// At start-up: tries the add-in library paths of "BOUNDIN" (separated by
// ':') in order until one loads; "TRACE_BOUNDIN" traces on stderr.
void load_boundins_from_env();
// Loads an external by name: a name starting with the real-time server
// prefix (core message 4904) starts a real-time server, a boundin prefix
// a library, anything else an external program. 1 when loaded, else 0.
int load_external(const LenString *name);
// Unloads the external loaded under `name`. 1 when it was unloaded, else 0.
int unload_external(const LenString *name);
// Points the script-file statement's loading and unloading of externals
// (docfile/script_file_hooks.h) at the two above.
void externals_install_script_file_hooks();
// Tells the external programs to quit and unloads the libraries (exit
// paths; safe to call more than once).
void shutdown_externals();

#endif
