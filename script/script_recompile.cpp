// Bringing a script up to date from its editor window's text or from its
// own source while every holder keeps its pointer: the compilation goes
// into a fresh record that borrows the script's identity, and on success
// the fresh contents are moved into the existing record.
#include <cstring>

#include "data/messages.h"
#include "formula/stmt_compile.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "script/debugger.h"
#include "script/named_events.h"
#include "script/script_call.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "script/script_window.h"
#include "sheet/sheets.h"

namespace {

// The debugger watches a new run when it is armed, holds no script and
// runs no command of its own.
constexpr uint16_t DEBUG_WATCH_MASK = DEBUG_ARMED | DEBUG_STOPPED | DEBUG_COMMAND_RUNNING;

bool script_is_running(const ScriptObject *script) {
  for (const ScriptCallFrame *f = script_call_frames; f != nullptr; f = f->next) {
    if (f->script == script) return true;
  }
  return false;
}

bool has_code(const ScriptObject *script) {
  return script->code != nullptr && script->code_length > 0;
}

bool marked_for_recompiling(const ScriptObject *script) {
  return (script->flags & SCRIPT_KEEP_FILE) != 0;
}

ScriptWindow *editor_tail(WindowRecord *window) {
  ScriptWindow *tail = scriptwin_tail(window);
  return tail != nullptr && tail->text_box != nullptr ? tail : nullptr;
}

// An editor that shows only part of the source never gives its text to
// the script: the source stays whole.
ScriptWindow *text_giving_tail(WindowRecord *window) {
  ScriptWindow *tail = editor_tail(window);
  return tail != nullptr && tail->text_cut == 0 ? tail : nullptr;
}

// The editor whose text the script is to take, or null: none edits it, or
// its text is what the script was last compiled from, in the form `mode`
// asks for.
WindowRecord *window_to_take(ScriptObject *script, int mode) {
  WindowRecord *window = scriptwin_of_script(script);
  ScriptWindow *tail = text_giving_tail(window);
  if (tail == nullptr) return nullptr;
  scriptwin_modified(window, SCRIPTWIN_MODIFIED);
  if ((tail->modified & SCRIPTWIN_UNCOMPILED) || !has_code(script) ||
      marked_for_recompiling(script))
    return window;
  if (mode & SCRIPT_COMPILE_STORE_ONLY) return nullptr;
  const bool debuggable = (script->header_flags & SCRIPT_HDR_DEBUGGABLE) != 0;
  return debuggable == ((mode & SCRIPT_COMPILE_DEBUG) != 0) ? nullptr : window;
}

// The separators the script is compiled with, put back when it is done.
class SeparatorScope {
 public:
  explicit SeparatorScope(bool fixed) : saved_(intl) {
    if (!fixed) return;
    intl.decimal_char = '.';
    intl.list_separator = ',';
    intl.statement_separator = ';';
  }
  ~SeparatorScope() {
    intl.decimal_char = saved_.decimal_char;
    intl.list_separator = saved_.list_separator;
    intl.statement_separator = saved_.statement_separator;
  }
  SeparatorScope(const SeparatorScope &) = delete;
  SeparatorScope &operator=(const SeparatorScope &) = delete;

 private:
  IntlSettings saved_;
};

// One exchange: `fresh` stands in `script`'s place (file, owners, list
// place) while it compiles; the named-event handlers of the old code wait
// in `waiting` until the outcome is known.
struct Exchange {
  ScriptObject *script;
  ScriptObject *fresh;
  ScriptObject waiting;
};

// A fresh record with `source` (owned from now on) in the script's place.
// False when memory ran out (the source is freed then).
bool exchange_begin(Exchange *x, ScriptObject *script, char *source, int32_t source_length,
                    int mode) {
  x->script = script;
  std::memset(static_cast<void *>(&x->waiting), 0, sizeof x->waiting);
  x->fresh = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
  if (x->fresh == nullptr) {
    mem_free_and_null(&source);
    return false;
  }
  ScriptObject *fresh = x->fresh;
  fresh->file.descriptor = -1;
  fresh->source = source;
  fresh->source_length = source_length;
  fresh->header_flags = script->header_flags;
  fresh->flags = script->flags & ~(uint32_t{SCRIPT_LINKED} | uint32_t{SCRIPT_LOAD_DEBUG});
  if (mode & SCRIPT_COMPILE_DEBUG) {
    fresh->flags = (fresh->flags | SCRIPT_LOAD_DEBUG) &
                   ~static_cast<uint32_t>(SCRIPT_LOAD_NOT_DEBUGGABLE | SCRIPT_LOAD_NO_SOURCE);
  }
  named_event_move_script(script, &x->waiting);
  script_swap_identity(script, fresh);
  return true;
}

// The fresh contents move into the script's record, which takes its
// identity back; the old code, tables and settings are freed. Every holder
// of the script now sees the new code.
void exchange_succeed(Exchange *x) {
  ScriptObject *script = x->script, *fresh = x->fresh;
  named_event_drop_script(&x->waiting);
  const uint16_t permanent = script->header_flags & SCRIPT_HDR_PERMANENT;
  fresh->use_count = script->use_count;
  script->header_flags &= static_cast<uint16_t>(~SCRIPT_HDR_PERMANENT);
  script->use_count = 1;
  script->flags |= SCRIPT_KEEP_FILE | SCRIPT_CALLER_OWNS_RECORD;
  ScriptObject *old = script;
  script_release(&old);
  mem_free_and_null(&script->source);
  std::memcpy(static_cast<void *>(script), fresh, sizeof *script);
  script->next = script->previous = nullptr;
  script->header_flags |= permanent;
  script_swap_identity(fresh, script);
  mem_free_and_null(&x->fresh);
}

// The script takes its identity and handlers back; the fresh record goes.
void exchange_fail(Exchange *x) {
  ScriptObject *script = x->script;
  script_swap_identity(x->fresh, script);
  named_event_drop_script(script);
  named_event_move_script(&x->waiting, script);
  x->fresh->flags = (x->fresh->flags | SCRIPT_KEEP_FILE) & ~uint32_t{SCRIPT_CALLER_OWNS_RECORD};
  x->fresh->use_count = 0;
  script_release(&x->fresh);
}

// Compiles the fresh record unless only the text is stored.
int exchange_compile(Exchange *x, int mode) {
  if (mode & SCRIPT_COMPILE_STORE_ONLY) return 1;
  SeparatorScope separators((mode & SCRIPT_COMPILE_FIXED_SEPARATORS) != 0);
  return script_compile(x->fresh);
}

// A copy of the editor's text as a source (with its NUL), or null.
char *copy_text(const ScriptEditorText &text, int32_t *length) {
  auto *source = static_cast<char *>(mem_alloc_raw(static_cast<size_t>(text.length) + 1));
  if (source == nullptr) return nullptr;
  std::memcpy(source, text.chars, static_cast<size_t>(text.length));
  source[text.length] = '\0';
  *length = text.length + 1;
  return source;
}

// The caret goes to where the compiler stopped.
void show_error_position(const ScriptWindow *tail) {
  const int32_t at = script_compile_error_offset();
  if (at < 0 || at > tail->ui->text(tail->text_box).length) return;
  tail->ui->place_caret(tail, at);
}

int compile_from_window(ScriptObject *script, int mode, WindowRecord *window) {
  ScriptWindow *tail = editor_tail(window);
  if ((tail->modified & SCRIPTWIN_MODIFIED) && tail->document != nullptr)
    doc_mark_changed(tail->document, -1, false);
  int32_t length = 0;
  char *source = copy_text(tail->ui->text(tail->text_box), &length);
  Exchange x;
  if (source == nullptr || !exchange_begin(&x, script, source, length, mode)) return 0;
  tail->script = x.fresh;
  scriptwin_flush(window);
  const int ok = exchange_compile(&x, mode);
  if (ok)
    exchange_succeed(&x);
  else
    exchange_fail(&x);
  tail->script = script;
  if (!ok)
    show_error_position(tail);
  else if (!(mode & SCRIPT_COMPILE_STORE_ONLY))
    tail->modified &= static_cast<uint16_t>(~SCRIPTWIN_UNCOMPILED);
  return ok;
}

// The source and the settings block change records.
void move_text(ScriptObject *from, ScriptObject *to) {
  to->source = from->source;
  to->source_length = from->source_length;
  to->settings = from->settings;
  to->settings_length = from->settings_length;
  from->source = nullptr;
  from->source_length = 0;
  from->settings = nullptr;
  from->settings_length = 0;
}

// The script compiles its own source, which goes back to it with its
// settings on failure.
int compile_from_source(ScriptObject *script, int mode) {
  ScriptObject text;
  std::memset(static_cast<void *>(&text), 0, sizeof text);
  move_text(script, &text);
  Exchange x;
  if (!exchange_begin(&x, script, nullptr, 0, mode)) {
    move_text(&text, script);
    return 0;
  }
  move_text(&text, x.fresh);
  const int ok = exchange_compile(&x, mode);
  if (ok) {
    exchange_succeed(&x);
    if (script->owner_document != nullptr) doc_mark_changed(script->owner_document, -1, false);
    return 1;
  }
  move_text(x.fresh, script);
  exchange_fail(&x);
  return 0;
}

}  // namespace

int script_compile_window(ScriptObject *script, int mode) {
  if (script_is_running(script)) {
    report_error(ERR_SCRIPT_RUNNING);
    return 0;
  }
  int ok = 1;
  if (WindowRecord *window = window_to_take(script, mode)) {
    ok = compile_from_window(script, mode, window);
  } else if (!(mode & SCRIPT_COMPILE_STORE_ONLY) &&
             (!has_code(script) || marked_for_recompiling(script)) &&
             (!has_code(script) || script->source != nullptr)) {
    ok = compile_from_source(script, mode);
  }
  if (!ok || !has_code(script)) return ok;
  script->flags &= ~static_cast<uint32_t>(SCRIPT_KEEP_FILE);
  return script_link(script);
}

int script_compile_and_run(ScriptObject *script) {
  const bool debugging = (debugger_state & DEBUG_WATCH_MASK) == DEBUG_ARMED;
  if (!script_compile_window(script, debugging ? SCRIPT_COMPILE_DEBUG : 0)) return 0;
  return script_call(script, 0, 1, 0);
}

int scriptwin_compile_and_run(WindowRecord *window) {
  ScriptObject *script = scriptwin_script(window);
  return script != nullptr ? script_compile_and_run(script) : 0;
}
