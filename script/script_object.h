// Compiled scripts in memory.
#ifndef VORLA_SCRIPT_SCRIPT_OBJECT_H
#define VORLA_SCRIPT_SCRIPT_OBJECT_H

#include <cstdint>

// Event kinds of the script handlers (0..30); kind 10 receives errors.
enum { SCRIPT_EVENT_KINDS = 31, SCRIPT_HANDLER_KINDS = 30, SCRIPT_EVENT_ERROR = 10 };

// One compiled script. (The fields the foundation reads.)
struct ScriptObject {
  int32_t handler_offsets[SCRIPT_HANDLER_KINDS];  // code offset per kind; 0 = no handler
  uint8_t event_busy[SCRIPT_EVENT_KINDS];         // handler runs of each kind in progress
};

#endif
