// How the cells of a sheet are held: one vector of fixed-size slots per
// row covering only the columns the row uses, each slot holding its cell's
// whole content, and the unpacked CellImage through which other code reads
// and writes cells. Rows and columns are 0..0x7fff; negative ones never reach here.
#ifndef VORLA_SHEET_CELL_STORAGE_H
#define VORLA_SHEET_CELL_STORAGE_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"

struct WorksheetDocument;

// Kind-and-state byte. Bits 0-2 the kind, stored in documents: do not
// renumber. With the formula bit the kind is that of the current result.
enum : uint8_t {
  CELL_EMPTY = 0,       // no content
  CELL_BLANK = 1,       // no value, a format and style of its own
  CELL_SHORT_TEXT = 2,  // at most 9 characters, inline in the record
  CELL_LONG_TEXT = 3,   // 10 or more characters in their own block
  CELL_ERROR = 4,
  CELL_NUMBER = 5,
  CELL_DATUM = 6,
  CELL_KIND_MASK = 0x07,
  CELL_ERASED = 0x08,   // reads as empty; content kept for paste and undo
  CELL_LOCKED = 0x10,   // no entry while the document is protected
  CELL_FORMULA = 0x20,  // counts only without CELL_ERASED
};

// Cell marks.
enum : uint8_t {
  CELL_MARK_DISPLAY = 0x0f,  // display attributes read by painting
  CELL_MARK_RECALC = 0x10,   // the formula must be evaluated again
  CELL_MARK_VISIBLE = 0x40,  // shown in a window pane while a recalculation runs
  CELL_MARK_CHANGED = 0x80,  // shown as a changed cell
};

// Link flags, written by recalculation and control links; storage copies
// them unchanged.
enum : uint16_t {
  CELL_LINK_DEP_CLASS = 0x0003,
  CELL_LINK_REFS_REGISTERED = 0x0004,
  CELL_LINK_RECALC = 0x0010,
  CELL_LINK_RECALC_40 = 0x0040,
  CELL_LINK_RECALC_80 = 0x0080,
  CELL_LINK_CONTROL = 0x2000,  // linked to a control: no ordinary entry
  CELL_LINK_CONTROL_MASK = 0xe000,
};

// Number-format word: low byte the number format (bits 4-7 its family),
// bits 12-13 the horizontal alignment. Stored in documents: do not renumber.
enum : uint16_t {
  CELL_FORMAT_CODE = 0x00ff,
  CELL_FORMAT_FAMILY = 0x00f0,
  CELL_ALIGN_MASK = 0x3000,
  CELL_ALIGN_LEFT = 0x1000,
  CELL_ALIGN_CENTRE = 0x2000,
  CELL_ALIGN_RIGHT = 0x3000,
};

constexpr int CELL_SHORT_TEXT_MAX = 9;
constexpr uint16_t CELL_NO_FORMULA = 0xFFFF;  // never a formula index
// The sheet's last row and column index. Stored in documents: do not
// renumber.
constexpr int SHEET_LAST_ROW = 0x7fff;
constexpr int SHEET_LAST_COLUMN = 0x7fff;
// The last index of code that serves either axis (size runs).
constexpr int SHEET_LAST_INDEX = SHEET_LAST_ROW;
static_assert(SHEET_LAST_ROW == SHEET_LAST_COLUMN, "size runs serve both axes alike");
// A stored row, column or sheet index is 15 bits (bit 15 marks it
// absolute in bytecode); relative indexes wrap within it.
constexpr int SHEET_INDEX_MASK = 0x7fff;

// The eight value bytes of a cell. A short text (kind 2) starts here with
// its length byte and runs on into the `extra` field that follows: use
// cell_image_text and cell_image_set_short_text, never the bytes directly.
union CellValue {
  double number;         // kind 5
  uint16_t error;        // kind 4
  LenString *long_text;  // kind 3: owned block
  char *datum;           // kind 6: the cell's own NUL-terminated copy
  uint8_t bytes[8];
};

// One cell as its row holds it, its whole content in the slot: a number,
// an error, a short text or the pointer to a long text or datum. Value,
// extra and formula index are zero for kinds 0 and 1.
struct CellSlot {
  uint8_t state;        // kind and state
  uint8_t marks;        // cell marks
  uint16_t link_flags;  // kept by recalculation and control links
  uint16_t format;      // number-format word
  uint16_t style;       // index into the document's style table
  CellValue value;      // read only for kinds 2..6
  int16_t extra;        // kind 2: text bytes 9 and 10; kind 6: the datum type
  uint16_t formula;     // formula index when the formula bit is set
  int32_t dep_link;     // dependency link, kept by recalculation
};
static_assert(sizeof(CellSlot) == 24, "a cell costs its slot alone");

// The most a cell given a value costs in the cell store. Operations that
// store into many cells bound their memory by it.
constexpr size_t CELL_STORED_BYTES = sizeof(CellSlot);

// The header of a row's block; the slots of columns first..last follow it
// in column order (slot of column c at row_slot(v, c)). Behind `last` the
// block has room for `capacity` - (last - first + 1) further slots, always
// zero-filled, so a row filled left to right grows in amortised constant
// time. Code that narrows a row zeroes the slots it gives up.
struct alignas(CellSlot) RowVector {
  int16_t first;
  int16_t last;
  uint16_t capacity;  // slots the block has room for; at least last - first + 1
  uint16_t fitted;    // 1: its spare room was given back once (cell_make_room)
};

// The unpacked cell. The default image (all zero) is an empty cell.
struct CellImage {
  uint8_t state;
  uint8_t marks;
  uint16_t link_flags;
  int32_t dep_link;
  uint16_t format;
  uint16_t style;
  CellValue value;   // read only for kinds 2..6
  int16_t extra;     // kind 2: text bytes 9 and 10; kind 6: the datum type
  uint16_t formula;  // formula index
};

// A cell being looked up or written: its row vector and bounds, its column
// and slot, and its image.
struct CellCursor {
  RowVector *row;  // null: no row vector
  int16_t first;   // 32767 and 0 when there is no vector
  int16_t last;
  int16_t column;
  CellSlot *slot;  // null: the cell does not exist
  CellImage image;
};

// The store state, written by cell_make_room and store_cell (cell_store.h):
// after cell_make_room its image holds the slot's old content, after a
// store the new content. Every make-room overwrites it. Like the lookup
// state (cell_store.h) it follows its row vector when a make-room or a
// trim moves or frees it.
extern CellCursor cell_store_state;

// Slots and images

inline CellSlot *row_slots(RowVector *row) { return reinterpret_cast<CellSlot *>(row + 1); }
inline const CellSlot *row_slots(const RowVector *row) {
  return reinterpret_cast<const CellSlot *>(row + 1);
}
// The slot of `column`, which must lie in row->first..row->last.
inline CellSlot *row_slot(RowVector *row, int column) {
  return row_slots(row) + (column - row->first);
}

inline int cell_kind(uint8_t state) { return state & CELL_KIND_MASK; }
// Formula bit set and not erased.
inline bool cell_is_formula(uint8_t state) {
  return (state & (CELL_FORMULA | CELL_ERASED)) == CELL_FORMULA;
}
// A cell whose value counts (kind above 1, not erased).
inline bool cell_has_value(uint8_t state) {
  return cell_kind(state) > CELL_BLANK && !(state & CELL_ERASED);
}

// The text of a kind 2 or 3 image (borrowed from the image or its long-text
// block), or null for other kinds. A short text has no NUL after it.
const LenString *cell_image_text(const CellImage *image);
// Puts a text of at most 9 characters inline into the image's value and
// extra fields; does not set the kind.
void cell_image_set_short_text(CellImage *image, const LenString *text);

// Copies the slot's fields into the image. For kinds 0 and 1 value, extra
// and formula index are left as they were.
void cell_unpack(const CellSlot *slot, CellImage *image);
// Stores the image into the slot (for kinds 0 and 1 without value, extra
// and formula index). Moves field values only: takes and drops no
// references and frees no text; the caller releases old content first.
void cell_pack(const CellImage *image, CellSlot *slot);
// Puts the content of `from` into `into`: all but the link flags and the
// dependency link, which belong to the position. What the content owns
// goes with it; `from` is the caller's to clear or overwrite.
void cell_slot_move_content(CellSlot *into, const CellSlot *from);

// Rows

// Makes the row vector of (sheet, row) cover columns c1..c2 (c1 <= c2),
// keeping every old slot at its column; new slots are all zero. Then makes
// column c1's slot the store state's slot and unpacks it into the store
// image. Sheet -2 is the document's current sheet. 0 when the sheet does
// not exist or memory runs out (error 21); the row is then unchanged.
int cell_make_room(WorksheetDocument *document, int sheet, int row, int c1, int c2);
// After the vector `old` of a row was moved, reshaped or freed (`now`
// null): points the cursor that was on `old` at the same column of `now`
// (no slot when the column is outside it), or at no row. Other cursors
// are left alone. cell_cursors_follow_row does it for the lookup and
// store states; code that reallocates row vectors itself calls it.
void cell_cursor_follow_row(CellCursor *cursor, const RowVector *old, RowVector *now);
void cell_cursors_follow_row(const RowVector *old, RowVector *now);
// Allocates a row vector for columns first..last, all slots zero, with
// room for `capacity` slots (at least last - first + 1). Null on failure
// (error 21 posted).
RowVector *row_vector_alloc(int first, int last, int capacity);
// Bytes of a row vector's block: what it was allocated and is freed with.
size_t row_vector_bytes(const RowVector *row);
// Shrinks the block of the vector `owner` holds to its slots; on failure
// the block keeps its spare room.
void row_vector_fit(RowVector **owner);
// Frees a row vector through its owner's pointer and clears the pointer;
// the lookup and store states leave it.
void row_vector_free(RowVector **row);

// Statistics

// Bytes the document's cells take: row tables and row vectors (not texts,
// datums or formulas).
size_t cell_storage_bytes(const WorksheetDocument *document);

#endif
