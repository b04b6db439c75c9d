/*
 * Thin wrappers over dlfcn that turn null arguments into failures; dlopen itself would take a null
 * path as the main program.
 */
#include "graphics/dl_open.h"

#include <dlfcn.h>

void *dl_open(const char *path) { return path != nullptr ? dlopen(path, RTLD_LAZY) : nullptr; }

void *dl_symbol(void *handle, const char *name) {
  if (handle == nullptr || name == nullptr) return nullptr;
  return dlsym(handle, name);
}

int dl_close(void *handle) { return handle != nullptr ? dlclose(handle) : -1; }

const char *dl_error() { return dlerror(); }
