// The cells of a workbook name a few XFs many times: each is resolved,
// and its fill and number format interned, once per import.
#include "formats/excel/biff_cells.h"
#include "formats/excel/biff_records.h"
#include "foundation/memory.h"
#include "foundation/table_room.h"
#include "script/format_table.h"
#include "sheet/document.h"

namespace {

// The cache covers the XF table (which only grows while it is read). Its
// room doubles, as XF records may come between the cells that use them.
int cache_room() {
  BiffImportState &s = biff_state;
  if (s.xf_cache_room == 0) mem_free_and_null(&s.xf_cache);
  return mem_reserve(&s.xf_cache, s.xf_count, &s.xf_cache_room, UINT16_MAX);
}

void hold(BiffXfCached *entry, uint16_t style) { entry->held[entry->held_count++] = style; }

// XF resolution, fill and number format of one XF. A failure keeps the
// references already taken for biff_cells_free.
int resolve_into(BiffXfCached *entry, uint16_t xf) {
  CellImage image{};
  uint16_t format_index = 0;
  BiffColorRecord color{};
  if (biff_is_biff8()) {
    biff8_xf_to_cell(xf, &image, &format_index, &color);
  } else {
    biff5_xf_to_cell(xf, &image, &format_index, &color);
  }
  if (!biff_apply_fill(&image, color.background, color.foreground, color.pattern)) return 0;
  if (color.pattern != 0) hold(entry, image.style);
  int16_t date_flag = 0;
  if ((image.format & CELL_FORMAT_FAMILY) == BIFF_CUSTOM_FORMAT) {
    if (!biff_cell_number_format(&image, format_index, &date_flag)) return 0;
    // Still custom: the picture's format was interned.
    if ((image.format & CELL_FORMAT_FAMILY) == BIFF_CUSTOM_FORMAT) hold(entry, image.style);
  }
  entry->image = image;
  entry->date_flag = date_flag;
  entry->resolved = 1;
  return 1;
}

}  // namespace

int biff_cell_attributes(uint16_t xf) {
  const uint16_t count = biff_state.xf_count;
  const uint16_t index = count == 0 ? 0 : xf < count ? xf : static_cast<uint16_t>(count - 1);
  if (count == 0) {
    // No XF: the first font's format, nothing interned.
    BiffXfCached none{};
    if (!resolve_into(&none, 0)) return 0;
    biff_loop.image = none.image;
    biff_loop.date_flag = none.date_flag;
    return 1;
  }
  if (!cache_room()) return 0;
  BiffXfCached *entry = &biff_state.xf_cache[index];
  if (!entry->resolved && !resolve_into(entry, index)) return 0;
  biff_loop.image = entry->image;
  biff_loop.date_flag = entry->date_flag;
  return 1;
}

void biff_cells_free() {
  WorksheetDocument *doc = current_document;
  for (int i = 0; i < biff_state.xf_cache_room && doc != nullptr; i++) {
    const BiffXfCached &entry = biff_state.xf_cache[i];
    for (int k = 0; k < entry.held_count; k++) doc_format_release(doc, entry.held[k]);
  }
  mem_free_and_null(&biff_state.xf_cache);
  biff_state.xf_cache_room = 0;
  mem_free_and_null(&biff_state.font_styles);
  biff_state.font_style_count = 0;
  biff_state.font_style_capacity = 0;
  biff_state.rows_dropped = 0;
}
