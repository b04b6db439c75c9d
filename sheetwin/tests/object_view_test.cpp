// Drawing objects as a worksheet window shows them: items per pane built
// back to front from the sheet's objects, the items hit at a point, the
// selection linked to them, their handles, and their drawing through the
// recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/memory.h"
#include "objects/object_hit.h"
#include "objects/object_items.h"
#include "objects/object_select.h"
#include "objects/object_style.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheetwin/axis.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/window_registry.h"

namespace {

constexpr uint16_t kViewHideDrawings = 0x0002;
constexpr uint16_t kShowHandles = 0x0004;

class ObjectViewTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    lay_out_window();
    window_->flags |= kShowHandles;
  }
  void TearDown() override {
    objitem_free_list(window_);
    list_free_all(&tail_->sel.head);
    tail_->sel.head = SelectionItem{};
    SheetWindowTest::TearDown();
  }

  // An object of `type` at the front of the sheet's list, anchored from
  // (top, left) to (bottom, right) on cell edges.
  DrawObject *add(uint16_t type, int top, int left, int bottom, int right) {
    auto *object = new_object(type, top, left, bottom, right);
    object->next = doc_->sheets[0].objects;
    doc_->sheets[0].objects = object;
    return object;
  }
  static DrawObject *new_object(uint16_t type, int top, int left, int bottom, int right) {
    auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
    object->type = type;
    object->first_row = static_cast<int16_t>(top);
    object->first_column = static_cast<int16_t>(left);
    object->last_row = static_cast<int16_t>(bottom);
    object->last_column = static_cast<int16_t>(right);
    object->fractions[0] = object->fractions[1] = object->fractions[2] = object->fractions[3] = 1;
    return object;
  }
  // A group at the front of the list with `members` (each anchored by its
  // frame relative to the group's).
  DrawObject *add_group(std::vector<DrawObject *> members, int top, int left, int bottom,
                        int right) {
    DrawObject *group = add(OBJECT_GROUP, top, left, bottom, right);
    for (size_t i = members.size(); i-- > 0;) {
      members[i]->next = static_cast<DrawObject *>(group->data);
      group->data = members[i];
    }
    return group;
  }

  std::vector<const ObjectItem *> items() {
    std::vector<const ObjectItem *> out;
    for (const ObjectItem *i = tail_->object_items; i != nullptr; i = i->next) out.push_back(i);
    return out;
  }
  static std::vector<int32_t> frame_of(const DrawObject *o) {
    return {sheetwin_row_to_y(o->first_row, 1, 0), sheetwin_col_to_x(o->first_column, 1, 0),
            sheetwin_row_to_y(o->last_row, 1, 0), sheetwin_col_to_x(o->last_column, 1, 0)};
  }
  static std::vector<int32_t> vec(const int32_t r[4]) { return {r[0], r[1], r[2], r[3]}; }
  // The rectangles of the filled-rectangle calls recorded.
  static std::vector<std::vector<int64_t>> filled_rects() {
    std::vector<std::vector<int64_t>> out;
    for (const DeviceCall &c : recorded_calls) {
      if (c.slot == 31) out.push_back({c.args[0], c.args[1], c.args[2], c.args[3]});
    }
    return out;
  }
};

TEST_F(ObjectViewTest, ItemsRunBackToFrontWithTheExtentGrownByThePen) {
  DrawObject *back = add(OBJECT_KIND_7, 3, 2, 5, 3);
  DrawObject *front = add(OBJECT_LINE, 1, 1, 2, 2);
  front->pen.value = 15;             // twips: a margin of 23, 2 pixels at 96 dpi
  add(OBJECT_LINE, 400, 1, 401, 2);  // far below the visible rows
  add(OBJECT_LINE, 1, 1, 2, 2)->type |= OBJECT_DELETED;  // cleared, may be undone
  sheetwin_build_object_items();
  const auto list = items();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->object, back);
  EXPECT_EQ(list[1]->object, front);
  for (const ObjectItem *item : list) {
    EXPECT_EQ(item->pane, OBJITEM_PANE_CELLS);
    EXPECT_EQ(vec(item->frame), frame_of(item->object));
  }
  const int32_t *f = list[1]->frame;
  EXPECT_EQ(vec(list[1]->extent), (std::vector<int32_t>{f[0] - 6, f[1] - 6, f[2] + 6, f[3] + 6}));
  const int32_t *g = list[0]->frame;
  EXPECT_EQ(vec(list[0]->extent), (std::vector<int32_t>{g[0] - 4, g[1] - 4, g[2] + 4, g[3] + 4}));
}

TEST_F(ObjectViewTest, ViewFlagTwoLeavesOnlyControlHosts) {
  add(OBJECT_LINE, 1, 1, 2, 2);
  DrawObject *host = add(OBJECT_CONTROL_HOST, 3, 1, 4, 2);
  add(OBJECT_KIND_7, 5, 1, 6, 2);
  tail_->view.view_flags |= kViewHideDrawings;
  sheetwin_build_object_items();
  const auto list = items();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->object, host);
  EXPECT_EQ(objects_hit_test(list[0]->frame[0] + 1, list[0]->frame[1] + 1, nullptr), list[0]);
}

TEST_F(ObjectViewTest, TheTopmostItemUnderThePointIsHit) {
  DrawObject *below = add(OBJECT_KIND_8, 1, 1, 4, 3);
  below->fill.raw1[3] = 1;  // a filled box: hit anywhere inside
  DrawObject *line = add(OBJECT_LINE, 1, 1, 4, 3);
  sheetwin_build_object_items();
  const auto f = frame_of(line);
  const int mid_v = (f[0] + f[2]) / 2, mid_h = (f[1] + f[3]) / 2;
  struct Case {
    int v, h;
    const DrawObject *hit;
  } cases[] = {
      {mid_v, mid_h, line},         // on the diagonal: the line is in front
      {f[0] + 2, f[3] - 2, below},  // off the line, inside the box
      {f[2] + 10, f[3] + 10, nullptr},
  };
  for (const Case &c : cases) {
    const ObjectItem *item = objects_hit_test(c.v, c.h, nullptr);
    EXPECT_EQ(item != nullptr ? item->object : nullptr, c.hit) << c.v << "," << c.h;
  }
}

TEST_F(ObjectViewTest, AMembersClickSelectsItsGroup) {
  // A line across the left half of the group's frame, one across the
  // upper right quarter.
  DrawObject *left = new_object(OBJECT_LINE, 0, 0, 16383, 8191);
  DrawObject *right = new_object(OBJECT_LINE, 0, 8192, 8191, 16383);
  DrawObject *group = add_group({left, right}, 1, 1, 5, 3);
  sheetwin_build_object_items();
  const auto f = frame_of(group);
  const int mid_v = (f[0] + f[2]) / 2;
  const int quarter_h = f[1] + (f[3] - f[1]) / 4, three_quarters = f[1] + 3 * (f[3] - f[1]) / 4;
  EXPECT_EQ(objsel_select_at_point(mid_v, three_quarters), nullptr) << "between the members";
  EXPECT_EQ(tail_->sel.head.next, nullptr);
  const ObjectItem *item = objsel_select_at_point(mid_v, quarter_h);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->object, group);
  const SelectionItem *selected = &tail_->sel.head;
  while (selected != nullptr && selected->kind != SEL_ITEM_OBJECT) selected = selected->next;
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->object, group);
  EXPECT_EQ(selected->item_link, item);
  EXPECT_EQ(item->selection, selected);
}

TEST_F(ObjectViewTest, LinksSurviveARebuildAndOnlyTheCellsPaneIsLinked) {
  DrawObject *object = add(OBJECT_KIND_7, 1, 1, 2, 2);
  sheetwin_build_object_items();
  tail_->sel.head.kind = SEL_ITEM_CELLS;
  SelectionItem *selected = objsel_select_object(object);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(objsel_select_object(object), selected) << "selected once";
  sheetwin_build_object_items();
  const auto list = items();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(selected->item_link, list[0]);
  EXPECT_EQ(list[0]->selection, selected);
  objsel_draw_handles(0, 1);
  EXPECT_EQ(selected->item_link, nullptr);
  EXPECT_EQ(list[0]->selection, nullptr);
}

// A box object whose frame is `width` x `height` pixels inside one wide
// cell; the handles it shows, selected, as the rectangles filled.
TEST_F(ObjectViewTest, HandlesSolidOrHollowAndMiddlesFrom19Pixels) {
  struct Case {
    int locked;
    int width, height;
    int handles;
  } cases[] = {{0, 40, 40, 8}, {1, 40, 40, 8}, {0, 18, 40, 6}, {0, 19, 19, 8}, {0, 18, 18, 4}};
  for (const Case &c : cases) {
    DrawObject *box = add(OBJECT_KIND_8, 2, 2, 2, 2);
    if (c.locked) box->flags |= OBJECT_LOCKED;
    sheetwin_build_object_items();
    tail_->sel.head.kind = SEL_ITEM_CELLS;
    SelectionItem *selected = objsel_select_object(box);
    ASSERT_NE(selected, nullptr);
    auto *item = static_cast<ObjectItem *>(selected->item_link);
    ASSERT_NE(item, nullptr);
    item->frame[0] = 100;
    item->frame[1] = 200;
    item->frame[2] = 100 + c.height;
    item->frame[3] = 200 + c.width;
    recorded_calls.clear();
    objitem_draw_handles(item, HANDLE_TOGGLE);
    const auto rects = filled_rects();
    ASSERT_EQ(rects.size(), static_cast<size_t>(c.handles * (c.locked ? 2 : 1)))
        << c.width << "x" << c.height;
    // The top-left handle first: a 7-pixel box, with its inside for a hollow one.
    EXPECT_EQ(rects[0], (std::vector<int64_t>{97, 197, 103, 203}));
    if (c.locked) {
      EXPECT_EQ(rects[1], (std::vector<int64_t>{98, 198, 102, 202}));
    }
    // A locked object's handles cannot be pressed.
    EXPECT_EQ(objsel_handle_at_point(101, 199) == selected, c.locked == 0);
    EXPECT_EQ(objsel_handle_at_point(100 + c.height, 200 + c.width) == selected, c.locked == 0);
    EXPECT_EQ(objsel_handle_at_point(100 + c.height / 2, 200 + c.width / 2), nullptr);
    list_free_all(&tail_->sel.head);
    tail_->sel.head = SelectionItem{};
    doc_->sheets[0].objects = box->next;
    box->next = nullptr;
    objitem_free_list(window_);
    mem_free_and_null(&box);
  }
}

// Two vertices 2 pixels apart: a press on both handles picks the lower
// index, and remembers the offset from the press to it.
TEST_F(ObjectViewTest, OverlappingVertexHandlesPickTheLowerIndex) {
  static const RecPoint kPoints[] = {{0, 0}, {16383, 16383}, {16383, 15500}};
  DrawObject *polygon = add(OBJECT_POLYGON, 1, 1, 5, 3);
  polygon->words[2] = 3;
  polygon->points = const_cast<RecPoint *>(kPoints);
  sheetwin_build_object_items();
  tail_->sel.head.kind = SEL_ITEM_CELLS;
  SelectionItem *selected = objsel_select_object(polygon);
  ASSERT_NE(selected, nullptr);
  const int32_t *f = items()[0]->frame;
  const int32_t v = f[2], h = f[3] - 2;  // between the last two vertices
  EXPECT_EQ(objsel_handle_at_point(v, h), selected);
  int32_t offset[2];
  EXPECT_EQ(objsel_pressed_vertex(offset), 1);
  EXPECT_EQ(offset[0], 0);
  EXPECT_EQ(offset[1], 2);
  polygon->points = nullptr;
}

// The selected object's item extent is queued for repainting; an object
// not selected is left alone.
TEST_F(ObjectViewTest, SelectedObjectsRepaintTheirExtents) {
  DrawObject *selected_object = add(OBJECT_KIND_7, 1, 1, 2, 2);
  add(OBJECT_KIND_7, 4, 1, 5, 2);
  sheetwin_build_object_items();
  tail_->sel.head.kind = SEL_ITEM_CELLS;
  ASSERT_NE(objsel_select_object(selected_object), nullptr);
  const ObjectItem *item = items()[0];  // the back object's
  ASSERT_EQ(item->object, selected_object);
  recorded_calls.clear();
  objsel_invalidate_in_windows(0);
  std::vector<std::vector<int64_t>> invalidated;
  for (const DeviceCall &c : recorded_calls) {
    if (c.slot == RECORDED_UPDATE_SLOT) invalidated.push_back(c.args);
  }
  const int32_t *e = item->extent;
  EXPECT_EQ(invalidated, (std::vector<std::vector<int64_t>>{{e[0], e[1], e[2], e[3]}}));
}

// The filled outlines begun (slot 34) while the window's objects are
// drawn: an arrowhead each, or a closed polygon's own fill. Arrowheads
// take the port's fill and pen, which the recording device leaves as
// they are: they are solid here.
TEST_F(ObjectViewTest, ArrowheadsWhereAskedAndNoneOnAClosedPolygon) {
  window_->port.fill_color.flag = 1;
  window_->port.pen_color.flag = 1;
  window_->port.pen_width_twips = 15;
  static const RecPoint kPoints[] = {{0, 0}, {16383, 8191}, {0, 16383}};
  struct Case {
    uint16_t type;
    uint16_t flags;
    int outlines;
  } cases[] = {
      {OBJECT_LINE, 0, 0},
      {OBJECT_LINE, ARROW_AT_END, 1},
      {OBJECT_LINE, ARROW_AT_START | ARROW_AT_END, 2},
      {OBJECT_POLYGON, ARROW_AT_START | ARROW_AT_END, 2},
      {OBJECT_POLYGON, SHAPE_CLOSED | ARROW_AT_START | ARROW_AT_END, 1},
  };
  std::fill_n(tail_->paint.painted, 2, 0);
  std::fill_n(tail_->paint.painted + 2, 2, 10000);
  for (const Case &c : cases) {
    DrawObject *object = add(c.type, 2, 1, 4, 3);
    object->pen_raw[3] = 1;  // a solid fill
    object->pen.raw[3] = 1;  // a solid pen
    object->pen.value = 15;
    if (c.type == OBJECT_LINE) {
      object->words[0] = 540;
      object->words[1] = static_cast<int16_t>(c.flags);
    } else {
      object->words[0] = static_cast<int16_t>(c.flags);
      object->words[1] = 540;
      object->words[2] = 3;
      object->points = const_cast<RecPoint *>(kPoints);
    }
    sheetwin_build_object_items();
    recorded_calls.clear();
    sheet_draw_objects(nullptr);
    const auto slots = recorded_slots();
    EXPECT_EQ(std::count(slots.begin(), slots.end(), 34), c.outlines) << c.type << " " << c.flags;
    object->points = nullptr;
    doc_->sheets[0].objects = object->next;
    object->next = nullptr;
    objitem_free_list(window_);
    mem_free_and_null(&object);
  }
}

// A horizontal line with an arrowhead at its end: the head's notch lies
// 540 x 225 / 315 twips behind the tip, in the port's zoomed pixels.
TEST_F(ObjectViewTest, ArrowheadsScaleWithTheZoom) {
  window_->port.fill_color.flag = 1;
  std::fill_n(tail_->paint.painted, 2, 0);
  std::fill_n(tail_->paint.painted + 2, 2, 10000);
  DrawObject *line = add(OBJECT_LINE, 2, 1, 2, 3);
  line->pen.raw[3] = 1;
  line->pen_raw[3] = 1;
  line->words[0] = 540;
  line->words[1] = ARROW_AT_END;
  sheetwin_build_object_items();
  const int32_t width = items()[0]->frame[3] - items()[0]->frame[1];
  struct Case {
    int32_t dpi;
    int32_t notch;
  } cases[] = {{96, 26}, {192, 51}};
  for (const Case &c : cases) {
    window_->port.zoomed_resolution_x = window_->port.zoomed_resolution_y = c.dpi;
    recorded_calls.clear();
    sheet_draw_objects(line);
    auto begun = std::find_if(recorded_calls.begin(), recorded_calls.end(),
                              [](const DeviceCall &call) { return call.slot == 34; });
    ASSERT_NE(begun, recorded_calls.end()) << c.dpi;
    auto notch = std::find_if(begun, recorded_calls.end(),
                              [](const DeviceCall &call) { return call.slot == 8; });
    ASSERT_NE(notch, recorded_calls.end()) << c.dpi;
    EXPECT_EQ(notch->args[0], 0) << c.dpi;
    EXPECT_EQ(notch->args[1], width - c.notch) << c.dpi;
  }
}

}  // namespace
