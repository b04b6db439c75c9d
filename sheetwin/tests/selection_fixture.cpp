/*
 * Builds the selection state that the tests start from and reads it back as plain values. SetUp
 * lays out the window before it touches the list, because the list head lives in the window's
 * tail; TearDown frees the list while that tail still exists. The anchors are globals shared by
 * all tests, so both ends reset them.
 */
#include "sheetwin/tests/selection_fixture.h"

#include <ostream>

#include "sheet/document.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_window.h"

std::ostream &operator<<(std::ostream &out, const ItemSpec &item) {
  return out << "{kind " << item.kind << ", rows " << item.first_row << ".." << item.last_row
             << ", columns " << item.first_column << ".." << item.last_column << "}";
}

void SelectionTest::SetUp() {
  SheetWindowTest::SetUp();
  lay_out_window();
  set_list({{SEL_ITEM_CELLS, 0, 0, 0, 0}});
  set_pointer(0, 0);
  sel_anchor[0] = sel_anchor[1] = 0;
  point_anchor[0] = point_anchor[1] = 0;
}

void SelectionTest::TearDown() {
  if (doc_ != nullptr) doc_clear_pending_repaints(doc_);
  if (tail_ != nullptr) list_free_all(&tail_->sel.head);
  sel_work_item = SelectionItem{};
  sel_anchor[0] = sel_anchor[1] = 0;
  point_anchor[0] = point_anchor[1] = 0;
  SheetWindowTest::TearDown();
}

// A failed ASSERT returns from this helper only: the current item stays unset and the calling test
// runs on.
void SelectionTest::set_list(const std::vector<ItemSpec> &items, int current) {
  list_free_all(&tail_->sel.head);
  tail_->sel.head = SelectionItem{};
  for (const ItemSpec &wanted : items) {
    SelectionItem item{};
    item.kind = static_cast<int16_t>(wanted.kind);
    item.first_row = static_cast<int16_t>(wanted.first_row);
    item.last_row = static_cast<int16_t>(wanted.last_row);
    item.first_column = static_cast<int16_t>(wanted.first_column);
    item.last_column = static_cast<int16_t>(wanted.last_column);
    ASSERT_EQ(sel_list_add(&tail_->sel.head, &item), 1);
  }
  tail_->sel.current = item_at(current);
}

std::vector<ItemSpec> SelectionTest::list() const {
  std::vector<ItemSpec> out;
  const SelectionItem &head = tail_->sel.head;
  // An empty list still has its embedded head, marked by its kind; without this check it would be
  // reported as one item.
  if (head.kind == SEL_ITEM_EMPTY) return out;
  for (const SelectionItem *i = &head; i != nullptr; i = i->next)
    out.push_back({i->kind, i->first_row, i->last_row, i->first_column, i->last_column});
  return out;
}

int SelectionTest::current_index() const {
  int n = 0;
  for (const SelectionItem *i = &tail_->sel.head; i != nullptr; i = i->next, n++) {
    if (i == tail_->sel.current) return n;
  }
  return -1;
}

// An index past the end gives null, a negative one the head.
SelectionItem *SelectionTest::item_at(int index) const {
  SelectionItem *i = &tail_->sel.head;
  while (i != nullptr && index-- > 0) i = i->next;
  return i;
}

void SelectionTest::set_pointer(int row, int column) {
  sheetwin_set_cell_pointer(window_, row, column);
}

// Asks the window instead of reading the current_row global, so it also works for a window that is
// not current.
int16_t SelectionTest::pointer_row() const {
  int16_t row = 0, column = 0;
  sheetwin_cell_pointer(window_, &row, &column);
  return row;
}

int16_t SelectionTest::pointer_column() const {
  int16_t row = 0, column = 0;
  sheetwin_cell_pointer(window_, &row, &column);
  return column;
}
