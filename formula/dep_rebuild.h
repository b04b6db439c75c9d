// Rebuilding a document's dependency structures from scratch: the phases
// of the recalculation driver that spread the rebuild to linked documents,
// empty the queues and range lists, remake every reference list, clear the
// cells' bookkeeping and the names' use counts, register every formula
// cell again and then start a sweep.
#ifndef VORLA_FORMULA_DEP_REBUILD_H
#define VORLA_FORMULA_DEP_REBUILD_H

#include <cstdint>

struct WorksheetDocument;

// What a rebuild needs of the run it is part of.
struct RebuildRun {
  int16_t saved_foreground;       // the foreground setting when the run started
  WorksheetDocument *started_in;  // the document current when the run started
};

// Runs the rebuild phase (2, 5 to 9) of `document`, the driver's current
// document. 1 to go on with the driver's loop (with the current document
// it chose), 2 when the run ends with nothing left to do, 0 when the
// rebuild failed: every document taking part is then left in manual
// recalculation and idle.
int rebuild_step(WorksheetDocument *document, RebuildRun *run);

#endif
