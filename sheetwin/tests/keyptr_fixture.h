// A worksheet window laid out by hand (rows of 20 and columns of 80
// pixels under headings of 20 x 40) for the key, scroll and pointer
// slots: the keyboard selection mode and the pointer's module state start
// clear, command texts the window runs are caught through the recorder,
// and the size and clear executors report what they were given. All of it
// is put back when the test ends.
#ifndef VORLA_SHEETWIN_TESTS_KEYPTR_FIXTURE_H
#define VORLA_SHEETWIN_TESTS_KEYPTR_FIXTURE_H

#include <string>
#include <vector>

#include "script/dispatch_impl.h"
#include "sheetwin/tests/selection_fixture.h"

class KeyPointerTest : public SelectionTest {
 public:
  static std::vector<int> size_blocks;  // 10 x axis + source of each size command
  static int clears;                    // clear commands run

 protected:
  void SetUp() override;
  void TearDown() override;

  // The pixel point inside a cell, and on the heading strips.
  static int row_v(int row) { return 30 + 20 * row; }
  static int column_h(int column) { return 80 + 80 * column; }
  // The last pixel of a row or column (its trailing edge).
  static int row_edge(int row) { return 40 + 20 * row; }
  static int column_edge(int column) { return 120 + 80 * column; }

  // The command texts run and recorded, as the recording editor holds
  // them; forgetting them empties its text.
  std::vector<std::string> lines() const;
  void forget_lines();
  // A press, a drag with button 1 and a release.
  void drag(int v1, int h1, int v2, int h2, int modifiers = 0);
  // Gives the document a script compiled from `text`.
  void give_script(const std::string &text);
  // Style 1 (a copy of style 0 with cell events) on a number at the cell.
  void cell_with_events(int row, int column);
  // The number held by a cell of the sheet (0 when none).
  double number_at(int row, int column) const;

 private:
  PendingExecutors saved_executors_{};
  WindowRecord *editor_ = nullptr;
};

#endif
