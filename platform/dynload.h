// A thin layer over the system's dynamic loader, for add-in libraries,
// real-time modules, database drivers and the shell's library look-ups.
#ifndef VORLA_PLATFORM_DYNLOAD_H
#define VORLA_PLATFORM_DYNLOAD_H

// The library's handle, loaded with lazy binding, or null (platform_dl_error
// then says why).
void *platform_dl_open(const char *path);
// The address of the symbol, or null.
void *platform_dl_symbol(void *handle, const char *name);
// The loader's result: 0 when the library was closed.
int platform_dl_close(void *handle);
// The loader's last error text, or null when there was none since the
// last call.
const char *platform_dl_error();

#endif
