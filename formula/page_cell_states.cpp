// The states of cell marks over a selection, walked with the range
// walker: each mark is seen set and seen clear across the cells.
#include "formula/page_cell_states.h"

#include <cstdint>

#include "formula/pages_impl.h"
#include "sheet/cell_attribute.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"
#include "sheet/selection.h"

namespace {

enum : int { STATES_BORDERS = 154, STATE_VISIBLE = 207, STATE_CHANGED = 208 };

// The marks seen set and seen clear by the walk under way.
struct SeenMarks {
  uint8_t set;
  uint8_t clear;
};
SeenMarks seen;

int see_cell() {
  const uint8_t marks = range_iter.cell.marks;
  seen.set |= marks;
  seen.clear |= static_cast<uint8_t>(~marks);
  return 1;
}

int state_of(uint8_t mark) {
  const bool set = (seen.set & mark) != 0;
  const bool clear = (seen.clear & mark) != 0;
  return set && clear ? 2 : set ? 1 : 0;
}

}  // namespace

void page_selected_cell_states(ValueRecord *v, const SelectionItem *items, int id) {
  const SeenMarks outer = seen;
  seen = SeenMarks{0, 0};
  for (const SelectionItem *item = items; item != nullptr; item = item->next) {
    if (item->kind != SEL_ITEM_CELLS) continue;
    const RangeRef range = {item->first_row,  item->last_row, item->first_column, item->last_column,
                            current_document, current_sheet,  current_sheet};
    range_walk_saved(range, WALK_EVERY_SLOT, see_cell, nullptr);
  }
  int result = 0;
  if (id == STATES_BORDERS) {
    const uint8_t borders[] = {CELL_BORDER_LEFT, CELL_BORDER_RIGHT, CELL_BORDER_TOP,
                               CELL_BORDER_BOTTOM};
    for (uint8_t mark : borders) result = result << 2 | state_of(mark);
  } else {
    result = state_of(id == STATE_VISIBLE ? CELL_MARK_VISIBLE : CELL_MARK_CHANGED);
  }
  seen = outer;
  page_set_number(v, result);
}
