// Sheets of a document by name, id and position.
#ifndef VORLA_SHEET_SHEETS_H
#define VORLA_SHEET_SHEETS_H

#include "foundation/pstring.h"

struct WorksheetDocument;

// The name of sheet id `sheet` (a LenString owned by the document), or
// null for an id that is free, deleted or out of range, or no document.
const LenString *sheet_name(const WorksheetDocument *document, int sheet);
// The id of the live sheet named `name` (case ignored), or -1.
int sheet_find_by_name(const WorksheetDocument *document, const LenString *name);
// The tab position of sheet id `sheet`, or -1 for a deleted or unknown id.
int sheet_position(const WorksheetDocument *document, int sheet);
// The id of the sheet at tab position `position`, or -1.
int sheet_at_position(const WorksheetDocument *document, int position);

#endif
