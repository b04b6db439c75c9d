// The cells of a workbook name a few XFs many times: each is resolved,
// and its fill and number format interned, once per import.
#include "formats/excel/biff_cells.h"
#include "formats/excel/biff_records.h"
#include "foundation/memory.h"
#include "foundation/table_room.h"
#include "sheet/document.h"
#include "sheet/format_table.h"

namespace {

// The cache covers the XF table (which only grows while it is read). Its
// room doubles, as XF records may come between the cells that use them.
int cache_room(ExcelReader *r) {
  BiffImportState &s = r->state;
  if (s.xf_cache_room == 0) mem_free_and_null(&s.xf_cache);
  return mem_reserve(&s.xf_cache, s.xf_count, &s.xf_cache_room, UINT16_MAX);
}

void hold(BiffXfCached *entry, uint16_t style) { entry->held[entry->held_count++] = style; }

// XF resolution, fill and number format of one XF. A failure keeps the
// references already taken for biff_cells_free.
int resolve_into(ExcelReader *r, BiffXfCached *entry, uint16_t xf) {
  CellImage image{};
  uint16_t format_index = 0;
  BiffColorRecord color{};
  if (biff_is_biff8(r)) {
    biff8_xf_to_cell(r, xf, &image, &format_index, &color);
  } else {
    biff5_xf_to_cell(r, xf, &image, &format_index, &color);
  }
  if (!biff_apply_fill(r, &image, color.background, color.foreground, color.pattern)) return 0;
  if (color.pattern != 0) hold(entry, image.style);
  int16_t date_flag = 0;
  if ((image.format & CELL_FORMAT_FAMILY) == BIFF_CUSTOM_FORMAT) {
    if (!biff_cell_number_format(r, &image, format_index, &date_flag)) return 0;
    // Still custom: the picture's format was interned.
    if ((image.format & CELL_FORMAT_FAMILY) == BIFF_CUSTOM_FORMAT) hold(entry, image.style);
  }
  entry->image = image;
  entry->date_flag = date_flag;
  entry->resolved = 1;
  return 1;
}

}  // namespace

int biff_cell_attributes(ExcelReader *r, uint16_t xf) {
  const uint16_t count = r->state.xf_count;
  const uint16_t index = count == 0 ? 0 : xf < count ? xf : static_cast<uint16_t>(count - 1);
  if (count == 0) {
    // No XF: the first font's format, nothing interned.
    BiffXfCached none{};
    if (!resolve_into(r, &none, 0)) return 0;
    r->loop->image = none.image;
    r->loop->date_flag = none.date_flag;
    return 1;
  }
  if (!cache_room(r)) return 0;
  BiffXfCached *entry = &r->state.xf_cache[index];
  if (!entry->resolved && !resolve_into(r, entry, index)) return 0;
  r->loop->image = entry->image;
  r->loop->date_flag = entry->date_flag;
  return 1;
}

void biff_cells_free(ExcelReader *r) {
  WorksheetDocument *doc = r->document;
  for (int i = 0; i < r->state.xf_cache_room && doc != nullptr; i++) {
    const BiffXfCached &entry = r->state.xf_cache[i];
    for (int k = 0; k < entry.held_count; k++) doc_format_release(doc, entry.held[k]);
  }
  mem_free_and_null(&r->state.xf_cache);
  r->state.xf_cache_room = 0;
  mem_free_and_null(&r->state.font_styles);
  r->state.font_style_count = 0;
  r->state.font_style_capacity = 0;
  r->state.rows_dropped = 0;
}
