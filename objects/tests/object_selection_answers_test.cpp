// What the selection functions read of selected objects: item kinds, ids
// and types, the first polygon's shape bits, the first line's or
// polygon's shape fields, the first object's name (a group's first
// member's) and the nothing-selected answer.
#include "objects/object_selection_answers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "formula/selected_object_hooks.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/object_window_install.h"
#include "objects/text_edit.h"
#include "sheet/draw_object.h"
#include "sheet/object_window_hooks.h"
#include "sheet/selection.h"

namespace {

DrawObject named(uint16_t type, int32_t id, const char *name) {
  DrawObject object{};
  object.type = type;
  object.id = id;
  object.head_bytes[0] = static_cast<uint8_t>(std::strlen(name));
  std::memcpy(object.head_bytes + 1, name, object.head_bytes[0]);
  return object;
}

TEST(SelectionAnswers, FirstFittingObjectAnswers) {
  DrawObject member = named(OBJECT_LINE, 7, "Inner");
  DrawObject group = named(OBJECT_GROUP, 3, "Outer");
  group.data = &member;
  DrawObject polygon = named(OBJECT_POLYGON, 4, "Shape");
  polygon.words[0] = 0x0042;  // smoothed, arrowhead at the start
  polygon.words[1] = 540;
  DrawObject line = named(OBJECT_LINE, 5, "Arrow");
  line.words[0] = 300;
  line.words[1] = 0x0080;  // arrowhead at the end
  SelectionItem items[4]{};
  items[0].kind = SEL_ITEM_CELLS;
  items[1] = SelectionItem{nullptr, 0, 0, 0, 0, SEL_ITEM_OBJECT, &group, 0, 0, nullptr};
  items[2] = SelectionItem{nullptr, 0, 0, 0, 0, SEL_ITEM_OBJECT, &polygon, 0, 0, nullptr};
  items[3] = SelectionItem{nullptr, 0, 0, 0, 0, SEL_ITEM_OBJECT, &line, 0, 0, nullptr};
  for (int i = 0; i < 3; i++) items[i].next = &items[i + 1];
  struct Case {
    const SelectionItem *from;
    int id;
    int16_t kind;
    double number;
  } cases[] = {
      {&items[1], 24, SELOBJ_NUMBER, 3},  // an object item's kind
      {&items[1], 25, SELOBJ_NUMBER, 3},  // its id
      {&items[2], 26, SELOBJ_NUMBER, OBJECT_POLYGON},
      {&items[2], 27, SELOBJ_ERROR, 12},
      {&items[0], 80, SELOBJ_NUMBER, 3},    // the first object's id
      {&items[0], 100, SELOBJ_NUMBER, 1},   // the polygon's smoothed bit
      {&items[0], 101, SELOBJ_NUMBER, 0},   // its closed bit
      {&items[0], 62, SELOBJ_NUMBER, 540},  // the polygon's arrowhead size
      {&items[0], 63, SELOBJ_NUMBER, 2},    // its two bits
      {&items[3], 62, SELOBJ_NUMBER, 2},    // a line's arrowhead bits
      {&items[3], 63, SELOBJ_NUMBER, 300},  // its arrowhead size
      {&items[3], 100, SELOBJ_NONE, 0},     // no polygon from there on
      {&items[0], 23, SELOBJ_NONE, 0},
  };
  for (const Case &c : cases) {
    SelectedObjectAnswer answer{};
    EXPECT_EQ(objsel_answer(c.from, c.id, &answer), c.id != 23 ? 1 : 0) << c.id;
    EXPECT_EQ(answer.kind, c.kind) << c.id;
    EXPECT_EQ(answer.number, c.number) << c.id;
  }
  SelectedObjectAnswer name{};
  ASSERT_EQ(objsel_answer(&items[0], 79, &name), 1);
  ASSERT_EQ(name.kind, SELOBJ_TEXT);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(name.text + 1), name.text[0]), "Inner");
  EXPECT_EQ(objsel_answer(&items[0], 79, &name) && objsel_answer(nullptr, 79, &name), false)
      << "no object: the window's name";
}

// Saving the selection as text writes a text box's selected part, whichever
// way round it was selected; the model reaches it through the objects' hook.
TEST(SelectionAnswers, ATextBoxGivesItsSelectedPartEitherWayRound) {
  ControlRecord *box = create_text_box(nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(text_set_text(&box->text, "Hello world", 11, nullptr), 1);
  DrawObject host = named(OBJECT_CONTROL_HOST, 2, "Box");
  host.data = box;
  const char *start = nullptr;
  int32_t length = -1;
  const ObjectWindowHooks before = object_window_hooks;
  object_window_hooks = object_window_quiet_hooks;
  EXPECT_FALSE(object_window_hooks.selected_text(&host, &start, &length)) << "no objects, no text";
  objects_install_window_hooks();
  struct Case {
    int32_t sel_start, sel_end;
    const char *expected;
  };
  const Case cases[] = {{3, 9, "lo wor"},
                        {9, 3, "lo wor"},
                        {0, 11, "Hello world"},
                        {4, 4, ""},
                        {-2, 40, "Hello world"}};
  for (const Case &c : cases) {
    box->text.sel_start = c.sel_start;
    box->text.sel_end = c.sel_end;
    ASSERT_TRUE(object_window_hooks.selected_text(&host, &start, &length));
    EXPECT_EQ(std::string(start, length), c.expected) << c.sel_start << ".." << c.sel_end;
  }
  object_window_hooks = before;
  ctl_destroy(nullptr, &box);
}

TEST(SelectionAnswers, TheFirstTextBoxGivesItsText) {
  ControlRecord *box = create_text_box(nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(text_set_text(&box->text, "Total", 5, nullptr), 1);
  DrawObject oval = named(OBJECT_KIND_7, 1, "Oval");
  DrawObject host = named(OBJECT_CONTROL_HOST, 2, "Box");
  host.data = box;
  SelectionItem items[2]{};
  items[0] = SelectionItem{&items[1], 0, 0, 0, 0, SEL_ITEM_OBJECT, &oval, 0, 0, nullptr};
  items[1] = SelectionItem{nullptr, 0, 0, 0, 0, SEL_ITEM_CONTROL_TEXT, &host, 0, 0, nullptr};
  SelectedObjectAnswer answer{};
  ASSERT_EQ(objsel_answer(&items[0], 85, &answer), 1);
  ASSERT_EQ(answer.kind, SELOBJ_TEXT);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(answer.text + 1), answer.text[0]), "Total");
  EXPECT_EQ(objsel_answer(&items[0], 85, &answer) && objsel_answer(&items[1], 85, &answer) &&
                objsel_answer(nullptr, 85, &answer),
            true);
  EXPECT_EQ(answer.kind, SELOBJ_NONE);
  ctl_destroy(nullptr, &box);
}

}  // namespace
