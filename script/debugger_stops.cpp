// The debugger's stops: finding statements in debuggable code by source
// position, and the list of breakpoints, watches and event stops.
#include <cstring>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/stmt_compile.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/debugger.h"
#include "script/debugger_impl.h"
#include "script/debugger_window_hooks.h"
#include "script/script_object.h"

namespace {

// A line marker: opcode, flag byte, kind, 32-bit source position, 16-bit
// size of its statement's code, 16-bit source length.
constexpr uint32_t MARKER_BYTES = 11;

// Tests the length first, so neither the opcode test nor a later read of the 11 marker bytes
// leaves the code. With code_length 30, offset 19 is the last that can hold a marker.
bool is_marker(const ScriptObject *script, uint32_t offset) {
  if (offset + MARKER_BYTES > static_cast<uint32_t>(script->code_length)) return false;
  const uint8_t *m = script->code + offset;
  return m[0] == OP_CALL_EXTERNAL && m[2] == CALL_KIND_LINE_MARKER;
}

// Each statement stop type has its own mark, so setting or clearing one leaves the other types'
// marks on the same statement alone. Other types give 0, which changes nothing in the flag byte.
uint8_t flag_bit(int type) {
  switch (type) {
    case STOP_BREAKPOINT:
      return MARK_BREAKPOINT;
    case STOP_CONDITIONAL:
      return MARK_CONDITIONAL;
    case STOP_TEMPORARY:
      return MARK_TEMPORARY;
    default:
      return 0;
  }
}

bool is_statement_stop(int type) {
  return type == STOP_BREAKPOINT || type == STOP_CONDITIONAL || type == STOP_TEMPORARY;
}

// Compiles a stop's condition; 0 with the compiler's error posted.
int compile_condition(DebugStop *stop) {
  ValueRecord result{};
  stop->condition = compile_string(stop->text, &result);
  if (stop->condition != nullptr) return 1;
  if (result.tag == VAL_ERROR && result.error > 0) report_error(result.error);
  return 0;
}

// Binds a statement stop to its statement: position, length, line,
// column and flag byte.
int place_on_statement(DebugStop *stop, uint32_t position) {
  // A statement stop needs a script; the caller passes its argument on unchecked, so null is
  // refused here.
  if (stop->script == nullptr) {
    report_error(ERR_DEBUG_NO_SHOWN_SCRIPT);
    return 0;
  }
  uint8_t *marker = statement_at(stop->script, position);
  if (marker == nullptr) return 0;
  // The stop takes the statement's own start, not the position asked for: asking for 12 inside a
  // statement that starts at 10 stores 10.
  stop->position = statement_position(marker);
  stop->length = statement_length(marker);
  int column = 1;
  stop->line = static_cast<uint16_t>(
      line_of(stop->script->source, static_cast<int32_t>(stop->position), &column));
  stop->column = static_cast<uint16_t>(column);
  // Points into the script's code itself, so the pointer holds only while that code stays where it
  // is.
  stop->flag_byte = marker + 1;
  *stop->flag_byte |= flag_bit(stop->type);
  debugger_window_hooks.mark_range(stop->script, stop->position, stop->length, 1);
  return 1;
}

// Lines end with CR, LF or CR LF (a text file keeps its own line ends);
// true at the last character of a line end.
bool ends_line(const char *text, int32_t i) {
  // In CR LF only the LF counts, so the pair ends one line, not two. After a CR the next character
  // is read too, so it must be readable.
  return text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n');
}

// Frees the record and what it owns, but neither unlinks it nor clears its marks. Only the local
// pointer is nulled, so the caller's copy must not be used again.
void free_stop(DebugStop *stop) {
  mem_free_and_null(&stop->text);
  if (stop->condition != nullptr) compiled_expr_free(&stop->condition);
  mem_free_and_null(&stop);
}

}  // namespace

// The position fills bytes 3 to 6, after opcode, flag byte and kind; the code size follows at 7
// and the source length at 9, all little-endian.
uint32_t statement_position(const uint8_t *marker) { return le_get_u32(marker + 3); }
uint32_t statement_length(const uint8_t *marker) { return le_get_u16(marker + 9); }

// Walks the markers from the start of the code and keeps the last non-empty statement that begins
// at or before the position. With statements at 0, 10 and 25, position 12 gives the one at 10. The
// statement's end is not checked, so a position in the gap after it still finds it. Each null
// result has its error posted.
uint8_t *statement_at(const ScriptObject *script, uint32_t position) {
  if (script == nullptr || script->code == nullptr ||
      !(script->header_flags & SCRIPT_HDR_DEBUGGABLE)) {
    report_error(ERR_DEBUG_NOT_DEBUGGABLE);
    return nullptr;
  }
  // The last character of the source is refused too: with a source length of 40, position 38
  // passes and 39 does not.
  if (script->source == nullptr || position + 1 >= static_cast<uint32_t>(script->source_length)) {
    report_error(ERR_DEBUG_OUTSIDE_SOURCE);
    return nullptr;
  }
  uint8_t *found = nullptr;
  uint32_t offset = 0;
  while (is_marker(script, offset)) {
    uint8_t *marker = script->code + offset;
    uint32_t size = le_get_u16(marker + 7);
    // Stopping here relies on markers standing in ascending source order.
    if (statement_position(marker) > position) break;
    if (statement_length(marker) > 0) found = marker;
    // The size counts from the marker's own start, so a smaller one cannot be right, and 0 would
    // keep the loop on the same marker for ever.
    if (size < MARKER_BYTES) break;
    offset += size;
  }
  if (found == nullptr) report_error(ERR_DEBUG_OUTSIDE_SOURCE);
  return found;
}

int32_t line_offset(const char *text, int32_t length, int line) {
  if (text == nullptr || line < 1) return -1;
  int current = 1;
  for (int32_t i = 0; i < length && text[i] != '\0'; i++) {
    if (current == line) return i;
    if (ends_line(text, i)) current++;
  }
  return current == line ? length : -1;
}

int line_of(const char *text, int32_t length, int *column) {
  int line = 1;
  int32_t start = 0;
  for (int32_t i = 0; text != nullptr && i < length && text[i] != '\0'; i++) {
    if (ends_line(text, i)) {
      line++;
      start = i + 1;
    }
  }
  *column = static_cast<int>(length - start) + 1;
  return line;
}

// `value` is a source position for statement stops and the event kind for STOP_EVENT; other types
// ignore it. The text is copied, so the caller keeps its own. Returns 1 once the stop is in the
// list, 0 when nothing was added.
int debugger_add_stop(int type, uint32_t value, const char *text, ScriptObject *script) {
  auto *stop = static_cast<DebugStop *>(mem_alloc_zero(sizeof(DebugStop)));
  if (stop == nullptr) return 0;
  stop->type = static_cast<int16_t>(type);
  if (text != nullptr) {
    const size_t n = std::strlen(text);
    stop->text = static_cast<char *>(mem_alloc_raw(n + 1));
    if (stop->text == nullptr) {
      free_stop(stop);
      return 0;
    }
    std::memcpy(stop->text, text, n + 1);
  }
  bool ok = true;
  if (type == STOP_CONDITIONAL || type == STOP_WATCH) ok = compile_condition(stop);
  // Placing comes last among the steps that can fail, so a refused stop leaves no flag bit or mark
  // behind and can simply be freed.
  if (ok && is_statement_stop(type)) {
    stop->script = script;
    ok = place_on_statement(stop, value);
  }
  if (!ok) {
    free_stop(stop);
    return 0;
  }
  if (type == STOP_MESSAGE_BOXES) debugger_state |= DEBUG_MESSAGE_STOPS;
  if (type == STOP_EVENT) stop->event_kind = static_cast<int16_t>(value);
  DebuggerCore &core = debugger_core();
  // New stops go to the head, so a search meets the newest first.
  stop->next = core.stops;
  core.stops = stop;
  return 1;
}

void debugger_remove_stop(DebugStop *stop) {
  DebuggerCore &core = debugger_core();
  if (stop->type == STOP_MESSAGE_BOXES) {
    debugger_state &= static_cast<uint16_t>(~DEBUG_MESSAGE_STOPS);
  }
  // The flag byte lies in the script's code, so it may be touched only while the script still has
  // code.
  if (is_statement_stop(stop->type) && stop->script != nullptr && stop->script->code != nullptr) {
    debugger_window_hooks.mark_range(stop->script, stop->position, stop->length, 0);
    *stop->flag_byte &= static_cast<uint8_t>(~flag_bit(stop->type));
  }
  // Following the link rather than the record lets the head of the list be removed like any other
  // entry.
  for (DebugStop **link = &core.stops; *link != nullptr; link = &(*link)->next) {
    if (*link == stop) {
      *link = stop->next;
      break;
    }
  }
  // Must be cleared before the free, or the core would keep a pointer to a released record.
  if (core.stop_record == stop) core.stop_record = nullptr;
  free_stop(stop);
}

DebugStop *debugger_find_stop(int type, uint32_t value, const char *text,
                              const ScriptObject *script) {
  for (DebugStop *s = debugger_core().stops; s != nullptr; s = s->next) {
    const bool type_matches =
        s->type == type || (type == STOP_ANY_STATEMENT && is_statement_stop(s->type));
    if (!type_matches) continue;
    if (is_statement_stop(s->type)) {
      // The range is half open: a statement at 10 with length 5 matches 10 to 14, not 15.
      if (s->script == script && value >= s->position && value < s->position + s->length) return s;
    } else if (s->type == STOP_NAMED_EVENT || s->type == STOP_WATCH) {
      // Watches compare exactly, while event names match in either case.
      if (text != nullptr && s->text != nullptr &&
          (s->type == STOP_WATCH ? std::strcmp(s->text, text) == 0
                                 : str_casecmp(s->text, text) == 0)) {
        return s;
      }
    } else if (s->type == STOP_EVENT) {
      if (s->event_kind == static_cast<int16_t>(value)) return s;
    } else {
      // The remaining types carry nothing to compare, so the type alone decides.
      return s;
    }
  }
  return nullptr;
}

// The next link is read after each visit, so `visit` must not remove the stop it is shown.
void debugger_each_shown_stop(void (*visit)(void *data, uint32_t position, uint32_t length),
                              void *data) {
  const DebuggerCore &core = debugger_core();
  if (core.shown == nullptr) return;
  for (const DebugStop *s = core.stops; s != nullptr; s = s->next) {
    if (is_statement_stop(s->type) && s->script == core.shown) visit(data, s->position, s->length);
  }
}

void debugger_remove_stops(bool (*drop)(const DebugStop *stop, int mode), int mode) {
  DebugStop *s = debugger_core().stops;
  while (s != nullptr) {
    // Taken before the removal, which frees the current record.
    DebugStop *next = s->next;
    if (drop(s, mode)) debugger_remove_stop(s);
    s = next;
  }
}
