/*
 * Keeps an array of document addresses, each with a closing number that is 0 while the document is
 * open. Adding takes two steps: doc_table_reserve makes sure of a place, then doc_table_add fills
 * it without a check of its own. Closing leaves the address in its entry, so doc_table_holds finds
 * it until the entry is reused.
 */
#include "sheet/doc_table.h"

#include <cstddef>
#include <cstdint>

#include "foundation/errors.h"
#include "foundation/memory.h"

namespace {

// One document's entry: `closed` is 0 while it is open, else the order of
// its closing (1 the first closing of the process).
struct DocTableEntry {
  const WorksheetDocument *document;
  uint64_t closed;
};

DocTableEntry *doc_table = nullptr;
int32_t doc_table_count = 0;
int32_t doc_table_capacity = 0;
uint64_t doc_table_closings = 0;
constexpr int32_t DOC_TABLE_STEP = 40;

// The closed entry closed longest ago, or -1 when every entry is open.
int32_t oldest_closed() {
  int32_t found = -1;
  for (int32_t i = 0; i < doc_table_count; i++) {
    const uint64_t closed = doc_table[i].closed;
    // With closing numbers 7, 0 and 3 the result is index 2: the 0 is an open entry and is
    // skipped, and 3 is the lowest.
    if (closed != 0 && (found < 0 || closed < doc_table[found].closed)) found = i;
  }
  return found;
}

}  // namespace

int doc_table_reserve() {
  if (doc_table_count < doc_table_capacity || oldest_closed() >= 0) return 1;
  const size_t entry = sizeof(DocTableEntry);
  const int32_t grown = doc_table_capacity + DOC_TABLE_STEP;
  if (doc_table_capacity > INT32_MAX - DOC_TABLE_STEP) {
    report_error(ERR_OUT_OF_MEMORY);
    return 0;
  }
  if (!mem_resize(&doc_table, size_t(doc_table_capacity) * entry, size_t(grown) * entry)) return 0;
  doc_table_capacity = grown;
  return 1;
}

void doc_table_add(WorksheetDocument *document) {
  // Unused room goes first, so closed addresses stay findable until the array is full; -1 here
  // means append.
  const int32_t reused = doc_table_count < doc_table_capacity ? -1 : oldest_closed();
  const int32_t at = reused >= 0 ? reused : doc_table_count++;
  doc_table[at] = DocTableEntry{document, 0};
}

bool doc_table_holds(const WorksheetDocument *document) {
  for (int32_t i = 0; i < doc_table_count; i++) {
    if (doc_table[i].document == document) return true;
  }
  return false;
}

void doc_table_close(const WorksheetDocument *document) {
  for (int32_t i = 0; i < doc_table_count; i++) {
    if (doc_table[i].document == document && doc_table[i].closed == 0) {
      doc_table[i].closed = ++doc_table_closings;
      return;
    }
  }
}
