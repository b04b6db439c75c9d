#include "sheet/names.h"

#include <cstddef>
#include <cstring>

#include "foundation/memory.h"
#include "sheet/document.h"

int name_index_only = 0;
int name_index = -1;

NameRecord *name_record_new(const LenString *name, const uint8_t *code, int code_length) {
  if (code_length < 0 || code_length > NAME_CODE_MAX) return nullptr;
  size_t size = offsetof(NameRecord, code) + static_cast<size_t>(code_length) + 1 + name[0];
  auto *record = static_cast<NameRecord *>(mem_alloc_zero(size));
  if (record == nullptr) return nullptr;
  record->name_offset = static_cast<uint8_t>(code_length + 1);
  if (code_length > 0) std::memcpy(record->code, code, static_cast<size_t>(code_length));
  std::memcpy(record->code + code_length, name, 1u + name[0]);
  return record;
}

const LenString *name_record_text(const NameRecord *record) {
  return &record->name_offset + record->name_offset;
}

int name_find(const LenString *name, const WorksheetDocument *document) {
  name_index = -1;
  if (document == nullptr) return -1;
  for (int i = document->name_count - 1; i >= 0; i--) {
    const NameRecord *record = document->names[i];
    if (record != nullptr && pstr_compare_nocase(name_record_text(record), name) == 0) {
      name_index = i;
      break;
    }
  }
  return name_index;
}
