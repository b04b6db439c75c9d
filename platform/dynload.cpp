/*
 * Forwards to dlopen, dlsym, dlclose and dlerror, answering null arguments before the loader sees
 * them.
 */
#include "platform/dynload.h"

#include <dlfcn.h>

void *platform_dl_open(const char *path) {
  // dlopen itself would take a null path as the main program.
  return path != nullptr ? dlopen(path, RTLD_LAZY) : nullptr;
}

void *platform_dl_symbol(void *handle, const char *name) {
  if (handle == nullptr || name == nullptr) return nullptr;
  return dlsym(handle, name);
}

int platform_dl_close(void *handle) { return handle != nullptr ? dlclose(handle) : -1; }

const char *platform_dl_error() { return dlerror(); }
