// The table compaction's repairs of the external-function and module
// tables: every entry a formula uses is checked (and, from an old file,
// converted) the first time it is met; a missing one is made again under
// a generated name; a call of a script procedure is resolved to learn
// whether it needs the attribute call form (opcode 238).
#include <cstdio>
#include <cstring>

#include "data/messages.h"
#include "docfile/compact_tables_impl.h"
#include "docfile/docio.h"
#include "docfile/external_descriptors.h"
#include "formula/bytecode.h"
#include "formula/ref_operands.h"
#include "formula/vm_statements.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/script_file.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"

namespace {

// Entry indexes above this cannot be written in the old one-byte form.
constexpr unsigned INDEX_MAX = 254;
constexpr uint8_t INDEX_ESCAPE = 255;
// Attribute bits that need the attribute call form.
constexpr uint8_t ATTRIBUTES_NEED_238 = 0xdd;
// Old descriptors' flag bits in the kind byte, and the attribute bytes
// they became.
constexpr uint8_t OLD_KIND_CONTEXT = 0x10;
constexpr uint8_t OLD_KIND_VARIABLE = 0x20;
constexpr uint8_t OLD_ATTRIBUTES_CONTEXT = 68;
constexpr uint8_t OLD_ATTRIBUTES_VARIABLE = 1;
// An old name longer than this may carry a trailing zero byte.
constexpr int OLD_NAME_PADDED = 5;

bool is_document_call(int kind) {
  return kind == VM_CALL_DOCUMENT || kind == VM_CALL_DOCUMENT_ALT ||
         kind >= VM_CALL_DOCUMENT_EXTERNAL;
}

// Real-time functions (version 3 on; older kinds carry flag bits that
// may look alike) have no module.
bool is_realtime(const CompactState *state, const uint8_t *data) {
  uint8_t kind = data[EXTERNAL_AT_KIND] & 0x7F;
  return state->version >= NATIVE_V3 &&
         (kind == EXTERNAL_REALTIME_CLASS1 || kind == EXTERNAL_REALTIME_CLASS2 ||
          kind == EXTERNAL_REALTIME_OTHER);
}

int name_at(const uint8_t *data) {
  return data[EXTERNAL_AT_KIND] == EXTERNAL_GLOBAL ? EXTERNAL_GLOBAL_NAME_AT
                                                   : EXTERNAL_PROCEDURE_NAME_AT;
}
// The name's bytes: the block is the length byte's count + 2 bytes long.
size_t name_length(const uint8_t *data) {
  int n = data[EXTERNAL_AT_LENGTH] + 2 - name_at(data);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

uint8_t *&entry(CompactState *state, unsigned index) {
  return state->document->externals[index].data;
}

bool module_named(const WorksheetDocument *document, unsigned module) {
  return document->modules != nullptr && module < document->module_count &&
         document->modules[module].name != nullptr;
}

void mark_used(CompactState *state, unsigned index, uint8_t mark) {
  state->function_marks[index] = mark;
  const uint8_t *data = entry(state, index);
  if (data != nullptr && data[EXTERNAL_AT_MODULE] < DOC_MODULES_MAX)
    state->module_marks[data[EXTERNAL_AT_MODULE]] = 1;
}

// Makes the table reach entry `index`.
int grow_functions(CompactState *state, unsigned index) {
  WorksheetDocument *document = state->document;
  if (document->externals != nullptr && index < document->external_count) return 1;
  size_t count = document->externals != nullptr ? document->external_count : 0;
  if (!mem_resize(&document->externals, count * sizeof(DocExternalName),
                  (index + 1) * sizeof(DocExternalName)) ||
      !compact_reserve_marks(state, index + 1)) {
    return 0;
  }
  document->external_count = static_cast<uint16_t>(index + 1);
  return 1;
}

// The entry index of the operand at `p` (one byte, or the escape and a
// word); *escaped when the escape was used.
unsigned read_entry_index(const uint8_t *p, bool *escaped) {
  *escaped = p[0] == INDEX_ESCAPE;
  unsigned index;
  bytecode_read_index(p, &index);
  return index;
}

// An index the table does not reach, or (old files) the escape byte:
// beyond the one-byte limit the use cannot be repaired (1 in *lost),
// else the table grows to it.
int reach_entry(CompactState *state, unsigned index, bool escaped, bool *lost) {
  bool outside = state->document->externals == nullptr || index >= state->document->external_count;
  *lost = (escaped && state->version < NATIVE_V3) || (outside && index > INDEX_MAX);
  if (*lost) {
    if (!outside) mem_free_and_null(&entry(state, index));
    return 1;
  }
  return outside ? grow_functions(state, index) : 1;
}

void convert_name(uint8_t *data) {
  convert_text_charset(data + name_at(data), data + name_at(data),
                       static_cast<long>(name_length(data)), XLAT_KIND_FROM_OLD);
}

// An old procedure descriptor in the current layout: the attribute byte
// inserted after the argument byte. 0 when it cannot be widened.
int widen_procedure(uint8_t *&data) {
  size_t total = 2u + data[EXTERNAL_AT_LENGTH];
  if (data[EXTERNAL_AT_LENGTH] < 2 || data[EXTERNAL_AT_LENGTH] == PSTR_MAX_LEN) return 0;
  uint8_t kind = data[EXTERNAL_AT_KIND];
  uint8_t attributes = 0;
  if (!script_conversion_on) {
    if (kind & OLD_KIND_CONTEXT) attributes = OLD_ATTRIBUTES_CONTEXT;
    if (kind & OLD_KIND_VARIABLE) attributes = OLD_ATTRIBUTES_VARIABLE;
    kind &= static_cast<uint8_t>(~(OLD_KIND_CONTEXT | OLD_KIND_VARIABLE));
  }
  if (kind == EXTERNAL_GLOBAL) return 0;
  if (!mem_resize(&data, total, total + 1)) return 0;
  std::memmove(data + EXTERNAL_AT_ATTRIBUTES + 1, data + EXTERNAL_AT_ATTRIBUTES,
               total - EXTERNAL_AT_ATTRIBUTES);
  data[EXTERNAL_AT_KIND] = kind;
  data[EXTERNAL_AT_ATTRIBUTES] = attributes;
  data[EXTERNAL_AT_LENGTH]++;
  size_t name = name_length(data);
  if (name > OLD_NAME_PADDED && data[EXTERNAL_PROCEDURE_NAME_AT + name - 1] == 0)
    data[EXTERNAL_AT_LENGTH]--;
  convert_name(data);
  return 1;
}

// The first check of an entry's descriptor: one naming no module is
// freed; from an old file a descriptor of the other family is freed and
// the rest converted.
void check_descriptor(CompactState *state, unsigned index, bool procedure) {
  uint8_t *&data = entry(state, index);
  if (data == nullptr || is_realtime(state, data)) return;
  if (!module_named(state->document, data[EXTERNAL_AT_MODULE])) {
    mem_free_and_null(&data);
    return;
  }
  bool global = data[EXTERNAL_AT_KIND] == EXTERNAL_GLOBAL;
  if (state->version >= NATIVE_V3) {
    // A procedure's block holds at least its argument and attribute bytes.
    if (!global && data[EXTERNAL_AT_LENGTH] < EXTERNAL_PROCEDURE_NAME_AT - 2)
      mem_free_and_null(&data);
    return;
  }
  if (procedure == global) {
    mem_free_and_null(&data);
  } else if (global) {
    convert_name(data);
  } else if (!widen_procedure(data)) {
    mem_free_and_null(&data);
  }
}

// Whether a descriptor of the family (`procedure`, with argument byte
// `args`) already has `name`, compared through the upper-case table.
bool function_name_taken(const CompactState *state, const char *name, size_t n, bool procedure,
                         uint8_t args) {
  const WorksheetDocument *document = state->document;
  for (int i = 0; i < document->external_count; i++) {
    const uint8_t *data = document->externals[i].data;
    if (data == nullptr || is_realtime(state, data)) continue;
    if ((data[EXTERNAL_AT_KIND] != EXTERNAL_GLOBAL) != procedure) continue;
    if (procedure && data[EXTERNAL_AT_ARGS] != args) continue;
    if (name_length(data) == n &&
        str_equal_nocase_n(data + name_at(data), reinterpret_cast<const uint8_t *>(name), n)) {
      return true;
    }
  }
  return false;
}

// The base of `message` and the first number that makes a free name.
size_t generate_function_name(const CompactState *state, int message, bool procedure, uint8_t args,
                              char *out, size_t size) {
  const LenString *base = msg_lookup(message);
  for (unsigned n = 1;; n++) {
    int length =
        std::snprintf(out, size, "%.*s%u", base[0], reinterpret_cast<const char *>(base + 1), n);
    size_t used = static_cast<size_t>(length) < size ? static_cast<size_t>(length) : size - 1;
    if (!function_name_taken(state, out, used, procedure, args)) return used;
  }
}

// Results of default_module besides a slot.
constexpr int NO_MODULE_SLOT = -1;
constexpr int NO_MODULE_MEMORY = -2;

// The module of a new descriptor: the one named by message 1355, else the
// first free slot, else a new one.
int default_module(CompactState *state) {
  WorksheetDocument *document = state->document;
  const LenString *name = msg_lookup(MSG_DEFAULT_MODULE_NAME);
  int free_slot = -1;
  for (int i = 0; i < document->module_count && document->modules; i++) {
    const LenString *other = document->modules[i].name;
    if (other == nullptr) {
      if (free_slot < 0) free_slot = i;
    } else if (pstr_compare(other, name) == 0) {
      return i;
    }
  }
  int slot = free_slot;
  if (slot < 0) {
    slot = document->modules != nullptr ? document->module_count : 0;
    if (slot >= DOC_MODULES_MAX) return NO_MODULE_SLOT;
    if (!mem_resize(&document->modules, slot * sizeof(DocModule), (slot + 1) * sizeof(DocModule)))
      return NO_MODULE_MEMORY;
    document->module_count = static_cast<uint16_t>(slot + 1);
  }
  if (!pstr_assign(&document->modules[slot].name, name)) return NO_MODULE_MEMORY;
  return slot;
}

// A new descriptor for entry `index` and its notice ("module:name").
CompactStep make_descriptor(CompactState *state, unsigned index, bool procedure, uint8_t args) {
  char name[PSTR_MAX_LEN + 1];
  int base = procedure ? MSG_PROCEDURE_NAME_BASE : MSG_FUNCTION_NAME_BASE;
  size_t n = generate_function_name(state, base, procedure, args, name,
                                    PSTR_MAX_LEN - EXTERNAL_PROCEDURE_NAME_AT);
  int module = default_module(state);
  if (module == NO_MODULE_SLOT) return COMPACT_DROP_FORMULA;
  if (module == NO_MODULE_MEMORY) return COMPACT_STOP;
  int at = procedure ? EXTERNAL_PROCEDURE_NAME_AT : EXTERNAL_GLOBAL_NAME_AT;
  auto *data = static_cast<uint8_t *>(mem_alloc_raw(at + n));
  if (data == nullptr) return COMPACT_STOP;
  data[EXTERNAL_AT_MODULE] = static_cast<uint8_t>(module);
  data[EXTERNAL_AT_LENGTH] = static_cast<uint8_t>(at - 2 + n);
  data[EXTERNAL_AT_KIND] = procedure ? EXTERNAL_PROCEDURE : EXTERNAL_GLOBAL;
  if (procedure) {
    data[EXTERNAL_AT_ARGS] = args;
    data[EXTERNAL_AT_ATTRIBUTES] = 0;
  }
  std::memcpy(data + at, name, n);
  entry(state, index) = data;
  LenString text[PSTR_MAX_LEN + 1];
  format_pstr(text, "%p:%s", state->document->modules[module].name, name);
  return compact_notice(procedure ? MSG_PROCEDURE_ADDED : MSG_FUNCTION_ADDED, text) ? COMPACT_GO_ON
                                                                                    : COMPACT_STOP;
}

CompactStep call_lost(int message, int value) {
  return compact_notice(message, value) ? COMPACT_GO_ON : COMPACT_STOP;
}

// A procedure met for the first time is resolved: a script procedure or
// the module gives its argument flags; an unknown one keeps its bytes.
void resolve_procedure(CompactState *state, unsigned index) {
  uint8_t *data = entry(state, index);
  // Real-time functions have no module; a global is no procedure at all.
  if (data[EXTERNAL_AT_KIND] == EXTERNAL_GLOBAL || is_realtime(state, data)) {
    mark_used(state, index, COMPACT_UNKNOWN);
    return;
  }
  uint8_t kept_args = data[EXTERNAL_AT_ARGS], kept_attributes = data[EXTERNAL_AT_ATTRIBUTES];
  data[EXTERNAL_AT_ARGS] = EXTERNAL_FLAGS_UNKNOWN;
  const LenString *module = state->document->modules[data[EXTERNAL_AT_MODULE]].name;
  if (doc_resolve_external_function(module, data + 1)) {
    mark_used(state, index, COMPACT_KNOWN);
    return;
  }
  data[EXTERNAL_AT_ARGS] = kept_args;
  data[EXTERNAL_AT_ATTRIBUTES] = kept_attributes;
  mark_used(state, index, COMPACT_UNKNOWN);
}

}  // namespace

CompactStep compact_function_use(CompactState *state, uint8_t *token, size_t size) {
  const uint8_t *operand = token + 1;
  if (operand[0] != SCRIPT_VAR_DOCUMENT) return COMPACT_GO_ON;
  bool escaped, lost;
  unsigned index = read_entry_index(operand + 1, &escaped);
  if (!reach_entry(state, index, escaped, &lost)) return COMPACT_STOP;
  if (lost) {
    compact_make_skip_token(token, size);
    state->changed = true;
    return call_lost(MSG_CALL_REMOVED, static_cast<int>(state->formula));
  }
  if (state->function_marks[index] == COMPACT_UNMARKED) check_descriptor(state, index, false);
  if (entry(state, index) == nullptr) {
    CompactStep made = make_descriptor(state, index, false, 0);
    if (made == COMPACT_DROP_FORMULA) {
      compact_make_skip_token(token, size);
      state->changed = true;
      return call_lost(MSG_CALL_REMOVED, static_cast<int>(state->formula));
    }
    if (made == COMPACT_STOP) return made;
  }
  mark_used(state, index, COMPACT_KNOWN);
  state->flags |= FORMULA_FLAG_VOLATILE;
  return COMPACT_GO_ON;
}

CompactStep compact_procedure_call(CompactState *state, uint8_t *token) {
  const uint8_t *operand = token + 1;
  if (!is_document_call(operand[1])) return COMPACT_GO_ON;
  bool escaped, lost;
  unsigned index = read_entry_index(operand + 2, &escaped);
  if (!reach_entry(state, index, escaped, &lost)) return COMPACT_STOP;
  if (!lost && state->function_marks[index] == COMPACT_UNMARKED) {
    check_descriptor(state, index, true);
    if (entry(state, index) == nullptr) {
      CompactStep made = make_descriptor(state, index, true, operand[0]);
      if (made == COMPACT_STOP) return made;
      lost = made == COMPACT_DROP_FORMULA;
    }
  }
  if (lost) {
    // A call cannot be taken out of its arguments: the whole formula goes.
    if (index < state->document->external_count) mem_free_and_null(&entry(state, index));
    formula_drop(state->document, state->formula);
    return compact_notice(MSG_FORMULA_CALL_REMOVED, static_cast<int>(state->formula))
               ? COMPACT_DROP_FORMULA
               : COMPACT_STOP;
  }
  if (state->function_marks[index] == COMPACT_UNMARKED) resolve_procedure(state, index);
  uint8_t attributes = state->function_marks[index] == COMPACT_KNOWN
                           ? entry(state, index)[EXTERNAL_AT_ATTRIBUTES]
                           : 0;
  if ((attributes & ATTRIBUTES_NEED_238) == 0) {
    state->flags |= FORMULA_FLAG_VOLATILE;
  } else {
    state->flags |= attributes;
    if (token[0] != OP_CALL_EXTERNAL) {
      token[0] = OP_CALL_EXTERNAL;
      state->changed = true;
    }
  }
  return COMPACT_GO_ON;
}

void compact_free_unused(CompactState *state) {
  WorksheetDocument *document = state->document;
  for (unsigned i = 0; document->externals && i < document->external_count; i++) {
    if (state->function_marks[i] == COMPACT_UNMARKED) mem_free_and_null(&entry(state, i));
  }
  for (int m = 0; m < document->module_count && document->modules; m++) {
    if (!state->module_marks[m]) mem_free_and_null(&document->modules[m].name);
  }
}
