// What the database layer needs from the folders above it: the clock, the
// system's loader and the application's top-level shell. The shell installs the real
// answers at start-up; until then the defaults read the system clock and
// load nothing.
#ifndef VORLA_DB_DB_HOOKS_H
#define VORLA_DB_DB_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"

struct DbHooks {
  int64_t (*now_seconds)();                 // time of day in seconds
  void *(*library_open)(const char *path);  // null when it will not load
  void *(*library_symbol)(void *handle, const char *name);
  int (*library_close)(void *handle);
  void *(*top_shell)();  // parent of a driver's connect dialog, or null
  // The runtime descriptor's application name, or null when none is set.
  const LenString *(*runtime_app_name)();
};

extern DbHooks db_hooks;
// The answers the layer has before the shell installs its own.
extern const DbHooks db_default_hooks;

#endif
