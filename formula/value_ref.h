// Values and the worksheet: reference values (tag 3, and the cell-position
// references of tag 5) and their conversion from other values, the check
// that a document pointer still names an open document, and reading a
// cell's value into a value.
//
// A reference value names its document by a payload handle (the payload
// has no room for a pointer): the handle of an open document stays the
// same while it is open and reads as null once it has closed, so a value
// that outlives its document names no document rather than freed memory.
#ifndef VORLA_FORMULA_VALUE_REF_H
#define VORLA_FORMULA_VALUE_REF_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/document.h"

struct RangeRef;
struct ValueRecord;

// Display flags of the reference texts made for values: sheet names at
// both ends.
constexpr unsigned VALUE_REF_TEXT_FLAGS = 160;

// Reference values

// Makes `value` the reference `range` (tag 3); only the payload and the tag
// are written. A null document is stored as none.
void val_set_reference(ValueRecord *value, const RangeRef *range);
// The range of a reference value (tag 3 or 5); the document is null when
// the value names none or its document has closed.
void val_reference_range(const ValueRecord *value, RangeRef *range);
// The four position bytes of a cell-position reference (tag 5), in the
// order of the arguments that made it: inside the first and last column
// and row, 0 before the cell, 1 on its edge, 255 beyond it.
void val_position_bytes(const ValueRecord *value, uint8_t bytes[4]);
// Makes `value` a cell-position reference (tag 5) with the range's rows and
// columns and the four bytes.
void val_set_position_ref(ValueRecord *value, const RangeRef *range, const uint8_t bytes[4]);

// Makes `value` a proper reference (tag 3) and gives 1, or gives 0:
//   tag 5   the current document and sheet (0 without a document);
//   text    parsed as reference text (document, sheet, A1 or R1C1 cell or
//           range, or a defined name); a text that is no reference, or that
//           names a document that is not open, stays as it is (0);
//   empty   the current cell; error 13 without a current document (0);
//   tag 3   put in order: rows and columns ascending, the current document
//           for a value that names none, the sheets in tab order;
//   other   0, unchanged.
// A defined name may run its code on the stack above `value` (which is
// then the stack top for the parse): the stack may move, so callers holding
// stack pointers refresh them (vstack_index, vstack_at) afterwards.
int val_to_reference(ValueRecord *value);
// val_to_reference, and then, when the value is a reference (tag 3), its
// range into *range as val_reference_range gives it; the document is
// looked up once for both.
int val_to_range(ValueRecord *value, RangeRef *range);

// 1 when *document names an open document or a document an open one keeps
// for a link; otherwise clears *document and returns 0.
int doc_validate_ptr(WorksheetDocument **document);
// Called when a document record is freed: reference values that name it
// read as naming no document from then on, even when a new document comes
// to lie at the same address.
void val_forget_document(const WorksheetDocument *document);

// Cells

// The last column of the row vector the last vm_push_cell_value read (-1
// when the row had none), for walks over ranges.
extern int16_t vm_cell_row_last_column;

// The error code of the last error cell vm_push_cell_value read, as the
// cell holds it.
extern int16_t vm_cell_error_word;

// Loads the value of a cell into `value`, its blank flag cleared: a number,
// a text (to the string heap), or an error (a not-available error reads as
// -1, any other as error 5). Sheet -2 is the current sheet for the current
// document, else the document's own current sheet; the top bit of row and
// column (the absolute mark of bytecode) is ignored. 1 when a value was
// loaded; 0 for an empty or missing cell (the number 0 marked blank), for
// no document (error 13) and a sheet that does not exist (error 10).
// Counts one unit of recalculation work.
int vm_push_cell_value(ValueRecord *value, WorksheetDocument *document, int sheet, int row,
                       int column);

// Texts of the current cell

// Makes `value` the text of the current cell: the current document's name,
// ":" and the cell's reference text in the document's reference style (the
// empty text without a current document).
int val_set_current_cell_text(ValueRecord *value);

// Stored item values

// A value a window item keeps (the header and footer of a page setup).
struct StoredItemValue {
  int16_t kind;           // STORED_ITEM_*; any other: none
  SheetBounds range;      // STORED_ITEM_RANGE
  const LenString *text;  // STORED_ITEM_TEXT
};
enum : int16_t { STORED_ITEM_ON = 2, STORED_ITEM_RANGE = 6, STORED_ITEM_TEXT = 7 };

// The value of a stored item value (null: none): on gives the number 1; a
// range a reference to its rows and columns on the current sheet of the
// document of the front worksheet window; a text that text; anything else
// the number 0. The value is overwritten without being released.
int val_from_item_value(ValueRecord *value, const StoredItemValue *item);

#endif
