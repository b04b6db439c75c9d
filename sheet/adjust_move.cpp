// The reference rules of a block move within a document (the paste after
// a cut): references into the source block follow it, references the
// moved block overwrote are lost, and the formulas that moved keep
// pointing where they pointed.
#include <initializer_list>
#include <utility>

#include "formula/bytecode.h"
#include "foundation/byteorder.h"
#include "sheet/adjust_impl.h"
#include "sheet/cell_storage.h"
#include "sheet/sheets.h"

namespace {

const AdjustChange &change() { return adjust.change; }

bool in(int value, const int span[2]) { return span[0] <= value && value <= span[1]; }

bool overlaps(int first, int last, const int span[2]) {
  if (last < first) std::swap(first, last);
  return first <= span[1] && span[0] <= last;
}

bool in_source(int row, int column) {
  return in(row, change().source[0]) && in(column, change().source[1]);
}

bool in_dest(int row, int column) {
  return in(row, change().dest[0]) && in(column, change().dest[1]);
}

// The sheet a formula's own-sheet references (classes 0..4) named before
// the move.
int former_sheet() { return adjust.f.moved ? change().source_sheet : adjust.f.sheet; }

void write_all(const AdjustCoord *coords, int count) {
  for (int i = 0; i < count; i++) adjust_coord_write(coords[i]);
}

// A cell on `sheet`: into the source it follows; onto the destination it
// is lost; else it stays. `linked` cells are only re-based.
int move_cell(uint8_t *at, int cell_class, int sheet, bool linked) {
  AdjustCoord cell[2] = {adjust_coord_read(at, cell_class & 2, AXIS_ROWS),
                         adjust_coord_read(at + 2, cell_class & 1, AXIS_COLUMNS)};
  if (!linked && sheet == change().source_sheet && in_source(cell[0].value, cell[1].value)) {
    cell[0].value = (cell[0].value + change().diff[0]) & SHEET_INDEX_MASK;
    cell[1].value = (cell[1].value + change().diff[1]) & SHEET_INDEX_MASK;
  } else if (!linked && sheet == change().dest_sheet && in_dest(cell[0].value, cell[1].value)) {
    return ADJUST_LOST;
  }
  write_all(cell, 2);
  return ADJUST_KEPT;
}

// A range over the sheets first..last: wholly inside the source (on the
// source sheet alone) it follows; meeting the source or the destination
// otherwise it is lost.
int move_range(uint8_t *at, int flags, int first, int last, bool linked) {
  AdjustCoord r[4];
  adjust_range_read(at, flags, r);
  if (!linked) {
    const AdjustChange &c = change();
    const WorksheetDocument *d = adjust.document;
    const bool inside = in(r[0].value, c.source[0]) && in(r[1].value, c.source[0]) &&
                        in(r[2].value, c.source[1]) && in(r[3].value, c.source[1]);
    const bool meets_source = overlaps(r[0].value, r[1].value, c.source[0]) &&
                              overlaps(r[2].value, r[3].value, c.source[1]);
    const bool meets_dest =
        overlaps(r[0].value, r[1].value, c.dest[0]) && overlaps(r[2].value, r[3].value, c.dest[1]);
    if (inside && first == c.source_sheet && last == c.source_sheet) {
      for (AdjustCoord &end : r) end.value = (end.value + c.diff[end.axis]) & SHEET_INDEX_MASK;
    } else if ((meets_source && adjust_span_holds(d, first, last, c.source_sheet)) ||
               (meets_dest && adjust_span_holds(d, first, last, c.dest_sheet))) {
      return ADJUST_LOST;
    }
  }
  write_all(r, 4);
  return ADJUST_KEPT;
}

// Re-bases a sheet offset (a short at `at`) of a formula that moved to
// another sheet, so that it names the sheet it named before.
void move_sheet_offset(uint8_t *at) {
  const AdjustChange &c = change();
  if (!adjust.f.moved || c.source_position == c.dest_position) return;
  const int offset = static_cast<int16_t>(le_get_u16(at));
  le_put_u16(at, static_cast<uint16_t>(offset + c.source_position - c.dest_position));
  adjust.f.written = true;
}

// The specifier of a cell on a given sheet: its offset re-based.
void move_cell_specifier(uint8_t *specifier) {
  if (specifier[0] == SHEET_SPEC_OFFSET) move_sheet_offset(specifier + 1);
}

// Both ends of a range over sheets (after its flags byte at `flags_at`).
void move_span_specifiers(uint8_t *flags_at) {
  uint8_t *p = flags_at + 1;
  for (int shift : {RANGE_FIRST_SHEET_SHIFT, RANGE_LAST_SHEET_SHIFT}) {
    const int mode = (flags_at[0] >> shift) & 3;
    if (mode == SHEET_MODE_OFFSET) move_sheet_offset(p);
    p += mode == SHEET_MODE_NAME ? 1 + p[0] : 2;
  }
}

int own_sheet_token(int op_class, uint8_t *p) {
  WorksheetDocument *d = adjust.document;
  if (op_class == OPCLASS_SHEET_RANGE) {
    int flags = 0;
    const AdjustSheets s = adjust_read_sheet_span(d, p, true, former_sheet(), &flags);
    move_span_specifiers(p);
    return move_range(s.next, flags, s.first, s.last, false);
  }
  const AdjustSheets s = adjust_read_sheet_ref(d, p, true, former_sheet());
  move_cell_specifier(p);
  return move_cell(s.next, op_class - OPCLASS_SHEET_CELL, s.first, false);
}

int linked_token(int op_class, uint8_t *p) {
  if (op_class <= OPCLASS_LINK_CELL + 3) {
    return move_cell(p + 1, op_class - OPCLASS_LINK_CELL, -1, true);
  }
  if (op_class == OPCLASS_LINK_RANGE) return move_range(p + 2, p[1], -1, -1, true);
  if (op_class == OPCLASS_LINK_SHEET_RANGE) {
    int flags = 0;
    const AdjustSheets s = adjust_read_sheet_span(nullptr, p + 1, false, former_sheet(), &flags);
    move_span_specifiers(p + 1);
    return move_range(s.next, flags, -1, -1, true);
  }
  const AdjustSheets s = adjust_read_sheet_ref(nullptr, p + 1, false, former_sheet());
  move_cell_specifier(p + 1);
  return move_cell(s.next, op_class - OPCLASS_LINK_SHEET_CELL, -1, true);
}

// One end pair of a stored range on one axis: an end inside the source's
// span moves by the difference.
void move_rect_axis(int16_t *ends, int axis) {
  const AdjustChange &c = change();
  for (int i = 0; i < 2; i++) {
    if (in(ends[i], c.source[axis])) {
      ends[i] = static_cast<int16_t>((ends[i] + c.diff[axis]) & SHEET_INDEX_MASK);
    }
  }
}

}  // namespace

int adjust_move_token(int op_class, uint8_t *operand) {
  if (op_class <= OPCLASS_CELL + 3) {
    return move_cell(operand, op_class, former_sheet(), false);
  }
  if (op_class == OPCLASS_RANGE) {
    return move_range(operand + 1, operand[0], former_sheet(), former_sheet(), false);
  }
  if (op_class >= OPCLASS_SHEET_CELL && op_class <= OPCLASS_SHEET_RANGE) {
    return own_sheet_token(op_class, operand);
  }
  if (op_class == OPCLASS_NAME || op_class == OPCLASS_LINK_NAME) return ADJUST_KEPT;
  return linked_token(op_class, operand);
}

void adjust_move_rect() {
  SheetBounds &r = *adjust.rect;
  const AdjustChange &c = change();
  if (r.first_row == BOUNDS_UNSET || adjust.document->current_sheet != c.source_sheet) return;
  const bool rows_meet = in(r.first_row, c.source[0]) || in(r.last_row, c.source[0]);
  const bool columns_meet = in(r.first_column, c.source[1]) || in(r.last_column, c.source[1]);
  SheetBounds before = r;
  if (columns_meet) move_rect_axis(&r.first_row, AXIS_ROWS);
  if (rows_meet) move_rect_axis(&before.first_column, AXIS_COLUMNS);
  r.first_column = before.first_column;
  r.last_column = before.last_column;
}

int adjust_step_move() { return adjust_formula(STEP_MOVE); }
