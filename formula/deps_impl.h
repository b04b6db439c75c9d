// What the dependency-tracking files share among themselves.
#ifndef VORLA_FORMULA_DEPS_IMPL_H
#define VORLA_FORMULA_DEPS_IMPL_H

#include <cstdint>

struct CellSlot;
struct WorksheetDocument;

// The change kind registration tells the cell listeners.
constexpr int DEPS_CHANGE_REGISTERED = 5;

// A consistent document takes `state`; any other keeps its own.
void deps_state_raise(WorksheetDocument *document, int16_t state);
// Whether registration works on the document: not in the DEPS_REBUILD or
// DEPS_NO_MEMORY states, not a hidden clipboard or undo copy.
bool deps_tracking(const WorksheetDocument *document);
// Makes the formula cell at the position a queued root of its class (its
// dependents count is 0).
void deps_make_root(WorksheetDocument *document, CellSlot *slot, int sheet, int row, int column);
// One referenced cell of the registering document gains `uses` dependents:
// a formula cell stops being a queued root.
void deps_count_up(WorksheetDocument *document, CellSlot *slot, int sheet, int row, int column,
                   int32_t uses);
// Takes a queued root of class 0, 1 or 3 out of its queue; its int becomes 0.
void deps_leave_queue(WorksheetDocument *document, CellSlot *slot, int sheet, int row, int column);

#endif
