// The script debugger as the interpreter, script calls, events and script
// objects meet it: the state word, the hooks the interpreter calls and the
// detaching of a released script. The debugger's user interface is a
// script of its own, loaded by the debugger statement; the core calls
// into it with fixed command texts and holds a stopped script in a nested
// event loop of its palette windows (script/debugger_window_hooks.h).
#ifndef VORLA_SCRIPT_DEBUGGER_H
#define VORLA_SCRIPT_DEBUGGER_H

#include <cstdint>

#include "foundation/pstring.h"

struct ScriptObject;

// Bits of debugger_state.
enum : uint16_t {
  DEBUG_ARMED = 0x0001,    // stops are checked in debuggable scripts
  DEBUG_STOPPED = 0x0002,  // a script is held at a stop
  DEBUG_STEP = 0x0004,     // stop at the next statement
  DEBUG_STEP_OVER = 0x0008,
  DEBUG_BREAK_REQUEST = 0x0010,
  DEBUG_NAMED_EVENT = 0x0020,  // a named event is being fired
  DEBUG_IN_EVENT = 0x0040,     // an event is being handled
  DEBUG_OWN_WINDOWS = 0x0080,  // an event of the debugger's own windows
  DEBUG_USER_BREAK = 0x0100,
  DEBUG_COMMAND_RUNNING = 0x0200,
  DEBUG_SHOWING = 0x0400,
  DEBUG_MESSAGE_STOPS = 0x0800,  // stops at message boxes are enabled
  DEBUG_NO_REPORTS = 0x1000,     // set while stopped: no run-time error reports
  DEBUG_NESTED_LOOP = 0x2000,
  DEBUG_STOP_AFTER = 0x4000,  // stop after the current statement
  DEBUG_LOADED = 0x8000,
  // Cleared by an interrupt and on the way into a stop.
  DEBUG_KEEP_ON_INTERRUPT = 0xBE83,
};

// The debugger state word.
extern uint16_t debugger_state;
// Set by the interrupt keys while long operations do not poll for them:
// the debugger breaks at the next statement it watches.
extern int16_t debugger_break_request;
// The frame entry (a value-stack index) whose return ends a step out; 0
// when none. Goes with DEBUG_STOP_AFTER.
extern uint32_t debugger_step_out_frame;
// The event kind being handled plus 1, 0 when none (event stops).
extern int16_t debugger_event_noted;
// The error count last reported to the debugger.
extern int32_t debugger_reported_count;
// A copy of the error or message text of the stop in progress, or null.
extern char *debugger_stop_message;

// 1 when the debugger watches running scripts: armed and not stopped.
inline int debugger_active() { return (debugger_state & 0x0003) == DEBUG_ARMED; }
// Whether scripts loaded or saved now keep what the debugger needs: armed,
// nothing held at a stop and no command of the debugger's own running.
inline bool debugger_watches_scripts() {
  constexpr uint16_t mask = DEBUG_ARMED | DEBUG_STOPPED | DEBUG_COMMAND_RUNNING;
  return (debugger_state & mask) == DEBUG_ARMED;
}

// Called by the interpreter at a line marker (mode 2, with the marker's
// position and its flag byte) and by the run-time error report (mode 0 for
// a message box, 1 for an error).
void debugger_hook(const uint8_t *statement, int flags, int mode);
// Called by script_call around an own run started while the interpreter
// was idle: entering 1 before, 0 after.
void debugger_enter_leave(ScriptObject *script, int entering);
// 1 for the debugger's own scripts, and for any script while the debugger
// is stopped, runs its nested loop or handles an event of its windows.
int is_debugger_script(const ScriptObject *script);
// Shuts the debugger down: disarmed, its state cleared but for what
// belongs to the windows.
void debugger_shutdown(int release);

// Requests a run of the shown script, stepping from its start when `step`
// is non-zero. 0 with error 2001 while stopped, 94 when none is shown.
int debugger_request_run(int step);
// Runs the shown script when a run was requested (a palette's idle tick).
void debugger_run_pending();
// Makes `script` the script shown in the debugger (null: none).
void debugger_show_script(ScriptObject *script);
// Refreshes every palette window (after the shown script changed).
void debugger_refresh_windows();
// Notes the named event `name` as the one being fired, for named-event
// stops; null when the firing ends.
void debugger_mark_named_event(const LenString *name);

// What the palette windows read and change

// The script shown in the debugger windows, or null.
ScriptObject *debugger_shown_script();
// Calls `visit` with the source range of each statement stop (a
// breakpoint, conditional or temporary) of the shown script.
void debugger_each_shown_stop(void (*visit)(void *data, uint32_t position, uint32_t length),
                              void *data);
// A palette refreshed while no script is stopped: the reason the
// debugger script reads is then the refresh.
void debugger_note_refresh();
// Ends the nested loop of a stop, the stopped script continuing: its last
// palette went away.
void debugger_end_loop();

// The debugger statement (command 40) but for its sub-command 7, and
// sub-command 7: the run-time check switches. `block` starts at the
// sub-command byte, or at sub-command 7's own byte. 1, or 0 with the error
// posted.
int debugger_command(const uint8_t *block);
int error_trap_set(const uint8_t *block);

// Removes the script's breakpoints, stops showing it and refreshes the
// debugger windows that show it; for the debugger script itself with fewer
// than two uses, shuts the debugger down (without releasing it).
void script_detach(ScriptObject *script);

#endif
