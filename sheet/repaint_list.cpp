// The repaint list of a sheet: disjoint areas in order of first row, then
// first column, merged so that a burst of changes to neighbouring cells
// costs one repaint. A list that grows past a bound is folded into a few
// row bands (repainting more than changed, never less), so that bursts of
// scattered changes stay linear.
#include <algorithm>
#include <initializer_list>

#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"

int16_t screen_updating[2] = {1, 1};
uint16_t paint_extra_flags = 0;

namespace {

// Past this many nodes the list is folded into about kFoldBands bands.
constexpr int kNodeBound = 256;
constexpr int kFoldBands = 32;
constexpr uint16_t kHeaderFooterFlags = CHANGE_PAGE_SETUP;
constexpr uint16_t kHeaderFooterKinds = 7;
constexpr uint16_t kWholeRowsKind = 0x20;

struct Band {
  int16_t rows[2];
  int16_t columns[2];
  uint16_t kinds;
};

bool covers_columns(const RepaintArea &a, const RepaintArea &b) {
  return a.columns[0] <= b.columns[0] && a.columns[1] >= b.columns[1];
}

bool spans_touch(const int16_t a[2], const int16_t b[2]) {
  return a[1] + 1 >= b[0] && a[0] - 1 <= b[1];
}

void widen(RepaintArea *node, const RepaintArea &area) {
  node->rows[0] = std::min(node->rows[0], area.rows[0]);
  node->rows[1] = std::max(node->rows[1], area.rows[1]);
  node->columns[0] = std::min(node->columns[0], area.columns[0]);
  node->columns[1] = std::max(node->columns[1], area.columns[1]);
  node->kinds |= area.kinds;
}

// Whether `area` goes before `node` in the list's order.
bool goes_before(const RepaintArea &area, const RepaintArea &node) {
  return node.rows[0] > area.rows[0] ||
         (node.rows[0] == area.rows[0] && node.columns[0] >= area.columns[0]);
}

// The node before which `area` belongs, or null for the end; `last` gets
// the last node walked.
RepaintArea *place_of(RepaintArea *head, const RepaintArea &area, RepaintArea **last) {
  RepaintArea *node = head;
  for (; node != nullptr; node = node->next) {
    *last = node;
    if (goes_before(area, *node)) return node;
  }
  return nullptr;
}

// Links a free node into its place; before the head, the head's contents
// move into the node and the head takes the node's.
void link_in_order(RepaintArea *head, RepaintArea *node) {
  RepaintArea *last = head;
  RepaintArea *before = place_of(head, *node, &last);
  if (before == head) {
    std::swap(*head, *node);
    std::swap(head->next, node->next);
    node->next = head->next;
    head->next = node;
    return;
  }
  RepaintArea *prev = head;
  while (prev->next != before) prev = prev->next;
  node->next = before;
  prev->next = node;
}

// Takes `node` (not the head) out of the list and links it in again where
// its changed rows now put it.
void relink(RepaintArea *head, RepaintArea *node) {
  RepaintArea *prev = head;
  while (prev->next != node) prev = prev->next;
  prev->next = node->next;
  node->next = nullptr;
  link_in_order(head, node);
}

// The two areas overlap: their union cut into up to three row bands, top
// to bottom, into `bands`; their count.
int overlap_bands(RepaintArea p, RepaintArea a, Band bands[3]) {
  int n = 0;
  int16_t middle_first = p.rows[0];
  if (a.rows[0] < p.rows[0]) {
    if (covers_columns(a, p)) {
      middle_first = a.rows[0];
    } else {
      bands[n++] = Band{
          {a.rows[0], static_cast<int16_t>(p.rows[0] - 1)}, {a.columns[0], a.columns[1]}, a.kinds};
    }
  } else if (p.rows[0] < a.rows[0]) {
    if (!covers_columns(p, a)) {
      bands[n++] = Band{
          {p.rows[0], static_cast<int16_t>(a.rows[0] - 1)}, {p.columns[0], p.columns[1]}, p.kinds};
      middle_first = a.rows[0];
    }
  }
  int16_t middle_last = p.rows[1];
  Band below{};
  bool has_below = false;
  if (a.rows[1] > p.rows[1]) {
    if (covers_columns(a, p)) {
      middle_last = a.rows[1];
    } else {
      below = Band{
          {static_cast<int16_t>(p.rows[1] + 1), a.rows[1]}, {a.columns[0], a.columns[1]}, a.kinds};
      has_below = true;
    }
  } else if (p.rows[1] > a.rows[1] && !covers_columns(p, a)) {
    middle_last = a.rows[1];
    below = Band{
        {static_cast<int16_t>(a.rows[1] + 1), p.rows[1]}, {p.columns[0], p.columns[1]}, p.kinds};
    has_below = true;
  }
  bands[n++] = Band{{middle_first, middle_last},
                    {std::min(p.columns[0], a.columns[0]), std::max(p.columns[1], a.columns[1])},
                    static_cast<uint16_t>(p.kinds | a.kinds)};
  if (has_below) bands[n++] = below;
  return n;
}

void put_band(RepaintArea *node, const Band &band) {
  node->rows[0] = band.rows[0];
  node->rows[1] = band.rows[1];
  node->columns[0] = band.columns[0];
  node->columns[1] = band.columns[1];
  node->kinds = band.kinds;
}

// Merges the area into the node where the walk of the list meets it, and
// inserts what the merge leaves. `true` when a merge happened.
bool merge_into_list(RepaintArea *head, RepaintArea *area) {
  RepaintArea spill{};
  for (RepaintArea *node = head; node != nullptr; node = node->next) {
    if (node->rows[1] < area->rows[0] - 1) continue;
    if (node->rows[0] > area->rows[1]) break;
    const int16_t first_row = node->rows[0];
    const int16_t first_column = node->columns[0];
    if (repaint_area_merge(node, area, &spill) == 0) continue;
    if (node != head && (node->rows[0] != first_row || node->columns[0] != first_column))
      relink(head, node);
    if (area->kinds != 0) repaint_area_insert(head, area);
    if (spill.kinds != 0) repaint_area_insert(head, &spill);
    return true;
  }
  if (area->kinds != 0) repaint_area_insert(head, area);
  return false;
}

// One pass of merging later nodes into earlier ones; `true` when one
// merged (the list is then changed and the pass ends).
bool merge_pass(RepaintArea *head) {
  for (RepaintArea *node = head; node != nullptr; node = node->next) {
    RepaintArea *prev = node;
    for (RepaintArea *later = node->next; later != nullptr && later->rows[0] <= node->rows[1] + 1;
         prev = later, later = later->next) {
      RepaintArea spill{};
      if (repaint_area_merge(node, later, &spill) == 0) continue;
      if (later->kinds == 0) {
        prev->next = later->next;
        mem_free_and_null(&later);
      } else {
        relink(head, later);
        if (spill.kinds != 0) repaint_area_insert(head, &spill);
      }
      return true;
    }
  }
  return false;
}

int node_count(const RepaintArea *head) {
  int count = 0;
  for (const RepaintArea *node = head; node != nullptr; node = node->next) count++;
  return count;
}

// Folds the list into row bands, each the bounding rectangle of the nodes
// that start within a band gap of the band's last row. Bands stay at least
// one row apart, so they remain disjoint and unmergeable.
void fold_into_bands(RepaintArea *head) {
  int16_t last_row = head->rows[1];
  for (const RepaintArea *node = head; node != nullptr; node = node->next)
    last_row = std::max(last_row, node->rows[1]);
  const int gap = std::max(1, (last_row - head->rows[0] + 1) / kFoldBands);
  RepaintArea *band = head;
  while (band->next != nullptr) {
    RepaintArea *node = band->next;
    if (node->rows[0] <= band->rows[1] + gap) {
      widen(band, *node);
      band->next = node->next;
      mem_free_and_null(&node);
    } else {
      band = node;
    }
  }
}

// A row or column of an area: the heading (-1) up to the last index.
int16_t index_of(int value) {
  return static_cast<int16_t>(std::clamp(value, -1, SHEET_LAST_INDEX));
}

SheetBounds active_area(const WorksheetDocument *document, const SheetRecord *record) {
  return record->sheet_id == document->current_sheet ? document->area : record->area;
}

bool meets_page_band(const WorksheetDocument *document, const SheetBounds &cells) {
  for (const PageBand *band : {&document->header_band, &document->footer_band}) {
    const SheetBounds source{band->source[0], band->source[1], band->source[2], band->source[3]};
    if (range_overlaps(&cells, &source)) return true;
  }
  return false;
}

}  // namespace

int repaint_area_merge(RepaintArea *listed, RepaintArea *area, RepaintArea *spill) {
  spill->kinds = 0;
  const bool rows_meet = area->rows[0] <= listed->rows[1] && area->rows[1] >= listed->rows[0];
  const bool columns_meet =
      area->columns[0] <= listed->columns[1] && area->columns[1] >= listed->columns[0];
  if (!rows_meet || !columns_meet) {
    const bool same_columns =
        area->columns[0] == listed->columns[0] && area->columns[1] == listed->columns[1];
    const bool same_rows = area->rows[0] == listed->rows[0] && area->rows[1] == listed->rows[1];
    if (same_columns && spans_touch(area->rows, listed->rows)) {
      listed->rows[0] = std::min(listed->rows[0], area->rows[0]);
      listed->rows[1] = std::max(listed->rows[1], area->rows[1]);
    } else if (same_rows && spans_touch(area->columns, listed->columns)) {
      listed->columns[0] = std::min(listed->columns[0], area->columns[0]);
      listed->columns[1] = std::max(listed->columns[1], area->columns[1]);
    } else {
      return 0;
    }
    listed->kinds |= area->kinds;
    area->kinds = 0;
    return 1;
  }
  Band bands[3];
  const int n = overlap_bands(*listed, *area, bands);
  // A band of an area with kinds 0 has nothing to repaint; the middle band
  // always has the listed node's kinds.
  Band kept[3];
  int k = 0;
  for (int i = 0; i < n; i++) {
    if (bands[i].kinds != 0 || listed->kinds == 0) kept[k++] = bands[i];
  }
  put_band(listed, kept[0]);
  area->kinds = 0;
  if (k > 1) put_band(area, kept[1]);
  if (k > 2) put_band(spill, kept[2]);
  spill->sheet = listed->sheet;
  return 1;
}

void repaint_area_insert(RepaintArea *head, const RepaintArea *area) {
  auto *node = static_cast<RepaintArea *>(mem_alloc_zero_quiet(sizeof(RepaintArea)));
  if (node == nullptr) {
    // Short of memory: repaint more rather than lose the area.
    RepaintArea *last = head;
    RepaintArea *before = place_of(head, *area, &last);
    widen(before != nullptr ? before : last, *area);
    return;
  }
  *node = *area;
  node->next = nullptr;
  link_in_order(head, node);
}

void sheet_invalidate_range(WorksheetDocument *document, int sheet, int first_row, int last_row,
                            int first_column, int last_column, uint16_t change_flags,
                            uint16_t options) {
  if (document == nullptr) return;
  if (sheet < 0) sheet = document->current_sheet;
  SheetRecord *record = sheet_record_of(document, sheet);
  if (record == nullptr) return;
  const SheetBounds active = active_area(document, record);
  SheetBounds cells{index_of(first_row), index_of(last_row), index_of(first_column),
                    index_of(last_column)};
  if ((options & INVALIDATE_HEADER_FOOTER) != 0 && sheet == document->current_sheet &&
      meets_page_band(document, cells)) {
    change_flags |= kHeaderFooterFlags;
    options |= kHeaderFooterKinds;
    cells.first_row = std::min(cells.first_row, active.first_row);
    cells.first_column = std::min(cells.first_column, active.first_column);
    cells.last_row = active.last_row;
    cells.last_column = active.last_column;
  }
  record->change_flags |= change_flags;
  if (screen_updating[0] == 0) return;

  if ((options & INVALIDATE_ABOVE_LEFT) != 0) {
    options &= static_cast<uint16_t>(~INVALIDATE_ABOVE_LEFT);
    if (cells.first_row >= active.first_row && cells.first_row > -1) cells.first_row--;
    if (cells.first_column >= active.first_column && cells.first_column > -1) cells.first_column--;
  }
  RepaintArea area{nullptr,
                   {cells.first_row, cells.last_row},
                   {cells.first_column, cells.last_column},
                   static_cast<int16_t>(sheet),
                   options};
  if ((options & INVALIDATE_WHOLE_ROWS) != 0) {
    area.columns[0] = 0;
    area.columns[1] = SHEET_LAST_COLUMN;
    area.kinds |= kWholeRowsKind;
  }
  RepaintArea *head = &record->repaint;
  if (head->kinds == 0) {
    if (area.kinds != 0) {
      area.next = head->next;
      *head = area;
    }
    return;
  }
  if (merge_into_list(head, &area)) {
    while (merge_pass(head)) {
    }
  }
  if (node_count(head) > kNodeBound) fold_into_bands(head);
}

void doc_clear_pending_repaints(WorksheetDocument *document) {
  for (int p = 0; document->sheets != nullptr && p < document->sheet_count; p++) {
    SheetRecord &record = document->sheets[p];
    list_free_all(&record.repaint);
    record.repaint.kinds = 0;
    record.change_flags = screen_updating[0] != 0 ? 0 : record.change_flags & CHANGE_CELLS;
  }
}
