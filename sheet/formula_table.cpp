#include "sheet/formula_table.h"

#include <cstring>

#include "formula/bytecode.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/formula_hooks.h"
#include "sheet/token_scan.h"

// The lookup of a document's formula records: slots chained by the hash of
// their code and flags. It is a cache of the table: when the document's
// table is not the one it indexed (the table was made or replaced
// elsewhere, as a file reader may) it is built again from the records.
struct FormulaIndex {
  FormulaRecord **table;  // the table indexed
  uint32_t slots;         // its slot count when indexed
  uint32_t capacity;      // slots both tables have room for
  uint32_t bucket_mask;   // bucket count - 1, a power of two less one
  int32_t *heads;         // by bucket: the first slot, -1 none
  int32_t *next;          // by slot: the next slot of its bucket, -1 none
  uint32_t free_hint;     // no free slot above 0 lies below this one
};

namespace {

constexpr int ERROR_DAMAGED_FILE = 1003;
constexpr uint32_t MIN_BUCKETS = 64;
constexpr uint32_t MIN_CAPACITY = 16;

// FNV-1a over the code, then the flags.
uint32_t formula_hash(const uint8_t *code, size_t length, unsigned flags) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < length; i++) h = (h ^ code[i]) * 16777619u;
  return (h ^ (flags & 0xFF)) * 16777619u;
}

void chain_insert(FormulaIndex *index, uint32_t slot, uint32_t hash) {
  uint32_t bucket = hash & index->bucket_mask;
  index->next[slot] = index->heads[bucket];
  index->heads[bucket] = static_cast<int32_t>(slot);
}

void chain_remove(FormulaIndex *index, uint32_t slot, uint32_t hash) {
  int32_t *link = &index->heads[hash & index->bucket_mask];
  while (*link >= 0 && *link != static_cast<int32_t>(slot)) link = &index->next[*link];
  if (*link >= 0) *link = index->next[slot];
}

// Chains every record of the table into `bucket_count` new buckets.
bool rehash(FormulaIndex *index, FormulaRecord *const *table, uint32_t bucket_count) {
  int32_t *heads = static_cast<int32_t *>(mem_alloc_raw(bucket_count * sizeof(int32_t)));
  if (heads == nullptr) return false;
  mem_free_and_null(&index->heads);
  index->heads = heads;
  index->bucket_mask = bucket_count - 1;
  for (uint32_t b = 0; b < bucket_count; b++) heads[b] = -1;
  for (uint32_t slot = 0; slot < index->slots; slot++) {
    if (table[slot] != nullptr) chain_insert(index, slot, table[slot]->hash);
  }
  return true;
}

// Builds the index of the document's table afresh: every record's hash is
// computed again, since records may have been made elsewhere.
bool rebuild(FormulaIndex *index, const WorksheetDocument *document) {
  uint32_t slots = document->formulas != nullptr ? document->formula_slot_count : 0;
  index->table = document->formulas;
  index->slots = 0;
  index->capacity = slots;
  index->free_hint = 1;
  mem_free_and_null(&index->next);
  if (slots > 0) {
    index->next = static_cast<int32_t *>(mem_alloc_raw(slots * sizeof(int32_t)));
    if (index->next == nullptr) return false;
  }
  for (uint32_t slot = 0; slot < slots; slot++) {
    FormulaRecord *record = document->formulas[slot];
    if (record != nullptr) {
      record->hash = formula_hash(formula_record_code(record), record->length, record->flags);
    }
  }
  index->slots = slots;
  uint32_t buckets = MIN_BUCKETS;
  while (buckets < slots) buckets *= 2;
  return rehash(index, document->formulas, buckets);
}

void index_free(FormulaIndex **index) {
  if (*index == nullptr) return;
  mem_free_and_null(&(*index)->heads);
  mem_free_and_null(&(*index)->next);
  mem_free_and_null(index);
}

// The document's index, made or rebuilt when needed; null when memory is
// short (error 21 posted).
FormulaIndex *index_of(WorksheetDocument *document) {
  FormulaIndex *index = document->formula_index;
  if (index == nullptr) {
    index = static_cast<FormulaIndex *>(mem_alloc_zero(sizeof(FormulaIndex)));
    if (index == nullptr) return nullptr;
    document->formula_index = index;
  }
  uint32_t slots = document->formulas != nullptr ? document->formula_slot_count : 0;
  bool current =
      index->heads != nullptr && index->table == document->formulas && index->slots == slots;
  if (!current && !rebuild(index, document)) {
    index_free(&document->formula_index);
    return nullptr;
  }
  return index;
}

// The slot of a record equal to `code` and `flags`, or -1.
int32_t index_find(const FormulaIndex *index, const uint8_t *code, size_t length, unsigned flags,
                   uint32_t hash) {
  for (int32_t slot = index->heads[hash & index->bucket_mask]; slot >= 0;
       slot = index->next[slot]) {
    const FormulaRecord *r = index->table[slot];
    if (r != nullptr && r->hash == hash && r->length == length && r->flags == (flags & 0xFF) &&
        std::memcmp(formula_record_code(r), code, length) == 0) {
      return slot;
    }
  }
  return -1;
}

// Makes room for one more slot in both tables and the chain links.
bool grow(FormulaIndex *index, WorksheetDocument *document) {
  uint32_t capacity = index->capacity < MIN_CAPACITY ? MIN_CAPACITY : 2 * index->capacity;
  if (capacity > FORMULA_SLOTS_MAX) capacity = FORMULA_SLOTS_MAX;
  size_t old = index->capacity;
  if (!mem_resize(&document->formulas, old * sizeof(FormulaRecord *),
                  capacity * sizeof(FormulaRecord *))) {
    return false;
  }
  index->table = document->formulas;
  // The dependency table may still be the size of the slot count when the
  // index was built from a table made elsewhere.
  size_t old_deps = document->formula_deps != nullptr ? old : 0;
  if (!mem_resize(&document->formula_deps, old_deps * sizeof(RefList *),
                  capacity * sizeof(RefList *)) ||
      !mem_resize(&index->next, old * sizeof(int32_t), capacity * sizeof(int32_t))) {
    return false;
  }
  index->capacity = capacity;
  return true;
}

// A free slot above 0, or a new one; -1 when the table is full or memory
// is short.
int32_t take_slot(FormulaIndex *index, WorksheetDocument *document) {
  uint32_t slot = index->free_hint < 1 ? 1 : index->free_hint;
  while (slot < index->slots && document->formulas[slot] != nullptr) slot++;
  index->free_hint = slot;
  if (slot < index->slots) return static_cast<int32_t>(slot);
  slot = index->slots;
  if (slot >= FORMULA_SLOTS_MAX) {
    report_error(ERR_OUT_OF_MEMORY);
    return -1;
  }
  if (slot >= index->capacity && !grow(index, document)) return -1;
  if (slot + 1 > (index->bucket_mask + 1) &&
      !rehash(index, document->formulas, 2 * (index->bucket_mask + 1))) {
    return -1;
  }
  document->formulas[slot] = nullptr;
  document->formula_deps[slot] = nullptr;
  index->next[slot] = -1;
  index->slots = slot + 1;
  document->formula_slot_count = static_cast<uint16_t>(slot + 1);
  return static_cast<int32_t>(slot);
}

// Frees the record in `slot` with its dependency block and empties the
// slot.
void drop_record(FormulaIndex *index, WorksheetDocument *document, uint32_t slot) {
  FormulaRecord *record = document->formulas[slot];
  chain_remove(index, slot, record->hash);
  formula_hooks->free_refs(document, slot);
  mem_free_and_null(&document->formulas[slot]);
  if (slot > 0 && slot < index->free_hint) index->free_hint = slot;
}

FormulaRecord *new_record(const uint8_t *code, size_t length, unsigned flags, uint32_t hash) {
  auto *record = static_cast<FormulaRecord *>(mem_alloc_raw(sizeof(FormulaRecord) + length));
  if (record == nullptr) return nullptr;
  record->use_count = 0;
  record->translation = -1;
  record->length = static_cast<uint16_t>(length);
  record->flags = static_cast<uint8_t>(flags);
  record->hash = hash;
  std::memcpy(const_cast<uint8_t *>(formula_record_code(record)), code, length);
  return record;
}

// The formula-cell count of sheet `sheet` (negative: the current sheet),
// or null for an unknown sheet.
int32_t *sheet_formula_count(WorksheetDocument *document, int sheet) {
  if (sheet < 0) sheet = current_sheet;
  if (sheet < 0 || sheet >= document->sheet_index_count || document->sheet_index == nullptr) {
    return nullptr;
  }
  return &document->sheet_index[sheet].formula_cell_count;
}

void count_use(WorksheetDocument *document, int sheet, int delta) {
  document->formula_cell_count += delta;
  if (int32_t *count = sheet_formula_count(document, sheet)) *count += delta;
}

}  // namespace

FormulaRecord *formula_record(const WorksheetDocument *document, unsigned index) {
  if (document == nullptr || document->formulas == nullptr ||
      index >= document->formula_slot_count) {
    return nullptr;
  }
  return document->formulas[index];
}

const uint8_t *doc_formula_code(const WorksheetDocument *document, unsigned index, size_t *length) {
  const FormulaRecord *record = formula_record(document, index);
  *length = record != nullptr ? record->length : 0;
  return record != nullptr ? formula_record_code(record) : nullptr;
}

uint16_t doc_formula_flags(const WorksheetDocument *document, unsigned index) {
  const FormulaRecord *record = formula_record(document, index);
  return record != nullptr ? record->flags : 0;
}

int formula_store(WorksheetDocument *document, int sheet, const uint8_t *code, size_t length,
                  uint16_t *out_index, unsigned flags) {
  if (document == nullptr || code == nullptr || length == 0 || length > 0xFFFF) return 0;
  FormulaIndex *index = index_of(document);
  if (index == nullptr) return 0;
  uint32_t hash = formula_hash(code, length, flags);
  int32_t slot = index_find(index, code, length, flags, hash);
  if (slot < 0) {
    // New code is checked before anything steps through it: it may come
    // from a file. Code equal to a stored record was checked with it.
    int fault = bytecode_verify(code, length, BYTECODE_FORMULA, nullptr, nullptr);
    if (fault != BYTECODE_OK) {
      if (fault != BYTECODE_NO_MEMORY) report_error(ERROR_DAMAGED_FILE);
      return 0;
    }
    uint16_t slots_before = document->formula_slot_count;
    slot = take_slot(index, document);
    if (slot < 0) return 0;
    FormulaRecord *record = new_record(code, length, flags, hash);
    if (record == nullptr) {
      index->slots = document->formula_slot_count = slots_before;
      return 0;
    }
    document->formulas[slot] = record;
    chain_insert(index, static_cast<uint32_t>(slot), hash);
    // Collecting uses the scanner: a caller's scan goes on afterwards.
    TokenScanState saved_scan = token_scan;
    int collected = formula_hooks->collect_refs(document, static_cast<unsigned>(slot));
    token_scan = saved_scan;
    if (!collected) {
      drop_record(index, document, static_cast<uint32_t>(slot));
      index->slots = document->formula_slot_count = slots_before;
      return 0;
    }
  }
  document->formulas[slot]->use_count++;
  count_use(document, sheet, 1);
  *out_index = static_cast<uint16_t>(slot);
  return 1;
}

void formula_addref(WorksheetDocument *document, int sheet, unsigned index, uint16_t *out_index) {
  FormulaRecord *record = formula_record(document, index);
  if (record == nullptr) return;
  record->use_count++;
  count_use(document, sheet, 1);
  *out_index = static_cast<uint16_t>(index);
}

void formula_release(WorksheetDocument *document, int sheet, unsigned index) {
  FormulaRecord *record = formula_record(document, index);
  if (record == nullptr) return;
  count_use(document, sheet, -1);
  if (--record->use_count > 0) return;
  formula_drop(document, index);
}

void formula_drop(WorksheetDocument *document, unsigned index) {
  if (formula_record(document, index) == nullptr) return;
  FormulaIndex *lookup = index_of(document);
  if (lookup != nullptr) {
    drop_record(lookup, document, index);
    return;
  }
  // Without memory for the index the record still goes; the index is built
  // again from the table next time.
  formula_hooks->free_refs(document, index);
  mem_free_and_null(&document->formulas[index]);
}

int formula_put_record(WorksheetDocument *document, unsigned index, const uint8_t *code,
                       size_t length, unsigned flags) {
  if (document == nullptr || document->formulas == nullptr ||
      index >= document->formula_slot_count) {
    return 0;
  }
  FormulaRecord *record = new_record(code, length, flags, formula_hash(code, length, flags));
  if (record == nullptr) return 0;
  formula_drop(document, index);
  document->formulas[index] = record;
  // The index is built again from the table when it is next needed.
  index_free(&document->formula_index);
  return 1;
}

void formula_record_changed(WorksheetDocument *document, unsigned index) {
  FormulaRecord *record = formula_record(document, index);
  if (record == nullptr) return;
  record->hash = formula_hash(formula_record_code(record), record->length, record->flags);
  index_free(&document->formula_index);
}

void formula_table_free(WorksheetDocument *document) {
  if (document == nullptr) return;
  index_free(&document->formula_index);
  if (document->formulas != nullptr) {
    for (unsigned slot = 0; slot < document->formula_slot_count; slot++) {
      formula_hooks->free_refs(document, slot);
      mem_free_and_null(&document->formulas[slot]);
    }
  }
  mem_free_and_null(&document->formulas);
  mem_free_and_null(&document->formula_deps);
  document->formula_slot_count = 0;
  document->formula_cell_count = 0;
}
