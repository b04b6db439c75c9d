// What pointing, the edit-bar buttons and the direction pad share: the
// sum button's range search, one step of the data-edge jump, the "$"
// cycle of the reference before the caret and the edits of the active
// text control.
#ifndef VORLA_SHEETWIN_ENTRY_POINT_IMPL_H
#define VORLA_SHEETWIN_ENTRY_POINT_IMPL_H

#include <cstdint>

#include "foundation/pstring.h"

struct ControlRecord;
struct WindowRecord;
struct WorksheetDocument;

// The range the sum button adds up for the cell at (row, column) of the
// current sheet: {first row, last row, first column, last column}, or -1
// in all four when there is none.
void sum_range_find(WorksheetDocument *document, int row, int column, int16_t range[4]);

// Directions of the data-edge jump (the direction pad's quadrants).
enum { EDGE_RIGHT = 1, EDGE_UP = 2, EDGE_LEFT = 3, EDGE_DOWN = 4 };
// Moves `cell` (row, column) one step in `direction` over the current
// sheet, jumping over the cells no row stores; 0 when the step runs off
// the data or out of [least, last of the active area], with `cell` set to
// the active area's first or last row or column.
int data_edge_step(const WorksheetDocument *document, const int16_t least[2], int direction,
                   int16_t cell[2]);
// Where the jump from `cell` in `direction` ends.
void data_edge_target(const WorksheetDocument *document, const int16_t least[2], int direction,
                      int16_t cell[2]);

// The characters the operator buttons 0 to 4 type.
inline constexpr char ENTRY_BUTTON_CHARS[5] = {'=', '+', '-', '*', '/'};

// The name of the worksheet function that wraps a pointed range and
// marks a subtotal ("sum"), "" before the commands file is loaded.
const char *entry_wrapper_name();
// Replaces the characters [start, end) of the active text control by
// `text` and synchronises the edit line; 0 when the text refused it.
int entry_replace_text(WindowRecord *window, int32_t start, int32_t end, const char *text,
                       int32_t count);
// Cycles the reference before the caret through its absolute forms.
void entry_dollar_cycle(WindowRecord *window);
// The document's name as a reference writes it before ":", quoted with
// single quotes unless plain; `out` holds REF_TEXT_SIZE bytes.
void entry_document_prefix(const WorksheetDocument *document, LenString *out);
// Ends pointing into another window: the saved copies are freed and the
// origin shows its current cell again.
void entry_point_end();

#endif
