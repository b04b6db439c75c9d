// Row vectors and packing cells into slots.
#include "sheet/cell_storage.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/memory.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/row_vector_stamp.h"

CellCursor cell_store_state;

static_assert(sizeof(RowVector) <= sizeof(CellSlot), "the header fits one slot");
static_assert(offsetof(CellImage, extra) == offsetof(CellImage, value) + sizeof(CellValue),
              "a short text runs from the value into extra");
static_assert(offsetof(CellSlot, extra) == offsetof(CellSlot, value) + sizeof(CellValue),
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
  image->format = slot->format;
  image->style = slot->style;
  if (cell_kind(slot->state) <= CELL_BLANK) return;
  image->formula = slot->formula;
  image->value = slot->value;
  image->extra = slot->extra;
}

void cell_pack(const CellImage *image, CellSlot *slot) {
  const bool has_value = cell_kind(image->state) > CELL_BLANK;
  slot->state = image->state;
  slot->marks = image->marks;
  slot->link_flags = image->link_flags;
  slot->dep_link = image->dep_link;
  slot->format = image->format;
  slot->style = image->style;
  slot->formula = has_value ? image->formula : 0;
  slot->value = has_value ? image->value : CellValue{};
  slot->extra = has_value ? image->extra : 0;
}

void cell_slot_move_content(CellSlot *into, const CellSlot *from) {
  const uint16_t link_flags = into->link_flags;
  const int32_t dep_link = into->dep_link;
  *into = *from;
  into->link_flags = link_flags;
  into->dep_link = dep_link;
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

void row_vector_fit(RowVector **owner) {
  RowVector *const vector = *owner;
  const int count = vector->last - vector->first + 1;
  if (count == vector->capacity) return;
  row_vector_stamp++;
  if (mem_resize(owner, row_vector_bytes(vector), row_bytes_for(count))) {
    (*owner)->capacity = static_cast<uint16_t>(count);
  }
  cell_cursors_follow_row(vector, *owner);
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
    wider->fitted = row->fitted;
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

// A row filled cell by cell keeps the spare room of its last doubling.
// Once the stores grow another row, that room is given back: once a
// vector, so that a sheet filled column by column, growing each row a cell
// at a time, does not copy its rows at every pass.
static void fit_grown_row(SheetRecord *record, int row) {
  const int grown = record->grown_row;
  record->grown_row = static_cast<int16_t>(row);
  if (grown == row || grown > record->last_row) return;
  RowVector **owner = &record->rows[grown];
  if (*owner == nullptr || (*owner)->fitted ||
      (*owner)->last - (*owner)->first + 1 == (*owner)->capacity) {
    return;
  }
  (*owner)->fitted = 1;
  row_vector_fit(owner);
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
    fit_grown_row(sheet_record_of(document, sheet), row);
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

// Statistics

size_t cell_storage_bytes(const WorksheetDocument *document) {
  size_t bytes = 0;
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
