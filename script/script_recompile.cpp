// Bringing a script up to date from its source while every holder keeps
// its pointer: the compilation goes into a fresh record whose contents
// then replace the old code in the existing record.
#include <cstddef>
#include <cstring>

#include "data/messages.h"
#include "formula/stmt_compile.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "script/named_events.h"
#include "script/script_call.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "script/script_window.h"

namespace {

bool script_is_running(const ScriptObject *script) {
  for (const ScriptCallFrame *f = script_call_frames; f != nullptr; f = f->next) {
    if (f->script == script) return true;
  }
  return false;
}

// The compiled parts of `from` (code, header fields, tables) replace those
// of `to`, whose old code, run-time tables and globals are freed. The source,
// settings, file, owners and list place of `to` stay.
void take_compiled(ScriptObject *to, ScriptObject *from) {
  script_free_link_tables(to);
  script_free_globals(to);  // the new code may count its globals otherwise
  mem_free_and_null(&to->code);
  int32_t source_length = to->source_length;
  int32_t settings_length = to->settings_length;
  uint16_t kept_flags = to->header_flags & (SCRIPT_HDR_SETTINGS | SCRIPT_HDR_PRINT_SETTINGS |
                                            SCRIPT_HDR_TEXT_ONLY | SCRIPT_HDR_IN_DEBUGGER);
  // The header block runs from source_length to header_flags.
  size_t header_bytes = offsetof(ScriptObject, code);
  std::memcpy(static_cast<void *>(to), from, header_bytes);
  to->source_length = source_length;
  to->settings_length = settings_length;
  to->header_flags = static_cast<uint16_t>(
      (from->header_flags & ~(SCRIPT_HDR_SETTINGS | SCRIPT_HDR_PRINT_SETTINGS |
                              SCRIPT_HDR_TEXT_ONLY | SCRIPT_HDR_IN_DEBUGGER)) |
      kept_flags);
  to->code = from->code;
  from->code = nullptr;
  to->version = from->version;
  named_event_drop_script(to);
  named_event_move_script(from, to);
}

// Compiles the script's source into a fresh record and, on success, moves
// the result into the script. On failure the script is unchanged.
int recompile_from_source(ScriptObject *script, int mode) {
  ScriptObject fresh;
  std::memset(static_cast<void *>(&fresh), 0, sizeof fresh);
  static char no_text[1] = {'\0'};
  fresh.source = script->source != nullptr ? script->source : no_text;
  fresh.source_length = script->source != nullptr ? script->source_length : 1;
  fresh.owner_object = script->owner_object;
  fresh.owner_document = script->owner_document;
  fresh.flags = script->flags & ~static_cast<uint32_t>(SCRIPT_LINKED);
  if (mode & SCRIPT_COMPILE_DEBUG) {
    fresh.flags = (fresh.flags | SCRIPT_LOAD_DEBUG) &
                  ~static_cast<uint32_t>(SCRIPT_LOAD_NOT_DEBUGGABLE | SCRIPT_LOAD_NO_SOURCE);
  }
  fresh.header_flags = script->header_flags;
  IntlSettings saved = intl;
  if (mode & SCRIPT_COMPILE_FIXED_SEPARATORS) {
    intl.decimal_char = '.';
    intl.list_separator = ',';
    intl.statement_separator = ';';
  }
  int ok = script_compile(&fresh);
  intl.decimal_char = saved.decimal_char;
  intl.list_separator = saved.list_separator;
  intl.statement_separator = saved.statement_separator;
  if (ok) take_compiled(script, &fresh);
  // Whatever the compiler left in the fresh record that was not taken.
  fresh.source = nullptr;
  fresh.flags |= SCRIPT_CALLER_OWNS_RECORD | SCRIPT_KEEP_FILE;
  fresh.use_count = 0;
  ScriptObject *slot = &fresh;
  script_release(&slot);
  return ok;
}

}  // namespace

int script_compile_window(ScriptObject *script, int mode) {
  if (script_is_running(script)) {
    report_error(ERR_SCRIPT_RUNNING);
    return 0;
  }
  // No editor window holds text of its own yet: the source is the text.
  if (mode == SCRIPT_COMPILE_STORE_ONLY) return 1;
  bool stale =
      script->code == nullptr || script->code_length == 0 || (script->flags & SCRIPT_KEEP_FILE);
  if (stale && (script->code_length == 0 || script->source != nullptr)) {
    if (!recompile_from_source(script, mode)) return 0;
  }
  if (script->code == nullptr || script->code_length == 0) return 1;
  script->flags &= ~static_cast<uint32_t>(SCRIPT_KEEP_FILE);
  return script_link(script);
}
