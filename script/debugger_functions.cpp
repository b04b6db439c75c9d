// The functions through which the debugger script reads the debugger: its
// stops, the call frames and variables of a stopped script, the stop's
// details, the debugger's state and the run-time check switches.
#include "script/debugger_functions.h"

#include <cstring>
#include <iterator>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/value_stack.h"
#include "formula/vm_statements.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "script/debugger.h"
#include "script/debugger_impl.h"
#include "script/debugger_window_hooks.h"
#include "script/script_events.h"
#include "script/script_object.h"
#include "script/script_tables.h"

namespace {

// Function numbers relative to OP_PAGE239_BASE. The handlers get the full opcode and subtract the
// base to compare with these.
enum : int {
  FN_STOPS = 38,
  FN_INFO = 39,
  FN_STATE = 40,
  FN_FRAMES = 42,
  FN_VARIABLE_NAMES = 43,
  FN_VARIABLE_VALUE = 44,
  FN_ARMED = 125,
  FN_TRAPS = 205,
};
constexpr int STOPS_COLUMNS = 6;
constexpr int FRAMES_COLUMNS = 6;
// The largest length that the one-byte prefix of a LenString can hold.
constexpr int MAX_LINE_TEXT = 255;

// An answer: a number, a text or an error.
struct Answer {
  // `kind` tells store which of the other members to use. A fresh answer is the number 0, so code
  // that answers a number sets just `number`.
  enum { NUMBER, TEXT, ERROR, ARRAY } kind = NUMBER;  // ARRAY: any value in `array`
  double number = 0;
  int error = 0;
  LenString text[PSTR_MAX_LEN + 2] = {0};
  ValueRecord array{};
};

void answer_error(Answer *a, int code) {
  a->kind = Answer::ERROR;
  a->error = code;
}
void answer_text(Answer *a, const LenString *text) {
  a->kind = Answer::TEXT;
  std::memcpy(a->text, text, text[0] + 1u);
}
void answer_cstr(Answer *a, const char *text) {
  a->kind = Answer::TEXT;
  c_to_pstr(text, a->text);
}

// Moves the answer into a stack slot. The slot's old value is released first, so whatever the
// answer took from it must have been copied before this call.
void store(Answer *a, ValueRecord *v) {
  vm_release_value(v);
  val_clear(v);
  switch (a->kind) {
    case Answer::NUMBER:
      // Only the number is written here; the case relies on val_clear to leave the slot as a
      // number record.
      v->number = a->number;
      return;
    case Answer::TEXT:
      val_set_string(v, a->text);
      return;
    case Answer::ERROR:
      val_set_error(v, a->error);
      return;
    case Answer::ARRAY:
      *v = a->array;
      // Ownership passes to the slot. Emptying the answer's record leaves a single holder of the
      // array.
      a->array = ValueRecord{};
      return;
  }
}

// The text of the source from `position` to the end of its line, at most
// 255 characters.
void line_text(const ScriptObject *script, uint32_t position, LenString *out) {
  out[0] = 0;
  if (script == nullptr || script->source == nullptr ||
      position >= static_cast<uint32_t>(script->source_length)) {
    return;
  }
  const char *p = script->source + position;
  // The test against 255 comes before the increment on the next line, which would otherwise wrap
  // the length byte to 0.
  while (*p != '\0' && *p != '\r' && *p != '\n' && out[0] < MAX_LINE_TEXT) {
    out[++out[0]] = static_cast<LenString>(*p++);
  }
}

// The text of the statement at `position`, `length` characters long, at
// most 255.
void statement_text(const ScriptObject *script, uint32_t position, uint32_t length,
                    LenString *out) {
  out[0] = 0;
  if (script == nullptr || script->source == nullptr ||
      position >= static_cast<uint32_t>(script->source_length)) {
    return;
  }
  const char *p = script->source + position;
  const char *end = script->source + script->source_length;
  // Unlike line_text this runs on over line ends, because a statement may span lines. It stops at
  // whichever comes first: the statement's length, the end of the source, a NUL or 255 characters.
  while (p < end && *p != '\0' && out[0] < length && out[0] < MAX_LINE_TEXT) {
    out[++out[0]] = static_cast<LenString>(*p++);
  }
}

void set_cell(ValueRecord *array, int row, int column, const LenString *text) {
  // Rows and columns count from 0 here.
  const uint16_t subs[2] = {static_cast<uint16_t>(row), static_cast<uint16_t>(column)};
  val_array_set_string(array, subs, text);
}
void set_cell(ValueRecord *array, int row, int column, double number) {
  const uint16_t subs[2] = {static_cast<uint16_t>(row), static_cast<uint16_t>(column)};
  val_array_set_number(array, subs, &number);
}
void set_cell_error(ValueRecord *array, int row, int column, int code) {
  const uint16_t subs[2] = {static_cast<uint16_t>(row), static_cast<uint16_t>(column)};
  ValueRecord e{};
  val_set_error(&e, code);
  val_array_set(array, subs, &e);
}

// On failure the answer already carries the memory error, so callers just return. The kind becomes
// ARRAY only once the array exists.
bool make_table(Answer *a, int rows, int columns) {
  const uint16_t extents[2] = {static_cast<uint16_t>(rows), static_cast<uint16_t>(columns)};
  if (!val_make_array(&a->array, 2, extents)) {
    answer_error(a, ERR_OUT_OF_MEMORY);
    return false;
  }
  a->kind = Answer::ARRAY;
  return true;
}

// The text of a stop: the event kind's name for type 6, else its text.
void stop_text(const DebugStop *s, LenString *out) {
  // The empty text stays for a stop that is not an event and has no text, such as a plain
  // breakpoint.
  out[0] = 0;
  if (s->type == STOP_EVENT) {
    event_kind_name(s->event_kind, out);
  } else if (s->text != nullptr) {
    c_to_pstr(s->text, out);
  }
}

void stops_array(Answer *a) {
  int rows = 0;
  // The array's size is fixed when it is made, so the list is walked once to count the rows and
  // again to fill them.
  for (const DebugStop *s = debugger_core().stops; s != nullptr; s = s->next) rows++;
  if (!make_table(a, rows, STOPS_COLUMNS)) return;
  int row = 0;
  LenString text[PSTR_MAX_LEN + 2];
  static const LenString kEmpty[1] = {0};
  for (const DebugStop *s = debugger_core().stops; s != nullptr; s = s->next, row++) {
    set_cell(&a->array, row, 0, static_cast<double>(s->position));
    // Only statement stops belong to a script; the others show an empty name.
    set_cell(&a->array, row, 1, s->script != nullptr ? script_name(s->script) : kEmpty);
    set_cell(&a->array, row, 2, static_cast<double>(s->type));
    stop_text(s, text);
    set_cell(&a->array, row, 3, text);
    set_cell(&a->array, row, 4, static_cast<double>(s->line));
    set_cell(&a->array, row, 5, static_cast<double>(s->column));
  }
}

// The reason's text: message 2020 + reason, with the stop's details.
void reason_text(Answer *a) {
  const DebuggerCore &core = debugger_core();
  char format[PSTR_MAX_LEN + 2];
  // The message serves as a format string: reason 3, for instance, takes message 2023.
  msg_copy_cstr(MSG_DEBUG_REASONS + core.reason, format);
  const DebugStop *s = core.stop_record;
  LenString detail[PSTR_MAX_LEN + 2] = {0};
  if (s != nullptr) stop_text(s, detail);
  char text[PSTR_MAX_LEN + 1];
  char detail_c[PSTR_MAX_LEN + 1];
  pstr_to_c(detail, detail_c);
  const char *details = detail_c;
  // The arguments must fit the message chosen. These three reasons pass line, column and details;
  // the others pass the details alone. Line and column are 0 when no stop record matched.
  if (core.reason == REASON_BREAKPOINT || core.reason == REASON_CONDITION ||
      core.reason == REASON_TEMPORARY) {
    format_text(text, sizeof text, format, s != nullptr ? s->line : 0, s != nullptr ? s->column : 0,
                details);
  } else {
    format_text(text, sizeof text, format, details);
  }
  answer_cstr(a, text);
}

void stop_line(Answer *a, bool column_wanted) {
  const DebuggerCore &core = debugger_core();
  const ScriptObject *s = core.stopped;
  if (s == nullptr || s->source == nullptr ||
      core.stop_position >= static_cast<uint32_t>(s->source_length)) {
    return answer_error(a, ERR_DEBUG_POSITION);
  }
  int column = 1;
  const int line = line_of(s->source, static_cast<int32_t>(core.stop_position), &column);
  a->number = column_wanted ? column : line;
}

// with_number lets this run only while a script is stopped, so the core's stop fields describe a
// current stop.
void info(int n, Answer *a) {
  const DebuggerCore &core = debugger_core();
  static const LenString kEmpty[1] = {0};
  switch (n) {
    case 0:
      a->number = core.stop_position;
      return;
    case 1:
      statement_text(core.stopped, core.stop_position, core.stop_length, a->text);
      a->kind = Answer::TEXT;
      return;
    // Item 2 is a valid code that keeps the answer's initial 0, whereas an unknown item gives an
    // error.
    case 2:
      return;
    case 3:
      return answer_text(a, core.shown != nullptr ? script_name(core.shown) : kEmpty);
    case 4:
      a->number = core.reason;
      return;
    case 5:
      return reason_text(a);
    case 6:
    case 9:
      return stop_line(a, n == 9);
    case 7:
      a->number = core.stop_length;
      return;
    case 8: {
      // For reasons other than a message box or an error the answer is an empty text, even if a
      // message is set.
      const bool message = core.reason == REASON_MESSAGE_BOX || core.reason == REASON_ERROR;
      return answer_cstr(a,
                         message && debugger_stop_message != nullptr ? debugger_stop_message : "");
    }
    default:
      return answer_error(a, ERR_BAD_ITEM_CODE);
  }
}

// Unlike info, this also answers when nothing is stopped, so `shown` may be null and is tested
// before each use.
void state(int n, Answer *a) {
  const DebuggerCore &core = debugger_core();
  switch (n) {
    case 0:
      a->number = (debugger_state & DEBUG_ARMED) != 0;
      return;
    case 1:
      a->number = (debugger_state & DEBUG_STOPPED) != 0;
      return;
    case 2:
      a->number = core.shown != nullptr;
      return;
    case 3:
      if (core.shown == nullptr) return answer_error(a, ERR_DEBUG_NO_SHOWN_SCRIPT);
      return answer_text(a, script_name(core.shown));
    case 4:
      a->number = debugger_window_hooks.has_palette();
      return;
    case 5:
      // The hook writes into the answer's own buffer, and the kind becomes TEXT only after it
      // succeeds.
      if (!debugger_window_hooks.palette_title(a->text))
        return answer_error(a, ERR_DEBUG_NO_WINDOW);
      a->kind = Answer::TEXT;
      return;
    case 6: {
      uint32_t start = 0, length = 0;
      // The order of these tests matters: palette_selection fills `start`, which the search then
      // uses. The answer is 1 when a statement stop of the shown script is at the start of the
      // selection.
      a->number = core.shown != nullptr &&
                  debugger_window_hooks.palette_selection(&start, &length) &&
                  debugger_find_stop(STOP_ANY_STATEMENT, start, nullptr, core.shown) != nullptr;
      return;
    }
    case 7: {
      // A negative result means there is no window to ask; other values are passed on as the
      // answer.
      const int edited = debugger_window_hooks.palette_edited();
      if (edited < 0) return answer_error(a, ERR_DEBUG_NO_WINDOW);
      a->number = edited;
      return;
    }
    default:
      return answer_error(a, ERR_BAD_ITEM_CODE);
  }
}

// The name of the procedure whose entry is `entry`, or false.
// Whether the code at `start` (a procedure's or handler's first byte)
// enters at `entry`: code with debugging information puts the statement's
// line marker before the entry a frame records.
bool enters_at(const ScriptObject *s, const uint8_t *start, const uint8_t *entry) {
  // A null start matches nothing, so a procedure slot without code is passed over.
  return start != nullptr && bytecode_procedure_entry(start, s->code + s->code_length) == entry;
}

// The event kind whose handler the frame entered at, or -1.
int handler_kind(const DebugFrame &f) {
  const ScriptObject *s = f.script;
  // The entry is tested before `s` is used because main code may have neither. A frame with an
  // entry has a script, since frame_entry_code derives the entry from it.
  for (int k = 0; f.entry != nullptr && k < SCRIPT_HANDLER_KINDS; k++) {
    const int32_t offset = s->handler_offsets[k];
    // An offset of 0 or less counts as no handler for that event kind.
    if (offset > 0 && offset < s->code_length && enters_at(s, s->code + offset, f.entry)) return k;
  }
  return -1;
}

bool procedure_name(const DebugFrame &f, LenString *out) {
  const ScriptObject *s = f.script;
  if (s == nullptr || f.entry == nullptr) return false;
  // Handlers are tried before the symbol table, so a frame entered at a handler is named after its
  // event.
  if (const int kind = handler_kind(f); kind >= 0) {
    event_kind_name(kind, out);
    return true;
  }
  // Procedures are listed in the order of their symbols.
  ScriptTableWalk walk;
  script_symbols_begin(s, &walk);
  int k = 0;
  const bool old = s->version < SCRIPT_VERSION_FIRST_NEW;
  while (const uint8_t *symbol = script_symbols_next(&walk)) {
    // Variables are skipped without advancing k, which keeps k in step with s->procedures. For the
    // symbols variable, procedure, variable, procedure, the two procedures get k = 0 and k = 1.
    if (symbol[1] == SCRIPT_SYMBOL_VARIABLE) continue;
    if (k < s->procedure_count && s->procedures != nullptr &&
        enters_at(s, s->procedures[k], f.entry)) {
      // The name starts at byte 3 in the older symbol layout and at byte 4 in the newer. Byte 0
      // counts the bytes after itself, so a count of 8 with a start of 4 leaves 8 + 1 - 4 = 5
      // characters.
      const int at = old ? 3 : 4;
      out[0] = static_cast<LenString>(symbol[0] + 1 - at);
      std::memcpy(out + 1, symbol + at, out[0]);
      return true;
    }
    k++;
  }
  return false;
}

void frames(Answer *a) {
  const int count = debugger_frame_count();
  if (!make_table(a, count, FRAMES_COLUMNS)) return;
  LenString text[PSTR_MAX_LEN + 2];
  for (int i = 0; i < count; i++) {
    DebugFrame f;
    // Rows count from 0 but frames from 1, so row 0 is the innermost frame and the last row is
    // main code when the walk reaches it.
    if (!debugger_frame(i + 1, &f)) break;
    static const LenString kEmpty[1] = {0};
    set_cell(&a->array, i, 0, f.script != nullptr ? script_name(f.script) : kEmpty);
    if (procedure_name(f, text)) {
      set_cell(&a->array, i, 1, text);
    } else {
      // Main code has no entry and therefore no name, so its cell holds an error value instead of
      // an empty text.
      set_cell_error(&a->array, i, 1, VALERR_NOT_AVAILABLE);
    }
    const bool handler = handler_kind(f) >= 0;
    const int parameters = f.entry != nullptr ? (f.entry[1] & 0x7F) : 0;
    // A handler is marked by -1 in place of its parameter count. For procedures, the mask above
    // removes the names bit from the count.
    set_cell(&a->array, i, 2, handler ? -1.0 : parameters);
    // Counts the stack entries strictly between base and frame: base 10 and frame 14 give 3. For
    // main code both are 0, and the comparison avoids an unsigned wrap.
    set_cell(&a->array, i, 3, static_cast<double>(f.frame > f.base ? f.frame - f.base - 1 : 0));
    if (f.has_position) {
      set_cell(&a->array, i, 4, static_cast<double>(f.position));
      line_text(f.script, f.position, text);
      set_cell(&a->array, i, 5, text);
    } else {
      set_cell_error(&a->array, i, 4, VALERR_NOT_AVAILABLE);
      set_cell_error(&a->array, i, 5, VALERR_NOT_AVAILABLE);
    }
  }
}

void variable_names(int n, Answer *a) {
  DebugFrame f;
  if (const int code = debugger_frame_lookup(n, &f); code != 0) return answer_error(a, code);
  const int count = frame_variable_count(f);
  // The names flag covers the whole frame, so testing the first name is enough to detect code
  // without names. A frame with no variables passes this test and asks for an array of extent 0.
  if (count > 0 && frame_variable_name(f, 0) == nullptr) {
    return answer_error(a, ERR_DEBUG_BAD_VARIABLE);
  }
  const uint16_t extents[1] = {static_cast<uint16_t>(count)};
  if (!val_make_array(&a->array, 1, extents)) return answer_error(a, ERR_OUT_OF_MEMORY);
  a->kind = Answer::ARRAY;
  for (int i = 0; i < count; i++) {
    const uint16_t subs[1] = {static_cast<uint16_t>(i)};
    val_array_set_string(&a->array, subs, frame_variable_name(f, i));
  }
}

// A copy of a variable's value that the caller's slot may own.
void answer_value(Answer *a, const ValueRecord *variable) {
  // Texts are copied into the answer's buffer, so the result does not depend on the variable
  // afterwards.
  if (const LenString *text = val_text(variable)) return answer_text(a, text);
  a->kind = Answer::ARRAY;
  // At this point the record still shares an array with the variable; val_own_array below gives
  // the answer its own. If that fails the kind becomes ERROR, and store does not put the shared
  // record into the slot.
  a->array = *variable;
  if (variable->tag == VAL_ARRAY) {
    a->array.array.held = 1;
    if (!val_own_array(&a->array)) answer_error(a, ERR_OUT_OF_MEMORY);
  }
}

// Forms 43 (a frame number) and 44 (a frame number and a variable, or a
// variable of the innermost frame) read their count byte.
ValueRecord *frame_form(ValueRecord *top, const uint8_t **cursor, int id) {
  // Reading the count byte also moves the caller's cursor past it, which has to happen on each
  // path through this function.
  const int argc = *(*cursor)++;
  Answer a;
  // The first argument's slot also receives the result. With two arguments this is top - 1; with
  // none there is no such slot, so one is pushed below.
  ValueRecord *first = top - (argc - 1);
  if (argc < 1) {
    first = vstack_push(top);
    if (first == nullptr) return nullptr;
  }
  int frame = 1;
  // A lone argument means a frame number for id 43 but a variable for id 44, which then looks in
  // frame 1.
  const bool framed = id == FN_VARIABLE_NAMES ? argc >= 1 : argc >= 2;
  if (framed && !val_fetch_int16s(first, 1)) {
    answer_error(&a, first->error);
  } else {
    if (framed) frame = vm_int16_args[0];
    if (id == FN_VARIABLE_NAMES) {
      variable_names(frame, &a);
    } else if (argc < 1) {
      answer_error(&a, ERR_BAD_ITEM_CODE);
    } else {
      const ValueRecord *which = framed ? first + 1 : first;
      // A `which` that is not text leaves the name empty, and a numeric one is looked up by its
      // number instead.
      LenString name[PSTR_MAX_LEN + 2] = {0};
      if (const LenString *t = val_text(which)) std::memcpy(name, t, t[0] + 1u);
      ValueRecord *variable = nullptr;
      // Whatever the lookup's reason for failing, the caller sees the same bad item code.
      if (debugger_frame_variable_lookup(frame, which, name, &variable) != 0) {
        answer_error(&a, ERR_BAD_ITEM_CODE);
      } else {
        answer_value(&a, variable);
      }
    }
  }
  // The arguments above the first are dropped before the result is stored. The answer already
  // holds its own copy of what it needs.
  if (argc > 1) vm_pop_values(top, static_cast<uint32_t>(argc - 1), 1);
  store(&a, first);
  return first;
}

// The functions that need a stopped script give error 90 otherwise, their
// arguments popped.
ValueRecord *not_stopped(ValueRecord *top, const uint8_t **cursor, int opcode) {
  ValueRecord *slot = vm_unsupported_function(top, opcode, cursor);
  if (slot != nullptr) val_set_error(slot, ERR_DEBUG_NOT_STOPPED);
  return slot;
}

ValueRecord *without_arguments(ValueRecord *top, const uint8_t **cursor, int opcode) {
  const int id = opcode - OP_PAGE239_BASE;
  // This test comes before the push because not_stopped supplies the result slot itself.
  if (id == FN_FRAMES && !(debugger_state & DEBUG_STOPPED)) return not_stopped(top, cursor, opcode);
  ValueRecord *v = vstack_push(top);
  if (v == nullptr) return nullptr;
  Answer a;
  switch (id) {
    case FN_STOPS:
      stops_array(&a);
      break;
    case FN_FRAMES:
      frames(&a);
      break;
    case FN_ARMED:
      if (!(debugger_state & DEBUG_LOADED)) {
        answer_error(&a, ERR_DEBUGGER_WINDOW);
      } else {
        a.number = (debugger_state & DEBUG_ARMED) != 0;
      }
      break;
    // Of the ids routed here by the table, only FN_TRAPS has no case of its own. A new id added to
    // the table needs a case, or it would answer the switch letters.
    default:
      error_traps_letters(vm_check_switches, a.text);
      a.kind = Answer::TEXT;
      break;
  }
  store(&a, v);
  return v;
}

// Ids 39 and 40: one number.
ValueRecord *with_number(ValueRecord *top, const uint8_t **cursor, int opcode) {
  const int id = opcode - OP_PAGE239_BASE;
  if (id == FN_INFO && !(debugger_state & DEBUG_STOPPED)) return not_stopped(top, cursor, opcode);
  Answer a;
  // After a failed fetch the slot holds the error, so it is returned as the function's result.
  if (!val_fetch_int16s(top, 1)) return top;
  // State questions need the debugger loaded but no stop; info was already turned away above when
  // nothing is stopped.
  if (id == FN_STATE && !(debugger_state & DEBUG_LOADED)) {
    answer_error(&a, ERR_DEBUGGER_WINDOW);
  } else if (id == FN_STATE) {
    state(vm_int16_args[0], &a);
  } else {
    info(vm_int16_args[0], &a);
  }
  store(&a, top);
  return top;
}

ValueRecord *with_count(ValueRecord *top, const uint8_t **cursor, int opcode) {
  // Tested before frame_form reads the count byte, so not_stopped receives a cursor that still
  // points at it.
  if (!(debugger_state & DEBUG_STOPPED)) return not_stopped(top, cursor, opcode);
  return frame_form(top, cursor, opcode - OP_PAGE239_BASE);
}

constexpr uint16_t row(int id) { return static_cast<uint16_t>(OP_PAGE239_BASE + id); }

// Each row pairs an opcode with the handler for its argument form: none, one number, or a count
// byte. A handler tells its functions apart by id, so moving a row to another handler also means
// moving its case.
const FunctionEntry rows[] = {
    {row(FN_STOPS), without_arguments},   {row(FN_INFO), with_number},
    {row(FN_STATE), with_number},         {row(FN_FRAMES), without_arguments},
    {row(FN_VARIABLE_NAMES), with_count}, {row(FN_VARIABLE_VALUE), with_count},
    {row(FN_ARMED), without_arguments},   {row(FN_TRAPS), without_arguments},
};

}  // namespace

const FunctionList debugger_function_list = {rows, std::size(rows)};
