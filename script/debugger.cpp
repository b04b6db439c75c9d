/*
 * Decides at each statement marker whether a running script must stop, holds it there while the
 * debugger script runs, and then applies the action that script chose. debugger_hook asks
 * statement_reason for a reason, debugger_stop records where the script stands and runs a command
 * text synchronously, and take_action turns core.action into state bits or a marker flag for the
 * next stop. What the parts share is the DebuggerCore record and the bits of debugger_state. The
 * order matters: debugger_stop wipes the step bits on its way out, so actions are applied only
 * after it returns.
 */
#include "script/debugger.h"

#include <cstring>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/value_stack.h"
#include "formula/vm_statements.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "script/debugger_impl.h"
#include "script/debugger_window_hooks.h"
#include "script/run_script.h"
#include "script/script_call.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "sheet/user_hooks.h"

uint16_t debugger_state;
int16_t debugger_break_request;
uint32_t debugger_step_out_frame;
int16_t debugger_event_noted;
int32_t debugger_reported_count;
char *debugger_stop_message;

namespace {

// Command texts that call into the debugger script.
enum { MSG_DEBUG_STOP = MSG_DEBUG_LOADED + 4, MSG_DEBUG_ENTER = MSG_DEBUG_LOADED + 5 };
// State bits kept on the way into a stop, and set there.
constexpr uint16_t STOP_KEEPS = 0xBE83;
// STOP_LEAVES masks these three out again when the stop ends, together with any step, break or
// event bit raised meanwhile.
constexpr uint16_t STOP_SETS = DEBUG_STOPPED | DEBUG_COMMAND_RUNNING | DEBUG_NO_REPORTS;
// State bits kept on the way out of a stop.
constexpr uint16_t STOP_LEAVES = 0xAC81;
// Header flag of the script shown in the debugger.
constexpr uint16_t HDR_SHOWN = 0x4000;
// Room for a message text and a quoted script name of up to PSTR_MAX_LEN characters each, with 64
// bytes to spare.
constexpr int LINE_BYTES = 2 * PSTR_MAX_LEN + 64;
// Bytes of a line marker; the statement's own code follows it.
constexpr int MARKER_BYTES = 11;

// Whether an event or named-event stop matches the event being handled
// or fired (each bit is used up by its check).
bool event_stop_matches(DebuggerCore &core) {
  // Clearing the bit before the lookup means an event is tested once, at the first statement that
  // gets here, and not again at each later one.
  if (debugger_state & DEBUG_IN_EVENT) {
    debugger_state &= static_cast<uint16_t>(~DEBUG_IN_EVENT);
    // debugger_event_noted holds the kind plus 1, so a noted 11 looks for a stop on kind 10.
    DebugStop *stop = debugger_find_stop(
        STOP_EVENT, static_cast<uint32_t>(debugger_event_noted - 1), nullptr, nullptr);
    if (stop != nullptr) {
      core.stop_record = stop;
      core.reason = REASON_EVENT;
      return true;
    }
  }
  if (debugger_state & DEBUG_NAMED_EVENT) {
    debugger_state &= static_cast<uint16_t>(~DEBUG_NAMED_EVENT);
    char name[PSTR_MAX_LEN + 1];
    pstr_to_c(core.named_event, name);
    DebugStop *stop = debugger_find_stop(STOP_NAMED_EVENT, 0, name, nullptr);
    if (stop != nullptr) {
      core.stop_record = stop;
      core.reason = REASON_NAMED_EVENT;
      return true;
    }
  }
  return false;
}

// The checks of the statement's own flag byte; -1 when none matched.
int marked_reason(DebuggerCore &core, uint8_t *marker) {
  // A reference into the compiled code: clearing a flag here changes what the next pass over this
  // statement sees.
  uint8_t &flags = marker[1];
  const uint32_t position = statement_position(marker);
  // A temporary stop works once: flag and record both go. MARK_AFTER goes with it, or a step that
  // ended on the same statement would stop here again on the next pass.
  if (flags & MARK_TEMPORARY) {
    flags &= static_cast<uint8_t>(~(MARK_AFTER | MARK_TEMPORARY));
    DebugStop *stop = debugger_find_stop(STOP_TEMPORARY, position, nullptr, vm_script);
    if (stop != nullptr) debugger_remove_stop(stop);
    return REASON_TEMPORARY;
  }
  // The flag only hints at a breakpoint and the stop list decides. When no record is found the
  // flag is cleared, which spares later passes the lookup, and the remaining flags are still
  // tried.
  if (flags & MARK_BREAKPOINT) {
    DebugStop *stop = debugger_find_stop(STOP_BREAKPOINT, position, nullptr, vm_script);
    if (stop != nullptr) {
      flags &= static_cast<uint8_t>(~(MARK_AFTER | MARK_TEMPORARY));
      core.stop_record = stop;
      return REASON_BREAKPOINT;
    }
    flags &= static_cast<uint8_t>(~MARK_BREAKPOINT);
  }
  if (flags & MARK_AFTER) {
    flags &= static_cast<uint8_t>(~(MARK_AFTER | MARK_TEMPORARY));
    return REASON_AFTER;
  }
  // The condition is run each time the statement is reached. While it is false the flag stays and
  // the statement goes on to the step and watch checks; only a missing record clears it.
  if (flags & MARK_CONDITIONAL) {
    DebugStop *stop = debugger_find_stop(STOP_CONDITIONAL, position, nullptr, vm_script);
    if (stop == nullptr) {
      flags &= static_cast<uint8_t>(~MARK_CONDITIONAL);
    } else if (script_run_main(stop->condition)) {
      core.stop_record = stop;
      return REASON_CONDITION;
    }
  }
  return -1;
}

// Reached only with DEBUG_STEP set; the other bits tell who asked for the step, and the order
// settles which one is reported. A break request sets 0x0010 along with 0x0004 and so gives
// REASON_BREAK, not REASON_STEP.
int step_reason() {
  if (debugger_state & DEBUG_USER_BREAK) return REASON_USER_BREAK;
  if (debugger_state & DEBUG_BREAK_REQUEST) return REASON_BREAK;
  if (debugger_state & DEBUG_STEP_OVER) return REASON_STEP_OVER;
  if (debugger_state & DEBUG_STOP_AFTER) return REASON_AFTER;
  return REASON_STEP;
}

// Runs the watch conditions in list order and ends at the first true one, so later conditions are
// not run at that statement.
int watch_reason(DebuggerCore &core) {
  for (DebugStop *s = core.stops; s != nullptr; s = s->next) {
    if (s->type == STOP_WATCH && script_run_main(s->condition)) {
      core.stop_record = s;
      return REASON_WATCH;
    }
  }
  return -1;
}

// The reason a statement reached stops for, or -1.
int statement_reason(DebuggerCore &core, uint8_t *marker) {
  if ((debugger_state & (DEBUG_IN_EVENT | DEBUG_NAMED_EVENT)) && event_stop_matches(core)) {
    return core.reason;
  }
  // Most of the work hangs on this byte: at zero, no stop lookup is made for the statement.
  if (marker[1] != 0) {
    const int reason = marked_reason(core, marker);
    if (reason >= 0) return reason;
  }
  // Stepping is answered before watches, so watch conditions are not run at a statement where a
  // step stops.
  if (debugger_state & DEBUG_STEP) return step_reason();
  return core.stops != nullptr ? watch_reason(core) : -1;
}

// After the statement: a jump cannot be stepped over by marking the next
// statement, so it becomes a plain step.
void stop_after(const uint8_t *marker) {
  // The two bytes at offset 7 give the distance from this marker's first byte to the next marker:
  // 30 in a marker at offset 100 leads to offset 130.
  uint8_t *next = const_cast<uint8_t *>(marker) + le_get_u16(marker + 7);
  const uint8_t first = marker[MARKER_BYTES];
  // The plain step also covers the case where no line marker follows, since there is then no flag
  // byte to set.
  if (first == OP_JUMP || first == OP_STMT_JUMP_FALSE || next[0] != OP_CALL_EXTERNAL ||
      next[2] != CALL_KIND_LINE_MARKER) {
    debugger_state |= DEBUG_STEP;
    return;
  }
  // Only this one marker is flagged, so scripts called by the current statement run through
  // without stopping for it. marked_reason uses the flag up.
  next[1] |= MARK_AFTER;
  debugger_state |= DEBUG_STOP_AFTER;
}

void abort_run() { user_hooks.raise_interrupt(); }

// What the stop's action asks of the script going on.
void take_action(DebuggerCore &core, const uint8_t *marker) {
  // Read after the stop, because the debugger script may have disarmed the debugger during it;
  // step actions are then dropped and the script just goes on. An abort does not depend on it.
  const bool armed = (debugger_state & DEBUG_ARMED) != 0;
  switch (core.action) {
    case ACTION_ABORT:
      abort_run();
      break;
    case ACTION_STEP:
      if (armed) debugger_state |= DEBUG_STEP;
      break;
    case ACTION_STEP_OVER:
      if (armed) debugger_state |= DEBUG_STEP_OVER;
      break;
    case ACTION_AFTER:
      if (armed && marker != nullptr) stop_after(marker);
      break;
    default:
      break;
  }
}

}  // namespace

DebuggerCore &debugger_core() {
  static DebuggerCore core;
  return core;
}

// Builds a command text from message n with the debugger script's quoted name put in, and runs it.
// Returns 0 without running anything when no debugger script is loaded or its name cannot be
// quoted.
int debugger_run_message(int n) {
  DebuggerCore &core = debugger_core();
  if (core.script == nullptr) return 0;
  char literal[PSTR_MAX_LEN + 2];
  if (!script_quote_pstr(script_name(core.script), reinterpret_cast<LenString *>(literal))) {
    return 0;
  }
  char quoted[PSTR_MAX_LEN + 1];
  pstr_to_c(reinterpret_cast<LenString *>(literal), quoted);
  char format[PSTR_MAX_LEN + 2];
  msg_copy_cstr(n, format);
  char line[LINE_BYTES];
  format_text(line, sizeof line, format, static_cast<const char *>(quoted));
  return run_script_text_ex(line, 1);
}

void debugger_stop(int reason, const uint8_t *marker) {
  DebuggerCore &core = debugger_core();
  // The stopped script's error is set aside so that the debugger script starts with none pending,
  // and is put back afterwards.
  const PendingError saved_error = pending_error;
  pending_error.pending_code = 0;
  debugger_window_hooks.suspend();
  debugger_state = static_cast<uint16_t>((debugger_state & STOP_KEEPS) | STOP_SETS);
  core.reason = static_cast<int16_t>(reason);
  // A stop without a marker has position 0 and length 0.
  core.stop_position = marker != nullptr ? statement_position(marker) : 0;
  core.stop_length = marker != nullptr ? statement_length(marker) : 0;
  core.stop_frame = vstack_index(vm_frame);
  core.stop_base = vstack_index(vm_frame_base);
  core.stack_depth = vstack_index(vm_sp);
  // How far the stack top lies above the frame base: a top at index 140 over a base at 120 gives
  // 20.
  core.frame_depth = vstack_index(vm_sp) - vstack_index(vm_frame_base);
  // The default if the debugger script returns without choosing an action.
  core.action = ACTION_CONTINUE;
  core.stopped = script_call_frames != nullptr ? script_call_frames->script : vm_script;
  core.outer_script = core.stopped;
  debugger_show_script(core.stopped);
  debugger_run_message(reason == REASON_ENTER   ? MSG_DEBUG_ENTER
                       : reason == REASON_LEAVE ? MSG_DEBUG_ENTER + 1
                                                : MSG_DEBUG_STOP);
  debugger_window_hooks.resume();
  pending_error = saved_error;
  // Must follow the restore above, which would otherwise overwrite the text copied here.
  if (reason == REASON_ERROR && debugger_stop_message != nullptr) {
    c_to_pstr_buf(debugger_stop_message, pending_error.text);
  }
  core.stack_depth = core.frame_depth = 0;
  debugger_state &= STOP_LEAVES;
}

void debugger_hook(const uint8_t *statement, int, int mode) {
  DebuggerCore &core = debugger_core();
  // Keeps the debugger from stopping inside the commands and window events it runs itself.
  if (debugger_state & (DEBUG_STOPPED | DEBUG_OWN_WINDOWS | DEBUG_NESTED_LOOP)) return;
  if (vm_script != nullptr && vm_script == core.script) return;
  auto *marker = const_cast<uint8_t *>(statement);
  core.stop_record = nullptr;
  // Modes 0 and 1 serve directly as the reason; only mode 2 has to search for one.
  int reason = mode;
  if (mode == 2) {
    reason = statement_reason(core, marker);
    if (reason < 0) return;
  }
  // A statement of length 0 is never stopped at. A pending stop-after was used up by the check
  // above, so it is handed on to the next statement; a DEBUG_STEP bit is still set and needs no
  // such help.
  if (marker != nullptr && statement_length(marker) == 0) {
    if (reason == REASON_AFTER) stop_after(marker);
    return;
  }
  debugger_stop(reason, marker);
  take_action(core, marker);
  core.stopped = nullptr;
  core.loop_done = 1;
}

void debugger_enter_leave(ScriptObject *script, int entering) {
  DebuggerCore &core = debugger_core();
  if (!(debugger_state & DEBUG_LOADED) || !(debugger_state & DEBUG_ARMED)) {
    // Without a loaded and armed debugger, leftover step, break and event requests are dropped.
    debugger_state &= DEBUG_KEEP_ON_INTERRUPT;
    return;
  }
  if (is_debugger_script(script)) return;
  const uint16_t saved = debugger_state;
  if (entering) core.entered_depth = vstack_index(vm_sp);
  debugger_stop(entering ? REASON_ENTER : REASON_LEAVE, nullptr);
  debugger_state = saved;
  if (core.action == ACTION_ABORT) {
    abort_run();
  } else if (core.action >= ACTION_STEP && core.action <= ACTION_AFTER &&
             (debugger_state & DEBUG_ARMED)) {
    // There is no marker to step past here, so step, step over and after all become a stop at the
    // next statement. The range test needs their values to be adjacent.
    debugger_state |= DEBUG_STEP;
  }
  core.stopped = nullptr;
}

int is_debugger_script(const ScriptObject *script) {
  // The null test matters: core.script is null while no debugger is loaded, and a null script
  // would match it.
  if (script != nullptr && script == debugger_core().script) return 1;
  if (script != nullptr && debugger_window_hooks.palette_holds(script)) return 1;
  return (debugger_state & (DEBUG_STOPPED | DEBUG_OWN_WINDOWS | DEBUG_NESTED_LOOP)) != 0;
}

void debugger_shutdown(int release) {
  DebuggerCore &core = debugger_core();
  while (core.stops != nullptr) debugger_remove_stop(core.stops);
  // The farewell messages must run while core.script is still set, because debugger_run_message
  // does nothing without it.
  if (debugger_state & DEBUG_ARMED) {
    debugger_state &= static_cast<uint16_t>(~DEBUG_ARMED);
    debugger_run_message(MSG_DEBUG_LOADED + 2);
  }
  debugger_run_message(MSG_DEBUG_LOADED + 1);
  debugger_window_hooks.close_palettes();
  if (core.script != nullptr) {
    ScriptObject *script = core.script;
    // Cleared before the release, so that a script_detach reached from there does not take it for
    // the debugger script and shut down again.
    core.script = nullptr;
    script->flags &= ~SCRIPT_LOAD_EDITOR;
    if (release) script_release(&script);
  }
  debugger_show_script(nullptr);
  debugger_state &= static_cast<uint16_t>(~(DEBUG_LOADED | DEBUG_MESSAGE_STOPS));
  debugger_step_out_frame = 0;
  debugger_event_noted = 0;
  mem_free_and_null(&debugger_stop_message);
  debugger_window_hooks.hide_on_shutdown();
}

void script_detach(ScriptObject *script) {
  DebuggerCore &core = debugger_core();
  if (script == nullptr) return;
  if (script == core.script) {
    if (script->use_count < 2) debugger_shutdown(0);
    return;
  }
  for (DebugStop *s = core.stops; s != nullptr;) {
    // Read before the removal, which takes s off the list.
    DebugStop *next = s->next;
    if (s->script == script) debugger_remove_stop(s);
    s = next;
  }
  if (core.stopped == script) core.stopped = nullptr;
  if (core.shown == script) {
    debugger_show_script(nullptr);
    debugger_refresh_windows();
  }
}

int debugger_request_run(int step) {
  DebuggerCore &core = debugger_core();
  if (debugger_state & (DEBUG_STOPPED | DEBUG_NESTED_LOOP)) {
    report_error(ERR_DEBUG_RUN_REFUSED);
    return 0;
  }
  if (core.shown == nullptr) {
    report_error(ERR_DEBUG_NO_SHOWN_SCRIPT);
    return 0;
  }
  // Only notes the request; debugger_run_pending starts the run later.
  core.action =
      static_cast<uint16_t>(ACTION_RUN_REQUESTED | (step ? ACTION_STEP : ACTION_CONTINUE));
  return 1;
}

void debugger_run_pending() {
  DebuggerCore &core = debugger_core();
  if (!(core.action & ACTION_RUN_REQUESTED) || core.shown == nullptr) return;
  const bool step = (core.action & ~ACTION_RUN_REQUESTED) == ACTION_STEP;
  // The request is used up before the call, so an idle tick during the run does not start the
  // script a second time.
  core.action = ACTION_CONTINUE;
  if (step && (debugger_state & DEBUG_ARMED)) debugger_state |= DEBUG_STEP;
  script_call(core.shown, 0, 1, 0);
}

void debugger_refresh_windows() { debugger_window_hooks.refresh(); }

// Keeps a bare pointer and counts no use of the script, which is why script_detach must clear it.
// The old script loses its flag before the new one gains it, so showing the same script again
// leaves the flag set.
void debugger_show_script(ScriptObject *script) {
  DebuggerCore &core = debugger_core();
  if (core.shown != nullptr) core.shown->header_flags &= static_cast<uint16_t>(~HDR_SHOWN);
  core.shown = script;
  if (script != nullptr && (script->header_flags & SCRIPT_HDR_DEBUGGABLE)) {
    script->header_flags |= HDR_SHOWN;
  }
  if (script != nullptr) {
    debugger_state |= DEBUG_SHOWING;
  } else {
    debugger_state &= static_cast<uint16_t>(~DEBUG_SHOWING);
  }
}

void debugger_mark_named_event(const LenString *name) {
  if (name != nullptr && debugger_active()) {
    // Copies the length byte and the characters, 6 bytes for a name of 5, since the name is
    // compared only later, at a statement.
    std::memcpy(debugger_core().named_event, name, name[0] + 1u);
    debugger_state |= DEBUG_NAMED_EVENT;
  } else {
    debugger_state &= static_cast<uint16_t>(~DEBUG_NAMED_EVENT);
  }
}

ScriptObject *debugger_shown_script() { return debugger_core().shown; }

void debugger_note_refresh() {
  // During a stop the reason belongs to that stop and must not be replaced.
  if (!(debugger_state & DEBUG_STOPPED)) debugger_core().reason = REASON_REFRESH;
}

void debugger_end_loop() {
  DebuggerCore &core = debugger_core();
  core.action = ACTION_CONTINUE;
  // nested_loop was given the address of this field and is ended through it.
  core.loop_done = 1;
}
