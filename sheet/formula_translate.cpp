// Formula code made valid in another document: the indexes of defined
// names, document links and external functions are replaced by the
// destination's indexes for the same name, document or function.
#include <cstring>

#include "formula/bytecode.h"
#include "formula/vm_statements.h"
#include "foundation/byteorder.h"
#include "sheet/copy_translate.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/token_scan.h"

namespace {

constexpr unsigned kScanOptions = SCAN_NAMES | SCAN_LINKED_REFS | SCAN_CALLS | SCAN_JUMPS;
constexpr uint8_t kIndexWordFollows = 255;
// Bytes an index grows by from its one-byte form to 255 and a word.
constexpr size_t kIndexGrowth = 2;
// More jumps than this cannot fit the longest formula (3 bytes each).
constexpr int kJumpsMax = FORMULA_TRANSLATED_MAX / 3;

struct Translation {
  uint8_t *code;
  size_t *length;
  size_t jumps[kJumpsMax];  // offsets of the jumps' displacement fields
  int jump_count;
};

int translated_name(unsigned index) {
  WorksheetDocument *source = block_copy_state.source;
  if (index >= source->name_count || source->names[index] == nullptr) return -1;
  NameRecord *record = source->names[index];
  if (record->translation == TRANSLATION_NONE) {
    const int made = name_copy_to_doc(block_copy_state.dest, record);
    if (made < 0) return -1;
    record->translation = static_cast<int16_t>(made);
  }
  return record->translation;
}

int translated_link(unsigned index) {
  WorksheetDocument *source = block_copy_state.source;
  if (index >= source->link_count || source->links[index].name == nullptr) return -1;
  DocLink &link = source->links[index];
  if (link.translation == TRANSLATION_NONE) {
    if (!doc_find_or_add_link(block_copy_state.dest, link.name)) return -1;
    link.translation = static_cast<int16_t>(doc_current_link);
  }
  return link.translation;
}

// The destination's entry for the same module and descriptor. An entry
// without a module (a real-time function) has nothing to be found by.
int translated_external(unsigned index) {
  WorksheetDocument *source = block_copy_state.source;
  if (index >= source->external_count || source->externals[index].data == nullptr) return -1;
  DocExternalName &entry = source->externals[index];
  if (entry.translation == TRANSLATION_NONE) {
    const unsigned module = entry.data[0];
    if (module >= source->module_count || source->modules[module].name == nullptr) return -1;
    if (!doc_register_external_function(block_copy_state.dest, source->modules[module].name,
                                        entry.data + 1))
      return -1;
    entry.translation = static_cast<int16_t>(doc_current_external);
  }
  return static_cast<uint16_t>(entry.translation);
}

// Where the kind byte of a call or variable operand stands, and whether
// its index is one of the document's external-function table.
size_t call_kind_offset(int op_class) {
  if (op_class == OPCLASS_FUNCTION_COUNTED) return 1;  // count, kind, index
  if (op_class == OPCLASS_SUBSCRIPTS) return 2;        // descriptor word, kind, index
  return 0;                                            // kind, index
}

bool external_table_kind(int op_class, int kind) {
  if (op_class == OPCLASS_FUNCTION_COUNTED)
    return kind == VM_CALL_DOCUMENT || kind == VM_CALL_DOCUMENT_ALT ||
           kind >= VM_CALL_DOCUMENT_EXTERNAL;
  return kind == VM_CALL_DOCUMENT;  // the variable kind of an external name
}

// Inserts kIndexGrowth bytes after `at`; every jump recorded before it
// whose target lies beyond `at` reaches over the new bytes. The room was
// checked by the caller.
void grow_at(Translation *t, size_t at) {
  std::memmove(t->code + at + 1 + kIndexGrowth, t->code + at + 1, *t->length - at - 1);
  *t->length += kIndexGrowth;
  for (int i = 0; i < t->jump_count; i++) {
    uint8_t *field = t->code + t->jumps[i];
    const int16_t offset = static_cast<int16_t>(le_get_u16(field));
    if (static_cast<long>(t->jumps[i]) + offset > static_cast<long>(at))
      le_put_u16(field, static_cast<uint16_t>(offset + kIndexGrowth));
  }
  token_scan.end = t->code + *t->length;
  token_scan.token_size += kIndexGrowth;
}

bool translate_call(Translation *t, int op_class) {
  const size_t kind_at =
      static_cast<size_t>(token_scan.operand - t->code) + call_kind_offset(op_class);
  if (!external_table_kind(op_class, t->code[kind_at])) return true;
  const size_t at = kind_at + 1;
  unsigned index = 0;
  const bool one_byte = bytecode_read_index(t->code + at, &index) == 1;
  const int made = translated_external(index);
  if (made < 0) return false;
  if (one_byte && made < kIndexWordFollows) {
    t->code[at] = static_cast<uint8_t>(made);
    return true;
  }
  if (one_byte) {
    if (*t->length + kIndexGrowth > FORMULA_TRANSLATED_MAX) return false;
    grow_at(t, at);
  }
  t->code[at] = kIndexWordFollows;
  le_put_u16(t->code + at + 1, static_cast<uint16_t>(made));
  return true;
}

bool translate_token(Translation *t, int op_class) {
  uint8_t *operand = t->code + (token_scan.operand - t->code);
  switch (op_class) {
    case OPCLASS_NAME: {
      const int made = translated_name(le_get_u16(operand));
      if (made < 0) return false;
      le_put_u16(operand, static_cast<uint16_t>(made));
      return true;
    }
    case OPCLASS_VARIABLE:
    case OPCLASS_FUNCTION_COUNTED:
    case OPCLASS_SUBSCRIPTS:
      return translate_call(t, op_class);
    case OPCLASS_JUMP:
      if (t->jump_count == kJumpsMax) return false;
      t->jumps[t->jump_count++] = static_cast<size_t>(operand - t->code);
      return true;
    default: {
      // Operands through a document link begin with the link byte.
      const int made = translated_link(operand[0]);
      if (made < 0) return false;
      operand[0] = static_cast<uint8_t>(made);
      return true;
    }
  }
}

}  // namespace

int formula_translate_to_doc(uint8_t *code, size_t *length) {
  if (*length > FORMULA_TRANSLATED_MAX) return 0;
  // A name's definition is translated from inside another translation.
  const TokenScanState outer = token_scan;
  Translation t{code, length, {}, 0};
  bool ok = token_scan_begin(code, *length) != 0;
  while (ok) {
    const int op_class = bytecode_next_token(kScanOptions);
    if (op_class == TOKEN_CLASS_END) {
      ok = !token_scan.damaged;
      break;
    }
    ok = translate_token(&t, op_class);
    token_scan_skip();
  }
  token_scan = outer;
  return ok && *length <= FORMULA_TRANSLATED_MAX ? 1 : 0;
}
