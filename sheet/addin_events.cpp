/*
 * Supplies handlers that do nothing and starts the live table as a copy of them, so callers need
 * no null check.
 */
#include "sheet/addin_events.h"

namespace {

void no_cell_change(WorksheetDocument *, int, int, int, int) {}
void no_recalc_event(WorksheetDocument *) {}
void no_document_change(const LenString *) {}

}  // namespace

constexpr AddinEvents addin_quiet_events = {
    .cell_changed = no_cell_change,
    .recalc_begin = no_recalc_event,
    .recalc_end = no_recalc_event,
    .document_changed = no_document_change,
};

AddinEvents addin_events = addin_quiet_events;
