// Dependency tracking of whole ranges: what a defined name that formulas
// use stands for is taken out of the dependency structures before the name
// changes and put back after.
#ifndef VORLA_FORMULA_RANGE_DEPS_H
#define VORLA_FORMULA_RANGE_DEPS_H

struct RangeRef;
struct WorksheetDocument;

// Removes the resolved range from the document's dependency tracking.
void deps_unregister_range(WorksheetDocument *document, const RangeRef *range);
// Registers the resolved range again (ranges of more than 1000 cells go to
// the document's range list).
void deps_register_range(WorksheetDocument *document, const RangeRef *range);

#endif
