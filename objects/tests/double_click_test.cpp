// Which message a double click on the selection runs: by the first
// selected item's object kind, a chart part's code, and a text box apart
// from other controls; nothing for items that are no objects.
#include "objects/frames/double_click.h"

#include <gtest/gtest.h>

#include "data/messages.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "sheet/draw_object.h"
#include "sheet/selection.h"

namespace {

TEST(DoubleClickTest, TheFirstSelectedItemChoosesTheMessage) {
  ControlRecord *box = create_text_box(nullptr, nullptr);
  LenString label[4] = {2, 'O', 'K'};
  ControlRecord *button = create_push_button(label);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(button, nullptr);
  DrawObject text_host{}, button_host{}, shape{};
  text_host.type = button_host.type = OBJECT_CONTROL_HOST;
  text_host.data = box;
  button_host.data = button;
  struct Case {
    int16_t kind;
    DrawObject *object;
    uint16_t type;  // for `shape`
    int16_t sub_kind;
    int message;
  } cases[] = {
      {SEL_ITEM_OBJECT, &shape, OBJECT_LINE, 0, 805},
      {SEL_ITEM_OBJECT, &shape, OBJECT_ARC, 0, 806},
      {SEL_ITEM_OBJECT, &shape, OBJECT_KIND_7, 0, 807},
      {SEL_ITEM_OBJECT, &shape, OBJECT_KIND_8, 0, 808},
      {SEL_ITEM_OBJECT, &shape, OBJECT_POLYGON, 0, 809},
      {SEL_ITEM_OBJECT, &shape, OBJECT_PICTURE, 0, 819},
      {SEL_ITEM_OBJECT, &shape, OBJECT_GROUP, 0, 0},
      {SEL_ITEM_OBJECT, &shape, OBJECT_CHART, 0, 0},
      {SEL_ITEM_OBJECT, &button_host, 0, 0, 819},
      {SEL_ITEM_OBJECT, &text_host, 0, 0, 820},
      {SEL_ITEM_CONTROL_TEXT, &text_host, 0, 0, 820},
      {SEL_ITEM_OBJECT_PART, &shape, OBJECT_CHART, 1, 811},
      {SEL_ITEM_OBJECT_PART, &shape, OBJECT_CHART, 8, 818},
      {SEL_ITEM_OBJECT_PART, &shape, OBJECT_CHART, 9, 810},
      {SEL_ITEM_CELLS, nullptr, 0, 0, 0},
  };
  for (const Case &c : cases) {
    shape.type = c.type;
    // An empty item before the first: skipped.
    SelectionItem items[2]{};
    items[0].next = &items[1];
    items[1].kind = c.kind;
    items[1].object = c.object;
    items[1].sub_kind = c.sub_kind;
    EXPECT_EQ(objsel_double_click_message(items), c.message) << c.kind << " " << c.type;
  }
  EXPECT_EQ(objsel_double_click_message(nullptr), 0);
  ctl_destroy(nullptr, &box);
  ctl_destroy(nullptr, &button);
}

}  // namespace
