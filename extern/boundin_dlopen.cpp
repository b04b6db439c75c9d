// Where an add-in library is looked for: the library path, then the
// product directory's library folder.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "extern/boundin.h"
#include "foundation/memory.h"

void *boundin_dlopen(const char *path) {
  void *handle = dlopen(path, RTLD_NOW);
  if (handle != nullptr || path[0] == '/') return handle;
  const char *home = std::getenv("VORLA3");
  if (home == nullptr) return nullptr;
  // Any length: the name is formed on the heap, never clipped.
  const int length = std::snprintf(nullptr, 0, "%s/lib/LINUX/%s", home, path);
  if (length < 0) return nullptr;
  auto *name = static_cast<char *>(mem_alloc_zero(static_cast<size_t>(length) + 1));
  if (name == nullptr) return nullptr;
  std::snprintf(name, static_cast<size_t>(length) + 1, "%s/lib/LINUX/%s", home, path);
  if (access(name, F_OK) == 0) handle = dlopen(name, RTLD_NOW);
  mem_free_and_null(&name);
  return handle;
}
