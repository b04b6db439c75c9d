// The reference rules of row, column and block insertion and deletion:
// for the edited document (its formulas may have moved) and for documents
// that refer to it through a link (theirs have not), and for the stored
// ranges and anchors of the edited sheet.
#include <algorithm>
#include <cstring>

#include "formula/bytecode.h"
#include "foundation/byteorder.h"
#include "sheet/adjust_impl.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/listeners.h"
#include "sheet/ref_adjust.h"
#include "sheet/undo.h"

namespace {

constexpr int LAST = SHEET_LAST_ROW;

const AdjustChange &change() { return adjust.change; }

bool in(int value, const int span[2]) { return span[0] <= value && value <= span[1]; }

bool deleting() { return !change().insert; }

// A target inside the deleted band is lost, except while undo reverses an
// operation: nothing is lost then.
bool is_lost(int value) { return deleting() && !undo_in_progress && in(value, change().band); }

// Where an index at or after the band goes; past 0x7fff it has no place.
int shifted(int value) {
  const AdjustChange &c = change();
  if (value < c.band[0]) return value;
  if (deleting() && in(value, c.band)) return c.band[0];
  return value + c.delta;
}

// A single cell: lost with its row (column), or moved with it.
int edit_cell(AdjustCoord cell[2]) {
  const AdjustChange &c = change();
  AdjustCoord &e = cell[c.axis];
  if (c.block && !in(cell[1 - c.axis].value, c.span)) return ADJUST_KEPT;
  if (is_lost(e.value)) return ADJUST_LOST;
  const int to = shifted(e.value);
  if (to > LAST) return ADJUST_LOST;
  e.value = to;
  return ADJUST_KEPT;
}

// A range under a whole-row or whole-column edit: each end follows; a lost
// end is clipped to the band's edge; an end pushed past the last index is
// clamped, unless it is the range's first, which loses the range.
int edit_range_whole(AdjustCoord range[4]) {
  const AdjustChange &c = change();
  AdjustCoord &first = range[2 * c.axis];
  AdjustCoord &last = range[2 * c.axis + 1];
  const bool lost_first = is_lost(first.value);
  const bool lost_last = is_lost(last.value);
  if (lost_first && lost_last) return ADJUST_LOST;
  const bool reversed =
      static_cast<int16_t>(le_get_u16(last.at)) < static_cast<int16_t>(le_get_u16(first.at));
  const int b1 = c.band[0];
  int outcome = ADJUST_KEPT;
  if (lost_first || lost_last) {
    outcome = ADJUST_CLIPPED;
    if (lost_first) first.value = std::max(reversed ? b1 - 1 : b1, 0);
    if (lost_last) last.value = std::max(reversed ? b1 : b1 - 1, 0);
  }
  if (!lost_first) first.value = shifted(first.value);
  if (!lost_last) last.value = shifted(last.value);
  if (std::min(first.value, last.value) > LAST) return ADJUST_LOST;
  if (first.value > LAST || last.value > LAST) {
    first.value = std::min(first.value, LAST);
    last.value = std::min(last.value, LAST);
    outcome = ADJUST_CLIPPED;
  }
  return outcome;
}

// Flags of the block range rule.
enum : int {
  LO_LOST_FIRST = 0x01,  // seen from the range's smaller other-axis end
  HI_LOST_FIRST = 0x02,
  LO_LOST_LAST = 0x04,  // seen from its larger other-axis end
  HI_LOST_LAST = 0x08,
  LO_FOLLOWS = 0x10,
  HI_FOLLOWS = 0x20,
  LO_STAYS = 0x40,
  HI_STAYS = 0x80,
};

// A range under a block edit: only the cells of the block's span move, so
// a range follows only when both its other-axis ends lie in the span, and
// is cut down when the deleted part takes a whole side of it.
int edit_range_block(AdjustCoord range[4]) {
  const AdjustChange &c = change();
  const int a = c.axis;
  AdjustCoord *lo = &range[2 * a], *hi = &range[2 * a + 1];
  if (hi->value < lo->value) std::swap(lo, hi);
  AdjustCoord *near = &range[2 * (1 - a)], *far = &range[2 * (1 - a) + 1];
  if (far->value < near->value) std::swap(near, far);
  const int b1 = c.band[0];
  const bool lo_lost = is_lost(lo->value), hi_lost = is_lost(hi->value);
  int flags = 0;
  int lo_to = lo->value, hi_to = hi->value;
  if (in(near->value, c.span)) {
    if (lo->value >= b1) flags |= lo_lost ? LO_LOST_FIRST : LO_FOLLOWS;
    if (hi->value >= b1) flags |= hi_lost ? HI_LOST_FIRST : HI_FOLLOWS;
  }
  if (in(far->value, c.span)) {
    if (lo->value >= b1) {
      if (lo_lost) {
        flags |= LO_LOST_LAST;
      } else if (flags & LO_FOLLOWS) {
        lo_to = shifted(lo->value);
      } else {
        flags |= LO_STAYS;
      }
    }
    if (hi->value >= b1 && hi_lost) {
      flags |= HI_LOST_LAST;
    } else if (hi->value >= b1) {
      if (flags & HI_FOLLOWS) {
        hi_to = shifted(hi->value);
      } else {
        flags |= HI_STAYS;
      }
    }
  }
  if (lo_to > LAST) return ADJUST_LOST;
  int outcome = ADJUST_KEPT;
  if (hi_to > LAST) {
    hi_to = LAST;
    outcome = ADJUST_CLIPPED;
  }
  lo->value = lo_to;
  hi->value = hi_to;
  if ((flags & (LO_FOLLOWS | HI_FOLLOWS)) == (LO_FOLLOWS | HI_FOLLOWS) ||
      (flags & (LO_STAYS | HI_STAYS)) == (LO_STAYS | HI_STAYS)) {
    return outcome == ADJUST_KEPT ? ADJUST_SAVE : outcome;
  }
  switch (flags & 0x0f) {
    case LO_LOST_FIRST | HI_LOST_FIRST:
      near->value = c.span[1] + 1;
      return ADJUST_SAVE;
    case LO_LOST_FIRST | LO_LOST_LAST:
      lo->value = b1;
      return ADJUST_SAVE;
    case HI_LOST_FIRST | HI_LOST_LAST:
      hi->value = b1 - 1;
      return ADJUST_SAVE;
    case LO_LOST_LAST | HI_LOST_LAST:
      far->value = c.span[0] - 1;
      return ADJUST_SAVE;
    case 0x0f:
      return ADJUST_LOST;
    default:
      return outcome;
  }
}

// A range whose four ends are absolute and that spans the whole edited
// axis (whole columns for a row edit): a name of that shape stays.
bool name_spans_axis(const AdjustCoord range[4], int flags) {
  const int a = change().axis;
  return !adjust.formula_walk && !adjust.list_mode && (flags & RANGE_CORNER_BITS) == 0x0f &&
         range[2 * a].value == 0 && range[2 * a + 1].value == LAST;
}

void write_all(const AdjustCoord *coords, int count) {
  for (int i = 0; i < count; i++) adjust_coord_write(coords[i]);
}

// A cell operand at `at`; `follows` when its target lies on the edited
// sheet, else it is only re-based on the formula's new place.
int cell_operand(uint8_t *at, int cell_class, bool follows) {
  AdjustCoord cell[2] = {adjust_coord_read(at, cell_class & 2, AXIS_ROWS),
                         adjust_coord_read(at + 2, cell_class & 1, AXIS_COLUMNS)};
  const int outcome = follows ? edit_cell(cell) : ADJUST_KEPT;
  if (outcome != ADJUST_LOST) write_all(cell, 2);
  return outcome;
}

int range_operand(uint8_t *at, int flags, bool follows) {
  AdjustCoord range[4];
  adjust_range_read(at, flags, range);
  int outcome = ADJUST_KEPT;
  if (follows && !name_spans_axis(range, flags)) {
    outcome = change().block ? edit_range_block(range) : edit_range_whole(range);
  }
  if (outcome != ADJUST_LOST) write_all(range, 4);
  return outcome;
}

bool is_edited(const WorksheetDocument *document, int sheet) {
  return document == change().edited && sheet == change().sheet;
}

bool span_is_edited(const WorksheetDocument *document, int first, int last) {
  return document == change().edited && adjust_span_holds(document, first, last, change().sheet);
}

// The edited document's own formulas: references on its sheets follow,
// wherever the formula stands; references through links are re-based.
int own_token(int op_class, uint8_t *p) {
  WorksheetDocument *d = adjust.document;
  const bool on_edited = adjust.f.sheet == change().sheet;
  if (op_class <= OPCLASS_CELL + 3) return cell_operand(p, op_class, on_edited);
  if (op_class == OPCLASS_RANGE) return range_operand(p + 1, p[0], on_edited);
  if (op_class >= OPCLASS_SHEET_CELL && op_class <= OPCLASS_SHEET_CELL + 3) {
    const AdjustSheets s = adjust_read_sheet_ref(d, p, true, adjust.f.sheet);
    return cell_operand(s.next, op_class - OPCLASS_SHEET_CELL, is_edited(d, s.first));
  }
  if (op_class == OPCLASS_SHEET_RANGE) {
    int flags = 0;
    const AdjustSheets s = adjust_read_sheet_span(d, p, true, adjust.f.sheet, &flags);
    return range_operand(s.next, flags, span_is_edited(d, s.first, s.last));
  }
  if (!adjust.f.moved) return ADJUST_KEPT;
  if (op_class >= OPCLASS_LINK_CELL && op_class <= OPCLASS_LINK_CELL + 3) {
    return cell_operand(p + 1, op_class - OPCLASS_LINK_CELL, false);
  }
  if (op_class == OPCLASS_LINK_RANGE) return range_operand(p + 2, p[1], false);
  if (op_class >= OPCLASS_LINK_SHEET_CELL && op_class <= OPCLASS_LINK_SHEET_CELL + 3) {
    const AdjustSheets s = adjust_read_sheet_ref(nullptr, p + 1, false, adjust.f.sheet);
    return cell_operand(s.next, op_class - OPCLASS_LINK_SHEET_CELL, false);
  }
  if (op_class == OPCLASS_LINK_SHEET_RANGE) {
    int flags = 0;
    const AdjustSheets s = adjust_read_sheet_span(nullptr, p + 1, false, adjust.f.sheet, &flags);
    return range_operand(s.next, flags, false);
  }
  return ADJUST_KEPT;
}

// The first tab's sheet id of a document, or -1.
int first_tab(const WorksheetDocument *document) {
  return document != nullptr && document->sheet_count > 0 ? document->sheets[0].sheet_id : -1;
}

// A referring document's formulas: only references through a link to the
// edited document, to its edited sheet, follow.
int linked_token(int op_class, uint8_t *p) {
  if (op_class == OPCLASS_LINK_NAME) return ADJUST_KEPT;
  WorksheetDocument *linked = adjust_linked_document(p[0]);
  if (linked != change().edited) return ADJUST_KEPT;
  if (op_class >= OPCLASS_LINK_CELL && op_class <= OPCLASS_LINK_CELL + 3) {
    return cell_operand(p + 1, op_class - OPCLASS_LINK_CELL, is_edited(linked, first_tab(linked)));
  }
  if (op_class == OPCLASS_LINK_RANGE) {
    return range_operand(p + 2, p[1], is_edited(linked, first_tab(linked)));
  }
  if (op_class >= OPCLASS_LINK_SHEET_CELL && op_class <= OPCLASS_LINK_SHEET_CELL + 3) {
    const AdjustSheets s = adjust_read_sheet_ref(linked, p + 1, false, adjust.f.sheet);
    return cell_operand(s.next, op_class - OPCLASS_LINK_SHEET_CELL, is_edited(linked, s.first));
  }
  if (op_class == OPCLASS_LINK_SHEET_RANGE) {
    int flags = 0;
    const AdjustSheets s = adjust_read_sheet_span(linked, p + 1, false, adjust.f.sheet, &flags);
    return range_operand(s.next, flags, span_is_edited(linked, s.first, s.last));
  }
  return ADJUST_KEPT;
}

// One end of a stored range or anchor on the edited axis.
int16_t rect_end(const AdjustChange &c, int value, bool first) {
  if (value < c.band[0]) return static_cast<int16_t>(value);
  if (!c.insert && in(value, c.band)) {
    return static_cast<int16_t>(std::max(first ? c.band[0] : c.band[0] - 1, 0));
  }
  return static_cast<int16_t>(std::clamp(value + c.delta, 0, LAST));
}

// A stored range or anchor follows the edit: each end on the edited axis
// moves when the band crosses it; a range the edit emptied keeps one index
// at the deletion point.
void rect_follow(const AdjustChange &c, SheetBounds &r) {
  int16_t *ends = c.axis == AXIS_ROWS ? &r.first_row : &r.first_column;
  int16_t *other = c.axis == AXIS_ROWS ? &r.first_column : &r.first_row;
  if (ends[0] == 0 && ends[1] == LAST) return;  // spans the edited axis
  if (!c.block || in(other[0], c.span)) ends[0] = rect_end(c, ends[0], true);
  if (!c.block || in(other[1], c.span)) ends[1] = rect_end(c, ends[1], false);
  if (r.last_row < r.first_row) r.last_row = r.first_row;
  if (r.last_column < r.first_column) r.last_column = r.first_column;
}

}  // namespace

int adjust_edit_token(int op_class, uint8_t *operand) {
  return adjust.kind == STEP_EDIT_LINKED ? linked_token(op_class, operand)
                                         : own_token(op_class, operand);
}

void adjust_rect(AdjustStepKind kind) {
  if (kind == STEP_MOVE) {
    adjust_move_rect();
    return;
  }
  if (kind != STEP_EDIT) return;
  SheetBounds &r = *adjust.rect;
  if (r.first_row == BOUNDS_UNSET) return;
  rect_follow(change(), r);
}

bool stored_range_follow(SheetBounds *rect, const ListenerEvent *event) {
  if (event->kind < CHANGE_ROWS_DELETED || event->kind > CHANGE_COLUMNS_INSERTED ||
      event->count < 2) {
    return false;
  }
  const ListenerCell *corners = listener_event_cells(event);
  const bool rows = event->kind == CHANGE_ROWS_DELETED || event->kind == CHANGE_ROWS_INSERTED;
  AdjustChange c{};
  c.axis = rows ? AXIS_ROWS : AXIS_COLUMNS;
  c.insert = event->kind >= CHANGE_ROWS_INSERTED;
  c.band[0] = rows ? corners[0].row : corners[0].column;
  c.band[1] = rows ? corners[1].row : corners[1].column;
  c.span[0] = rows ? corners[0].column : corners[0].row;
  c.span[1] = rows ? corners[1].column : corners[1].row;
  c.block = c.span[0] != 0 || c.span[1] != LAST;
  const int count = c.band[1] - c.band[0] + 1;
  c.delta = c.insert ? count : -count;
  const SheetBounds before = *rect;
  rect_follow(c, *rect);
  return std::memcmp(&before, rect, sizeof before) != 0;
}

// The steps: the edit record's axis and block flag choose the rules, so one
// step serves whole rows, whole columns and both block shapes.

int adjust_step_edit() { return adjust_formula(STEP_EDIT); }
int adjust_linked_step_edit() { return adjust_formula(STEP_EDIT_LINKED); }
