// The XF tables of the BIFF2-4 reader, and the freeing of every import
// table it fills, at the end of a workbook's substream and of the import.
#include "formats/excel/biff_loop_impl.h"
#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_plain.h"
#include "foundation/memory.h"

int plain_xf_record() {
  if (!plain_biff2()) return biff_xf_record();
  // BIFF2: the XF's font, its first byte, lowered by one when not 0.
  const uint8_t font = plain_body()[0];
  const uint16_t count = biff_state.biff2_xf_font_count;
  if (count == UINT16_MAX) return 1;
  if (!biff_grow_array(reinterpret_cast<void **>(&biff_state.biff2_xf_fonts), count,
                       sizeof(uint16_t)))
    return 0;
  biff_state.biff2_xf_fonts[count] = font != 0 ? font - 1 : 0;
  biff_state.biff2_xf_font_count++;
  return 1;
}

void plain_free_xfs() {
  for (int i = 0; i < biff_state.xf_count; ++i) mem_free_and_null(&biff_state.xfs[i]);
  mem_free_and_null(&biff_state.xfs);
  biff_state.xf_count = 0;
}

void plain_free_tables() {
  plain_free_names();
  plain_xf_cache_free();
  biff_free_format_tables();
  biff_plain.format_room = 0;
  plain_free_externs();
  mem_free_and_null(&biff_state.biff2_xf_fonts);
  biff_state.biff2_xf_font_count = 0;
}
