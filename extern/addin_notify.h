// Telling the add-in libraries of changes to cells and documents.
#ifndef VORLA_EXTERN_ADDIN_NOTIFY_H
#define VORLA_EXTERN_ADDIN_NOTIFY_H

#include <cstdint>

#include "foundation/pstring.h"

struct ValueRecord;
struct WorksheetDocument;

// Tells every add-in that the cell changed (kind 1): its reference text
// with the document name, and its value.
void addin_notify_cell_changed(WorksheetDocument *document, int sheet, int row, int column,
                               int kind);

// Tell every add-in that a recalculation of the document (by its name)
// begins or ends.
void addin_notify_recalc_begin(WorksheetDocument *document);
void addin_notify_recalc_end(WorksheetDocument *document);

// Tells every add-in that the user edited the document (a typed entry).
void addin_notify_edit(WorksheetDocument *document);

// Tells every add-in that a document was renamed from `old_path`.
void addin_notify_document(const LenString *old_path);

// What add-ins answer for a cell being painted: mode 1 keeps the format's
// colours, 2 swaps text and second fill colour, 3 takes the second fill
// colour and 4 the text colour from `value` (an RGB number).
struct AddinCellAnswer {
  double value;
  int32_t mode;  // preset to 1
};
// Asks the add-ins about the cell; stops at the first answer whose mode is
// not 1.
void addin_query_cell(AddinCellAnswer *answer, WorksheetDocument *document, int row, int column,
                      double time_of_day);

// Makes the model's add-in events (sheet/addin_events.h) tell the add-ins:
// the loader calls it once a library is loaded.
void addin_notify_install();

// Tells every add-in of a cell's value (sent by no operation today).
void addin_notify_cell_value(WorksheetDocument *document, int row, int column,
                             const ValueRecord *value);

#endif
