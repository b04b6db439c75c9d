// What the database layer needs from the folders above it: the clock, the
// application's top-level shell, the image decoders and the platform's
// database services. The shell installs the real answers at start-up;
// until then the defaults read the system clock, decode nothing and have
// no platform. The system's loader is called directly (platform/dynload.h).
#ifndef VORLA_DB_DB_HOOKS_H
#define VORLA_DB_DB_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"

struct PictRecord;
struct RegistryNode;

struct DbHooks {
  int64_t (*now_seconds)();  // time of day in seconds
  void *(*top_shell)();      // parent of a driver's connect dialog, or null
  // The runtime descriptor's application name, or null when none is set.
  const LenString *(*runtime_app_name)();
  // A new picture decoded from image bytes, or null when no image format
  // takes them; freed with free_picture.
  PictRecord *(*decode_picture)(const uint8_t *data, int32_t length);
  void (*free_picture)(PictRecord *picture);
  // The platform's database services.
  void (*busy_begin)();  // around opening cursors and fetching
  int (*busy_end)();
  // A connection's monitor callback: non-zero asks to stop.
  int (*progress)(int event, void *user);
  void (*db_setting)(int32_t value);   // the statement's platform number
  int (*db_text_a)(const char *text);  // the statement's platform texts
  int (*db_text_b)(const char *text);
  // The platform's information texts (null: empty) and number.
  const char *(*info_text_1)();
  const char *(*info_text_2)();
  int (*info_number)();
  // Fills a new named-object entry from fetched bytes; 0 when it cannot.
  int (*object_decode)(RegistryNode *entry, const uint8_t *bytes, int32_t count);
};

extern DbHooks db_hooks;
// The answers the layer has before the shell installs its own.
extern const DbHooks db_default_hooks;

#endif
