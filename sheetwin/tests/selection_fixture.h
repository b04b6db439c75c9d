// A worksheet window laid out by hand (rows of 20 and columns of 80
// pixels) whose selection list is set up item by item; the list, the
// anchors and the pixel-copy hook are put back when the test ends.
#ifndef VORLA_SHEETWIN_TESTS_SELECTION_FIXTURE_H
#define VORLA_SHEETWIN_TESTS_SELECTION_FIXTURE_H

#include <vector>

#include "sheetwin/selection.h"
#include "sheetwin/tests/sheet_window_fixture.h"

// An item's kind and rectangle, as tests write and compare them.
struct ItemSpec {
  int kind;
  int first_row, last_row, first_column, last_column;
  bool operator==(const ItemSpec &) const = default;
};

std::ostream &operator<<(std::ostream &out, const ItemSpec &item);

class SelectionTest : public SheetWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the window's list by `items` (the first in the head) and
  // makes item `current` current.
  void set_list(const std::vector<ItemSpec> &items, int current = 0);
  std::vector<ItemSpec> list() const;
  // The position of the current item in the list, -1 when it is none.
  int current_index() const;
  SelectionItem *item_at(int index) const;
  void set_pointer(int row, int column);
  int16_t pointer_row() const;
  int16_t pointer_column() const;
};

#endif
