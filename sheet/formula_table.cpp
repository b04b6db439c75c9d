#include "sheet/formula_table.h"

#include "foundation/memory.h"

namespace {

struct FormulaEntry {
  uint8_t *code;  // owned
  uint16_t length;
  uint16_t flags;
};

// One document's table, in a list of such tables.
struct FormulaTable {
  const WorksheetDocument *document;
  FormulaEntry *entries;  // owned
  int count;
  FormulaTable *next;
};

FormulaTable *formula_tables = nullptr;

FormulaTable **table_slot(const WorksheetDocument *document) {
  FormulaTable **slot = &formula_tables;
  while (*slot != nullptr && (*slot)->document != document) slot = &(*slot)->next;
  return slot;
}

const FormulaEntry *entry_at(const WorksheetDocument *document, int index) {
  const FormulaTable *table = *table_slot(document);
  if (document == nullptr || table == nullptr || index < 0 || index >= table->count) return nullptr;
  return &table->entries[index];
}

}  // namespace

const uint8_t *doc_formula_code(const WorksheetDocument *document, int index, size_t *length) {
  const FormulaEntry *entry = entry_at(document, index);
  *length = entry != nullptr ? entry->length : 0;
  return entry != nullptr ? entry->code : nullptr;
}

uint16_t doc_formula_flags(const WorksheetDocument *document, int index) {
  const FormulaEntry *entry = entry_at(document, index);
  return entry != nullptr ? entry->flags : 0;
}

int doc_formula_add(WorksheetDocument *document, const uint8_t *code, size_t length,
                    uint16_t flags) {
  if (document == nullptr || length == 0 || length > 0xFFFF) return -1;
  FormulaTable **slot = table_slot(document);
  if (*slot == nullptr) {
    *slot = static_cast<FormulaTable *>(mem_alloc_zero(sizeof(FormulaTable)));
    if (*slot == nullptr) return -1;
    (*slot)->document = document;
  }
  FormulaTable *table = *slot;
  size_t old_size = sizeof(FormulaEntry) * static_cast<size_t>(table->count);
  if (!mem_resize(&table->entries, old_size, old_size + sizeof(FormulaEntry))) return -1;
  FormulaEntry &entry = table->entries[table->count];
  void *copy = nullptr;
  if (!mem_dup_block(code, &copy, length)) return -1;
  entry.code = static_cast<uint8_t *>(copy);
  entry.length = static_cast<uint16_t>(length);
  entry.flags = flags;
  return table->count++;
}

void doc_formulas_free(const WorksheetDocument *document) {
  FormulaTable **slot = table_slot(document);
  FormulaTable *table = *slot;
  if (table == nullptr) return;
  *slot = table->next;
  for (int i = 0; i < table->count; i++) mem_free_and_null(&table->entries[i].code);
  mem_free_and_null(&table->entries);
  mem_free_and_null(&table);
}
