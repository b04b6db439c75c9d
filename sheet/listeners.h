// Cell change listeners. Code outside the worksheet model watches cells: a
// cell listener watches one cell and is asked before a typed number or text
// is entered there (it may refuse); a range listener watches a rectangle of
// rows and columns over a run of sheets and is told afterwards which cells
// changed and how. The chart library's data grids and add-in libraries
// register them; storing, entry, copy, the walker, structural edits and
// recalculation report here. A listener is named by its handle (its slot
// number), valid until it is removed.
#ifndef VORLA_SHEET_LISTENERS_H
#define VORLA_SHEET_LISTENERS_H

#include <cstdint>

struct ValueRecord;
struct WorksheetDocument;

// Event mask bits of a range listener.
enum ListenerMask : int32_t {
  LISTEN_VALUES = 0x01,     // kinds 2 and 3
  LISTEN_KIND4 = 0x02,      // kind 4
  LISTEN_FORMULAS = 0x04,   // kinds 5 and 6
  LISTEN_STRUCTURE = 0x08,  // rows and columns (kinds 13 and 14)
};

// Kinds of ListenerEvent. Add-ins see them: do not renumber.
enum ListenerEventKind : int32_t {
  CHANGE_TOO_MANY = 1,         // too many cells to list: re-read the range
  CHANGE_RANGE_OP = 2,         // a range operation over the selection
  CHANGE_VALUES = 3,           // values stored, put, copied or recalculated
  CHANGE_RANGE_OP_4 = 4,       // a range operation over the selection
  CHANGE_REFS_REGISTERED = 5,  // a formula cell's references registered
  CHANGE_REFS_UNREGISTERED = 6,
  CHANGE_RECALC_DONE = 7,    // the document's recalculation finished
  CHANGE_DOCUMENT_GONE = 8,  // the document is going away
  // Rows or columns inserted or deleted (notify_sheet_structure, whatever
  // the mask): the event carries the two corners of the band.
  CHANGE_ROWS_DELETED = 9,
  CHANGE_COLUMNS_DELETED = 10,
  CHANGE_ROWS_INSERTED = 11,
  CHANGE_COLUMNS_INSERTED = 12,
  // Rows or columns resized, inserted or deleted: the event carries the
  // two corners of the rectangle, not its cells.
  CHANGE_STRUCTURE_ROWS = 13,
  CHANGE_STRUCTURE_COLUMNS = 14,
};

// One listed cell (a sheet id, a row and a column).
struct ListenerCell {
  int16_t sheet;
  int16_t row;
  int16_t column;
};

// What a range listener receives. `count` ListenerCells follow the record
// in the same block (listener_event_cells); kinds 1, 7 and 8 carry none.
// The block is the listeners' own and is reused for the next event: a
// listener copies what it needs before it returns.
struct ListenerEvent {
  WorksheetDocument *document;
  int32_t kind;
  int32_t count;
};

// A cell listener's question: handle, the value to be entered (a number,
// or tag 1 whose payload is the address of the entered LenString) and the
// user data. 0 refuses the entry.
using CellListenerFn = int16_t (*)(int32_t handle, const ValueRecord *value, void *user_data);
// A range listener's callback; its result is ignored.
using RangeListenerFn = void (*)(int32_t handle, const ListenerEvent *event, void *user_data);

// A slot of the cell-listener table. A null document marks a free slot.
struct CellListener {
  WorksheetDocument *document;
  int16_t sheet;
  int16_t row;
  int16_t column;
  CellListenerFn callback;
  void *user_data;
  int32_t next_free;  // LISTENER_NONE when none
};

// A slot of the range-listener table; rows and columns stored ordered,
// sheets as given. A null document marks a free slot.
struct RangeListener {
  WorksheetDocument *document;
  int16_t first_sheet;
  int16_t last_sheet;
  int16_t first_row;
  int16_t last_row;
  int16_t first_column;
  int16_t last_column;
  int32_t mask;  // ListenerMask bits
  RangeListenerFn callback;
  void *user_data;
  int32_t next_free;
};

constexpr int32_t LISTENER_NONE = -2;  // end of a free list

// The process-wide tables: the slot arrays (never shrinking), their slot
// counts, the heads of their free lists and the slots each array has room for.
struct ListenerTables {
  CellListener *cells;
  int32_t cell_count;
  int32_t cell_free;
  RangeListener *ranges;
  int32_t range_count;
  int32_t range_free;
  int32_t cell_capacity;
  int32_t range_capacity;
};

extern ListenerTables listener_tables;

// The cells listed after an event record.
inline const ListenerCell *listener_event_cells(const ListenerEvent *event) {
  return reinterpret_cast<const ListenerCell *>(event + 1);
}

// Registering

// Watches one cell. The handle, or -1 (no message) when the document is
// null, the sheet id is negative or not below the document's sheet count,
// the row or column is negative, or the table cannot grow.
int32_t add_cell_listener(WorksheetDocument *document, int sheet, int row, int column,
                          CellListenerFn callback, void *user_data);
// Frees the slot. A handle outside the table, or one already free, is
// ignored.
void remove_cell_listener(int32_t handle);
// Watches a rectangle of rows and columns (either order) over the sheets
// first..last of the document for the kinds of `mask`. The handle, or -1
// as for add_cell_listener.
int32_t add_range_listener(WorksheetDocument *document, int first_sheet, int last_sheet,
                           int first_row, int last_row, int first_column, int last_column,
                           int32_t mask, RangeListenerFn callback, void *user_data);
// As remove_cell_listener.
void remove_range_listener(int32_t handle);
// Sends kind 8 to every range listener of the document, then removes all
// its range and cell listeners (when its last window closes).
void listeners_drop_document(WorksheetDocument *document);
// Frees both tables and the event buffer (at exit; tests).
void listeners_free_all();

// Asking and telling

// Asks every cell listener of the cell, in slot order, whether `value` may
// be entered; the first 0 stops and is the result. 1 when none refused.
int call_cell_listeners(WorksheetDocument *document, int sheet, int row, int column,
                        const ValueRecord *value);
// Tells every range listener of the document whose sheets include `sheet`
// and whose mask has the kind's bit which of the cells rows r1..r2 x
// columns c1..c2 lie in its rectangle (row by row), as `kind`. Kinds 13
// and 14 carry the two corners instead. When the list cannot be made the
// listener gets kind 1. Kinds without a mask bit are ignored. Inline:
// registration tells every formula cell, and most runs have no listener.
void notify_range_listeners(WorksheetDocument *document, int sheet, int first_row, int last_row,
                            int first_column, int last_column, int kind);
inline void notify_listeners(WorksheetDocument *document, int sheet, int first_row, int last_row,
                             int first_column, int last_column, int kind) {
  if (listener_tables.range_count == 0) return;
  notify_range_listeners(document, sheet, first_row, last_row, first_column, last_column, kind);
}
// After a recalculation pass: tells every range listener with the values
// bit which cells of its range carry the recalculation-pending mark, as
// kind 3 (sheets in display order, then rows, then columns).
void notify_recalculated_cells();
// Sends kind 7 to every range listener of the document.
void notify_recalc_done(WorksheetDocument *document);
// Sends the two corners of an inserted or deleted rectangle as kind
// operation + 9 to every range listener of the document whose sheets
// include `sheet`, whatever its mask.
void notify_sheet_structure(WorksheetDocument *document, int sheet, int first_row, int last_row,
                            int first_column, int last_column, int operation);

#endif
