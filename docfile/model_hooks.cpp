/*
 * Connects the lower layers to code they cannot name, by storing function pointers and handing
 * over tables. Small adapters turn script state into plain answers and typed compound-file handles
 * into void pointers; functions whose signatures already fit are stored directly.
 * model_hooks_install fills the foundation's hooks first, then passes on the formula table and the
 * script function lists.
 */
#include "docfile/model_hooks.h"

#include "docfile/model_formula_hooks.h"
#include "formats/ole2/compound_document.h"
#include "formula/arg_fetch.h"
#include "formula/function_table.h"
#include "formula/value_stack.h"
#include "foundation/hooks.h"
#include "script/args.h"
#include "script/debugger_functions.h"
#include "script/doctype.h"
#include "script/event_window_hooks.h"
#include "script/script_call.h"
#include "script/script_events.h"
#include "script/script_info_functions.h"
#include "script/script_lines.h"
#include "script/script_object.h"
#include "script/settings_functions.h"
#include "script/tool_result.h"

namespace {

bool script_running() { return script_call_frames != nullptr; }

// The script of the frame script_call_frames points at, or null when no script is running.
ScriptObject *running_script() { return script_call_frames ? script_call_frames->script : nullptr; }

// True only if the running script has an error handler and that event is not marked busy, so a
// handler already at work is not offered another error.
bool script_takes_error() {
  const ScriptObject *script = running_script();
  return script && script->handler_offsets[SCRIPT_EVENT_ERROR] != 0 &&
         script->event_busy[SCRIPT_EVENT_ERROR] == 0;
}

// The running script's error handler takes the error, in the window of
// the event being handled when there is one.
void fire_script_error() {
  // Makes no test of its own: the running script may be null here, and the checks for a handler
  // and for a busy event are in script_takes_error.
  script_fire_event(running_script(), SCRIPT_EVENT_ERROR, nullptr,
                    event_window_hooks.find(SCRIPT_WINDOW_EVENT_TARGET));
}

void file_type_name(int32_t key, LenString *name) {
  namedset_lookup(key, nullptr, nullptr, nullptr, name);
}

// Only the pointer is stored, so the text must outlive every use of argument slot 0.
void lend_text_arg(const LenString *text) { vm_text_args[0] = text; }

// The handle is a CompoundFile behind a void pointer. It may go only to the read, open-part and
// close calls that cast it back to that type; a handle from open_part is a CompoundPart and
// belongs to read_part and close_part.
void *open_compound(const char *path) { return ole2_open(path, 0, 0); }
uint8_t *read_compound(const char *name, void *document, int32_t *size) {
  return ole2_read_stream(name, static_cast<CompoundFile *>(document), size);
}
void close_compound(void *document) { ole2_close(static_cast<CompoundFile *>(document)); }
void *open_part(const char *name, void *document, int32_t *size) {
  return ole2_open_part(name, static_cast<CompoundFile *>(document), size);
}
int read_part(void *part, int32_t offset, uint8_t *to, int32_t n) {
  // Negative values are refused before the casts, since -1 would turn into 4294967295. The answer
  // is also reversed: ole2_read_part gives 0 for success, this hook 1.
  return offset >= 0 && n >= 0 &&
         ole2_read_part(static_cast<CompoundPart *>(part), static_cast<uint32_t>(offset), to,
                        static_cast<uint32_t>(n)) == 0;
}
void close_part(void *part) { ole2_close_part(static_cast<CompoundPart *>(part)); }

}  // namespace

void model_hooks_install() {
  // A reference, so the assignments change the shared table itself, and a hook not assigned here
  // keeps its value.
  FoundationHooks &hooks = foundation_hooks;
  hooks.script_running = script_running;
  hooks.script_takes_error = script_takes_error;
  hooks.fire_script_error = fire_script_error;
  hooks.compound_write = ole2_write;
  hooks.compound_open = open_compound;
  hooks.compound_read_stream = read_compound;
  hooks.compound_release = close_compound;
  hooks.compound_open_part = open_part;
  hooks.compound_read_part = read_part;
  hooks.compound_close_part = close_part;
  hooks.file_type_name = file_type_name;
  hooks.heap_text = string_heap_text;
  hooks.lend_text_arg = lend_text_arg;
  hooks.parse_style_letters = parse_style_letters;
  // The formula layer's and the scripts' entries, which the model cannot
  // name.
  formula_hooks_install(&model_formula_hooks);
  // The script layer's commands and functions, which the formula layer
  // cannot name.
  function_table_install(&debugger_function_list);
  function_table_install(&script_editor_lines_function_list);
  function_table_install(&tool_result_function_list);
  function_table_install(&settings_function_list);
  function_table_install(&script_info_function_list);
}
