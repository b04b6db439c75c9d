// The external programs and libraries as a whole: loading the function
// libraries named at start-up, the runtime descriptor, and shutting
// everything down at exit.
#ifndef VORLA_EXTERN_EXTERNALS_H
#define VORLA_EXTERN_EXTERNALS_H

#include "foundation/pstring.h"

// What a runtime descriptor names.
struct RuntimeDescriptor {
  char application_name[256];   // the shell's resource name ("-name")
  char directory_variable[64];  // environment variable of the extra search directory
  char icon_file[256];          // empty: the runtime icon
  char splash_file[256];        // empty: no splash
};

// Opens the runtime bundle at `path` and registers it: its index (0 or
// more), or -1 when it does not open as a bundle.
int open_bundle(const char *path);
// Loads the external function libraries listed in the environment
// variable "BOUNDIN".
void load_boundins_from_env();
// Reads the runtime descriptor file `path` into `out`; null on success,
// else the error text to print.
const char *load_runtime_descriptor(const char *path, RuntimeDescriptor *out);
// Loads an external by name: a name starting with the real-time server
// prefix (core message 4904) starts a real-time server, a boundin prefix
// a library, anything else an external program. 1 when loaded, else 0.
int load_external(const LenString *name);
// Unloads the external loaded under `name`. 1 when it was unloaded, else 0.
int unload_external(const LenString *name);
// Tells the external programs to quit and unloads the libraries (exit
// paths; safe to call more than once).
void shutdown_externals();

#endif
