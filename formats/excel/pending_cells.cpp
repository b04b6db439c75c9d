// Stand-ins until the BIFF cell, format and font records land (their owner
// deletes this file).
#include "formats/excel/biff_records.h"

// Satisfies the linker for the cell, format and font calls with bodies that ignore their
// arguments, touch no shared state and return zero. These are ordinary strong definitions, so a
// second definition of the same function linked beside them is a duplicate-symbol error.
double biff_rk_value(uint32_t) { return 0; }
int biff_store_text_cell(CellImage *, const LenString *) { return 0; }
int biff_store_size_run(const uint8_t *, int) { return 0; }
int biff_apply_fill(CellImage *, uint32_t, uint32_t, uint8_t) { return 0; }
uint16_t biff_builtin_format_code(uint16_t) { return 0; }
int biff_store_page_breaks(uint16_t, const uint8_t *, uint16_t) { return 0; }
int biff_cell_record() { return 0; }
int biff_font_record() { return 0; }
int biff_format_record() { return 0; }
int biff_colinfo_record() { return 0; }
// Nothing is written through the pointers, so the caller's cell image and colour record keep their
// earlier contents.
int biff5_xf_to_cell(uint16_t, CellImage *, uint16_t *, BiffColorRecord *) { return 0; }
int biff8_xf_to_cell(uint16_t, CellImage *, uint16_t *, BiffColorRecord *) { return 0; }
int biff_cell_number_format(CellImage *, uint16_t, int16_t *) { return 0; }
int biff_store_fill_text(const uint8_t *, CellImage *) { return 0; }
