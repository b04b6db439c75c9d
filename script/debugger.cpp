#include "script/debugger.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"

uint16_t debugger_state;
int16_t debugger_break_request;
uint32_t debugger_step_out_frame;
int16_t debugger_event_noted;
int32_t debugger_reported_count;
char *debugger_stop_message;

namespace {
// The debugger's own script; none is loaded in this build.
ScriptObject *debugger_script;
}  // namespace

// No stops can be set yet: a statement reached or an error reported never
// stops.
void debugger_hook(const uint8_t *, int, int) {}

// Without a loaded debugger script entering and leaving only clear the
// request bits.
void debugger_enter_leave(ScriptObject *, int) {
  if (!(debugger_state & DEBUG_LOADED) || !(debugger_state & DEBUG_ARMED)) {
    debugger_state &= DEBUG_KEEP_ON_INTERRUPT;
  }
}

int is_debugger_script(const ScriptObject *script) {
  if (script != nullptr && script == debugger_script) return 1;
  return (debugger_state & (DEBUG_STOPPED | DEBUG_OWN_WINDOWS | DEBUG_NESTED_LOOP)) != 0;
}

void debugger_shutdown(int) {
  debugger_state &= static_cast<uint16_t>(~(DEBUG_ARMED | DEBUG_LOADED | DEBUG_MESSAGE_STOPS));
  debugger_step_out_frame = 0;
  debugger_event_noted = 0;
  mem_free_and_null(&debugger_stop_message);
}

// No debugger is loaded in this build: no stops or windows refer to scripts.
void script_detach(ScriptObject *) {}

// The debugger cannot show scripts yet, so there is nothing to run.
int debugger_request_run(int) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
void debugger_show_script(ScriptObject *) {}
void debugger_mark_named_event(const LenString *name) {
  if (name != nullptr && debugger_active()) {
    debugger_state |= DEBUG_NAMED_EVENT;
  } else {
    debugger_state &= static_cast<uint16_t>(~DEBUG_NAMED_EVENT);
  }
}
