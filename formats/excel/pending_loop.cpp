// Stand-ins until the BIFF5/8 record loop lands (its owner deletes this file).
#include "data/messages.h"
#include "formats/excel/biff_records.h"
#include "foundation/errors.h"

BiffImportState biff_state;
BiffLoopState biff_loop;

int read_excel(int, int *selected_sheet) {
  *selected_sheet = 0;
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
int16_t read_biff_compound(int, int *) { return 0; }
int biff_read_next_record() { return 3; }
uint8_t *biff_join_continue(int32_t *size) {
  *size = 0;
  return nullptr;
}
void biff_palette_reset() {}
int biff_hide_zeros_callback() { return 1; }
