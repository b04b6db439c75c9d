#include "sheet/chart_hooks.h"

#include "data/messages.h"
#include "foundation/errors.h"

namespace {

int not_available() {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}

int no_archive_save(uint8_t **, VtChart *) { return not_available(); }

int no_archive_load(uint8_t **, VtChart **slot, DrawObject *) {
  *slot = nullptr;
  return not_available();
}

int no_record(VtChart *, const DrawObject *, ChartRecord **record, int16_t *) {
  *record = nullptr;
  return 0;
}

int no_chart(const ChartRecord *, VtChart **slot, DrawObject *) {
  *slot = nullptr;
  return 0;
}

int nothing_selected(const void *) { return 0; }

int no_cells(WorksheetDocument *document, void *chart) {
  return document != nullptr && chart != nullptr ? 1 : 0;
}

int no_element_action(const uint8_t *) { return not_available(); }

void flag_not_kept(int16_t) {}

}  // namespace

constexpr ChartHooks chart_quiet_hooks = {
    .save = no_archive_save,
    .load = no_archive_load,
    .to_record = no_record,
    .from_record = no_chart,
    .selected_item_kind = nothing_selected,
    .relink_ranges = no_cells,
    .attribute_command = no_element_action,
    .set_paste_flag = flag_not_kept,
};

ChartHooks chart_hooks = chart_quiet_hooks;
