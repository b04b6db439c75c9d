#include "formula/walk_summary.h"

#include <algorithm>
#include <cstring>

#include "formula/lookup_index.h"
#include "foundation/memory.h"
#include "sheet/reference.h"

namespace {

struct SummaryEntry {
  const WorksheetDocument *document;
  uint32_t generation;  // 0: never used
  int16_t sheet;
  int16_t first_row, last_row, first_column, last_column;
  RangeSummary summary;
};

// Open addressing; an entry of an older generation counts as free, so a
// new generation empties the table without touching it.
struct SummaryTable {
  SummaryEntry *entries = nullptr;  // owned
  uint32_t capacity = 0;            // a power of two, or 0
  uint32_t used = 0;                // entries of the current generation
  bool clean_kept = false;          // a clean block of the current generation was kept
  uint32_t generation = 1;
  bool in_pass = false;
};

constexpr uint32_t kFirstCapacity = 1024;
// 2^15 entries of 32 bytes at most, half of them used: a sheet of many
// ranges read once each gains nothing from a larger table.
constexpr uint32_t kMaxCapacity = 1u << 15;

SummaryTable table;

// The latest kept ranges that hold neither a formula nor a dirty mark, of
// any generation (one not current counts as free).
struct CleanBlock {
  const WorksheetDocument *document;
  uint32_t generation;
  int16_t sheet;
  int16_t first_row, last_row, first_column, last_column;
};
constexpr int kCleanBlocks = 8;
CleanBlock clean_blocks[kCleanBlocks];
int next_clean_block;

// Ranges of fewer cells are read again at little cost: no block is kept
// for them.
constexpr long kCleanBlockCellsMin = 1000;

uint32_t hash_of(const WorksheetDocument *document, int sheet, int first_row, int last_row,
                 int first_column, int last_column) {
  uint64_t h = reinterpret_cast<uintptr_t>(document) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint64_t>(static_cast<uint16_t>(sheet)) << 48 |
       static_cast<uint64_t>(static_cast<uint16_t>(first_row)) << 32 |
       static_cast<uint64_t>(static_cast<uint16_t>(last_row)) << 16 |
       static_cast<uint16_t>(first_column);
  h = (h ^ static_cast<uint16_t>(last_column)) * 0xBF58476D1CE4E5B9ull;
  return static_cast<uint32_t>(h >> 32);
}

bool same_range(const SummaryEntry &e, const WorksheetDocument *document, int sheet, int first_row,
                int last_row, int first_column, int last_column) {
  return e.document == document && e.sheet == sheet && e.first_row == first_row &&
         e.last_row == last_row && e.first_column == first_column && e.last_column == last_column;
}

// The entry holding the range, or the free entry where it goes; null when
// the table has no room.
SummaryEntry *probe(const WorksheetDocument *document, int sheet, int first_row, int last_row,
                    int first_column, int last_column) {
  if (table.capacity == 0) return nullptr;
  const uint32_t mask = table.capacity - 1;
  uint32_t at = hash_of(document, sheet, first_row, last_row, first_column, last_column) & mask;
  for (uint32_t n = 0; n < table.capacity; n++, at = (at + 1) & mask) {
    SummaryEntry &e = table.entries[at];
    if (e.generation != table.generation) return &e;
    if (same_range(e, document, sheet, first_row, last_row, first_column, last_column)) return &e;
  }
  return nullptr;
}

// Doubles the table, keeping the current generation's entries. False when
// it is at its limit or memory is short.
bool grow() {
  const uint32_t capacity = table.capacity == 0 ? kFirstCapacity : table.capacity * 2;
  if (capacity > kMaxCapacity) return false;
  auto *entries =
      static_cast<SummaryEntry *>(mem_alloc_zero_quiet(sizeof(SummaryEntry) * capacity));
  if (entries == nullptr) return false;
  SummaryEntry *old = table.entries;
  const uint32_t old_capacity = table.capacity;
  table.entries = entries;
  table.capacity = capacity;
  for (uint32_t i = 0; i < old_capacity; i++) {
    const SummaryEntry &e = old[i];
    if (e.generation != table.generation) continue;
    *probe(e.document, e.sheet, e.first_row, e.last_row, e.first_column, e.last_column) = e;
  }
  mem_free_and_null(&old);
  return true;
}

// Whether a range that large may have a summary: smaller ones never do,
// so asking for them costs no probe.
bool large_enough(int first_row, int last_row, int first_column, int last_column) {
  return (last_row - first_row + 1L) * (last_column - first_column + 1L) >= WALK_SUMMARY_CELLS_MIN;
}

}  // namespace

const RangeSummary *walk_summary_find(const WorksheetDocument *document, int sheet, int first_row,
                                      int last_row, int first_column, int last_column) {
  if (table.used == 0) return nullptr;
  const SummaryEntry *e = probe(document, sheet, first_row, last_row, first_column, last_column);
  return e != nullptr && e->generation == table.generation ? &e->summary : nullptr;
}

void walk_summary_keep_clean(const WorksheetDocument *document, int sheet, int first_row,
                             int last_row, int first_column, int last_column) {
  if ((last_row - first_row + 1L) * (last_column - first_column + 1L) < kCleanBlockCellsMin) return;
  clean_blocks[next_clean_block] = CleanBlock{document,
                                              table.generation,
                                              static_cast<int16_t>(sheet),
                                              static_cast<int16_t>(first_row),
                                              static_cast<int16_t>(last_row),
                                              static_cast<int16_t>(first_column),
                                              static_cast<int16_t>(last_column)};
  next_clean_block = (next_clean_block + 1) % kCleanBlocks;
  table.clean_kept = true;
}

int walk_summary_clean_through(const WorksheetDocument *document, int sheet, int first_row,
                               int first_column, int last_column) {
  int through = first_row - 1;
  for (const CleanBlock &b : clean_blocks) {
    if (b.generation == table.generation && b.document == document && b.sheet == sheet &&
        b.first_row <= first_row && b.first_column <= first_column && b.last_column >= last_column)
      through = std::max<int>(through, b.last_row);
  }
  return through;
}

bool walk_summary_holds(const RangeRef *range) {
  const int sheet = range->first_sheet;
  return table.in_pass && range->document != nullptr && sheet == range->last_sheet && sheet >= 0 &&
         large_enough(range->first_row, range->last_row, range->first_column, range->last_column) &&
         walk_summary_find(range->document, sheet, range->first_row, range->last_row,
                           range->first_column, range->last_column) != nullptr;
}

void walk_summary_keep(const WorksheetDocument *document, int sheet, int first_row, int last_row,
                       int first_column, int last_column, const RangeSummary &summary) {
  if (!large_enough(first_row, last_row, first_column, last_column)) return;
  // At most half full, so that probes stay short.
  if (2 * (table.used + 1) > table.capacity && !grow()) return;
  SummaryEntry *e = probe(document, sheet, first_row, last_row, first_column, last_column);
  if (e == nullptr) return;
  if (e->generation != table.generation) table.used++;
  *e = SummaryEntry{document,
                    table.generation,
                    static_cast<int16_t>(sheet),
                    static_cast<int16_t>(first_row),
                    static_cast<int16_t>(last_row),
                    static_cast<int16_t>(first_column),
                    static_cast<int16_t>(last_column),
                    summary};
}

void walk_summary_invalidate() {
  if (table.used == 0 && !table.clean_kept) return;
  table.used = 0;
  table.clean_kept = false;
  if (++table.generation == 0) {
    // Wrapped: entries of the first generations could look current again.
    std::memset(table.entries, 0, sizeof(SummaryEntry) * table.capacity);
    std::memset(clean_blocks, 0, sizeof clean_blocks);
    table.generation = 1;
  }
}

void walk_summary_pass_begin() {
  walk_summary_invalidate();
  table.in_pass = true;
}

void walk_summary_pass_end() {
  walk_summary_invalidate();
  table.in_pass = false;
}

bool walk_summary_in_pass() { return table.in_pass; }

uint32_t walk_summary_generation() { return table.generation; }

void walk_summary_free() {
  lookup_index_free();
  mem_free_and_null(&table.entries);
  table.capacity = 0;
  table.used = 0;
  table.in_pass = false;
}
