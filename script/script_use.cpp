#include "script/script_use.h"

#include "formula/vm_statements.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "script/debugger.h"
#include "script/named_events.h"
#include "script/script_call.h"
#include "script/script_object.h"

namespace {

// Whether a reference cache points into the script's own code block (code
// of version 3 and later) rather than at a converted copy.
bool reference_in_code(const ScriptObject *script, const uint8_t *reference) {
  return script->code != nullptr && reference >= script->code &&
         reference < script->code + script->code_length;
}

// Clears every extern slot of the scripts on the call stack that resolved
// to `script`, so no running script keeps a pointer to it.
void forget_in_call_stack(const ScriptObject *script) {
  for (ScriptCallFrame *f = script_call_frames; f != nullptr; f = f->next) {
    ScriptObject *caller = f->script;
    if (caller == nullptr || caller->externs == nullptr) continue;
    for (int i = 0; i < caller->extern_count; i++) {
      if (caller->externs[i].script == script) caller->externs[i].script = nullptr;
    }
  }
}

// Forgets the entry being called when it is one of the script's own
// references: its names are freed with the script, and an error reported
// later would read them.
void forget_external_entry_of(const ScriptObject *script) {
  if (script->references == nullptr || vm_external_entry.function == nullptr) return;
  for (int i = 0; i < script->reference_count; i++) {
    if (script->references[i].reference == vm_external_entry.function) {
      vm_external_entry = {nullptr, nullptr, -1};
      return;
    }
  }
}

}  // namespace

void script_free_globals(ScriptObject *script) {
  if (script->globals == nullptr) return;
  for (int i = 0; i < script->global_count; i++) {
    ValueRecord *v = &script->globals[i];
    if (v->tag == VAL_ARRAY) {
      array_free(&v->array.block, v->array.dims, v->array.extent);
    } else if (v->tag == VAL_OWNED_TEXT) {
      val_clear(v);
    }
  }
  mem_free_and_null(&script->globals);
}

void script_free_link_tables(ScriptObject *script) {
  if (script->references != nullptr) {
    for (int i = script->reference_count - 1; i >= 0; i--) {
      uint8_t *reference = script->references[i].reference;
      if (reference != nullptr && !reference_in_code(script, reference)) {
        uint8_t *copy = reference - 1;  // the copy starts at its extern index byte
        mem_free_and_null(&copy);
      }
    }
  }
  mem_free_and_null(&script->references);
  mem_free_and_null(&script->externs);
  mem_free_and_null(&script->procedures);
  script->flags &= ~static_cast<uint32_t>(SCRIPT_LINKED);
}

void script_release(ScriptObject **slot) {
  ScriptObject *script = *slot;
  if (script == nullptr || (script->header_flags & SCRIPT_HDR_PERMANENT)) return;
  uint16_t uses = script->use_count;
  if (uses > 0) script->use_count = static_cast<uint16_t>(uses - 1);
  if (uses > 1) return;

  script_detach(script);
  if (script->named_handler_count > 0) named_event_drop_script(script);
  // Done for every script, not only for listed and owned ones: a stale
  // extern slot would point at freed memory.
  forget_in_call_stack(script);
  forget_external_entry_of(script);
  if (!(script->flags & SCRIPT_KEEP_FILE)) stream_dispose(&script->file);
  script_free_link_tables(script);
  mem_free_and_null(&script->code);
  mem_free_and_null(&script->settings);
  script->code_length = 0;
  script->settings_length = 0;
  script_free_globals(script);
  script_list_unlink(script);
  if (script->flags & SCRIPT_CALLER_OWNS_RECORD) return;
  mem_free_and_null(&script->source);
  mem_free_and_null(slot);
}
