// What the model tells the add-in libraries above it: a cell changed, a
// document's recalculation began or ended, a document changed as a whole. The
// add-in loader (extern/boundin.h) installs its entries when it loads its
// first library; until then no library listens and each entry does
// nothing.
#ifndef VORLA_SHEET_ADDIN_EVENTS_H
#define VORLA_SHEET_ADDIN_EVENTS_H

#include "foundation/pstring.h"

struct WorksheetDocument;

struct AddinEvents {
  // The cell (a sheet index, a row and a column of the document) changed:
  // `kind` 1 for a value stored.
  void (*cell_changed)(WorksheetDocument *document, int sheet, int row, int column, int kind);
  void (*recalc_begin)(WorksheetDocument *document);
  void (*recalc_end)(WorksheetDocument *document);
  // A document, by its name, changes as a whole: saved under another name
  // (its former one) or about to have cells inserted or deleted.
  void (*document_changed)(const LenString *name);
};

extern AddinEvents addin_events;

// The entries before any library listens.
extern const AddinEvents addin_quiet_events;

#endif
