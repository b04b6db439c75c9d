/*
 * Supplies the chart table's entries for the time before the chart library is installed. Each
 * entry does nothing or gives a neutral or failing result, so callers can use chart_hooks without
 * testing for null.
 */
#include "sheet/chart_hooks.h"

#include "data/messages.h"
#include "foundation/errors.h"

namespace {

void not_started() {}

int not_available() {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}

int no_archive_save(uint8_t **, VtChart *) { return not_available(); }

// The slot is cleared before failing, so the caller never keeps a stale chart pointer.
int no_archive_load(uint8_t **, VtChart **slot, DrawObject *) {
  *slot = nullptr;
  return not_available();
}

int no_record(VtChart *, ChartRecord *) { return 0; }

// Answers no memory rather than rejected, so the read fails instead of dropping the object.
int no_chart(const ChartRecord *, VtChart **slot, DrawObject *) {
  *slot = nullptr;
  return CHART_RECORD_NO_MEMORY;
}

int nothing_selected(const VtChart *) { return 0; }

int no_cells(WorksheetDocument *document, VtChart *chart) {
  return document != nullptr && chart != nullptr ? 1 : 0;
}

void no_item_clear() { not_available(); }

int16_t flag_not_kept(int16_t value) { return value; }

VtChart *no_chart_of(const DrawObject *) { return nullptr; }

// Only clears the pointer; nothing is freed.
VtChart **clear_reference(VtChart **chart) {
  *chart = nullptr;
  return chart;
}

VtChart *no_copy(DrawObject *) { return nullptr; }

int no_reference(const VtChart *, ChartRefTest, const void *) { return 0; }

int monochrome() { return 0; }

}  // namespace

constexpr ChartHooks chart_quiet_hooks = {
    .start = not_started,
    .save = no_archive_save,
    .load = no_archive_load,
    .to_record = no_record,
    .from_record = no_chart,
    .selected_item_kind = nothing_selected,
    .relink_ranges = no_cells,
    .clear_selected_item = no_item_clear,
    .set_in_paste = flag_not_kept,
    .chart_of = no_chart_of,
    .release = clear_reference,
    .copy = no_copy,
    .any_reference = no_reference,
    .colour_display = monochrome,
};

// A writable copy initialised from a constant, so it is already filled when other static
// initialisers run.
ChartHooks chart_hooks = chart_quiet_hooks;
