// What the database layer needs from the folders above it: the clock, the
// system's loader, the application's top-level shell and the image
// decoders. The shell installs the real answers at start-up; until then
// the defaults read the system clock, load nothing and decode nothing.
#ifndef VORLA_DB_DB_HOOKS_H
#define VORLA_DB_DB_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"

struct PictRecord;

struct DbHooks {
  int64_t (*now_seconds)();                 // time of day in seconds
  void *(*library_open)(const char *path);  // null when it will not load
  void *(*library_symbol)(void *handle, const char *name);
  int (*library_close)(void *handle);
  void *(*top_shell)();  // parent of a driver's connect dialog, or null
  // The runtime descriptor's application name, or null when none is set.
  const LenString *(*runtime_app_name)();
  // A new picture decoded from image bytes, or null when no image format
  // takes them; freed with free_picture.
  PictRecord *(*decode_picture)(const uint8_t *data, int32_t length);
  void (*free_picture)(PictRecord *picture);
};

extern DbHooks db_hooks;
// The answers the layer has before the shell installs its own.
extern const DbHooks db_default_hooks;

#endif
