// The drawing-object statement on the window's current sheet: lines and
// their mirroring, arcs by quadrant, polygons and their point limits,
// ids, placing (mirrored by a backwards range), ordering, grouping and
// its depth limit, locking and hiding; and freeing an object that a window
// or a control list still refers to.
#include "objects/object_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "objects/arc_ellipse.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "objects/frames/anchor.h"
#include "objects/object_copy.h"
#include "objects/object_items.h"
#include "objects/object_list.h"
#include "objects/object_select.h"
#include "objects/object_templates.h"
#include "objects/object_tree.h"
#include "script/run_script.h"
#include "sheet/draw_object.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/object_host_fixture.h"
#include "sheetwin/tests/sheet_command_fixture.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Tests write statements as script text, run them through the interpreter and then read the
// objects back from the document. New objects go to the front of the list, so doc_->objects is the
// one made last.
class ObjectCommandTest : public SheetCommandTest {
 protected:
  void SetUp() override {
    SheetCommandTest::SetUp();
    lay_out_for_objects();
  }

  void run(const std::string &statement) {
    // Cleared first, so that error() speaks of this statement alone and not of one that failed
    // earlier.
    pending_error = PendingError{};
    run_script_text(statement.c_str());
  }
  int error() const { return pending_error.pending_code; }

  // Replaces the current sheet's object list, as the object code keeps it.
  void set_list(DrawObject *head) {
    *doc_object_list(doc_) = head;
    // The head was written directly, so the document has to be told. The objects of the old list
    // are not freed: the test still holds them and must link them again or free them.
    doc_objects_changed(doc_);
  }
  // The sheet's objects, front to back.
  std::vector<DrawObject *> objects() const {
    std::vector<DrawObject *> out;
    for (DrawObject *o = doc_->objects; o != nullptr; o = o->next) out.push_back(o);
    return out;
  }
  // Replaces the selection and adds the objects in the order given. A failed assertion leaves only
  // this helper, not the test.
  void select_objects(std::initializer_list<DrawObject *> chosen) {
    sheetwin_clear_selection(window_);
    for (DrawObject *o : chosen) ASSERT_NE(objsel_select_object(o), nullptr);
  }
  // A host of `control`, alone on the sheet and selected, placed by
  // `statement`.
  DrawObject *place_control(ControlRecord *control, const char *statement) {
    // The host replaces the sheet's list without freeing it, so this is meant for a sheet with no
    // objects yet.
    DrawObject *host = new_control_host(control);
    set_list(host);
    select_objects({host});
    run(statement);
    return host;
  }
  // Drops the selection and the sheet's objects.
  void free_objects() {
    // Goes first, so that no selection item is left pointing at an object that is about to be
    // freed.
    sheetwin_clear_selection(window_);
    objects_free_list(doc_object_list(doc_));
    doc_objects_changed(doc_);
  }
  static std::vector<DrawObject *> members(const DrawObject *group) {
    std::vector<DrawObject *> out;
    // A group's data is the head of its member list, chained through next like the sheet's own
    // list.
    for (auto *m = static_cast<DrawObject *>(group->data); m != nullptr; m = m->next)
      out.push_back(m);
    return out;
  }
  // The object's rectangle in the window: top, left, bottom, right.
  static std::vector<int32_t> rect(const DrawObject *o) {
    int32_t r[4];
    anchor_pixel_rect(object_anchor(o), r);
    return {r[0], r[1], r[2], r[3]};
  }
  // Converting pixels to cells and back may move an edge by a pixel.
  static void expect_near(const std::vector<int32_t> &got, const std::vector<int32_t> &want) {
    for (int i = 0; i < 4; i++) EXPECT_NEAR(got[i], want[i], 1) << "edge " << i;
  }
  // Copies the window's selected objects within the document, as a paste
  // from cell (anchor, anchor) to (row, column) does.
  int copy_selection(int16_t anchor, int16_t row, int16_t column, SelectionItem *pasted) {
    // First and last are the same cell in each pair, so only the difference counts. An anchor of 1
    // with row 11 and column 3 shifts the copies by 10 rows and 2 columns.
    const int16_t from[2] = {anchor, anchor}, rows[2] = {row, row}, columns[2] = {column, column};
    const int16_t sheets[2] = {0, 0};
    return objects_copy_selected(from, from, doc_, sheets, sheetwin_selection(window_), rows,
                                 columns, doc_, sheets, pasted);
  }
  // Rows and columns of the anchor: top, bottom, left, right.
  static std::vector<int> cells(const DrawObject *o) {
    // Not the order that rect uses, which is top, left, bottom, right.
    return {o->first_row, o->last_row, o->first_column, o->last_column};
  }
};

// The frame is stored with its first row and column no greater than its last, so the direction has
// to live in the flags. From B5 to A2 both the row and the column fall, which sets both swaps;
// from A5 to B2 only the row falls. A line within one cell has no direction and sets neither.
TEST_F(ObjectCommandTest, LineRunsFromTheFirstPositionToTheSecond) {
  struct Case {
    const char *from, *to;
    std::vector<int> frame;  // top, bottom, left, right
    int flags;
  } const cases[] = {
      {"A2", "B5", {1, 4, 0, 1}, 0},
      {"B5", "A2", {1, 4, 0, 1}, LINE_SWAP_HORIZONTAL | LINE_SWAP_VERTICAL},
      {"A5", "B2", {1, 4, 0, 1}, LINE_SWAP_VERTICAL},
      {"B2", "A5", {1, 4, 0, 1}, LINE_SWAP_HORIZONTAL},
      {"C3", "C3", {2, 2, 2, 2}, 0},
  };
  for (const Case &c : cases) {
    run(std::string("OBJECT CREATE LINE FROM ") + c.from + " TO " + c.to);
    ASSERT_EQ(error(), 0) << c.from << " to " << c.to;
    // Lines of earlier cases stay on the sheet; the newest is in front.
    DrawObject *line = doc_->objects;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->type, OBJECT_LINE);
    EXPECT_EQ(cells(line), c.frame) << c.from << " to " << c.to;
    EXPECT_EQ(line->words[1], c.flags) << c.from << " to " << c.to;
    EXPECT_EQ(line->words[0], 540);  // the template's arrow size
  }
}

TEST_F(ObjectCommandTest, ArcQuadrantsPutTheCentreAtACorner) {
  struct Case {
    // Angles are in tenths of a degree, so quadrant q starts at (q - 1) * 900 and sweeps 900. The
    // centre is given in the frame's units, 0 to 16383, down and then across: quadrant 1 has it at
    // the bottom left, and each next quadrant moves on anticlockwise around the ellipse.
    int quadrant, start, centre_v, centre_h;
  } const cases[] = {
      {1, 0, 16383, 0}, {2, 900, 16383, 16383}, {3, 1800, 0, 16383}, {4, 2700, 0, 0}};
  for (const Case &c : cases) {
    run("OBJECT CREATE ARC B2..C4 QUADRANT " + std::to_string(c.quadrant));
    ASSERT_EQ(error(), 0);
    DrawObject *arc = doc_->objects;
    EXPECT_EQ(arc->type, OBJECT_ARC);
    EXPECT_EQ(arc->words[0], c.start) << c.quadrant;
    EXPECT_EQ(arc->words[1], 900);
    EXPECT_EQ(arc->arc_point.a, c.centre_v) << c.quadrant;
    EXPECT_EQ(arc->arc_point.b, c.centre_h) << c.quadrant;
  }
  // Four arcs already stand on the sheet, so a refused quadrant shows as an unchanged count and
  // not as an empty list.
  const size_t made = objects().size();
  run("OBJECT CREATE ARC B2..C4 QUADRANT 5");
  EXPECT_EQ(objects().size(), made);
  EXPECT_EQ(error(), ERR_OUT_OF_MEMORY);
}

// The chart tool's command: a chart over the anchor range, charting the
// cells after DATA; the first object, with the chart's kind.
TEST_F(ObjectCommandTest, AChartOverARangeChartsTheCellsAfterData) {
  // The first row and column of the data range get their own names as entries and the inner cells
  // get numbers; the corner B2 stays empty.
  for (const char *name : {"C2", "D2", "B3", "B4"}) enter(name, name);
  for (const char *name : {"C3", "C4", "D3", "D4"}) enter(name, "7");
  run("OBJECT CREATE CHART F2..J12 DATA B2..D4");
  ASSERT_EQ(error(), 0);
  DrawObject *chart = doc_->objects;
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->type, OBJECT_CHART);
  // Rows and columns count from 0, so F2..J12 is rows 1 to 11 and columns 5 to 9.
  EXPECT_EQ(cells(chart), (std::vector<int>{1, 11, 5, 9}));
}

// A second chart is selected alone, as every new object is: the
// statements that follow work on it, not on both.
TEST_F(ObjectCommandTest, ANewChartIsSelectedAlone) {
  for (const char *name : {"C3", "C4", "D3", "D4"}) enter(name, "7");
  run("OBJECT CREATE CHART F2..J12 DATA C3..D4");
  run("OBJECT CREATE CHART F14..J24 DATA C3..D4");
  ASSERT_EQ(error(), 0);
  // Collects the cells of each selected object. Had the first chart stayed selected, its {1, 11,
  // 5, 9} would appear here as well.
  std::vector<std::vector<int>> selected;
  for (const SelectionItem *item = sheet_current_selection(); item != nullptr; item = item->next)
    if (item->kind == SEL_ITEM_OBJECT)
      selected.push_back(cells(static_cast<const DrawObject *>(item->object)));
  EXPECT_EQ(selected, (std::vector<std::vector<int>>{{13, 23, 5, 9}}));
}

TEST_F(ObjectCommandTest, PolygonPointsAreUnitsOfTheirFrame) {
  run("OBJECT CREATE POLYGON CLOSED B2, D2, C6");
  ASSERT_EQ(error(), 0);
  DrawObject *p = doc_->objects;
  ASSERT_EQ(p->type, OBJECT_POLYGON);
  EXPECT_EQ(p->words[0], SHAPE_CLOSED);
  ASSERT_EQ(object_point_count(p), 3);
  EXPECT_EQ(cells(p), (std::vector<int>{1, 5, 1, 3}));
  // Down comes first, then across, each from 0 to 16383 over the frame B2..D6. D2 is at the top
  // right, {0, 16383}. C6 is at the bottom, and column C is halfway between B and D: 16383 / 2 is
  // 8191.5, stored as 8192.
  const RecPoint expected[] = {{0, 0}, {0, 16383}, {16383, 8192}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(p->points[i].a, expected[i].a) << i;
    EXPECT_EQ(p->points[i].b, expected[i].b) << i;
  }
}

TEST_F(ObjectCommandTest, PolygonPointLimits) {
  std::string many;
  // Builds "A1, A2" and so on up to A102, one point more than a polygon may have.
  for (int i = 0; i < 102; i++) many += (i ? ", A" : "A") + std::to_string(i + 1);
  struct Case {
    std::string points;
    int error;
  } const cases[] = {{"B2", ERR_TOO_FEW_POINTS}, {many, ERR_TOO_MANY_POINTS}};
  for (const Case &c : cases) {
    run("OBJECT CREATE POLYGON OPEN " + c.points);
    EXPECT_EQ(error(), c.error);
    EXPECT_EQ(doc_->objects, nullptr);
  }
  // Cuts the text at its last comma, which drops A102 and leaves 101 points, the most that are
  // accepted.
  std::string most = many.substr(0, many.rfind(','));
  run("OBJECT CREATE POLYGON OPEN " + most);
  EXPECT_EQ(error(), 0);
  ASSERT_NE(doc_->objects, nullptr);
  EXPECT_EQ(object_point_count(doc_->objects), 101);
}

TEST_F(ObjectCommandTest, NewObjectsGoInFrontWithRisingIds) {
  run("OBJECT CREATE OVAL B2..C3");
  run("OBJECT CREATE BOX B2..C3");
  run("OBJECT CREATE PLACEHOLDER B2..C3");
  std::vector<DrawObject *> list = objects();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->type, 3);
  EXPECT_EQ(list[1]->type, OBJECT_KIND_8);
  EXPECT_EQ(list[2]->type, OBJECT_KIND_7);
  EXPECT_EQ(list[2]->id, 1);
  EXPECT_EQ(list[0]->id, 3);
  // The newest goes; the next id still rises past it.
  set_list(list[0]->next);
  // The object was unlinked before it is freed, so the sheet never points at freed memory. The
  // highest id left is 2: counting on from the list would give 3 again, whereas the expected 4
  // shows that a freed id is not reused.
  object_free(&list[0]);
  run("OBJECT CREATE OVAL B2..C3");
  EXPECT_EQ(doc_->objects->id, 4);
}

TEST_F(ObjectCommandTest, IdAndNameSkipLockedObjects) {
  run("OBJECT CREATE OVAL B2..C3");
  run("OBJECT CREATE OVAL D2..E3");
  std::vector<DrawObject *> list = objects();
  // The list runs from newest to oldest, so this locks the first oval, which has id 1.
  list[1]->flags |= OBJECT_LOCKED;
  select_objects({list[0], list[1]});
  run("OBJECT ID 77");
  run("OBJECT NAME \"A long name for an oval\"");
  EXPECT_EQ(list[0]->id, 77);
  EXPECT_EQ(list[1]->id, 1);
  // The name is kept with its length in the first byte and is cut to 15 characters, which is
  // exactly "A long name for".
  EXPECT_EQ(std::string(reinterpret_cast<char *>(list[0]->head_bytes + 1), list[0]->head_bytes[0]),
            "A long name for");
  EXPECT_EQ(list[1]->head_bytes[0], 0);
  // Locking still reaches a locked object.
  run("OBJECT UNLOCK");
  EXPECT_EQ(list[1]->flags & OBJECT_LOCKED, 0);
}

TEST_F(ObjectCommandTest, PlacingIntoABackwardsRangeMirrorsEachObject) {
  run("OBJECT CREATE LINE FROM B2 TO C3");
  run("OBJECT CREATE POLYGON OPEN D2, E3");
  std::vector<DrawObject *> list = objects();
  DrawObject *polygon = list[0], *line = list[1];
  // Both over whole cells: their union is B2..E3 exactly.
  for (DrawObject *o : list) {
    // These are the offsets into the last row and column, set to their far end; the two for the
    // first row and column are set to 0.
    o->fractions[1] = o->fractions[3] = 255;
    o->fractions[0] = o->fractions[2] = 0;
  }
  const std::vector<int32_t> line_was = rect(line), polygon_was = rect(polygon);
  // The line is the left object and the polygon the right one, so these are the outer edges of the
  // union. Both are read before the placing changes them.
  const int32_t left = line_was[1], right = polygon_was[3];
  select_objects({line, polygon});
  // The union written right to left: both flip about its middle.
  run("OBJECT PLACE E2..B3");
  ASSERT_EQ(error(), 0);
  EXPECT_EQ(line->words[1], LINE_SWAP_HORIZONTAL);
  EXPECT_EQ(polygon->points[0].b, 16383);
  EXPECT_EQ(polygon->points[1].b, 0);
  // Mirroring sends an edge at x to left + right - x, so the old right edge becomes the new left
  // one. With a union from 100 to 500 and a line from 100 to 300, the line ends up from 300 to
  // 500.
  expect_near(rect(line), {line_was[0], left + right - line_was[3], line_was[2], right});
  expect_near(rect(polygon), {polygon_was[0], left, polygon_was[2], left + right - polygon_was[1]});
  // The same range written forwards moves nothing.
  const std::vector<int32_t> placed = rect(line);
  // Only the direction in which the range is written mirrors the objects, so the swap from the
  // first placing must neither be undone nor applied twice.
  run("OBJECT PLACE B2..E3");
  EXPECT_EQ(rect(line), placed);
  EXPECT_EQ(line->words[1], LINE_SWAP_HORIZONTAL);
}

TEST_F(ObjectCommandTest, PlacingOneObjectCopiesTheRange) {
  run("OBJECT CREATE OVAL B2..C3");
  DrawObject *oval = doc_->objects;
  select_objects({oval});
  struct Case {
    const char *statement;
    std::vector<int> cells;
  } const cases[] = {
      {"OBJECT PLACE MOVE F7", {6, 6, 5, 5}},
      {"OBJECT PLACE D4..G9", {3, 8, 3, 6}},
  };
  for (const Case &c : cases) {
    run(c.statement);
    EXPECT_EQ(error(), 0) << c.statement;
    EXPECT_EQ(cells(oval), c.cells) << c.statement;
  }
}

TEST_F(ObjectCommandTest, APlacedNumberFieldTakesItsTextBoxAlong) {
  const int32_t twips[4] = {0, 0, 300, 1200};
  ControlRecord *field = create_number_field(twips);
  ASSERT_NE(field, nullptr);
  place_control(field, "OBJECT PLACE D4..G9");
  ASSERT_EQ(error(), 0);
  // The text box is a control of its own with its own rectangle. If only the field's rectangle
  // were set, the box would stay behind at the old place and fall outside these bounds.
  const int32_t *outer = field->content_rect, *box = numfield_text_box(field)->content_rect;
  EXPECT_GE(box[0], outer[0]);
  EXPECT_GE(box[1], outer[1]);
  EXPECT_LE(box[2], outer[2]);
  EXPECT_LT(box[3], outer[3]);  // the arrows stay to its right
  free_objects();
}

TEST_F(ObjectCommandTest, OrderMovesTheSelectionToEitherEnd) {
  run("OBJECT CREATE OVAL B2");
  run("OBJECT CREATE OVAL C2");
  run("OBJECT CREATE OVAL D2");
  std::vector<DrawObject *> list = objects();  // D, C, B
  select_objects({list[2]});
  run("OBJECT FRONT");
  // B goes ahead of D and C, which keep their order.
  EXPECT_EQ(objects(), (std::vector<DrawObject *>{list[2], list[0], list[1]}));
  select_objects({list[2], list[0]});
  run("OBJECT BACK");
  // B and D go behind C and stay in the order they had in the list, B before D.
  EXPECT_EQ(objects(), (std::vector<DrawObject *>{list[1], list[2], list[0]}));
}

TEST_F(ObjectCommandTest, GroupThenUngroupRestoresTheOrder) {
  run("OBJECT CREATE OVAL E2");
  run("OBJECT CREATE LINE FROM B2 TO C4");
  run("OBJECT CREATE OVAL D2");
  run("OBJECT CREATE OVAL F6");
  const std::vector<DrawObject *> before = objects();  // F6, D2, line, E2
  std::vector<std::vector<int32_t>> rects;
  for (DrawObject *o : before) rects.push_back(rect(o));
  // Chosen out of list order on purpose: the members' order must come from the sheet's list and
  // not from the order of selection.
  select_objects({before[1], before[3], before[2]});
  run("OBJECT GROUP");
  ASSERT_EQ(error(), 0);
  std::vector<DrawObject *> grouped = objects();
  ASSERT_EQ(grouped.size(), 2u);
  DrawObject *group = grouped[1];
  EXPECT_EQ(grouped[0], before[0]);
  EXPECT_EQ(group->type, OBJECT_GROUP);
  // The four objects before it took ids 1 to 4.
  EXPECT_EQ(group->id, 5);
  // The union of D2, E2 and the line's B2..C4: rows 1 to 3 and columns 1 to 4.
  EXPECT_EQ(cells(group), (std::vector<int>{1, 3, 1, 4}));
  // Members in reverse list order, their frames relative to the group's.
  EXPECT_EQ(members(group), (std::vector<DrawObject *>{before[3], before[2], before[1]}));
  // Inside a group these fields no longer hold cells but units from 0 to 16383 of the group's
  // frame. The line spans the group's full height and starts at its left edge.
  EXPECT_EQ(before[2]->first_row, 0);
  EXPECT_EQ(before[2]->last_row, 16383);
  EXPECT_EQ(before[2]->first_column, 0);
  run("OBJECT UNGROUP");
  ASSERT_EQ(error(), 0);
  EXPECT_EQ(objects(), before);
  // Going to group units and back rounds, so the rectangles are compared with a pixel to spare,
  // while the order of the list must match exactly.
  for (size_t i = 0; i < before.size(); i++) expect_near(rect(before[i]), rects[i]);
  // The members come back selected.
  int selected = 0;
  for (SelectionItem *i = sheetwin_selection(window_); i != nullptr; i = i->next)
    selected += i->kind == SEL_ITEM_OBJECT;
  EXPECT_EQ(selected, 3);
}

TEST_F(ObjectCommandTest, ALockedMemberLocksItsGroup) {
  run("OBJECT CREATE OVAL B2");
  run("OBJECT CREATE OVAL C2");
  std::vector<DrawObject *> list = objects();
  list[1]->flags |= OBJECT_LOCKED;
  select_objects({list[0], list[1]});
  run("OBJECT GROUP");
  EXPECT_TRUE(doc_->objects->flags & OBJECT_LOCKED);
}

TEST_F(ObjectCommandTest, GroupsNestNoDeeperThanTheLimit) {
  // A chain of groups as deep as groups may be, built by hand.
  run("OBJECT CREATE OVAL B2");
  DrawObject *inner = doc_->objects;
  // Takes the oval off the sheet before it becomes a member, so that it is never in two lists at
  // once.
  set_list(nullptr);
  // Each pass wraps the chain in one more group, so inner ends as a group of exactly the greatest
  // depth allowed. The zeroed record leaves next null, which gives every group a single member.
  for (int depth = 1; depth <= OBJECT_GROUP_DEPTH_MAX; depth++) {
    auto *group = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
    group->type = OBJECT_GROUP;
    // High numbers stay clear of the low ids the statements hand out.
    group->id = 1000 + depth;
    group->first_row = group->last_row = 1;
    group->data = inner;
    inner = group;
  }
  set_list(inner);
  run("OBJECT CREATE OVAL C2");
  std::vector<DrawObject *> before = objects();
  select_objects({before[0], before[1]});
  // A group around the deepest one would be one level too deep, so the statement must fail and
  // leave the list as it was.
  run("OBJECT GROUP");
  EXPECT_EQ(error(), ERR_GROUP_TOO_DEEP);
  EXPECT_EQ(objects(), before);
  EXPECT_EQ(object_group_depth(before[1]), OBJECT_GROUP_DEPTH_MAX);
}

TEST_F(ObjectCommandTest, HidingReachesMembersAndControls) {
  run("OBJECT CREATE OVAL B2");
  run("OBJECT CREATE OVAL C2");
  std::vector<DrawObject *> list = objects();
  select_objects({list[0], list[1]});
  run("OBJECT GROUP");
  run("OBJECT HIDE");
  for (DrawObject *m : members(doc_->objects)) EXPECT_TRUE(m->flags & OBJECT_HIDDEN);
  run("OBJECT SHOW");
  for (DrawObject *m : members(doc_->objects)) EXPECT_FALSE(m->flags & OBJECT_HIDDEN);
  // This host is on the stack and never joins the sheet, so nothing else will free its control;
  // the test destroys it at the end.
  DrawObject host{};
  host.type = OBJECT_CONTROL_HOST;
  ControlRecord *box = create_text_box(nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  host.data = box;
  // The last argument chooses between setting the flag, 1, and clearing it, 0. The control has a
  // hidden flag of its own that must follow the host's.
  object_set_flags(&host, OBJECT_HIDDEN, 1);
  EXPECT_TRUE(box->flags & CONTROL_HIDDEN);
  object_set_flags(&host, OBJECT_HIDDEN, 0);
  EXPECT_FALSE(box->flags & CONTROL_HIDDEN);
  ctl_destroy(nullptr, &box);
}

TEST_F(ObjectCommandTest, ShapeAndArrowsChangeOnlyTheirShapes) {
  run("OBJECT CREATE POLYGON OPEN B2, C3, D2");
  run("OBJECT CREATE LINE FROM B2 TO C3");
  run("OBJECT CREATE OVAL B2");
  std::vector<DrawObject *> list = objects();  // oval, line, polygon
  select_objects({list[0], list[1], list[2]});
  struct Case {
    const char *statement;
    int polygon_word, line_flags, line_arrow;
  } const cases[] = {
      {"OBJECT SHAPE CLOSED", SHAPE_CLOSED, 0, 540},
      {"OBJECT SHAPE SMOOTH", SHAPE_CLOSED | SHAPE_SMOOTHED, 0, 540},
      {"OBJECT SHAPE OPEN", SHAPE_SMOOTHED, 0, 540},
      {"OBJECT ARROWS BOTH", SHAPE_SMOOTHED | ARROW_AT_START | ARROW_AT_END,
       ARROW_AT_START | ARROW_AT_END, 540},
      {"OBJECT ARROWS END", SHAPE_SMOOTHED | ARROW_AT_END, ARROW_AT_END, 540},
      {"OBJECT SHAPE ANGULAR", ARROW_AT_END, ARROW_AT_END, 540},
      {"OBJECT ARROWSIZE 300", ARROW_AT_END, ARROW_AT_END, 300},
  };
  for (const Case &c : cases) {
    run(c.statement);
    EXPECT_EQ(error(), 0) << c.statement;
    EXPECT_EQ(list[2]->words[0], c.polygon_word) << c.statement;
    EXPECT_EQ(list[1]->words[1], c.line_flags) << c.statement;
    EXPECT_EQ(list[1]->words[0], c.line_arrow) << c.statement;
  }
  EXPECT_EQ(list[2]->words[1], 300);
  // The oval is selected too, but has neither corners nor arrows to change.
  EXPECT_EQ(list[0]->words[0], 0);
}

TEST_F(ObjectCommandTest, FreeingForgetsTheObjectInEveryWindow) {
  run("OBJECT CREATE OVAL B2");
  DrawObject *oval = doc_->objects;
  // Takes the oval off the sheet, so that only the window's tracked object and its selection still
  // refer to it.
  set_list(nullptr);
  tail_->events.tracked_object = oval;
  run("OBJECT CREATE OVAL C2");
  DrawObject *second = doc_->objects;
  select_objects({oval, second});
  // Not the current window: it still forgets.
  sheetwin_make_current(nullptr);
  object_free(&oval);
  EXPECT_EQ(tail_->events.tracked_object, nullptr);
  SelectionItem *head = sheetwin_selection(window_);
  // The oval was selected first. When it goes, the second object moves up into the head item
  // instead of leaving a gap there.
  EXPECT_EQ(head->object, second);
  EXPECT_EQ(head->next, nullptr);
  object_free(&second);
  set_list(nullptr);
  // The head item itself is never freed, so the pointer taken above still holds; with nothing
  // selected it only turns empty.
  EXPECT_EQ(head->kind, SEL_ITEM_EMPTY);
}

TEST_F(ObjectCommandTest, FreeingAHostTakesItsControlOutOfWindowLists) {
  ControlRecord *box = create_text_box(nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  const int32_t twips[4] = {0, 0, 300, 1200};
  // From here the control is known in two places, the window's control list and the host made
  // below, and freeing the host has to clear up both.
  ASSERT_EQ(ctl_add(window_, box, twips), 1);
  window_->controls.focus = window_->controls.pressed = box;
  auto *host = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  host->type = OBJECT_CONTROL_HOST;
  host->data = box;
  object_free(&host);
  EXPECT_FALSE(ctl_in_list(window_, box));
  // Focus may pass to something else, so the test asks only that it is no longer this control;
  // pressed has to become null. The old pointer is compared here and not followed.
  EXPECT_NE(window_->controls.focus, box);
  EXPECT_EQ(window_->controls.pressed, nullptr);
}

// New angles keep the arc on its ellipse: the frame and centre follow.
TEST_F(ObjectCommandTest, ArcAnglesKeepTheEllipse) {
  run("OBJECT CREATE ARC F3..H8 QUADRANT 1");
  DrawObject *arc = doc_->objects;
  select_objects({arc});
  // The anchor covers only the part of the ellipse the arc runs through. arc_ellipse_rect turns
  // that rectangle, in place, into the one around the whole ellipse, which is what must stay put.
  auto ellipse = [&] {
    int32_t e[4];
    anchor_pixel_rect(object_anchor(arc), e);
    arc_ellipse_rect(e, arc);
    return std::vector<int32_t>{e[0], e[1], e[2], e[3]};
  };
  const std::vector<int32_t> before = ellipse();
  struct Case {
    const char *statement;
    // Degrees are stored as tenths. A start of 720 is two full turns and comes back as 0; a sweep
    // of 900 is cut to one full turn, 3600.
    int start, sweep;
  } const cases[] = {{"OBJECT ANGLES 0 SWEEP 180", 0, 1800},
                     {"OBJECT ANGLES 45 SWEEP 270", 450, 2700},
                     {"OBJECT ANGLES 720 SWEEP 900", 0, 3600}};
  for (const Case &c : cases) {
    run(c.statement);
    EXPECT_EQ(error(), 0) << c.statement;
    EXPECT_EQ(arc->words[0], c.start) << c.statement;
    EXPECT_EQ(arc->words[1], c.sweep) << c.statement;
    const std::vector<int32_t> after = ellipse();
    // Each result is measured against the first ellipse and not the one before, so small errors
    // must not add up over the cases. Two pixels allow for the rounding to cells and back.
    for (int i = 0; i < 4; i++) EXPECT_NEAR(after[i], before[i], 2) << c.statement << " " << i;
  }
}

TEST_F(ObjectCommandTest, ArcAnglesOffTheSheetLeaveTheArc) {
  // Quadrant 1 has its centre at the bottom left of the frame, here on the very edge of the sheet.
  run("OBJECT CREATE ARC A1..B2 QUADRANT 1");
  DrawObject *arc = doc_->objects;
  select_objects({arc});
  const std::vector<int> frame = cells(arc);
  // The left half would reach left of column A.
  run("OBJECT ANGLES 90 SWEEP 180");
  // A refused change must leave the angles as well as the frame; new angles on the old frame would
  // bend the arc onto another ellipse.
  EXPECT_EQ(arc->words[0], 0);
  EXPECT_EQ(arc->words[1], 900);
  EXPECT_EQ(cells(arc), frame);
}

TEST_F(ObjectCommandTest, TextBoxOptionSwitchesSelectedTextBoxes) {
  ControlRecord *box = create_text_box(nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  auto *host = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  host->type = OBJECT_CONTROL_HOST;
  host->data = box;
  set_list(host);
  select_objects({host});
  run("OBJECT TEXTBOX FIELD");
  // The option is a bit on the control and not on the host object that was selected.
  EXPECT_TRUE(box->flags & CONTROL_OPTION_TEXT_FIELD);
  run("OBJECT TEXTBOX PLAIN");
  EXPECT_FALSE(box->flags & CONTROL_OPTION_TEXT_FIELD);
  sheetwin_clear_selection(window_);
  objects_free_list(doc_object_list(doc_));
  doc_objects_changed(doc_);
}

// A chart made without its ranges makes nothing, with the arguments'
// error; the chart byte still needs the chart library's commands.
// The chart byte switches layout editing of the selected charts (one
// without a library chart is passed over).
TEST_F(ObjectCommandTest, ChartsNeedTheirRangesAndTheChartByteGoesToTheSelectedCharts) {
  // The command's bytes are passed in directly, with a kind but no ranges after it.
  const uint8_t create[] = {OBJCMD_CREATE, OBJECT_CHART};
  EXPECT_EQ(exec_object_command(create), 0);
  EXPECT_EQ(error(), ERR_REFERENCE_EXPECTED);
  EXPECT_EQ(doc_->objects, nullptr);
  // Direct calls bypass run, so the earlier error has to be cleared here for the next check to
  // mean anything.
  pending_error = PendingError{};
  auto *chart = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  chart->type = OBJECT_CHART;
  set_list(chart);
  select_objects({chart});
  const uint8_t block[] = {OBJCMD_CHART_BYTE, 3};
  EXPECT_EQ(exec_object_command(block), 1);
  EXPECT_EQ(error(), 0);
  // With nothing selected there is no chart to switch, and that too counts as success.
  sheetwin_clear_selection(window_);
  pending_error = PendingError{};
  EXPECT_EQ(exec_object_command(block), 1);
  EXPECT_EQ(error(), 0);
}

// Copies of a selection's objects are shifted by the paste offset, own
// their points and members, are unlocked and take new ids.
TEST_F(ObjectCommandTest, CopyingTheSelectionShiftsAndOwnsTheCopies) {
  run("OBJECT CREATE POLYGON CLOSED B2, D2, C4");
  run("OBJECT CREATE OVAL E2..F3");
  run("OBJECT CREATE OVAL G2..H3");
  std::vector<DrawObject *> list = objects();  // oval G, oval E, polygon
  select_objects({list[0], list[1]});
  run("OBJECT GROUP");
  DrawObject *group = doc_->objects;
  run("OBJECT LOCK");
  select_objects({group, list[2]});
  // The counter before the copy is the mark above which new ids must lie.
  const int32_t last_id = doc_->object_counter;
  SelectionItem pasted{};
  ASSERT_EQ(copy_selection(1, 11, 3, &pasted), 1);
  std::vector<DrawObject *> now = objects();
  ASSERT_EQ(now.size(), 4u);
  DrawObject *group_copy = now[0], *polygon_copy = now[1];
  EXPECT_EQ(group_copy->type, OBJECT_GROUP);
  EXPECT_FALSE(group_copy->flags & OBJECT_LOCKED);
  // The group lay over E2..H3, rows 1 to 2 and columns 4 to 7; 10 rows down and 2 columns right
  // give rows 11 to 12 and columns 6 to 9.
  EXPECT_EQ(cells(group_copy), (std::vector<int>{11, 12, 6, 9}));
  EXPECT_EQ(members(group_copy).size(), 2u);
  EXPECT_NE(members(group_copy)[0], members(group)[0]);
  EXPECT_EQ(polygon_copy->type, OBJECT_POLYGON);
  EXPECT_EQ(cells(polygon_copy), (std::vector<int>{11, 13, 3, 5}));
  EXPECT_NE(polygon_copy->points, list[2]->points);
  // Points are in units of the frame, so a shift leaves their values alone even though the copy
  // has its own array.
  EXPECT_EQ(polygon_copy->points[2].a, list[2]->points[2].a);
  EXPECT_GT(group_copy->id, last_id);
  EXPECT_GT(polygon_copy->id, last_id);
  // The pasted selection holds the copies.
  EXPECT_EQ(pasted.object, group_copy);
  ASSERT_NE(pasted.next, nullptr);
  EXPECT_EQ(pasted.next->object, polygon_copy);
  // Only the second item was allocated; the first is the local variable, and the copied objects
  // belong to the sheet.
  mem_free_and_null(&pasted.next);
}

TEST_F(ObjectCommandTest, CopyingPastTheSheetsEdgeMakesNothing) {
  run("OBJECT CREATE OVAL B2..C3");
  select_objects({doc_->objects});
  SelectionItem pasted{};
  // The shift is 32766 rows. The oval's last row, 2, would land on 32768, one more than an int16_t
  // can hold. The copy is refused as a whole, with no object added and the pasted selection still
  // empty.
  EXPECT_EQ(copy_selection(0, 0x7ffe, 0, &pasted), 0);
  EXPECT_EQ(objects().size(), 1u);
  EXPECT_EQ(pasted.kind, SEL_ITEM_EMPTY);
}

// A placed host's control lies in the new rectangle with its parts.
TEST_F(ObjectCommandTest, PlacingAHostLaysItsControlOutAgain) {
  // Built with an empty rectangle, so whatever size the bar has later must come from the placing.
  const int32_t none[4] = {0, 0, 0, 0};
  ControlRecord *bar = create_scroll_bar(none);
  ASSERT_NE(bar, nullptr);
  DrawObject *host = place_control(bar, "OBJECT PLACE C3..D12");
  EXPECT_EQ(error(), 0);
  const std::vector<int32_t> placed = rect(host);
  for (int i = 0; i < 4; i++) EXPECT_EQ(bar->content_rect[i], placed[i]) << i;
  // The bar's track runs along its length inside the new rectangle.
  EXPECT_GE(bar->part_rects[PART_TRACK][0], placed[0]);
  EXPECT_LE(bar->part_rects[PART_TRACK][2], placed[2]);
  // A track left over from the empty rectangle would have no length.
  EXPECT_GT(bar->part_rects[PART_TRACK][2] - bar->part_rects[PART_TRACK][0], 0);
  free_objects();
}

// An attribute statement reaches the selected shapes' pens and the
// members of a selected group, not locked objects.
TEST_F(ObjectCommandTest, AttributesChangeTheSelectedShapes) {
  run("OBJECT CREATE OVAL B2");
  run("OBJECT CREATE LINE FROM C2 TO D4");
  run("OBJECT CREATE OVAL E2");
  run("OBJECT CREATE OVAL F2");
  std::vector<DrawObject *> list = objects();  // oval F, oval E, line, oval B
  select_objects({list[0], list[1]});
  run("OBJECT GROUP");
  DrawObject *group = doc_->objects;
  select_objects({list[3]});
  run("OBJECT LOCK");
  // The locked oval is selected along with the others, so it is the statement that must pass it
  // over.
  select_objects({group, list[2], list[3]});
  run("ATTRIBUTE PEN WIDTH 40");
  EXPECT_EQ(error(), 0);
  // The statement names no members; it has to reach them through the selected group.
  for (DrawObject *m : members(group)) EXPECT_EQ(m->pen.value, 40);
  EXPECT_EQ(list[2]->pen.value, 40);
  EXPECT_NE(list[3]->pen.value, 40);
  const uint8_t pattern = list[2]->pen_raw[3];
  run("ATTRIBUTE FILL PATTERN 3");
  EXPECT_EQ(error(), 0);
  EXPECT_NE(list[2]->pen_raw[3], pattern);
  // Read from the line before the change. New shapes start with the same pattern, so the locked
  // oval must still match it.
  EXPECT_EQ(list[3]->pen_raw[3], pattern);
}

}  // namespace
