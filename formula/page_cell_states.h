// The states of cell marks over the selected ranges of the front
// worksheet window (page-254 ids 154, 207 and 208).
#ifndef VORLA_FORMULA_PAGE_CELL_STATES_H
#define VORLA_FORMULA_PAGE_CELL_STATES_H

struct SelectionItem;
struct ValueRecord;

// Walks the cells of every cell-range item of `items` on the current
// sheet of the current document and leaves in `v`: for 154 the states of
// the four border marks, two bits each, left in the highest; for 207 and
// 208 that of the visible and the changed mark. A state is 0 when no
// cell has the mark, 1 when every cell has it, 2 when mixed.
void page_selected_cell_states(ValueRecord *v, const SelectionItem *items, int id);

#endif
