// The recalculation classes of a document whose formulas all stay in class
// 0. A class pass walks every root of the document; when its last pass
// reached every formula cell and left each in class 0 (no cycle, nothing
// evaluated on every pass), a few formulas entered since cannot change any
// class unless they close a cycle or are themselves not ordinary. The
// sweep then checks those formulas alone instead of walking every root.
#ifndef VORLA_FORMULA_RECALC_SCHEDULE_H
#define VORLA_FORMULA_RECALC_SCHEDULE_H

#include <cstdint>

#include "formula/dep_index.h"

struct DependencyTable;
struct WorksheetDocument;

// Formulas registered since the last class pass that the sweep checks.
constexpr int RECALC_CLASSES_ADDED_MAX = 16;

// One per dependency table.
struct ClassState {
  // The last class pass reached every formula cell and gave each class 0,
  // with no root outside queue 0; only the formulas in `added` were
  // registered since, each plain (class 0, not evaluated on every pass).
  int8_t ordinary;
  int8_t raised;    // the class pass under way gave a formula another class
  int16_t count;    // cells in `added`
  int32_t classed;  // formulas the class pass under way has classed
  // The document's sheets and names when the last class pass ended.
  uint64_t shape;
  DepCell added[RECALC_CLASSES_ADDED_MAX];
};

// A formula cell was registered: a formula that is not plain, or one more
// than the list holds, leaves the next class pass to walk every root.
void recalc_classes_registered(WorksheetDocument *document, int sheet, int row, int column);
// Forgets what the last class pass found (the queues were emptied).
void recalc_classes_forget(DependencyTable *table);

// A class pass over every root starts, and classes one formula cell with
// `cls`; the pass ends (`complete`: it walked every root).
void recalc_classes_pass_begin(DependencyTable *table);
void recalc_classes_count(DependencyTable *table, int cls);
void recalc_classes_pass_end(WorksheetDocument *document, bool complete);

// Whether every formula cell of the document is in class 0 and none is
// evaluated on every pass, as its last class pass and the formulas
// registered since tell (no cycle, no volatile formula, no link).
bool recalc_classes_ordinary(const WorksheetDocument *document);

// Whether the document's classes, with the formulas registered since its
// last class pass, are what a class pass would make them, so that the
// sweep needs none: the walk from each formula added meets no cycle. The
// pass marks it sets are cleared again. On true, the list is emptied and
// recalc_circular is what the pass would leave.
bool recalc_classes_known(WorksheetDocument *document);

#endif
