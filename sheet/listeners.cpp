#include "sheet/listeners.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/sheets.h"

ListenerTables listener_tables = {nullptr, 0, LISTENER_NONE, nullptr, 0, LISTENER_NONE, 0, 0};

namespace {

// An event block: the record and room for `capacity` cells behind it.
struct EventBuffer {
  ListenerEvent *block;
  int32_t capacity;
};

// The shared event buffer, reused for every event. A listener that stores
// cells while it is being told makes a nested notification, which gets a
// buffer of its own so the event the listener is reading stays intact.
EventBuffer shared_buffer;
int buffer_in_use;

// The most cells one event lists. A larger change is sent as kind 1, so
// that a change over whole sheets never tries to list a billion cells.
constexpr int64_t kListMax = int64_t{1} << 20;

size_t event_bytes(int32_t capacity) {
  return sizeof(ListenerEvent) + static_cast<size_t>(capacity) * sizeof(ListenerCell);
}

ListenerCell *event_cells(ListenerEvent *event) {
  return reinterpret_cast<ListenerCell *>(event + 1);
}

// Grows the buffer to hold at least `needed` cells, doubling; 0 when memory
// is short (the old block is kept).
int buffer_reserve(EventBuffer *buffer, int64_t needed) {
  if (buffer->block && needed <= buffer->capacity) return 1;
  int64_t capacity = buffer->capacity > 0 ? buffer->capacity : 2;
  while (capacity < needed) capacity *= 2;
  if (capacity > kListMax) capacity = kListMax;
  if (capacity < needed) return 0;
  size_t old_size = buffer->block ? event_bytes(buffer->capacity) : 0;
  if (!mem_resize(&buffer->block, old_size, event_bytes(static_cast<int32_t>(capacity)))) return 0;
  buffer->capacity = static_cast<int32_t>(capacity);
  return 1;
}

void buffer_free(EventBuffer *buffer) {
  mem_free_and_null(&buffer->block);
  buffer->capacity = 0;
}

// Takes a slot from the free list or the next unused one, doubling the
// array when it is full so that many listeners cost linear time; the slot
// number, or -1 when the table cannot grow.
template <typename Slot>
int32_t take_slot(Slot **slots, int32_t *count, int32_t *capacity, int32_t *free_head) {
  if (*free_head != LISTENER_NONE) {
    int32_t slot = *free_head;
    *free_head = (*slots)[slot].next_free;
    return slot;
  }
  if (*count == *capacity) {
    constexpr int32_t kFirstCapacity = 8;
    if (*capacity > INT32_MAX / 2) return -1;
    const int32_t grown = *capacity > 0 ? *capacity * 2 : kFirstCapacity;
    const size_t size = sizeof(Slot);
    if (!mem_resize(slots, static_cast<size_t>(*capacity) * size,
                    static_cast<size_t>(grown) * size))
      return -1;
    *capacity = grown;
  }
  return (*count)++;
}

// Puts a slot on the free list; a handle outside the table, or a slot that
// is free already, is ignored (a second removal would make the free list a
// cycle).
template <typename Slot>
void free_slot(Slot *slots, int32_t count, int32_t *free_head, int32_t handle) {
  if (handle < 0 || handle >= count || !slots[handle].document) return;
  slots[handle].document = nullptr;
  slots[handle].next_free = *free_head;
  *free_head = handle;
}

bool sheet_is_valid(const WorksheetDocument *document, int sheet) {
  return sheet >= 0 && sheet < document->sheet_count;
}

// The mask bit that change kind k requires, 0 for kinds that are ignored.
int32_t kind_mask(int kind) {
  switch (kind) {
    case CHANGE_RANGE_OP:
    case CHANGE_VALUES:
      return LISTEN_VALUES;
    case CHANGE_RANGE_OP_4:
      return LISTEN_KIND4;
    case CHANGE_REFS_REGISTERED:
    case CHANGE_REFS_UNREGISTERED:
      return LISTEN_FORMULAS;
    case CHANGE_STRUCTURE_ROWS:
    case CHANGE_STRUCTURE_COLUMNS:
      return LISTEN_STRUCTURE;
    default:
      return 0;
  }
}

// Whether sheet s lies between the listener's two sheets in display order.
bool listener_covers_sheet(const RangeListener *l, int sheet) {
  int p = sheet_position(l->document, sheet);
  int a = sheet_position(l->document, l->first_sheet);
  int b = sheet_position(l->document, l->last_sheet);
  if (p < 0) return false;
  return a <= b ? (a <= p && p <= b) : (b <= p && p <= a);
}

struct Rect {
  int first_row, last_row, first_column, last_column;
};

// The part of the change r that lies in the listener's rectangle; false
// when none does.
bool listener_range_intersect(const RangeListener *l, const Rect &r, Rect *out) {
  out->first_row = r.first_row > l->first_row ? r.first_row : l->first_row;
  out->last_row = r.last_row < l->last_row ? r.last_row : l->last_row;
  out->first_column = r.first_column > l->first_column ? r.first_column : l->first_column;
  out->last_column = r.last_column < l->last_column ? r.last_column : l->last_column;
  return out->first_row <= out->last_row && out->first_column <= out->last_column;
}

// Delivers a built event (or kind 1 in its place) to listener `handle`. The
// callback and data are read first: the table may move while it runs.
void deliver(int32_t handle, ListenerEvent *event) {
  RangeListener &l = listener_tables.ranges[handle];
  RangeListenerFn callback = l.callback;
  void *user_data = l.user_data;
  if (callback) callback(handle, event, user_data);
}

void deliver_plain(int32_t handle, WorksheetDocument *document, int kind) {
  ListenerEvent event = {document, kind, 0};
  deliver(handle, &event);
}

// Delivers the two corners of `r` on `sheet` as `kind`.
void deliver_corners(int32_t handle, WorksheetDocument *document, int kind, int sheet,
                     const Rect &r) {
  struct {
    ListenerEvent head;
    ListenerCell cells[2];
  } event = {{document, kind, 2},
             {{static_cast<int16_t>(sheet), static_cast<int16_t>(r.first_row),
               static_cast<int16_t>(r.first_column)},
              {static_cast<int16_t>(sheet), static_cast<int16_t>(r.last_row),
               static_cast<int16_t>(r.last_column)}}};
  static_assert(offsetof(decltype(event), cells) == sizeof(ListenerEvent),
                "cells follow the record");
  deliver(handle, &event.head);
}

// Lists the cells of `r` on `sheet` into the buffer after `*count` cells,
// growing it; false when it cannot grow.
bool list_rect(EventBuffer *buffer, int sheet, const Rect &r, int32_t *count) {
  int64_t area = int64_t{r.last_row - r.first_row + 1} * (r.last_column - r.first_column + 1);
  if (*count + area > kListMax || !buffer_reserve(buffer, *count + area)) return false;
  ListenerCell *cells = event_cells(buffer->block);
  for (int row = r.first_row; row <= r.last_row; row++) {
    for (int column = r.first_column; column <= r.last_column; column++) {
      cells[(*count)++] = {static_cast<int16_t>(sheet), static_cast<int16_t>(row),
                           static_cast<int16_t>(column)};
    }
  }
  return true;
}

// Lists the cells of `r` on sheet record `record` that carry the
// recalculation-pending mark; false when the buffer cannot grow.
bool list_pending(EventBuffer *buffer, const SheetRecord *record, const Rect &r, int32_t *count) {
  int last_row = r.last_row < record->last_row ? r.last_row : record->last_row;
  for (int row = r.first_row; row <= last_row; row++) {
    RowVector *vector = record->rows[row];
    if (!vector) continue;
    int first = r.first_column > vector->first ? r.first_column : vector->first;
    int last = r.last_column < vector->last ? r.last_column : vector->last;
    for (int column = first; column <= last; column++) {
      if (!(row_slot(vector, column)->marks & CELL_MARK_RECALC)) continue;
      if (*count >= buffer->capacity && !buffer_reserve(buffer, int64_t{*count} + 1)) return false;
      event_cells(buffer->block)[(*count)++] = {record->sheet_id, static_cast<int16_t>(row),
                                                static_cast<int16_t>(column)};
    }
  }
  return true;
}

// The buffer for one notification: the shared one, or a private one for a
// notification made from inside a listener.
struct BufferLease {
  EventBuffer own = {nullptr, 0};
  EventBuffer *buffer;
  BufferLease() : buffer(buffer_in_use ? &own : &shared_buffer) { buffer_in_use++; }
  ~BufferLease() {
    buffer_in_use--;
    buffer_free(&own);
  }
  BufferLease(const BufferLease &) = delete;
  BufferLease &operator=(const BufferLease &) = delete;
};

}  // namespace

int32_t add_cell_listener(WorksheetDocument *document, int sheet, int row, int column,
                          CellListenerFn callback, void *user_data) {
  if (!document || !sheet_is_valid(document, sheet) || row < 0 || column < 0) return -1;
  ListenerTables &t = listener_tables;
  int32_t handle = take_slot(&t.cells, &t.cell_count, &t.cell_capacity, &t.cell_free);
  if (handle < 0) return -1;
  t.cells[handle] = {document,
                     static_cast<int16_t>(sheet),
                     static_cast<int16_t>(row),
                     static_cast<int16_t>(column),
                     callback,
                     user_data,
                     LISTENER_NONE};
  return handle;
}

void remove_cell_listener(int32_t handle) {
  free_slot(listener_tables.cells, listener_tables.cell_count, &listener_tables.cell_free, handle);
}

int32_t add_range_listener(WorksheetDocument *document, int first_sheet, int last_sheet,
                           int first_row, int last_row, int first_column, int last_column,
                           int32_t mask, RangeListenerFn callback, void *user_data) {
  if (!document || !sheet_is_valid(document, first_sheet) ||
      !sheet_is_valid(document, last_sheet) || first_row < 0 || last_row < 0 || first_column < 0 ||
      last_column < 0) {
    return -1;
  }
  ListenerTables &t = listener_tables;
  int32_t handle = take_slot(&t.ranges, &t.range_count, &t.range_capacity, &t.range_free);
  if (handle < 0) return -1;
  auto lo = [](int a, int b) { return static_cast<int16_t>(a < b ? a : b); };
  auto hi = [](int a, int b) { return static_cast<int16_t>(a < b ? b : a); };
  t.ranges[handle] = {document,
                      static_cast<int16_t>(first_sheet),
                      static_cast<int16_t>(last_sheet),
                      lo(first_row, last_row),
                      hi(first_row, last_row),
                      lo(first_column, last_column),
                      hi(first_column, last_column),
                      mask,
                      callback,
                      user_data,
                      LISTENER_NONE};
  return handle;
}

void remove_range_listener(int32_t handle) {
  free_slot(listener_tables.ranges, listener_tables.range_count, &listener_tables.range_free,
            handle);
}

void listeners_drop_document(WorksheetDocument *document) {
  if (!document) return;
  for (int32_t i = 0; i < listener_tables.range_count; i++) {
    if (listener_tables.ranges[i].document == document)
      deliver_plain(i, document, CHANGE_DOCUMENT_GONE);
  }
  for (int32_t i = 0; i < listener_tables.range_count; i++) {
    if (listener_tables.ranges[i].document == document) remove_range_listener(i);
  }
  for (int32_t i = 0; i < listener_tables.cell_count; i++) {
    if (listener_tables.cells[i].document == document) remove_cell_listener(i);
  }
}

void listeners_free_all() {
  ListenerTables &t = listener_tables;
  mem_free_and_null(&t.cells);
  mem_free_and_null(&t.ranges);
  t = {nullptr, 0, LISTENER_NONE, nullptr, 0, LISTENER_NONE, 0, 0};
  buffer_free(&shared_buffer);
}

int call_cell_listeners(WorksheetDocument *document, int sheet, int row, int column,
                        const ValueRecord *value) {
  int result = 1;
  for (int32_t i = 0; i < listener_tables.cell_count && result; i++) {
    const CellListener &l = listener_tables.cells[i];
    if (l.document != document || l.sheet != sheet || l.row != row || l.column != column) continue;
    if (l.callback) result = l.callback(i, value, l.user_data) != 0;
  }
  return result;
}

void notify_range_listeners(WorksheetDocument *document, int sheet, int first_row, int last_row,
                            int first_column, int last_column, int kind) {
  int32_t bit = kind_mask(kind);
  if (!bit || !document) return;
  bool corners = kind == CHANGE_STRUCTURE_ROWS || kind == CHANGE_STRUCTURE_COLUMNS;
  BufferLease lease;
  EventBuffer *buffer = lease.buffer;
  bool no_buffer = !corners && !buffer_reserve(buffer, 2);
  Rect change = {first_row, last_row, first_column, last_column};
  for (int32_t i = 0; i < listener_tables.range_count; i++) {
    const RangeListener &l = listener_tables.ranges[i];
    if (l.document != document || !(l.mask & bit) || !listener_covers_sheet(&l, sheet)) continue;
    if (corners) {
      deliver_corners(i, document, kind, sheet, change);
      continue;
    }
    Rect part;
    if (!listener_range_intersect(&l, change, &part)) continue;
    int32_t count = 0;
    if (no_buffer || !list_rect(buffer, sheet, part, &count)) {
      deliver_plain(i, document, CHANGE_TOO_MANY);
      continue;
    }
    *buffer->block = {document, kind, count};
    deliver(i, buffer->block);
  }
}

void notify_recalculated_cells() {
  BufferLease lease;
  EventBuffer *buffer = lease.buffer;
  bool no_buffer = !buffer_reserve(buffer, 1);
  for (int32_t i = 0; i < listener_tables.range_count; i++) {
    const RangeListener &l = listener_tables.ranges[i];
    WorksheetDocument *document = l.document;
    if (!document || !(l.mask & LISTEN_VALUES)) continue;
    int a = sheet_position(document, l.first_sheet);
    int b = sheet_position(document, l.last_sheet);
    if (a > b) std::swap(a, b);
    if (a < 0) continue;
    Rect r = {l.first_row, l.last_row, l.first_column, l.last_column};
    int32_t count = 0;
    bool listed = !no_buffer;
    for (int p = a; listed && p <= b && p < document->sheet_count; p++) {
      listed = list_pending(buffer, &document->sheets[p], r, &count);
    }
    if (!listed) {
      deliver_plain(i, document, CHANGE_TOO_MANY);
    } else if (count > 0) {
      *buffer->block = {document, CHANGE_VALUES, count};
      deliver(i, buffer->block);
    }
  }
}

void notify_recalc_done(WorksheetDocument *document) {
  for (int32_t i = 0; i < listener_tables.range_count; i++) {
    if (document && listener_tables.ranges[i].document == document) {
      deliver_plain(i, document, CHANGE_RECALC_DONE);
    }
  }
}

void notify_sheet_structure(WorksheetDocument *document, int sheet, int first_row, int last_row,
                            int first_column, int last_column, int operation) {
  if (!document) return;
  Rect r = {first_row, last_row, first_column, last_column};
  // A listener that follows the edit registers itself again (a linked cell
  // or range moved): one added while the edit is told does not hear it.
  const int32_t count = listener_tables.range_count;
  for (int32_t i = 0; i < count; i++) {
    const RangeListener &l = listener_tables.ranges[i];
    if (l.document == document && listener_covers_sheet(&l, sheet)) {
      deliver_corners(i, document, operation + 9, sheet, r);
    }
  }
}
