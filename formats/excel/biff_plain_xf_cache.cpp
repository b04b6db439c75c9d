// The cells of a file name a few attribute sets many times: each is
// resolved, and its fill and number format interned, once. BIFF3/4 cells
// name an XF (one byte); BIFF2 cells carry their three attribute bytes.
#include <algorithm>

#include "formats/excel/biff_cells.h"
#include "formats/excel/biff_plain.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/format_table.h"

namespace {

struct PlainXfEntry {
  uint32_t key;
  BiffXfCached xf;
};

// Resolved attribute sets, and the references to the formats they
// interned, held until the cache is cleared.
struct PlainXfCache {
  PlainXfEntry *entries;
  int count;
  int room;
  int last;  // the entry found last
};

PlainXfCache cache;

// The key of a cell's attributes: the XF byte, or the three BIFF2 bytes
// and, for XF index 63, the index IXFE gave.
uint32_t key_of(ExcelReader *r, const uint8_t *a) {
  if (!plain_biff2(r)) return a[0];
  const uint32_t bytes = a[0] | (a[1] << 8) | (static_cast<uint32_t>(a[2]) << 16);
  return (a[0] & 0x3F) == 63 ? bytes | ((r->state.biff2_xf & 0xFFu) << 24) : bytes;
}

PlainXfEntry *find(uint32_t key) {
  if (cache.last < cache.count && cache.entries[cache.last].key == key) {
    return &cache.entries[cache.last];
  }
  for (int i = 0; i < cache.count; ++i) {
    if (cache.entries[i].key == key) {
      cache.last = i;
      return &cache.entries[i];
    }
  }
  return nullptr;
}

int resolve(ExcelReader *r, const uint8_t *attributes, BiffXfCached *out) {
  uint16_t format_index = 0;
  CellImage image{};
  biff_xf_to_cell_v2_4(r, attributes, &image, &format_index, &r->loop->color);
  const BiffColorRecord &color = r->loop->color;
  if (!biff_apply_fill(r, &image, color.background, color.foreground, color.pattern)) return 0;
  if (color.pattern != 0) out->held[out->held_count++] = image.style;
  int16_t date_flag = 0;
  if ((image.format & CELL_FORMAT_FAMILY) == BIFF_CUSTOM_FORMAT) {
    r->plain->format_interned = 0;
    if (!biff_custom_number_format(r, &image, format_index, &date_flag)) return 0;
    if (r->plain->format_interned) out->held[out->held_count++] = image.style;
  }
  out->image = image;
  out->date_flag = date_flag;
  out->resolved = 1;
  return 1;
}

}  // namespace

int plain_cell_attributes(ExcelReader *r, const uint8_t *attributes, CellImage *image) {
  const uint32_t key = key_of(r, attributes);
  PlainXfEntry *entry = find(key);
  if (entry == nullptr) {
    if (cache.count == cache.room) {
      const int room = std::max(16, 2 * cache.room);
      if (!mem_resize(&cache.entries, cache.room * sizeof(PlainXfEntry),
                      room * sizeof(PlainXfEntry))) {
        return 0;
      }
      cache.room = room;
    }
    entry = &cache.entries[cache.count];
    *entry = PlainXfEntry{key, BiffXfCached{}};
    // The references taken so far stay held even when resolving fails.
    cache.count++;
    if (!resolve(r, attributes, &entry->xf)) {
      entry->key = UINT32_MAX;
      return 0;
    }
  }
  *image = entry->xf.image;
  r->loop->date_flag = entry->xf.date_flag;
  return 1;
}

void plain_xf_cache_free(ExcelReader *r) {
  WorksheetDocument *d = r->document;
  for (int i = 0; i < cache.count && d != nullptr; ++i) {
    const BiffXfCached &xf = cache.entries[i].xf;
    for (int k = 0; k < xf.held_count; ++k) doc_format_release(d, xf.held[k]);
  }
  mem_free_and_null(&cache.entries);
  cache = PlainXfCache{};
}
