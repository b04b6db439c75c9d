// Script calls and script events: the stack of script calls in progress and
// the firing of a script's event handlers.
#ifndef VORLA_SCRIPT_SCRIPT_EVENTS_H
#define VORLA_SCRIPT_SCRIPT_EVENTS_H

#include <cstdint>

struct ScriptObject;
struct WindowRecord;

// One script call in progress, newest first.
struct ScriptCallFrame {
  ScriptCallFrame *next;
  ScriptObject *script;      // the running script
  const uint8_t *return_pc;  // the caller's code position to return to
  uint16_t arg_base;         // value-stack position of the first argument
  int16_t marker;            // 1 own run, 0 inside the caller's, -1 external call
};

// The innermost script call, or null when no script runs.
extern ScriptCallFrame *script_call_frames;

// Runs the handler of event `kind` of `script` with `window` as the event's
// window; `record` is the event record or null. Nothing happens without a
// script, without a handler of that kind, or while that handler runs.
void script_fire_event(ScriptObject *script, int kind, void *record, WindowRecord *window);

#endif
