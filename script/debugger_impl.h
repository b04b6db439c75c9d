// The debugger's own records, shared by its core, its statement and its
// functions: the stops, the state of a stop in progress
// and the helpers that find statements in debuggable code.
#ifndef VORLA_SCRIPT_DEBUGGER_IMPL_H
#define VORLA_SCRIPT_DEBUGGER_IMPL_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/value.h"

struct ScriptObject;

// Kinds of stop, also the stop types the debugger statement names.
enum : int16_t {
  STOP_MESSAGE_BOXES = 0,
  STOP_BREAKPOINT = 2,
  STOP_CONDITIONAL = 3,
  STOP_EVENT = 6,
  STOP_NAMED_EVENT = 7,
  STOP_WATCH = 8,
  STOP_TEMPORARY = 9,
  STOP_ANY_STATEMENT = -1,  // find: any of 2, 3 and 9
};

// Why a script stopped; the reason's text is core message 2020 + reason.
enum : int16_t {
  REASON_MESSAGE_BOX = 0,
  REASON_ERROR = 1,
  REASON_BREAKPOINT = 2,
  REASON_CONDITION = 3,
  REASON_BREAK = 4,
  REASON_USER_BREAK = 5,
  REASON_EVENT = 6,
  REASON_NAMED_EVENT = 7,
  REASON_WATCH = 8,
  REASON_TEMPORARY = 9,
  REASON_STEP = 10,
  REASON_STEP_OVER = 11,
  REASON_AFTER = 12,
  REASON_ENTER = 13,
  REASON_LEAVE = 14,
  REASON_REFRESH = 15,
};

// How the stopped script goes on; bit 15 marks a run of the shown script
// requested from a palette.
enum : uint16_t {
  ACTION_ABORT = 0,
  ACTION_CONTINUE = 1,
  ACTION_STEP = 10,
  ACTION_STEP_OVER = 11,
  ACTION_AFTER = 12,
  ACTION_RUN_REQUESTED = 0x8000,
};

// The debug flag byte of a statement's line marker.
enum : uint8_t {
  MARK_BREAKPOINT = 0x01,
  MARK_AFTER = 0x02,
  MARK_TEMPORARY = 0x04,
  MARK_CONDITIONAL = 0x08,
};

// One stop, on a list newest first.
struct DebugStop {
  DebugStop *next;
  ScriptObject *script;     // types 2, 3 and 9
  char *text;               // owned: the condition or name (types 3, 7, 8)
  ScriptObject *condition;  // owned: compiled condition (types 3, 8)
  uint8_t *flag_byte;       // the statement's flag byte in the code (2, 3, 9)
  uint32_t position;        // the statement in the source text
  uint32_t length;
  uint16_t line;  // of the position, from 1
  uint16_t column;
  int16_t type;
  int16_t event_kind;  // type 6
};

// One call frame of a stopped script.
struct DebugFrame {
  ScriptObject *script;
  const uint8_t *entry;  // the procedure's entry code; null for main code
  uint32_t base;         // value-stack index just below its first argument
  uint32_t frame;        // its frame entry; 0 for main code
  uint32_t position;     // the statement it last reached
  bool has_position;
};

// Everything the debugger keeps besides its state word.
struct DebuggerCore {
  ScriptObject *script;   // the debugger script (one use held)
  ScriptObject *stopped;  // the script held at a stop
  ScriptObject *shown;    // the script shown in the debugger windows
  DebugStop *stops;
  DebugStop *stop_record;  // the stop that matched, or null
  int16_t reason;
  uint16_t action;
  uint32_t stop_position;
  uint32_t stop_length;
  uint32_t stack_depth;  // value-stack depth from the base at the stop
  uint32_t frame_depth;  // depth of the stopped frame's values
  uint32_t entered_depth;
  uint32_t stop_frame;  // vm_frame and vm_frame_base at the stop, as indices
  uint32_t stop_base;
  ScriptObject *outer_script;  // the script whose run holds the stop
  int16_t loop_done;
  LenString named_event[PSTR_MAX_LEN + 2];  // the named event being fired
};

// The one debugger of the process.
DebuggerCore &debugger_core();

// Statements of debuggable code

// The statement of `script` that holds source `position`: its line marker,
// or null with error 2009 (outside the source) or 2007 (no debugging
// information).
uint8_t *statement_at(const ScriptObject *script, uint32_t position);
// Source position and length of a statement found by statement_at.
uint32_t statement_position(const uint8_t *marker);
uint32_t statement_length(const uint8_t *marker);
// The offset of the start of `line` (from 1) in `text`, or -1. Lines end
// with CR, LF or CR LF.
int32_t line_offset(const char *text, int32_t length, int line);
// The line (from 1) of the end of text[0..length) and, in *column, the
// column (from 1) there.
int line_of(const char *text, int32_t length, int *column);

// The stop list

// Adds a stop; 1, or 0 with the error posted.
int debugger_add_stop(int type, uint32_t value, const char *text, ScriptObject *script);
void debugger_remove_stop(DebugStop *stop);
// The first stop of `type` for `value` (a position for statement stops,
// an event kind for type 6) or `text` (types 7 and 8), or null.
DebugStop *debugger_find_stop(int type, uint32_t value, const char *text,
                              const ScriptObject *script);
// Removes every stop for which `drop` is true.
void debugger_remove_stops(bool (*drop)(const DebugStop *stop, int mode), int mode);

// Running the debugger script's command texts

// Runs command message `n` (2010 to 2016) with the debugger script's name
// as a quoted literal. 1 when it ran without a new error.
int debugger_run_message(int n);
// Shuts the debugger down; `release` gives up the debugger script too.
void debugger_shutdown(int release);
// Stops (reason given) as a statement stop or an entry/leave does; the
// action chosen afterwards is in the core.
void debugger_stop(int reason, const uint8_t *marker);
// Shows the script of call frame n (1 the stopped one); 1, or 0 with the
// error posted: 91 when nothing is stopped or the frame has no script,
// 2051 beyond the stack, 2007 for a script without debugging information.
int debugger_select_frame(int n);

// Call frames (script/debugger_frames.cpp)

// Frame n (1 the innermost) of the stopped script: 0, or the error that
// says why there is none (90 nothing is stopped, 2051 no such frame). The
// functions answer the error; nothing is posted.
int debugger_frame_lookup(int n, DebugFrame *out);
// The same with the error posted; 1 or 0.
int debugger_frame(int n, DebugFrame *out);
int debugger_frame_count();
// Parameters and locals of a frame, and the length-prefixed name of the
// one at `index` (from 0), null when the code keeps no names.
int frame_variable_count(const DebugFrame &frame);
const uint8_t *frame_variable_name(const DebugFrame &frame, int index);
// The variable of frame n named by `which` (a number from 1, or a name in
// `text`) into *out: 0, or the error that says why there is none (as
// debugger_frame_lookup, 2050 a frame without names or a bad argument,
// 2052 a number out of range). Nothing is posted.
int debugger_frame_variable_lookup(int n, const ValueRecord *which, const LenString *text,
                                   ValueRecord **out);
// The same with the error posted; null when there is none.
ValueRecord *debugger_frame_variable(int n, const ValueRecord *which, const LenString *text);
// Replaces the variable's value: texts are copied, arrays owned.
int debugger_store_variable(ValueRecord *variable, const ValueRecord *value, const LenString *text);

// The run-time check switches as letters (script/error_traps.cpp)

// Applies `letters` from the last to the first: upper case sets a class,
// lower case clears it.
uint32_t error_traps_apply(uint32_t switches, const LenString *letters);
// The eight letters A C I M S Z O V, upper case for a class that is on.
void error_traps_letters(uint32_t switches, LenString *out);

#endif
