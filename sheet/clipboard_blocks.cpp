// The copy engine of cut, copy and paste: the bounds of a selection list,
// copying its blocks and objects onto another list, and pasting into the
// front window's selection with the references of a cut block moved along.
#include "data/messages.h"
#include "foundation/errors.h"
#include "sheet/block_copy.h"
#include "sheet/cell_storage.h"
#include "sheet/clipboard.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/object_copy_hooks.h"
#include "sheet/range_walk.h"
#include "sheet/ref_adjust.h"
#include "sheet/repaint.h"
#include "sheet/sheet_view.h"

namespace {

// Paste modes that take drawing objects along: the whole cell, and the
// copy for saving a selection.
bool mode_copies_objects(int mode) { return mode == 0 || mode == 10; }

// One axis of a bounding area: inclusive cell indexes, each with a fraction byte placing the edge
// inside its cell, from 0 at the near border to 0xff at the far one.
struct Edges {
  int16_t first, last;
  uint8_t first_fraction, last_fraction;
};

// Widens `axis` to hold one item's edges; fractions follow the item's
// only when it is an object.
void widen(Edges *axis, int first, int last, int first_fraction, int last_fraction, bool object) {
  // Equality counts, so an object in the same first cell can still lower the fraction: row 5 at
  // 0x80 met by row 5 at 0x20 becomes 0x20. The index is stored last because the fraction test
  // needs the old one.
  if (first <= axis->first) {
    if (object && (first < axis->first || first_fraction < axis->first_fraction))
      axis->first_fraction = static_cast<uint8_t>(first_fraction);
    axis->first = static_cast<int16_t>(first);
  }
  if (last >= axis->last) {
    if (object && (last > axis->last || last_fraction > axis->last_fraction))
      axis->last_fraction = static_cast<uint8_t>(last_fraction);
    axis->last = static_cast<int16_t>(last);
  }
}

// An edge lying on a cell border moves into the neighbouring cell.
void edges_off_borders(Edges *axis) {
  // An object from row 5 fraction 0 to row 7 fraction 0xff becomes row 4 fraction 0xff to row 8
  // fraction 0. The sheet's outermost cells have no neighbour and stay. The row limit serves
  // columns too, as both axes end at the same index.
  if (axis->first_fraction == 0 && axis->first > 0) {
    axis->first--;
    axis->first_fraction = 0xff;
  }
  if (axis->last_fraction == 0xff && axis->last < SHEET_LAST_ROW) {
    axis->last++;
    axis->last_fraction = 0;
  }
}

bool single_range(const SelectionItem *list) {
  return list->kind == SEL_ITEM_CELLS && list->next == nullptr;
}

// Copies source range `s` onto `x` shifted by s's offset from the anchor
// and appends the destination range to `dest`. 0 with the error posted.
int copy_one_block(const SelectionItem &s, const SelectionItem &x, int anchor_row,
                   int anchor_column, WorksheetDocument *source_document, int source_sheet,
                   SelectionItem *dest, WorksheetDocument *dest_document, int dest_sheet) {
  const int row_shift = s.first_row - anchor_row;
  const int column_shift = s.first_column - anchor_column;
  // Kept as int so that a sum beyond int16_t is caught by the sheet test before the casts below
  // narrow it.
  int rows[2] = {x.first_row + row_shift, x.last_row + row_shift};
  int columns[2] = {x.first_column + column_shift, x.last_column + column_shift};
  // A one-cell destination takes the source's size: source rows 2 to 4 with anchor row 2, put on
  // row 10, fill rows 10 to 12. A larger destination keeps its own size and is only shifted.
  if (rows[0] == rows[1] && columns[0] == columns[1]) {
    rows[1] = rows[0] + s.last_row - s.first_row;
    columns[1] = columns[0] + s.last_column - s.first_column;
  }
  // Shifting can leave the sheet on either side: such a range is no place.
  if (rows[0] < 0 || columns[0] < 0 || rows[1] > SHEET_LAST_ROW || columns[1] > SHEET_LAST_COLUMN) {
    report_error(ERR_BEYOND_SHEET);
    return 0;
  }
  SelectionItem item{};
  item.kind = SEL_ITEM_CELLS;
  item.first_row = static_cast<int16_t>(rows[0]);
  item.last_row = static_cast<int16_t>(rows[1]);
  item.first_column = static_cast<int16_t>(columns[0]);
  item.last_column = static_cast<int16_t>(columns[1]);
  // Listed before its cells are copied, so `dest` names this block even when the copy then fails.
  if (!sel_list_add(dest, &item)) {
    report_error(ERR_OUT_OF_MEMORY);
    return 0;
  }
  const int16_t source_rows[2] = {s.first_row, s.last_row};
  const int16_t source_columns[2] = {s.first_column, s.last_column};
  const int16_t source_sheets[2] = {static_cast<int16_t>(source_sheet),
                                    static_cast<int16_t>(source_sheet)};
  const int16_t dest_sheets[2] = {static_cast<int16_t>(dest_sheet),
                                  static_cast<int16_t>(dest_sheet)};
  return sheet_copy_block(source_rows, source_columns, source_document, source_sheets,
                          &item.first_row, &item.first_column, dest_document, dest_sheets,
                          clipboard_paste_mode);
}

}  // namespace

void sel_list_bounds(const SelectionItem *list, int16_t rows[2], int16_t columns[2],
                     uint8_t *fractions) {
  // The edges start inside out, so the first item sets both. A list with nothing placeable leaves
  // first at the sheet's end and last at 0, which callers must expect; widen_destinations clamps
  // the negative size to 0.
  Edges r{SHEET_LAST_ROW, 0, 0xff, 0};
  Edges c{SHEET_LAST_COLUMN, 0, 0xff, 0};
  bool cells = false;
  for (const SelectionItem *item = list; item != nullptr; item = item->next) {
    if (item->kind == SEL_ITEM_CELLS) {
      cells = true;
      widen(&r, item->first_row, item->last_row, 0, 0, false);
      widen(&c, item->first_column, item->last_column, 0, 0, false);
    } else if (item->kind == SEL_ITEM_OBJECT && item->object != nullptr) {
      const auto *o = static_cast<const DrawObject *>(item->object);
      widen(&r, o->first_row, o->last_row, o->fractions[0], o->fractions[1], true);
      widen(&c, o->first_column, o->last_column, o->fractions[2], o->fractions[3], true);
    }
  }
  // One cell range overrides the fractions of all objects in the list. The values 1 and 0xfe lie
  // just inside the borders, clear of the 0 and 0xff that edges_off_borders moves.
  if (cells) {
    r.first_fraction = c.first_fraction = 1;
    r.last_fraction = c.last_fraction = 0xfe;
  } else if (fractions != nullptr) {
    // Done only when fractions are wanted. Copy and paste pass null and use the plain bounds as
    // their anchor, which a moved edge would put one cell off.
    edges_off_borders(&r);
    edges_off_borders(&c);
  }
  rows[0] = r.first;
  rows[1] = r.last;
  columns[0] = c.first;
  columns[1] = c.last;
  if (fractions == nullptr) return;
  fractions[0] = r.first_fraction;
  fractions[1] = r.last_fraction;
  fractions[2] = c.first_fraction;
  fractions[3] = c.last_fraction;
}

// Pairs each old destination range with each source range, so two source ranges onto three
// destinations make six blocks. The first failure ends both loops, and `dest` then holds just what
// was added until then.
int16_t sel_list_copy_blocks(const SelectionItem *source, WorksheetDocument *source_document,
                             SelectionItem *dest, WorksheetDocument *dest_document, int dest_sheet,
                             int anchor_row, int anchor_column) {
  const int source_sheet = source_document != nullptr ? source_document->current_sheet : -1;
  // Takes over the old chain, because `dest` is refilled while the old ranges are still being
  // read. It is freed at the end on success and failure alike.
  SelectionItem old = *dest;
  *dest = SelectionItem{};
  int status = 1;
  for (const SelectionItem *x = &old; status && x != nullptr; x = x->next) {
    // Only cell ranges are places to copy to; other items selected at the destination are not
    // carried into the rebuilt list.
    if (x->kind != SEL_ITEM_CELLS) continue;
    bool objects = false;
    for (const SelectionItem *s = source; status && s != nullptr; s = s->next) {
      if (s->kind == SEL_ITEM_CELLS) {
        status = copy_one_block(*s, *x, anchor_row, anchor_column, source_document, source_sheet,
                                dest, dest_document, dest_sheet);
      } else if (s->kind != SEL_ITEM_EMPTY && mode_copies_objects(clipboard_paste_mode)) {
        objects = true;
      }
    }
    // The hook receives the whole source list, so it is called once per destination after the
    // cells, not once per object.
    if (status && objects) {
      const int16_t anchor_rows[2] = {static_cast<int16_t>(anchor_row),
                                      static_cast<int16_t>(anchor_row)};
      const int16_t anchor_columns[2] = {static_cast<int16_t>(anchor_column),
                                         static_cast<int16_t>(anchor_column)};
      const int16_t sheets[2] = {static_cast<int16_t>(source_sheet),
                                 static_cast<int16_t>(source_sheet)};
      const int16_t dest_rows[2] = {x->first_row, x->last_row};
      const int16_t dest_columns[2] = {x->first_column, x->last_column};
      const int16_t dest_sheets[2] = {static_cast<int16_t>(dest_sheet),
                                      static_cast<int16_t>(dest_sheet)};
      status = object_copy_hooks.copy_selected(anchor_rows, anchor_columns, source_document, sheets,
                                               source, dest_rows, dest_columns, dest_document,
                                               dest_sheets, dest);
    }
  }
  list_free_all(&old);
  return static_cast<int16_t>(status);
}

int16_t clipboard_paste_into_selection(WorksheetDocument *source, SelectionItem *list,
                                       WorksheetDocument *cut_source) {
  SheetView *view = sheet_front_view();
  if (view == nullptr) return 0;
  // This is the window's live selection, and the copy rebuilds it: after the paste it names the
  // filled ranges, so one selected cell may have become a block.
  SelectionItem *selection = &view->sel.head;
  int16_t rows[2], columns[2];
  sel_list_bounds(list, rows, columns, nullptr);
  sel_for_each_range(view, nullptr, 0, nullptr, CHANGE_CELLS, 4, 0);
  const int sheet = view->shown_sheet;
  int16_t status =
      sel_list_copy_blocks(list, source, selection, current_document, sheet, rows[0], columns[0]);
  // A cut block pasted once: what referred to it now refers to its new place.
  if (status && cut_source != nullptr && cut_source == current_document && single_range(list) &&
      single_range(selection)) {
    // References can follow only when one range went to one range within the same document;
    // several ranges give no single move. For a cut of rows 2 to 4 pasted on row 10, the rebuilt
    // selection supplies rows 10 to 12 as the target.
    const int16_t from_rows[2] = {list->first_row, list->last_row};
    const int16_t from_columns[2] = {list->first_column, list->last_column};
    const int16_t to_rows[2] = {selection->first_row, selection->last_row};
    const int16_t to_columns[2] = {selection->first_column, selection->last_column};
    // Uses the sheet recorded at the cut, since the window may show another sheet by now.
    block_move_references(current_document, clipboard_source_sheet, from_rows, from_columns,
                          to_rows, to_columns);
  }
  // Runs after a failure too, because some blocks may already have been copied.
  sel_for_each_range(view, nullptr, 0, nullptr, CHANGE_CELLS, 118, 0);
  return status;
}
