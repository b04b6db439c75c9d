// Data references of old chart records and of the page header and
// footer: a rectangle of cells of the current sheet (kind 6) or one
// literal text with its own font (kind 7). A reference names rows and
// columns only; the sheet and document are those of the reading code.
// The operations here touch no cell (charts/chart_dataref.h reads them).
// A null reference counts as an unset one.
#ifndef VORLA_DOCFILE_CHART_DATAREF_H
#define VORLA_DOCFILE_CHART_DATAREF_H

#include <cstdint>

#include "docfile/host_forms.h"
#include "foundation/pstring.h"

// Kinds of a data reference. Stored in documents: do not renumber. Any
// other kind counts as set but yields no cells.
enum : int16_t {
  DATAREF_NONE = 0,
  DATAREF_AUTOMATIC = 2,  // series names follow from the data layout
  DATAREF_CELLS = 6,
  DATAREF_LITERAL = 7,
};

// The text of a kind-7 reference, made zero-filled; it owns its text and
// its font's name.
struct LiteralText {
  LenString *text;  // null for none
  uint8_t reserved[8];
  HostFont font;
};

// A negative first row makes every cell read through the reference fail.
// The literal is non-null exactly with kind 7 and belongs to this
// reference alone.
struct DataRef {
  int16_t first_row;
  int16_t last_row;  // inclusive
  int16_t first_col;
  int16_t last_col;  // inclusive
  int16_t kind;
  LiteralText *literal;  // owned
};

// 1 when the reference exists and its kind is not 0.
int chart_dataref_is_set(const DataRef *ref);
// The rows (columns) of a set reference, at most 32767; 0 when unset or
// when the last lies before the first.
int32_t chart_dataref_row_count(const DataRef *ref);
int32_t chart_dataref_col_count(const DataRef *ref);
// Frees a literal (its text, font name and block), then kind 0 and no
// literal; the bounds stay. 1, also for null.
int chart_dataref_clear(DataRef *ref);
// Clears `to`, then makes it a deep copy of `from` (null: unset). 0 for a
// null destination, and when memory runs out (error 21; `to` unset).
int chart_dataref_copy(const DataRef *from, DataRef *to);
// Clears `to`, then makes it the rectangle of `from` at the offsets from
// its first row and column. A literal is copied, never shared. 0 only for
// a null destination or a literal that cannot be copied.
int chart_dataref_sub_range(const DataRef *from, DataRef *to, int16_t first_row, int16_t first_col,
                            int16_t last_row, int16_t last_col);

#endif
