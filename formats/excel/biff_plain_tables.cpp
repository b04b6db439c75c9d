// The XF tables of the BIFF2-4 reader, and the freeing of every import
// table it fills, at the end of a workbook's substream and of the import.
#include "formats/excel/biff_loop_impl.h"
#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_plain.h"
#include "foundation/memory.h"

int plain_xf_record(ExcelReader *r) {
  if (!plain_biff2(r)) return biff_xf_record(r);
  // BIFF2: the XF's font, its first byte, lowered by one when not 0.
  const uint8_t font = plain_body(r)[0];
  const uint16_t count = r->state.biff2_xf_font_count;
  if (count == UINT16_MAX) return 1;
  if (!biff_grow_array(reinterpret_cast<void **>(&r->state.biff2_xf_fonts), count,
                       sizeof(uint16_t)))
    return 0;
  r->state.biff2_xf_fonts[count] = font != 0 ? font - 1 : 0;
  r->state.biff2_xf_font_count++;
  return 1;
}

void plain_free_xfs(ExcelReader *r) {
  for (int i = 0; i < r->state.xf_count; ++i) mem_free_and_null(&r->state.xfs[i]);
  mem_free_and_null(&r->state.xfs);
  r->state.xf_count = 0;
}

void plain_free_tables(ExcelReader *r) {
  plain_free_names(r);
  plain_xf_cache_free(r);
  biff_free_format_tables(r);
  r->plain->format_room = 0;
  plain_free_externs(r);
  mem_free_and_null(&r->state.biff2_xf_fonts);
  r->state.biff2_xf_font_count = 0;
}
