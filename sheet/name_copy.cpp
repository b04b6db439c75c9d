// A defined name carried into another document with a copied formula.
#include <cstdint>
#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "sheet/copy_translate.h"
#include "sheet/document.h"
#include "sheet/names.h"

namespace {

// Names defined through names: a chain deeper than this is not copied
// (each level holds a formula buffer on the stack).
constexpr int kNestingMax = 32;
int nesting = 0;

int find_first(const WorksheetDocument *document, const LenString *name) {
  for (int i = 0; i < document->name_count; i++) {
    const NameRecord *record = document->names[i];
    if (record != nullptr && pstr_compare_nocase(name_record_text(record), name) == 0) return i;
  }
  return -1;
}

// A new last slot holding `record`, counted; -1 (record freed) when the
// table cannot grow.
int append_name(WorksheetDocument *document, NameRecord *record) {
  const size_t count = document->name_count;
  if (count == UINT16_MAX) report_error(ERR_OUT_OF_MEMORY);
  if (count == UINT16_MAX || !mem_resize(&document->names, count * sizeof(NameRecord *),
                                         (count + 1) * sizeof(NameRecord *))) {
    mem_free_and_null(&record);
    return -1;
  }
  document->names[count] = record;
  document->name_count = static_cast<uint16_t>(count + 1);
  return static_cast<int>(count);
}

// Takes slot `slot` out again; a last slot is uncounted.
void drop_name(WorksheetDocument *document, int slot) {
  mem_free_and_null(&document->names[slot]);
  if (slot == document->name_count - 1) document->name_count--;
}

}  // namespace

int name_copy_to_doc(WorksheetDocument *dest, const NameRecord *record) {
  const LenString *text = name_record_text(record);
  int slot = find_first(dest, text);
  if (slot >= 0 || nesting >= kNestingMax) return block_copy_state.last_name = slot;

  // The name stands in the table with its code untranslated while its
  // definition is translated, so that a definition naming it finds it.
  const int code_length = name_record_code_length(record);
  NameRecord *placeholder = name_record_new(text, record->code, code_length);
  if (placeholder == nullptr) return block_copy_state.last_name = -1;
  slot = append_name(dest, placeholder);
  if (slot < 0) return block_copy_state.last_name = -1;

  uint8_t code[FORMULA_TRANSLATED_MAX];
  size_t length = static_cast<size_t>(code_length);
  std::memcpy(code, record->code, length);
  nesting++;
  const bool translated = formula_translate_to_doc(code, &length) != 0;
  nesting--;
  // The record is sized from the translated code, which a name's record
  // must hold in at most NAME_CODE_MAX bytes.
  NameRecord *made = translated && length <= NAME_CODE_MAX
                         ? name_record_new(text, code, static_cast<int>(length))
                         : nullptr;
  if (made == nullptr) {
    drop_name(dest, slot);
    return block_copy_state.last_name = -1;
  }
  mem_free_and_null(&dest->names[slot]);
  dest->names[slot] = made;
  return block_copy_state.last_name = slot;
}
