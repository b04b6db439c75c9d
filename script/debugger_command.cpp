// The debugger statement: loading, arming and shutting the debugger down,
// resuming a stopped script, setting and clearing stops, showing scripts
// and frames, and the run-time check switches.
#include <cstring>

#include "data/messages.h"
#include "formula/value_stack.h"
#include "formula/vm_statements.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "script/args.h"
#include "script/debugger.h"
#include "script/debugger_impl.h"
#include "script/debugger_window_hooks.h"
#include "script/dispatch_impl.h"
#include "script/script_call.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_settings_word.h"
#include "script/script_use.h"

namespace {

// Load options of the debugger script, and of a script to be shown.
constexpr uint32_t DEBUGGER_LOAD_OPTIONS = 0x1194C;
// Added when the save byte is 1: 0x1194C then becomes 0x3194C.
constexpr uint32_t SAVE_UNDER_SECOND_NAME = 0x20000;
constexpr uint32_t SHOW_LOAD_OPTIONS = 0x9948;
// Bits of the stop command's flags byte.
enum : uint8_t { STOP_FLAG_SET = 0x01, STOP_FLAG_LINE = 0x02 };
// Tags of the optional items of a statement stop.
enum : uint8_t { TAG_END = 0, TAG_COLUMN = 1, TAG_CONDITION = 3, TAG_SCRIPT = 4 };
// The event kind whose stops the clearing of all stops keeps: run-time
// errors.
constexpr int16_t KEPT_EVENT_KIND = 10;
// The same value as DEBUG_KEEP_ON_INTERRUPT: it drops the step, step-over, stop-after, break and
// event bits (0x417C) and keeps the others.
constexpr uint16_t REQUEST_BITS_KEPT = 0xBE83;

// Returns 0 so that a caller can post an error and leave in one statement; in a bool function the
// 0 becomes false.
int fail(int code) {
  report_error(code);
  return 0;
}

// Message 111 names the script that was not found.
int fail_not_found(const LenString *name) {
  char format[PSTR_MAX_LEN + 1];
  LenString text[PSTR_MAX_LEN + 1];
  format_pstr(text, msg_copy_cstr(ERR_SCRIPT_NOT_FOUND, format), name);
  report_error_text(text, ERR_SCRIPT_NOT_FOUND);
  return 0;
}

bool stopped() { return (debugger_state & DEBUG_STOPPED) != 0; }

// A script to show that did not load: error 111 when its file is missing,
// else 2005, in place of what the loader posted (`before`: the error
// pending before the load, which stays).
int fail_load(const LenString *name, int16_t before) {
  // Must be read before the next line can reset the code.
  const bool missing = pending_error.pending_code == IO_ERROR_BASE + IO_ERROR;
  if (before == 0) pending_error.pending_code = 0;
  if (missing) return fail_not_found(name);
  report_error_named(name, ERR_DEBUG_CANNOT_LOAD);
  return 0;
}

// The command texts name the debugger script inside a quoted script name:
// a name they cannot hold is refused.
bool nameable(const LenString *name) {
  // Characters run from index 1 up to the length held in byte 0, so an empty name passes.
  for (int i = 1; i <= name[0]; i++) {
    if (name[i] == '\'' || name[i] == '\r' || name[i] == '\n') return false;
  }
  return true;
}

// 0.3: loads the debugger script.
int load_debugger(const uint8_t **cursor) {
  DebuggerCore &core = debugger_core();
  // Loading twice succeeds and leaves the first debugger script in place; the arguments are not
  // read.
  if (core.script != nullptr) return 1;
  if (debugger_window_hooks.modal_window_open()) return fail(ERR_DEBUG_MODAL_OPEN);
  LenString name[PSTR_MAX_LEN + 2];
  LenString second[PSTR_MAX_LEN + 2] = {0};
  if (!arg_as_string(cursor, name)) return 0;
  // The second name is present in the statement only when this byte is 1, so it must not be read
  // otherwise.
  const bool save = arg_raw_byte(cursor) == 1;
  if (save && !arg_as_string(cursor, second)) return 0;
  const uint32_t options = DEBUGGER_LOAD_OPTIONS | (save ? SAVE_UNDER_SECOND_NAME : 0u);
  ScriptObject *script = nullptr;
  // A name that cannot be quoted leaves script null and ends in the same error as a failed load.
  if (nameable(name)) {
    script =
        script_load(name, options, nullptr, nullptr, nullptr, SCRIPT_VERSION_CURRENT, 0, nullptr);
  }
  // Checked again after the load, because the commands use the script's own name, which need not
  // be the one asked for.
  if (script != nullptr && !nameable(script_name(script))) script_release(&script);
  // With saving asked for, a script that cannot be bound to the second name or written is given
  // up. The null test below relies on script_release clearing the pointer.
  if (script != nullptr && save &&
      !(script_bind_file(second, script, SCRIPT_BIND_CREATE) && script_write_file(script, 0))) {
    script_release(&script);
  }
  if (script == nullptr) {
    report_error_named(name, ERR_DEBUGGER_CANNOT_LOAD);
    return 0;
  }
  // Has to come before the message, which debugger_run_message sends only when core.script is set.
  core.script = script;
  debugger_window_hooks.show_again();
  // While DEBUG_COMMAND_RUNNING is set, debugger_watches_scripts is false, so scripts loaded
  // during the message are not prepared for debugging.
  debugger_state |= DEBUG_LOADED | DEBUG_COMMAND_RUNNING;
  debugger_run_message(MSG_DEBUG_LOADED);
  debugger_state &= static_cast<uint16_t>(~DEBUG_COMMAND_RUNNING);
  return 1;
}

// Arming or disarming twice does nothing the second time: the message goes out only when the bit
// changes. Disarming needs no debugger script, arming does.
int arm(bool on) {
  DebuggerCore &core = debugger_core();
  if (!on) {
    if (debugger_state & DEBUG_ARMED) {
      debugger_state &= static_cast<uint16_t>(~DEBUG_ARMED);
      if (core.script != nullptr) debugger_run_message(MSG_DEBUG_LOADED + 2);
    }
    return 1;
  }
  if (core.script == nullptr) return fail(ERR_DEBUG_NO_SCRIPT);
  if (debugger_window_hooks.modal_window_open()) return fail(ERR_DEBUG_MODAL_OPEN);
  if (!(debugger_state & DEBUG_ARMED)) {
    // The bit is set before the message runs, so the debugger script already finds itself armed.
    debugger_state |= DEBUG_ARMED | DEBUG_COMMAND_RUNNING;
    debugger_run_message(MSG_DEBUG_LOADED + 3);
    debugger_state &= static_cast<uint16_t>(~DEBUG_COMMAND_RUNNING);
    // Temporary scripts of command texts go on the script list again.
    script_settings_word &= static_cast<uint16_t>(~SCRIPT_SETTINGS_TEMP_OFF_LIST);
  }
  return 1;
}

// Sub-command 0.
int control(const uint8_t **cursor) {
  const int op = arg_raw_byte(cursor);
  // Only arming and disarming need a loaded debugger; shutting down and loading work without one,
  // and an unknown op is accepted and ignored.
  if ((op == 0 || op == 1) && !(debugger_state & DEBUG_LOADED)) return fail(ERR_DEBUGGER_WINDOW);
  switch (op) {
    case 0:
    case 1:
      return arm(op == 1);
    case 2:
      // The 1 has the debugger script released as well, unlike the shutdown from script_detach.
      debugger_shutdown(1);
      return 1;
    case 3:
      return load_debugger(cursor);
    default:
      return 1;
  }
}

// Sub-command 1.
int resume(const uint8_t **cursor) {
  // Mostly just records an action. The stopped script moves on once the debugger script's command
  // returns to debugger_stop, whose caller then reads core.action.
  DebuggerCore &core = debugger_core();
  const int op = arg_raw_byte(cursor);
  // Without a stopped script, only the two nested-loop ops are errors; the others succeed and do
  // nothing.
  if (!stopped()) return op == 2 || op == 3 ? fail(ERR_DEBUG_NOT_STOPPED) : 1;
  switch (op) {
    case 0:
      debugger_state &= REQUEST_BITS_KEPT;
      core.action = ACTION_ABORT;
      return 1;
    case 1:
    case ACTION_STEP:
    case ACTION_STEP_OVER:
    case ACTION_AFTER:
      // The op byte is stored unchanged as the action, so the statement's numbers and the ACTION_
      // values must agree.
      core.action = static_cast<uint16_t>(op);
      return 1;
    case 2:
      // One nested loop at a time.
      if (debugger_state & DEBUG_NESTED_LOOP) return fail(ERR_DEBUG_LOOP_RUNNING);
      // Gets the address of loop_done so that op 3, debugger_end_loop or debugger_hook can end the
      // wait.
      return debugger_window_hooks.nested_loop(core.stopped, core.stop_position, core.stop_length,
                                               &core.loop_done);
    case 3:
      // Ends the wait but leaves the action alone, so the script continues unless a step or an
      // abort was chosen before.
      core.loop_done = 1;
      return 1;
    default:
      return 1;
  }
}

// The script a statement stop names (tag 4), else the shown one.
ScriptObject *stop_script(const LenString *name) {
  // An empty name means that the statement had no script item. A named script must already be
  // loaded; unlike show_script, nothing is loaded here.
  if (name[0] == 0) {
    ScriptObject *shown = debugger_core().shown;
    if (shown == nullptr) report_error(ERR_DEBUG_NO_SHOWN_SCRIPT);
    return shown;
  }
  ScriptObject *script = script_find_by_title(name);
  if (script == nullptr) fail_not_found(name);
  return script;
}

// The position of a statement stop given as a line (flag 0x02): without a
// column, the line's first statement, past the blanks that indent it.
bool line_to_position(const ScriptObject *script, int32_t *position, bool indented) {
  // On entry *position is a line number, on success a source offset. The length counts one byte
  // beyond the text, so a length of 1 is an empty source.
  if (script->source == nullptr || script->source_length <= 1) return fail(ERR_DEBUG_NO_SOURCE);
  // For a line starting at offset 40 with four blanks, the result is 44 without a column. With
  // column 6 it stays 40, and the caller adds the 6 to reach 46.
  int32_t offset = line_offset(script->source, script->source_length - 1, *position);
  if (offset < 0) return fail(ERR_DEBUG_NO_LINE);
  while (indented && (script->source[offset] == ' ' || script->source[offset] == '\t')) offset++;
  *position = offset;
  return true;
}

// Setting a stop that exists and clearing one that does not both succeed, so no duplicates arise;
// only a failed add gives false.
bool set_or_clear(int type, uint32_t value, const char *text, ScriptObject *script, bool set) {
  DebugStop *existing = debugger_find_stop(type, value, text, script);
  if (set) return existing != nullptr || debugger_add_stop(type, value, text, script);
  if (existing != nullptr) debugger_remove_stop(existing);
  return true;
}

// Types 2 and 9 (3 with a condition): position, optional items.
int statement_stop(const uint8_t **cursor, int type, uint8_t flags) {
  int32_t position = 0, column = 0;
  LenString name[PSTR_MAX_LEN + 2] = {0};
  LenString condition[PSTR_MAX_LEN + 2] = {0};
  if (!arg_as_integer(cursor, &position)) return 0;
  // Optional items come in any order, each behind its tag, until the 0 tag; an item given twice
  // keeps the last value.
  for (int tag = arg_raw_byte(cursor); tag != TAG_END; tag = arg_raw_byte(cursor)) {
    bool ok = tag == TAG_COLUMN      ? arg_as_integer(cursor, &column)
              : tag == TAG_SCRIPT    ? arg_as_string(cursor, name)
              : tag == TAG_CONDITION ? arg_as_string(cursor, condition)
                                     : false;
    if (!ok) return tag > TAG_SCRIPT ? fail(ARGERR_INVALID) : 0;
    // A condition overrides the type from the command, so a breakpoint or temporary stop with one
    // becomes conditional.
    if (tag == TAG_CONDITION) type = STOP_CONDITIONAL;
  }
  ScriptObject *script = stop_script(name);
  if (script == nullptr) return 0;
  // An explicit column 0 is the same as none: the blanks are skipped.
  if ((flags & STOP_FLAG_LINE) && !line_to_position(script, &position, column == 0)) return 0;
  position += column;
  uint8_t *marker = statement_at(script, static_cast<uint32_t>(position));
  if (marker == nullptr) return 0;
  // The stop is filed under the statement's own start, not the position given. marked_reason looks
  // it up by the same value, and any position that leads to this marker names the same stop.
  const uint32_t at = statement_position(marker);
  DebugStop *other = debugger_find_stop(STOP_ANY_STATEMENT, at, nullptr, script);
  // A stop of another type on this statement gives way to the new one: setting a temporary stop
  // over a breakpoint removes the breakpoint. Clearing removes the stop found here whatever its
  // type.
  if (other != nullptr && (other->type != type || !(flags & STOP_FLAG_SET))) {
    debugger_remove_stop(other);
  }
  char text[PSTR_MAX_LEN + 1];
  pstr_to_c(condition, text);
  return set_or_clear(type, at, type == STOP_CONDITIONAL ? text : nullptr, script,
                      (flags & STOP_FLAG_SET) != 0);
}

// Sub-command 2.
int stop_command(const uint8_t **cursor) {
  const int type = arg_raw_byte(cursor);
  const uint8_t flags = arg_raw_byte(cursor);
  const bool set = (flags & STOP_FLAG_SET) != 0;
  LenString text[PSTR_MAX_LEN + 2];
  char chars[PSTR_MAX_LEN + 1];
  switch (type) {
    case STOP_BREAKPOINT:
    case STOP_TEMPORARY:
      return statement_stop(cursor, type, flags);
    case STOP_EVENT: {
      int16_t kind = 0;
      if (!arg_as_int16(cursor, &kind)) return 0;
      // The kind is stored as given, without the plus 1 of debugger_event_noted, which
      // event_stop_matches takes off before comparing.
      return set_or_clear(STOP_EVENT, static_cast<uint32_t>(kind), nullptr, nullptr, set);
    }
    case STOP_NAMED_EVENT:
    case STOP_WATCH:
      if (!arg_as_string(cursor, text)) return 0;
      // Named events and watches are told apart by their text alone, so position 0 and no script
      // are passed.
      return set_or_clear(type, 0, pstr_to_c(text, chars), nullptr, set);
    case STOP_MESSAGE_BOXES:
      return set_or_clear(STOP_MESSAGE_BOXES, 0, nullptr, nullptr, set);
    default:
      return fail(ARGERR_INVALID);
  }
}

// Sub-command 3: a break at the next statement. A script without
// debugging information cannot break: it fails and requests nothing, so
// no later script stops in its place.
int break_now() {
  // The mask 0x0083 covers armed, stopped and own windows, and only armed alone may pass: 0x8001
  // goes on, 0x8003 is a stop in progress and returns 1 with nothing requested.
  if ((debugger_state & 0x0083) != DEBUG_ARMED) return 1;
  const ScriptObject *running =
      script_call_frames != nullptr ? script_call_frames->script : nullptr;
  if (running != nullptr && !(running->header_flags & SCRIPT_HDR_DEBUGGABLE)) {
    report_error_named(script_name(running), ERR_DEBUG_NOT_DEBUGGABLE);
    return 0;
  }
  // Both bits are needed: DEBUG_STEP makes statement_reason stop at the next statement, and
  // DEBUG_BREAK_REQUEST makes step_reason report it as a break.
  debugger_state |= DEBUG_BREAK_REQUEST | DEBUG_STEP;
  debugger_state &= static_cast<uint16_t>(~DEBUG_STEP_OVER);
  return 1;
}

// Which stops sub-command 4 clears, by its mode.
bool cleared_by(const DebugStop *s, int mode) {
  const bool statement =
      s->type == STOP_BREAKPOINT || s->type == STOP_CONDITIONAL || s->type == STOP_TEMPORARY;
  // Modes 0 and 2 both spare the stop on event kind 10. Message-box stops go only with mode 0,
  // while conditional stops go with 0, 1 and 4. An unknown mode clears nothing.
  switch (mode) {
    case 0:
      return !(s->type == STOP_EVENT && s->event_kind == KEPT_EVENT_KIND);
    case 1:
      return statement;
    case 2:
      return s->type == STOP_EVENT && s->event_kind != KEPT_EVENT_KIND;
    case 3:
      return s->type == STOP_NAMED_EVENT;
    case 4:
      return s->type == STOP_CONDITIONAL || s->type == STOP_WATCH;
    default:
      return false;
  }
}

// Sub-command 5, byte 0: shows a script by name (empty: none).
int show_script(const uint8_t **cursor) {
  DebuggerCore &core = debugger_core();
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  if (name[0] == 0) {
    debugger_show_script(nullptr);
    debugger_refresh_windows();
    return 1;
  }
  ScriptObject *script = script_find_by_title(name);
  bool loaded = false;
  if (script == nullptr) {
    // Noted before the load so that fail_load can tell an older pending error from one the loader
    // posted.
    const int16_t before = pending_error.pending_code;
    script = script_load(name, SHOW_LOAD_OPTIONS, nullptr, nullptr, nullptr, SCRIPT_VERSION_CURRENT,
                         0, nullptr);
    if (script == nullptr) return fail_load(name, before);
    // Remembers who loaded the script: on refusal only a script loaded here is released, never one
    // that was already in memory.
    loaded = true;
  }
  // The flag alone is not enough: stops are found through the source text and marked in the code,
  // so both must be present.
  const bool debuggable = (script->header_flags & SCRIPT_HDR_DEBUGGABLE) &&
                          script->source != nullptr && script->code != nullptr;
  if (!debuggable || script == core.script) {
    if (loaded) script_release(&script);
    report_error_named(name, ERR_DEBUG_NOT_DEBUGGABLE);
    return 0;
  }
  debugger_show_script(script);
  debugger_refresh_windows();
  return 1;
}

// Sub-command 5, byte 2: selects a range of the shown script.
int select_range(const uint8_t **cursor) {
  DebuggerCore &core = debugger_core();
  const int form = arg_raw_byte(cursor);
  // Forms 0 and 1 select the statement of the last stop and read no further arguments.
  if (form <= 1) return debugger_window_hooks.select_range(core.stop_position, core.stop_length);
  if (core.shown == nullptr) return fail(ERR_DEBUG_NO_SHOWN_SCRIPT);
  int32_t position = 0, column = 0;
  if (!arg_as_integer(cursor, &position)) return 0;
  // Form 3 gives a line and a column. In the other forms position is already an offset and column
  // stays 0, so the sum below serves both.
  if (form == 3) {
    if (!arg_as_integer(cursor, &column)) return 0;
    if (!line_to_position(core.shown, &position, column == 0)) return 0;
  }
  uint8_t *marker = statement_at(core.shown, static_cast<uint32_t>(position + column));
  if (marker == nullptr) return 0;
  // The whole statement is selected, even when the position given lies inside it.
  return debugger_window_hooks.select_range(statement_position(marker), statement_length(marker));
}

int show_command(const uint8_t **cursor) {
  const int op = arg_raw_byte(cursor);
  switch (op) {
    case 0:
      return show_script(cursor);
    case 1: {
      int32_t n = 0;
      return arg_as_integer(cursor, &n) && debugger_select_frame(n);
    }
    case 2:
      return select_range(cursor);
    default:
      return fail(ARGERR_INVALID);
  }
}

// Sub-command 6: a variable of a call frame gets a new value.
int set_variable(const uint8_t **cursor) {
  // Call frames can be reached only while a script is held, so this comes before any argument is
  // read.
  if (!stopped()) return fail(ERR_DEBUG_NOT_STOPPED);
  int32_t frame = 0;
  if (!arg_as_integer(cursor, &frame)) return 0;
  ValueRecord which{};
  LenString which_text[PSTR_MAX_LEN + 2];
  if (!arg_as_value(cursor, &which, which_text)) return 0;
  // Looked up before the new value is read, so an unknown frame or variable fails without
  // evaluating that value.
  ValueRecord *variable = debugger_frame_variable(frame, &which, which_text);
  if (variable == nullptr) return 0;
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_value(cursor, &value, text)) return 0;
  return debugger_store_variable(variable, &value, text);
}

}  // namespace

int debugger_command(const uint8_t *block) {
  // The readers move this cursor on, and each sub-command carries on from where the last read
  // ended.
  const uint8_t *cursor = block;
  const int sub = arg_raw_byte(&cursor);
  switch (sub) {
    case 0:
      return control(&cursor);
    case 1:
      return resume(&cursor);
    case 2:
      return stop_command(&cursor);
    case 3:
      return break_now();
    case 4:
      // Succeeds even when the mode matches no stop.
      debugger_remove_stops(cleared_by, arg_raw_byte(&cursor));
      return 1;
    case 5:
      return show_command(&cursor);
    case 6:
      return set_variable(&cursor);
    default:
      return fail(ARGERR_INVALID);
  }
}

int error_trap_set(const uint8_t *block) {
  const uint8_t *cursor = block;
  switch (arg_raw_byte(&cursor)) {
    case 0:
      vm_check_switches = 0;
      return 1;
    case 1: {
      LenString letters[PSTR_MAX_LEN + 2];
      if (!arg_as_string(&cursor, letters)) return 0;
      // The letters alter the switches now in force, so repeated statements add up; the other
      // cases replace the whole word.
      vm_check_switches = error_traps_apply(vm_check_switches, letters);
      return 1;
    }
    case 2:
      vm_check_switches = VM_CHECK_DEFAULT;
      return 1;
    case 3:
      // Sets the low 30 bits and leaves the top two off; the next case sets all 32.
      vm_check_switches = 0x3FFFFFFF;
      return 1;
    case 4:
      vm_check_switches = 0xFFFFFFFF;
      return 1;
    default:
      return fail(ARGERR_INVALID);
  }
}
