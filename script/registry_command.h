// The sound statement: named sounds registered, played and removed in the
// process's registry (script/name_registry.h), the sounds themselves left
// to the shell's registry services.
#ifndef VORLA_SCRIPT_REGISTRY_COMMAND_H
#define VORLA_SCRIPT_REGISTRY_COMMAND_H

#include <cstdint>

// Sub-commands of the statement (its first byte).
enum : uint8_t {
  REGISTRY_PLAY = 0,        // name
  REGISTRY_PLAY_WITH = 1,   // name, code, text
  REGISTRY_ADD = 2,         // second name, key
  REGISTRY_REMOVE = 3,      // key
  REGISTRY_PLAY_ENTRY = 4,  // key
  REGISTRY_SET_NUMBER = 5,  // number
};

// Runs one sub-command with its arguments (the bytes after the command
// number). 1 done, 0 failed with the error posted: 1550 a key registered
// already, 1551 no such key, 1553 not registered, 319 an unknown
// sub-command.
int registry_command(const uint8_t *block);

#endif
