// A thin layer over the system's dynamic loader, for add-in libraries,
// real-time modules and the shell's library look-ups.
#ifndef VORLA_GRAPHICS_DL_OPEN_H
#define VORLA_GRAPHICS_DL_OPEN_H

// The library's handle, loaded with lazy binding, or null (dl_error then
// says why).
void *dl_open(const char *path);
// The address of the symbol, or null.
void *dl_symbol(void *handle, const char *name);
// The loader's result: 0 when the library was closed.
int dl_close(void *handle);
// The loader's last error text, or null when there was none since the
// last call.
const char *dl_error();

#endif
