// A selected range is drawn in the selection colour in every cell: number
// cells, text cells and the empty cells a text runs into alike.
#include <X11/keysym.h>

#include <map>

#include "scenarios/scenario.h"

namespace {

// The colour most of a cell's picture shows: its fill.
uint32_t fill_of(const XPixels &cell) {
  std::map<uint32_t, int> counts;
  for (uint32_t pixel : cell.rgb) counts[pixel]++;
  uint32_t most = 0;
  int seen = -1;
  for (const auto &[colour, count] : counts) {
    if (count > seen) {
      most = colour;
      seen = count;
    }
  }
  return most;
}

TEST_F(Scenario, SelectedTextCellsTakeTheSelectionColour) {
  const Window sheet = start_new_document({"PUT \"a text that runs on\" INTO A2", "PUT 5 INTO A3"});
  ASSERT_NE(sheet, None) << child_.err;
  const uint32_t plain = fill_of(cell_picture(sheet, {1, 2}));
  // A1:C3 by a drag: A1 keeps the pointer, the rest is highlighted.
  key(XK_Down, ShiftMask);
  key(XK_Down, ShiftMask);
  key(XK_Right, ShiftMask);
  key(XK_Right, ShiftMask);
  uint32_t selected = plain;
  ASSERT_TRUE(await([&] {
    selected = fill_of(cell_picture(sheet, {2, 0}));
    return selected != plain;
  })) << "the number cell A3 is not highlighted";
  EXPECT_TRUE(await([&] {
    return fill_of(cell_picture(sheet, {1, 0})) == selected;
  })) << "the text cell A2 is not highlighted";
  EXPECT_TRUE(await([&] {
    return fill_of(cell_picture(sheet, {1, 1})) == selected;
  })) << "B2, under the text running on, is not highlighted";
  quit_discarding();
  expect_clean_exit();
}

// A column chosen by its heading: the text of A2 running into B2 is drawn
// on the selection colour there.
TEST_F(Scenario, ATextRunningIntoASelectedColumnTakesTheSelectionColour) {
  const Window sheet = start_new_document({"PUT \"a text that runs on\" INTO A2"});
  ASSERT_NE(sheet, None) << child_.err;
  const uint32_t plain = fill_of(cell_picture(sheet, {1, 2}));
  click(sheet, cell_x(1), kSheet.first_cell_y - kSheet.row_height / 2);
  uint32_t selected = plain;
  ASSERT_TRUE(await([&] {
    selected = fill_of(cell_picture(sheet, {2, 1}));
    return selected != plain;
  })) << "column B is not highlighted";
  EXPECT_TRUE(await([&] {
    return fill_of(cell_picture(sheet, {1, 1})) == selected;
  })) << "B2, under the text of A2, is not highlighted";
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
