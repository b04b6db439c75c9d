// The services behind the sound statement's registry: what a sound does
// when it is played, made or set. This program has none of them: each
// hook does nothing and reports success; tests put recorders here.
#ifndef VORLA_SHEET_REGISTRY_HOOKS_H
#define VORLA_SHEET_REGISTRY_HOOKS_H

#include "foundation/pstring.h"

struct RegistryNode;

struct RegistryServiceHooks {
  // Plays the sound `name` with a code and a text (null: none).
  int (*play)(const LenString *name, int code, const LenString *text);
  // Makes the object of a new registry entry from the sound `name`.
  int (*make)(RegistryNode *object, const LenString *name);
  // Plays a registered object.
  int (*play_object)(RegistryNode *object);
  // Sets a number (the volume).
  int (*set_number)(int number);
};

extern RegistryServiceHooks registry_service_hooks;

#endif
