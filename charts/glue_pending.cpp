// Pending: the chart services clearing, the clipboard and printing ask
// for (replaced by their real files).
#include "charts/chart_glue.h"

int chart_glue_relink_ranges(WorksheetDocument *, void *) { return 0; }
int chart_glue_selected_item_kind(const void *) { return 0; }
void chart_set_paste_flag(int16_t) {}
int chart_attribute_command(const uint8_t *) { return 0; }
int text_band_measure(const uint8_t *, int32_t *height, int32_t *width, int) {
  *height = 0;
  *width = 0;
  return 0;
}
void text_band_draw(const uint8_t *, int) {}
