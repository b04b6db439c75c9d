// Scrolling: by the scroll bar's arrows, by Page Down and Page Up, by
// dragging the thumb, and by a jump to the last row; the thumb follows the
// view and the view stays where the thumb was left.
#include <X11/keysym.h>

#include "scenarios/scenario.h"

namespace {

class ScrollScenario : public Scenario {
 protected:
  // The picture of the row heading of the sheet's `row`th shown row.
  XPixels heading(Window sheet, int row) const {
    return picture(sheet, 2, kSheet.first_cell_y + row * kSheet.row_height + 2,
                   kSheet.first_cell_x - 4, kSheet.row_height - 4);
  }
  // Waits until the top row's heading shows as `expected` does (or, with
  // `alike` false, as anything else).
  bool top_heading(Window sheet, const XPixels &expected, bool alike) {
    return await([&] { return (heading(sheet, 0).rgb == expected.rgb) == alike; }, kDrawMs);
  }
};

TEST_F(ScrollScenario, ScrollsByTheArrowsAndThePageKeys) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  const Window bar = scroll_bar(sheet, true);
  ASSERT_NE(bar, None) << "no scroll bar in a document window of " << root_box(sheet);
  ASSERT_TRUE(await([&] { return thumb(bar).length > 0; }, kDrawMs));
  const XPixels row1 = heading(sheet, 0), row4 = heading(sheet, 3);
  const Thumb top = thumb(bar);
  XWindowAttributes a;
  XGetWindowAttributes(display_, bar, &a);
  for (int i = 0; i < 3; i++) click(bar, a.width / 2, a.height - a.width / 2);
  EXPECT_TRUE(top_heading(sheet, row4, true)) << "three clicks on the arrow: row 4 on top";
  key(XK_Page_Down);
  EXPECT_TRUE(await([&] { return thumb(bar).start > top.start; }, kDrawMs))
      << "the thumb did not move down";
  EXPECT_TRUE(top_heading(sheet, row4, false));
  key(XK_Home, ControlMask);
  EXPECT_TRUE(top_heading(sheet, row1, true)) << "Control-Home: row 1 on top";
  EXPECT_TRUE(await([&] { return thumb(bar).start == top.start; }, kDrawMs));
  quit_discarding();
  expect_clean_exit();
}

// The thumb dragged halfway down stays there and so does the view; a jump
// to the last row (Control-End; Control-Down is a page down) takes the
// thumb to the bottom.
TEST_F(ScrollScenario, ThumbFollowsTheView) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  const Window bar = scroll_bar(sheet, true);
  ASSERT_NE(bar, None) << "no scroll bar in a document window of " << root_box(sheet);
  ASSERT_TRUE(await([&] { return thumb(bar).length > 0; }, kDrawMs));
  const XPixels row1 = heading(sheet, 0);
  const Thumb before = thumb(bar);
  XWindowAttributes a;
  XGetWindowAttributes(display_, bar, &a);
  const int from[2] = {a.width / 2, a.width + before.start + before.length / 2};
  const int to[2] = {a.width / 2, a.width + before.track / 2};
  drag(bar, from, to);
  // A click on the top row's cell and an entry: it lands where the view is.
  click_cell(sheet, {0, 1});
  type("7");
  key(XK_Return);
  EXPECT_TRUE(await([&] {
    return cell_picture(sheet, {0, 1}).rgb != cell_picture(sheet, {0, 2}).rgb;
  })) << "the entry is not shown";
  EXPECT_TRUE(top_heading(sheet, row1, false)) << "the view went back to row 1";
  // The entry lengthens the extent the bar spans, so the thumb moves up a
  // little, but it stays well down the track.
  EXPECT_GT(thumb(bar).start, before.start + before.track / 8) << "the thumb went back to the top";
  key(XK_End, ControlMask);  // the last cell of the sheet, in its last row
  EXPECT_TRUE(await([&] {
    const Thumb t = thumb(bar);
    return t.start + t.length >= t.track - 2;
  })) << "the thumb is not at the bottom after the jump to the last row";
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
