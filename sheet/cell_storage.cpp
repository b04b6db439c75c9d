// Row vectors, extension-record pools, and packing cells into slots.
#include "sheet/cell_storage.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/row_vector_stamp.h"
#include "sheet/user_hooks.h"

CellCursor cell_store_state;

static_assert(sizeof(RowVector) <= sizeof(CellSlot), "the header fits one slot");
static_assert(offsetof(CellImage, extra) == offsetof(CellImage, value) + sizeof(CellValue),
              "a short text runs from the value into extra");
static_assert(offsetof(CellExtRecord, extra) == offsetof(CellExtRecord, value) + sizeof(CellValue),
              "a short text runs from the value into extra");

// Images

// The inline text of an image starts at its value and runs into `extra`.
// Addressed through the image's bytes, not through the value member.
static unsigned char *image_text_bytes(CellImage *image) {
  return reinterpret_cast<unsigned char *>(image) + offsetof(CellImage, value);
}

const LenString *cell_image_text(const CellImage *image) {
  switch (cell_kind(image->state)) {
    case CELL_SHORT_TEXT:
      return image_text_bytes(const_cast<CellImage *>(image));
    case CELL_LONG_TEXT:
      return image->value.long_text;
    default:
      return nullptr;
  }
}

void cell_image_set_short_text(CellImage *image, const LenString *text) {
  assert(text[0] <= CELL_SHORT_TEXT_MAX);
  unsigned char *bytes = image_text_bytes(image);
  memset(bytes, 0, sizeof(CellValue) + sizeof(image->extra));
  memcpy(bytes, text, static_cast<size_t>(text[0]) + 1);
}

void cell_unpack(const CellSlot *slot, CellImage *image) {
  image->state = slot->state;
  image->marks = slot->marks;
  image->link_flags = slot->link_flags;
  image->dep_link = slot->dep_link;
  if (cell_kind(slot->state) <= CELL_BLANK) {
    image->format = slot->payload.own.format;
    image->style = slot->payload.own.style;
    return;
  }
  const CellExtRecord *record = slot->payload.ext;
  image->format = record->format;
  image->style = record->style;
  image->formula = record->formula;
  image->value = record->value;
  image->extra = record->extra;
}

int cell_pack(WorksheetDocument *document, const CellImage *image, CellSlot *slot) {
  const bool had_record = cell_kind(slot->state) > CELL_BLANK;
  if (cell_kind(image->state) <= CELL_BLANK) {
    if (had_record) cell_ext_free(document, slot->payload.ext);
    slot->state = image->state;
    slot->marks = image->marks;
    slot->link_flags = image->link_flags;
    slot->dep_link = image->dep_link;
    slot->payload.own.format = image->format;
    slot->payload.own.style = image->style;
    return 1;
  }
  assert(image->formula != CELL_EXT_FREE);
  CellExtRecord *record = had_record ? slot->payload.ext : cell_ext_alloc(document);
  if (!record) return 0;
  slot->state = image->state;
  slot->marks = image->marks;
  slot->link_flags = image->link_flags;
  slot->dep_link = image->dep_link;
  slot->payload.ext = record;
  record->format = image->format;
  record->style = image->style;
  record->formula = image->formula;
  record->value = image->value;
  record->extra = image->extra;
  return 1;
}

// Row vectors

static size_t row_bytes_for(int capacity) {
  return sizeof(RowVector) + static_cast<size_t>(capacity) * sizeof(CellSlot);
}

size_t row_vector_bytes(const RowVector *row) { return row_bytes_for(row->capacity); }

uint32_t row_vector_stamp = 0;

RowVector *row_vector_alloc(int first, int last, int capacity) {
  row_vector_stamp++;
  assert(0 <= first && first <= last && last <= SHEET_LAST_COLUMN);
  assert(capacity >= last - first + 1 && first + capacity <= SHEET_LAST_COLUMN + 1);
  RowVector *row = static_cast<RowVector *>(mem_alloc_zero(row_bytes_for(capacity)));
  if (!row) return nullptr;
  row->first = static_cast<int16_t>(first);
  row->last = static_cast<int16_t>(last);
  row->capacity = static_cast<uint16_t>(capacity);
  return row;
}

void row_vector_free(RowVector **row) {
  row_vector_stamp++;
  cell_cursors_follow_row(*row, nullptr);
  mem_free_and_null(row);
}

// Room for `need` slots from column `first`: at least twice the old
// capacity, so that growth is geometric, but never past column 0x7fff.
static int grown_capacity(int first, int old_capacity, int need) {
  int capacity = old_capacity * 2;
  if (capacity < need) capacity = need;
  const int limit = SHEET_LAST_COLUMN + 1 - first;
  return capacity < limit ? capacity : limit;
}

// Widens the vector held by `owner` to cover c1..c2 as well.
// Growth to the right uses the spare capacity or enlarges the block in
// place; growth to the left shifts the slots up (within the block when
// there is room). 0 on failure, the vector unchanged.
static int row_vector_cover(RowVector **owner, int c1, int c2) {
  RowVector *row = *owner;
  row_vector_stamp++;
  if (!row) {
    row = row_vector_alloc(c1, c2, c2 - c1 + 1);
    if (!row) return 0;
    *owner = row;
    return 1;
  }
  const int first = row->first < c1 ? row->first : c1;
  const int last = row->last > c2 ? row->last : c2;
  const int need = last - first + 1;
  const int shift = row->first - first;
  const int count = row->last - row->first + 1;
  if (need <= row->capacity) {
    // The slack behind the old last column is zero; the shift moves the
    // slots into it and clears the columns it opens at the front.
    if (shift > 0) {
      CellSlot *slots = row_slots(row);
      memmove(slots + shift, slots, static_cast<size_t>(count) * sizeof(CellSlot));
      memset(slots, 0, static_cast<size_t>(shift) * sizeof(CellSlot));
    }
    row->first = static_cast<int16_t>(first);
    row->last = static_cast<int16_t>(last);
    return 1;
  }
  const int capacity = grown_capacity(first, row->capacity, need);
  if (shift == 0) {
    if (!mem_resize(owner, row_vector_bytes(row), row_bytes_for(capacity))) return 0;
    row = *owner;
  } else {
    RowVector *wider = row_vector_alloc(first, last, capacity);
    if (!wider) return 0;
    memcpy(row_slots(wider) + shift, row_slots(row), static_cast<size_t>(count) * sizeof(CellSlot));
    mem_free_and_null(owner);  // cell_make_room moves the cursors on
    *owner = row = wider;
  }
  row->first = static_cast<int16_t>(first);
  row->last = static_cast<int16_t>(last);
  row->capacity = static_cast<uint16_t>(capacity);
  return 1;
}

void cell_cursor_follow_row(CellCursor *cursor, const RowVector *old, RowVector *now) {
  if (!old || cursor->row != old) return;
  cursor->row = now;
  if (!now) {
    cursor->first = SHEET_LAST_COLUMN;
    cursor->last = 0;
    cursor->slot = nullptr;
    return;
  }
  cursor->first = now->first;
  cursor->last = now->last;
  const bool inside = now->first <= cursor->column && cursor->column <= now->last;
  cursor->slot = cursor->slot && inside ? row_slot(now, cursor->column) : nullptr;
}

void cell_cursors_follow_row(const RowVector *old, RowVector *now) {
  cell_cursor_follow_row(&cell_lookup_state, old, now);
  cell_cursor_follow_row(&cell_store_state, old, now);
}

int cell_make_room(WorksheetDocument *document, int sheet, int row, int c1, int c2) {
  assert(0 <= row && row <= SHEET_LAST_ROW);
  assert(0 <= c1 && c1 <= c2 && c2 <= SHEET_LAST_COLUMN);
  if (sheet == SHEET_CURRENT) sheet = document->current_sheet;
  if (!sheet_reserve_rows(document, sheet, row)) return 0;
  RowVector **owner = &sheet_record_of(document, sheet)->rows[row];
  RowVector *const old = *owner;
  const bool covered = old && old->first <= c1 && old->last >= c2;
  if (!covered) {
    if (!row_vector_cover(owner, c1, c2)) return 0;
    cell_cursor_follow_row(&cell_lookup_state, old, *owner);
  }
  RowVector *vector = *owner;
  cell_store_state.row = vector;
  cell_store_state.first = vector->first;
  cell_store_state.last = vector->last;
  cell_store_state.column = static_cast<int16_t>(c1);
  cell_store_state.slot = row_slot(vector, c1);
  // A cleared image, so that a kind 0 or 1 cell carries no value left from
  // an earlier cell into a store.
  cell_store_state.image = CellImage{};
  cell_unpack(cell_store_state.slot, &cell_store_state.image);
  return 1;
}

// Extension-record pools

// Appends a new block of free records and makes it the current block.
static int pool_add_block(WorksheetDocument *document) {
  const uint16_t count = document->ext_block_count;
  if (count == UINT16_MAX) {
    report_error(ERR_OUT_OF_MEMORY);
    return 0;
  }
  CellExtBlock *block = static_cast<CellExtBlock *>(mem_alloc_zero(sizeof(CellExtBlock)));
  if (!block) return 0;
  if (!mem_resize(&document->ext_blocks, count * sizeof(CellExtBlock *),
                  (count + 1u) * sizeof(CellExtBlock *))) {
    mem_free_and_null(&block);
    return 0;
  }
  block->next_free = 0;
  for (CellExtRecord &record : block->records) record.formula = CELL_EXT_FREE;
  document->ext_blocks[count] = block;
  document->ext_current_block = count;
  document->ext_block_count = static_cast<uint16_t>(count + 1);
  document->ext_total += CELL_EXT_BLOCK_RECORDS;
  document->ext_free += CELL_EXT_BLOCK_RECORDS;
  return 1;
}

// The index of the first free record of the block at or after `from`;
// CELL_EXT_BLOCK_RECORDS when there is none.
static int block_first_free(const CellExtBlock *block, int from) {
  for (int i = from; i < CELL_EXT_BLOCK_RECORDS; i++) {
    if (block->records[i].formula == CELL_EXT_FREE) return i;
  }
  return CELL_EXT_BLOCK_RECORDS;
}

CellExtRecord *cell_ext_alloc(WorksheetDocument *document) {
  if (document->ext_free == 0 && !pool_add_block(document)) return nullptr;
  if (document->ext_current_block >= document->ext_block_count) cell_ext_find_free_block(document);
  assert(document->ext_current_block < document->ext_block_count);
  CellExtBlock *block = document->ext_blocks[document->ext_current_block];
  const int taken = block->next_free;
  assert(taken < CELL_EXT_BLOCK_RECORDS && block->records[taken].formula == CELL_EXT_FREE);
  CellExtRecord *record = &block->records[taken];
  document->ext_free--;
  if (document->ext_free == 0) {
    block->next_free = CELL_EXT_BLOCK_RECORDS;
    document->ext_current_block = document->ext_block_count;
  } else {
    record->formula = 0;  // so the search below passes over it
    block->next_free = static_cast<uint16_t>(block_first_free(block, taken + 1));
    if (block->next_free == CELL_EXT_BLOCK_RECORDS) {
      int next = document->ext_current_block + 1;
      while (next < document->ext_block_count &&
             document->ext_blocks[next]->next_free >= CELL_EXT_BLOCK_RECORDS) {
        next++;
      }
      document->ext_current_block = static_cast<uint16_t>(next);
    }
  }
  *record = CellExtRecord{};
  return record;
}

void cell_ext_free(WorksheetDocument *document, CellExtRecord *record) {
  assert(record->formula != CELL_EXT_FREE);
  record->formula = CELL_EXT_FREE;
  document->ext_free++;
  // With every block full, the next allocation takes this record: without
  // it, a cell emptied and filled again would search every block, and a
  // range written over would cost the square of its cells.
  if (document->ext_current_block < document->ext_block_count) return;
  const auto at = reinterpret_cast<uintptr_t>(record);
  // A range written over frees its records in order: the search starts at
  // the block the last one was found in.
  const int count = document->ext_block_count;
  const int start = document->ext_freed_block < count ? document->ext_freed_block : 0;
  for (int i = 0; i < count; i++) {
    const int b = (start + i) % count;
    CellExtBlock *block = document->ext_blocks[b];
    const auto first = reinterpret_cast<uintptr_t>(block->records);
    if (at < first || at >= first + sizeof block->records) continue;
    document->ext_current_block = document->ext_freed_block = static_cast<uint16_t>(b);
    block->next_free = static_cast<uint16_t>(record - block->records);
    return;
  }
}

void cell_ext_find_free_block(WorksheetDocument *document) {
  document->ext_current_block = document->ext_block_count;
  for (int b = document->ext_block_count - 1; b >= 0; b--) {
    CellExtBlock *block = document->ext_blocks[b];
    block->next_free = static_cast<uint16_t>(block_first_free(block, 0));
    if (block->next_free < CELL_EXT_BLOCK_RECORDS)
      document->ext_current_block = static_cast<uint16_t>(b);
  }
}

void cell_ext_free_pools(WorksheetDocument *document) {
  for (int b = 0; b < document->ext_block_count; b++) mem_free_and_null(&document->ext_blocks[b]);
  mem_free_and_null(&document->ext_blocks);
  document->ext_block_count = 0;
  document->ext_current_block = 0;
  document->ext_freed_block = 0;
  document->ext_total = 0;
  document->ext_free = 0;
}

// Compaction

// Records moved between rescans and between looks at pending input.
constexpr int COMPACT_STEP_RUN = 501;
constexpr int32_t COMPACT_MIN_FREE = 2000;

static struct {
  int steps;
  bool interruptible;
} compaction;

// Walker step: moves the walker's cell into the lowest free record found
// by the last rescan. Every move takes one record and gives one back, so
// with COMPACT_MIN_FREE records free no block is ever added here.
static int cell_ext_move_record() {
  WorksheetDocument *document = range_iter.range.document;
  CellSlot *slot = range_iter.slot;
  CellExtRecord *moved = cell_ext_alloc(document);
  if (!moved) return 0;
  *moved = *slot->payload.ext;
  cell_ext_free(document, slot->payload.ext);
  slot->payload.ext = moved;
  if (++compaction.steps >= COMPACT_STEP_RUN) {
    if (compaction.interruptible && user_hooks.input_waiting()) return 0;
    compaction.steps = 0;
    cell_ext_find_free_block(document);
  }
  return 1;
}

static bool block_wholly_free(const CellExtBlock *block) {
  for (const CellExtRecord &record : block->records) {
    if (record.formula != CELL_EXT_FREE) return false;
  }
  return true;
}

// Frees wholly free blocks at the end of the pools while at least
// COMPACT_MIN_FREE records stay free.
static void pool_drop_free_tail(WorksheetDocument *document) {
  cell_ext_find_free_block(document);
  const uint16_t had = document->ext_block_count;
  while (document->ext_block_count > 0 && document->ext_free >= COMPACT_MIN_FREE) {
    CellExtBlock **last = &document->ext_blocks[document->ext_block_count - 1];
    if ((*last)->next_free != 0 || !block_wholly_free(*last)) break;
    mem_free_and_null(last);
    document->ext_block_count--;
    document->ext_total -= CELL_EXT_BLOCK_RECORDS;
    document->ext_free -= CELL_EXT_BLOCK_RECORDS;
  }
  if (document->ext_block_count == had) return;
  mem_resize(&document->ext_blocks, had * sizeof(CellExtBlock *),
             document->ext_block_count * sizeof(CellExtBlock *));
  if (document->ext_current_block > document->ext_block_count) {
    document->ext_current_block = document->ext_block_count;
  }
}

void cell_ext_compact(WorksheetDocument *document, int interruptible) {
  if (document->ext_free < COMPACT_MIN_FREE) return;
  compaction.interruptible = interruptible || document->ext_free < document->ext_total / 2;
  compaction.steps = 0;
  // Start from the lowest free records, not from wherever the current
  // block stands.
  cell_ext_find_free_block(document);
  RangeIterState saved;
  range_iter_save(&saved);
  range_whole_document(document, &range_iter.range);
  range_iter.mode = WALK_VALUES;
  range_iter.no_unpack = 1;
  range_iter.cell_fn = cell_ext_move_record;
  if (range_walk()) pool_drop_free_tail(document);
  range_iter_restore(&saved);
}

// Statistics

size_t cell_storage_bytes(const WorksheetDocument *document) {
  size_t bytes = document->ext_block_count * (sizeof(CellExtBlock) + sizeof(CellExtBlock *));
  for (int p = 0; p < document->sheet_count; p++) {
    const SheetRecord &sheet = document->sheets[p];
    if (sheet.last_row < 0) continue;
    bytes += row_table_entries(sheet.last_row) * sizeof(RowVector *);
    for (int r = 0; r <= sheet.last_row; r++) {
      if (sheet.rows[r]) bytes += row_vector_bytes(sheet.rows[r]);
    }
  }
  return bytes;
}
