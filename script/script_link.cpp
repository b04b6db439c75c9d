// Linking: the run-time tables of a compiled script, built from the tables
// of its code block.
#include <cstring>

#include "data/messages.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "script/script_call.h"
#include "script/script_object.h"
#include "script/script_tables.h"
#include "script/script_use.h"

namespace {

// Procedure pointers in symbol-table order. 0 when memory runs out.
int link_procedures(ScriptObject *script) {
  auto **table =
      static_cast<uint8_t **>(mem_alloc_zero(sizeof(uint8_t *) * script->procedure_count));
  if (table == nullptr) return 0;
  ScriptTableWalk walk;
  script_symbols_begin(script, &walk);
  int i = 0;
  const uint8_t *entry;
  while (i < script->procedure_count && (entry = script_symbols_next(&walk)) != nullptr) {
    if (entry[1] == SCRIPT_SYMBOL_VARIABLE) continue;
    uint32_t offset = le_get_u32(entry + 1 + entry[0]);
    if (offset < static_cast<uint32_t>(script->code_length)) table[i] = script->code + offset;
    i++;
  }
  script->procedures = table;
  return 1;
}

int link_externs(ScriptObject *script) {
  auto *slots =
      static_cast<ExternSlot *>(mem_alloc_zero(sizeof(ExternSlot) * script->extern_count));
  if (slots == nullptr) return 0;
  ScriptTableWalk walk;
  script_externs_begin(script, &walk);
  for (int i = 0; i < script->extern_count; i++) slots[i].name = script_table_next(&walk);
  script->externs = slots;
  return 1;
}

// A copy of an old reference entry (extern index byte first) in the new
// layout: procedure references get a zero attribute byte after their
// parameter count. The pointer to its length byte, or null (error 21).
uint8_t *convert_reference(const uint8_t *entry) {
  size_t length = entry[1];
  bool procedure = entry[2] != SCRIPT_SYMBOL_VARIABLE;
  auto *copy = static_cast<uint8_t *>(mem_alloc_zero(length + 3));
  if (copy == nullptr) return nullptr;
  if (procedure) {
    std::memcpy(copy, entry, 4);  // extern index, length, kind, count
    copy[1] = static_cast<uint8_t>(length + 1);
    copy[4] = 0;
    std::memcpy(copy + 5, entry + 4, length - 2);
  } else {
    std::memcpy(copy, entry, length + 2);
  }
  return copy + 1;
}

int link_references(ScriptObject *script) {
  auto *caches =
      static_cast<CallSiteCache *>(mem_alloc_zero(sizeof(CallSiteCache) * script->reference_count));
  if (caches == nullptr) return 0;
  script->references = caches;
  bool old = script->version < SCRIPT_VERSION_FIRST_NEW;
  ScriptTableWalk walk;
  script_references_begin(script, &walk);
  for (int i = 0; i < script->reference_count; i++) {
    const uint8_t *entry = script_table_next(&walk);
    uint8_t *reference = old ? convert_reference(entry) : const_cast<uint8_t *>(entry) + 1;
    if (reference == nullptr) return 0;  // the caller frees the copies made so far
    caches[i].reference = reference;
  }
  return 1;
}

// Whether every table the linker reads lies inside the code block.
bool tables_fit(const ScriptObject *script) {
  ScriptTableWalk walk;
  script_symbols_begin(script, &walk);
  while (script_table_next(&walk) != nullptr) {
  }
  if (walk.failed) return false;
  script_externs_begin(script, &walk);
  while (script_table_next(&walk) != nullptr) {
  }
  if (walk.failed) return false;
  script_references_begin(script, &walk);
  while (script_table_next(&walk) != nullptr) {
  }
  return !walk.failed;
}

}  // namespace

int script_link(ScriptObject *script) {
  if (script->code == nullptr || script->code_length <= 0) return 0;
  if (!tables_fit(script)) {
    report_error(ERR_SCRIPT_DAMAGED);
    return 0;
  }
  bool new_globals = false;
  if (script->globals == nullptr && script->global_count > 0) {
    script->globals =
        static_cast<ValueRecord *>(mem_alloc_zero(sizeof(ValueRecord) * script->global_count));
    if (script->globals == nullptr) return 0;
    new_globals = true;
  }
  bool ok = true;
  if (script->procedures == nullptr && script->procedure_count > 0) ok = link_procedures(script);
  if (ok && script->externs == nullptr && script->extern_count > 0) ok = link_externs(script);
  if (ok && script->references == nullptr && script->reference_count > 0) {
    ok = link_references(script);
  }
  if (!ok) {
    script_free_link_tables(script);
    return 0;
  }
  if (script->serial == 0) script->serial = script_next_serial();
  script->flags |= SCRIPT_LINKED;
  if (new_globals && script->globals_init_offset != 0) {
    script->use_count++;
    script_call(script, script->globals_init_offset, 1, 0);
    script->use_count--;
  }
  return 1;
}
