// The cell-pointer box: inverted through the device, only where it
// belongs, clipped to the scrolling pane, shown only with the focus.
#include <gtest/gtest.h>

#include "sheet/document.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tests/selection_fixture.h"
#include "shell/window_registry.h"

namespace {

// Slot numbers under which the recorder logs the device calls. Tests compare whole slot sequences,
// so a call added or moved in the drawing path shows up even when the rectangle itself is right.
constexpr int SET_PEN = 4, PUSH_CLIP = 25, CLIP_RECT = 26, POP_CLIP = 29, RECT = 31;

class PointerBoxTest : public SelectionTest {
 protected:
  // The base SetUp must run first, since it lays out the window and its tail. The box then covers
  // row 0, column 0 of that layout: rows 21..40 and columns 41..120, just inside the headings.
  void SetUp() override {
    SelectionTest::SetUp();
    set_box(21, 41, 40, 120);
  }
  // Writes the box straight into the window, in the order top, left, bottom, right, so it need not
  // match the cell the pointer is on.
  void set_box(int top, int left, int bottom, int right) {
    int32_t *box = tail_->sel.pointer_box;
    box[0] = top;
    box[1] = left;
    box[2] = bottom;
    box[3] = right;
  }
  // The rectangle calls: {top, left, bottom, right, fill, frame}.
  std::vector<std::vector<int64_t>> rects() const {
    std::vector<std::vector<int64_t>> out;
    for (const DeviceCall &call : recorded_calls) {
      if (call.slot == RECT) out.push_back(call.args);
    }
    return out;
  }
};

TEST_F(PointerBoxTest, ShowAndHideInvertTheFrame) {
  pointer_box_show(window_, 1);
  EXPECT_EQ(recorded_slots(), (std::vector<int>{SET_PEN, RECT}));
  EXPECT_EQ(rects(), (std::vector<std::vector<int64_t>>{{21, 41, 40, 120, 0, 1}}));
  EXPECT_EQ(tail_->sel.pointer_box_drawn, 1);
  recorded_calls.clear();
  // Drawing is an inversion, so a second call would erase the frame. The drawn flag has to turn a
  // repeated show into no device call, and a repeated hide likewise.
  pointer_box_show(window_, 1);  // already drawn
  EXPECT_TRUE(recorded_calls.empty());
  pointer_box_show(window_, 0);  // the same frame again erases it
  EXPECT_EQ(rects(), (std::vector<std::vector<int64_t>>{{21, 41, 40, 120, 0, 1}}));
  EXPECT_EQ(tail_->sel.pointer_box_drawn, 0);
  recorded_calls.clear();
  pointer_box_show(window_, 0);
  EXPECT_TRUE(recorded_calls.empty());
}

TEST_F(PointerBoxTest, ClippedToTheScrollingPane) {
  // Top 1 and left 1 lie in the headings, outside the pane that starts at 21, 41. That is what
  // brings in the clip calls, which the box of SetUp, wholly inside the pane, does without.
  set_box(1, 1, 40, 120);
  pointer_box_show(window_, 1);
  EXPECT_EQ(recorded_slots(), (std::vector<int>{PUSH_CLIP, CLIP_RECT, SET_PEN, RECT, POP_CLIP}));
  ASSERT_GE(recorded_calls.size(), 2u);
  EXPECT_EQ(recorded_calls[1].args, (std::vector<int64_t>{21, 41, 599, 799}));
}

TEST_F(PointerBoxTest, ShownOnlyWhereItBelongs) {
  struct Case {
    const char *name;
    std::vector<ItemSpec> items;
    int pointer[2];
    int16_t selection_display;
    uint16_t view_flags;
    int16_t saved;
    int16_t drawn;
  } const cases[] = {
      {"pointer in a range", {{SEL_ITEM_CELLS, 0, 3, 0, 3}}, {2, 2}, 1, 0, 0, 1},
      {"pointer outside every range", {{SEL_ITEM_CELLS, 0, 3, 0, 3}}, {5, 5}, 1, 0, 0, 0},
      {"a pointing range anywhere",
       {{SEL_ITEM_CELLS, 0, 0, 0, 0}, {SEL_ITEM_POINTING, 9, 9, 9, 9}},
       {5, 5},
       1,
       0,
       0,
       1},
      {"only an object", {{SEL_ITEM_OBJECT, 0, 0, 0, 0}}, {0, 0}, 1, 0, 0, 0},
      {"selection display off", {{SEL_ITEM_CELLS, 0, 3, 0, 3}}, {2, 2}, 0, 0, 0, 0},
      {"cells hidden", {{SEL_ITEM_CELLS, 0, 3, 0, 3}}, {2, 2}, 1, VIEW_CELLS_HIDDEN, 0, 0},
      {"selection saved", {{SEL_ITEM_CELLS, 0, 3, 0, 3}}, {2, 2}, 1, 0, 1, 0},
  };
  for (const Case &c : cases) {
    set_list(c.items);
    set_pointer(c.pointer[0], c.pointer[1]);
    screen_updating[1] = c.selection_display;
    tail_->view.view_flags = c.view_flags;
    tail_->sel.saved = c.saved;
    // A box left drawn by the previous case would make the next show do nothing, so the flag is
    // cleared for each case.
    tail_->sel.pointer_box_drawn = 0;
    recorded_calls.clear();
    pointer_box_show(window_, 1);
    EXPECT_EQ(tail_->sel.pointer_box_drawn, c.drawn) << c.name;
    // The drawn value, 0 or 1, doubles as the expected number of rectangles.
    EXPECT_EQ(rects().size(), static_cast<size_t>(c.drawn)) << c.name;
  }
  tail_->sel.saved = 0;
}

TEST_F(PointerBoxTest, FollowsThePointerOnlyWithTheFocus) {
  window_->flags &= static_cast<uint16_t>(~WIN_FOCUS_MARK);
  pointer_update(1, 0);
  EXPECT_EQ(tail_->sel.pointer_box_drawn, 0);
  EXPECT_TRUE(rects().empty());
  window_->flags |= WIN_FOCUS_MARK;
  pointer_update(1, 0);
  EXPECT_EQ(tail_->sel.pointer_box_drawn, 1);
  EXPECT_EQ(rects().size(), 1u);
  // Without the redraw flag a moved box is only hidden.
  set_box(0, 0, 0, 0);
  recorded_calls.clear();
  // The single rectangle expected here is the inversion that erases the old frame; a redraw at the
  // new place would make it two.
  pointer_update(0, 0);
  EXPECT_EQ(tail_->sel.pointer_box_drawn, 0);
  EXPECT_EQ(rects().size(), 1u);
}

TEST_F(PointerBoxTest, InvertsTheCellAreaPart) {
  // Top -5 is cut to 0, bottom 700 to 599 and right 900 to 799, while left 10 is kept. The call
  // fills (1, 0), where the pointer box frames (0, 1).
  const int32_t rect[4] = {-5, 10, 700, 900};
  sheetwin_invert_cell_area(window_, rect);
  EXPECT_EQ(rects(), (std::vector<std::vector<int64_t>>{{0, 10, 599, 799, 1, 0}}));
  recorded_calls.clear();
  screen_updating[0] = 0;
  sheetwin_invert_cell_area(window_, rect);
  EXPECT_TRUE(recorded_calls.empty());
}

}  // namespace
