// The text the entry line shows for a cell, so that entering it again
// gives the same cell.
#ifndef VORLA_SHEET_ENTRY_LINE_H
#define VORLA_SHEET_ENTRY_LINE_H

#include "foundation/pstring.h"

struct WorksheetDocument;

// Room a buffer of cell_edit_text needs: a LenString, the quote put in
// front of a text and a NUL.
constexpr int EDIT_TEXT_BUFFER = PSTR_MAX_LEN + 3;

// The edit text the entry line was last given (see cell_edit_text).
extern LenString entry_edit_text[EDIT_TEXT_BUFFER];

// Writes the cell's edit text into `buffer` (EDIT_TEXT_BUFFER bytes): a
// formula as "=" and its text, a date or time by its format, any other
// number in the general format with all its digits, a text as it is. A
// text that is empty, begins with a double quote or "=", or reads wholly
// as a number gets a double quote in front, so that entering the edit
// text again gives the same text cell. The text to show is the
// NUL-terminated string at buffer + 1.
void cell_edit_text(WorksheetDocument *document, int sheet, int row, int column, LenString *buffer);

#endif
