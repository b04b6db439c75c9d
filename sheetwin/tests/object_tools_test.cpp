// Drawing tools in a worksheet window: each tool's press, motion and
// release end in recorded command text over the anchor cells drawn, and
// the highlight feedback is gone when the run ends.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "charts/chart_glue.h"
#include "data/messages.h"
#include "formula/tests/script_text_fixture.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/frames/anchor.h"
#include "objects/frames/objtrack.h"
#include "objects/object_select.h"
#include "objects/object_templates.h"
#include "script/namedset.h"
#include "script/run_script.h"
#include "script/script_object.h"
#include "sheet/draw_object.h"
#include "sheetwin/axis.h"
#include "sheetwin/keys.h"
#include "sheetwin/layout.h"
#include "sheetwin/pointer.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/keyptr_fixture.h"
#include "sheetwin/tests/object_host_fixture.h"
#include "shell/cursor.h"
#include "shell/window_registry.h"

namespace {

constexpr int kControl = 0x0001;
constexpr int kShiftKey = 0x0002;
constexpr int kDouble = 0x0004;
constexpr int kClick = 0x0010;
constexpr int kButton1 = 0x0040;
constexpr int kButton3 = 0x0100;
// Device slots of the feedback shapes.
constexpr int kLineTo = 7, kMovePen = 8, kArc = 9, kRect = 31, kOval = 37;
constexpr int kPushClip = 25, kPopClip = 29;

class ObjectToolsTest : public KeyPointerTest {
 protected:
  void SetUp() override {
    KeyPointerTest::SetUp();
    ASSERT_EQ(namedset_init(), 1);
    for (const char *line :
         {"TOOLS NEW \"Draw\"", "TOOLS ADD \"Arrow\" AS \"Select\"", "TOOLS DEFAULT",
          "TOOLS ADD \"Line\" AS \"Line\"", "TOOLS ADD \"Arc\" AS \"Arc\"",
          "TOOLS ADD \"Oval\" AS \"Oval\"", "TOOLS ADD \"Box\" AS \"Box\"",
          "TOOLS ADD \"Polygon\" AS \"Polygon\"", "TOOLS STICKY ON"})
      ASSERT_EQ(run_script_text(line), 1) << line;
    tool_sets.current = tool_sets.sets;
    run_layout(LAYOUT_FULL);
    *objtrack() = ObjectTracking{};
    forget_lines();
  }
  void TearDown() override {
    mem_free_and_null(&objtrack()->polygon.points);
    *objtrack() = ObjectTracking{};
    namedset_delete_all();
    KeyPointerTest::TearDown();
  }

  // The pixel of a cell's edge or inside it: the fraction byte of 255.
  static int y(int row, int fraction) { return sheetwin_row_to_y(row, fraction, 0); }
  static int x(int column, int fraction) { return sheetwin_col_to_x(column, fraction, 0); }

  void choose(const char *tool) {
    ASSERT_EQ(run_script_text((std::string("TOOLS SELECT \"") + tool + "\"").c_str()), 1) << tool;
    forget_lines();
  }
  void press(int v, int h, int flags = 0) { sheetwin_press(window_, v, h, flags | kButton1); }
  void move(int v, int h, int flags = kButton1) { sheetwin_pointer_motion(window_, v, h, flags); }
  void release(int v, int h, int flags = 0) { sheetwin_release(window_, v, h, flags); }
  void click(int v, int h, int flags = 0) {
    press(v, h, flags);
    release(v, h, flags | kClick);
  }
  // Every feedback shape drawn since the recording was cleared was drawn
  // twice (highlight mode: the second drawing erases it), and some were.
  static void expect_feedback_gone(const std::string &what) {
    std::map<std::vector<int64_t>, int> shapes;
    std::vector<int64_t> pen;
    int drawn = 0;
    // Feedback draws inside the pane's own clipping.
    int clipped = 0;
    for (const DeviceCall &call : recorded_calls) {
      if (call.slot == kPushClip) clipped++;
      if (call.slot == kPopClip) clipped--;
      if (call.slot == kMovePen) pen = call.args;
      if (clipped == 0) continue;
      if (call.slot != kLineTo && call.slot != kArc && call.slot != kRect && call.slot != kOval)
        continue;
      std::vector<int64_t> key = call.args;
      key.insert(key.begin(), call.slot);
      if (call.slot == kLineTo) key.insert(key.end(), pen.begin(), pen.end());
      shapes[key]++;
      drawn++;
    }
    EXPECT_GT(drawn, 0) << what;
    for (const auto &[shape, times] : shapes)
      EXPECT_EQ(times % 2, 0) << what << " slot " << shape[0];
  }
  // A picture over B2..C4 (rows 1 to 3, columns 1 and 2), not yet listed.
  static DrawObject *new_picture() {
    auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
    object->type = OBJECT_PICTURE;
    object->first_row = 1;
    object->last_row = 3;
    object->first_column = 1;
    object->last_column = 2;
    object->fractions[0] = object->fractions[1] = object->fractions[2] = object->fractions[3] = 1;
    return object;
  }
  // The commands recorded, without the selections around each: the cell's
  // before it, and the one every release records after it.
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    for (const std::string &line : lines())
      if (line.rfind("SELECT ", 0) != 0) out.push_back(line);
    return out;
  }
};

TEST_F(ObjectToolsTest, EachToolRecordsItsCreationCommand) {
  struct Case {
    const char *tool;
    int v1, h1, v2, h2, flags;
    std::vector<std::string> expected;
  } cases[] = {
      // The start is written as the one-pixel rectangle at the press.
      {"Line",
       y(4, 128),
       x(1, 128),
       y(1, 128),
       x(0, 128),
       0,
       {"OBJECT CREATE LINE FROM POSREF(B5, 128, 130, 128, 142) TO POSREF(A2, 128, 128, 128, "
        "128)"}},
      // A click makes a line of length zero.
      {"Line",
       y(4, 128),
       x(1, 128),
       y(4, 128),
       x(1, 128),
       kClick,
       {"OBJECT CREATE LINE FROM POSREF(B5, 128, 130, 128, 142) TO POSREF(B5, 128, 128, 128, "
        "128)"}},
      {"Oval",
       y(1, 128),
       x(0, 128),
       y(4, 128),
       x(1, 128),
       0,
       {"OBJECT CREATE OVAL POSREF(A2..B5, 128, 128, 128, 128)"}},
      {"Box",
       y(4, 128),
       x(1, 128),
       y(1, 128),
       x(0, 128),
       0,
       {"OBJECT CREATE BOX POSREF(A2..B5, 128, 128, 128, 128)"}},
      // A rectangle tool's click makes nothing.
      {"Box", y(4, 128), x(1, 128), y(4, 128), x(1, 128), kClick, {}},
      // Control snaps both ends to the nearer cell edges.
      {"Line",
       y(4, 100),
       x(1, 100),
       y(1, 200),
       x(0, 200),
       kControl,
       {"OBJECT CREATE LINE FROM POSREF(B5, 0, 1, 0, 1) TO POSREF(A2, 255, 255, 255, 255)"}},
      // The first move decides the arc: right and down leaves horizontally.
      {"Arc",
       y(1, 128),
       x(0, 128),
       y(4, 128),
       x(1, 128),
       0,
       {"OBJECT CREATE ARC POSREF(A2..B5, 128, 128, 128, 128) QUADRANT 1"}},
      {"Arc",
       y(4, 128),
       x(1, 128),
       y(1, 128),
       x(0, 128),
       0,
       {"OBJECT CREATE ARC POSREF(A2..B5, 128, 128, 128, 128) QUADRANT 3"}},
  };
  for (const Case &c : cases) {
    choose(c.tool);
    forget_lines();
    press(c.v1, c.h1, c.flags & kControl);
    if (c.v1 != c.v2 || c.h1 != c.h2) move(c.v2, c.h2, kButton1 | (c.flags & kControl));
    release(c.v2, c.h2, c.flags);
    EXPECT_EQ(commands(), c.expected) << c.tool << " " << c.v1 << "," << c.h1;
  }
}

// Back at its start the arc forgets the way it first left: the next move
// chooses afresh.
TEST_F(ObjectToolsTest, AnArcBroughtBackToItsStartChoosesItsWayAgain) {
  choose("Arc");
  forget_lines();
  const int32_t v = y(1, 128), h = x(0, 128);
  press(v, h, 0);
  move(v + 40, h, kButton1);  // straight down: it would leave vertically
  move(v + 1, h + 1, kButton1);
  move(y(4, 128), x(1, 128), kButton1);
  release(y(4, 128), x(1, 128), 0);
  EXPECT_EQ(commands(), std::vector<std::string>{
                            "OBJECT CREATE ARC POSREF(A2..B5, 128, 128, 128, 128) QUADRANT 1"});
}

TEST_F(ObjectToolsTest, AClickWithTheOvalMakesAOnePixelOval) {
  choose("Oval");

  forget_lines();
  click(y(4, 128), x(1, 128));
  EXPECT_EQ(commands(),
            std::vector<std::string>{"OBJECT CREATE OVAL POSREF(B5, 128, 130, 128, 142)"});
}

TEST_F(ObjectToolsTest, PolygonsCloseOnTheFirstVertexAndEndOpenOnADoubleClick) {
  choose("Polygon");
  struct Case {
    const char *what;
    bool close;
    std::string expected;
  } cases[] = {
      {"closed", true,
       "OBJECT CREATE POLYGON CLOSED POSREF(B2, 128, 128, 128, 128), POSREF(C3, 128, 128, 128, "
       "128), POSREF(B4, 128, 128, 128, 128)"},
      {"open", false,
       "OBJECT CREATE POLYGON OPEN POSREF(B2, 128, 128, 128, 128), POSREF(C3, 128, 128, 128, 128), "
       "POSREF(B4, 128, 128, 128, 128)"},
  };
  for (const Case &c : cases) {
    forget_lines();
    click(y(1, 128), x(1, 128));
    click(y(2, 128), x(2, 128));
    click(y(3, 128), x(1, 128));
    if (c.close) {
      click(y(1, 128) + 1, x(1, 128) + 1);
    } else {
      press(y(3, 128), x(1, 128), kDouble);
      release(y(3, 128), x(1, 128), kClick);
    }
    std::string joined;
    for (const std::string &line : commands()) joined += (joined.empty() ? "" : "|") + line;
    EXPECT_EQ(joined, c.expected) << c.what;
    EXPECT_NE(objtrack()->state, TRACK_POLYGON) << c.what;
  }
}

TEST_F(ObjectToolsTest, TheHundredAndFirstVertexIsDroppedAndTheShapeStillEnds) {
  choose("Polygon");
  for (int i = 0; i < 101; i++) {
    click(y(1 + i / 5, 128), x(i % 5, 128));
    if (i == 99) {
      EXPECT_NE(pending_error.last_code, ERR_TOO_MANY_POINTS);
    }
  }
  EXPECT_EQ(pending_error.last_code, ERR_TOO_MANY_POINTS);
  EXPECT_EQ(objtrack()->polygon.count, 100);
  forget_lines();
  press(y(21, 128), x(0, 128), kDouble);
  const std::vector<std::string> made = commands();
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(made[0].rfind("OBJECT CREATE POLYGON OPEN POSREF(A2, 128, 128, 128, 128),", 0), 0u)
      << made[0];
  EXPECT_TRUE(made[0].ends_with(", POSREF(E21, 128, 128, 128, 128)")) << made[0];  // the 100th
}

TEST_F(ObjectToolsTest, AButtonThreePressIsAWholeClick) {
  choose("Line");
  sheetwin_press(window_, y(4, 128), x(1, 128), kButton3);
  EXPECT_EQ(commands(), std::vector<std::string>{"OBJECT CREATE LINE FROM POSREF(B5, 128, 130, "
                                                 "128, 142) TO POSREF(B5, 128, 128, 128, 128)"});
  EXPECT_EQ(objtrack()->state, TRACK_DONE);
  forget_lines();
  sheetwin_release(window_, y(4, 128), x(1, 128), kClick);
  EXPECT_EQ(commands(), std::vector<std::string>{});
}

// Every highlight shape a run draws is drawn again to erase it, so none
// stays on the screen when the run ends.
TEST_F(ObjectToolsTest, NoFeedbackOutlivesTheRun) {
  const char *tools[] = {"Line", "Arc", "Oval", "Box"};
  // Drawings hidden: the objects made are not drawn, so the shapes
  // counted are the feedback's.
  sheetwin_tail(window_)->view.view_flags |= 0x0002;
  for (const char *tool : tools) {
    choose(tool);
    recorded_calls.clear();
    press(y(1, 128), x(0, 128));
    move(y(2, 128), x(1, 128));
    move(y(4, 128), x(2, 128));
    move(y(4, 128), x(2, 128));
    release(y(4, 128), x(2, 128));
    expect_feedback_gone(tool);
  }
}

// A tool with a script of its own makes nothing: its script reads what
// was drawn, a position as row (or column) and fraction in thousandths.
TEST_F(ObjectToolsTest, AScriptedToolPublishesItsShapeAndCreatesNothing) {
  for (const char *line :
       {"TOOLS ADD \"Dot\" SCRIPTED AS \"Point\"", "TOOLS SCRIPT \"PUT toolpoints() INTO A1..D1\"",
        "TOOLS ADD \"Ring\" SCRIPTED AS \"Oval\"", "TOOLS SCRIPT \"PUT toolpoints() INTO A2..D2\""})
    ASSERT_EQ(run_script_text(line), 1) << line;
  choose("Dot");
  click(y(4, 128), x(1, 128));
  choose("Ring");
  press(y(1, 128), x(0, 128));
  move(y(4, 128), x(1, 128));
  release(y(4, 128), x(1, 128));
  EXPECT_EQ(commands(), std::vector<std::string>{});
  const double expected[2][4] = {{5.128, 2.128, 5.128, 2.128}, {2.128, 1.128, 5.128, 2.128}};
  for (int row = 0; row < 2; row++)
    for (int column = 0; column < 4; column++)
      EXPECT_DOUBLE_EQ(number_at(row, column), expected[row][column]) << row << "," << column;
}

// Tools past the point tool draw a band, but no object belongs to them:
// the release runs and records nothing.
TEST_F(ObjectToolsTest, ABandOfAToolWithoutAnObjectMakesNothing) {
  ASSERT_EQ(run_script_text("TOOLS ADD \"Eleven\" AS \"Tool11\""), 1);
  choose("Eleven");
  press(y(1, 128), x(0, 128));
  move(y(4, 128), x(1, 128));
  release(y(4, 128), x(1, 128));
  EXPECT_EQ(commands(), std::vector<std::string>{});
  EXPECT_EQ(pending_error.pending_code, 0);
}

// The chart tool charts the selected cells: with none selected its band
// makes nothing and says why.
TEST_F(ObjectToolsTest, AChartBandWithoutSelectedCellsAsksForThem) {
  ASSERT_EQ(run_script_text("TOOLS ADD \"Chart\" AS \"Chart\""), 1);
  choose("Chart");
  press(y(1, 128), x(0, 128));
  move(y(4, 128), x(1, 128));
  sheetwin_tail(window_)->sel.head.kind = SEL_ITEM_FOOTER;
  pending_error = PendingError{};
  release(y(4, 128), x(1, 128));
  EXPECT_EQ(commands(), std::vector<std::string>{});
  EXPECT_EQ(pending_error.pending_code, ERR_TOOL_CHART_NEEDS_RANGE);
  EXPECT_EQ(doc_->sheets[0].objects, nullptr);
}

// Moving straight from one object onto the next tells the first that the
// pointer left before the second hears that it came.
TEST_F(ObjectToolsTest, MovingOntoAnotherObjectLeavesTheFirstBeforeEntering) {
  const char *scripts[] = {
      "ON ENTER\rPUT Z1 * 10 + 1 INTO Z1\rEND ENTER\rON LEAVE\rPUT Z1 * 10 + 2 INTO Z1\rEND LEAVE",
      "ON ENTER\rPUT Z1 * 10 + 3 INTO Z1\rEND ENTER\rON LEAVE\rPUT Z1 * 10 + 4 INTO Z1\rEND LEAVE"};
  for (int i = 0; i < 2; i++) {
    auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
    object->type = OBJECT_PICTURE;
    object->first_row = 1;
    object->last_row = 3;
    object->first_column = static_cast<int16_t>(1 + 2 * i);
    object->last_column = static_cast<int16_t>(2 + 2 * i);
    object->fractions[0] = object->fractions[1] = object->fractions[2] = object->fractions[3] = 1;
    object->script = compile_script_text(scripts[i]);
    ASSERT_NE(object->script, nullptr);
    object->script->owner_object = object;
    object->script->owner_document = doc_;
    object->next = doc_->sheets[0].objects;
    doc_->sheets[0].objects = object;
  }
  run_layout(LAYOUT_FULL);
  tool_sets.current = nullptr;  // a chosen tool keeps pointer events from scripts
  move(y(2, 128), x(1, 128), 0);
  EXPECT_EQ(number_at(0, 25), 1);
  move(y(2, 128), x(3, 128), 0);
  EXPECT_EQ(number_at(0, 25), 123);
  move(y(8, 128), x(3, 128), 0);
  EXPECT_EQ(number_at(0, 25), 1234);
}

// Dragging an object with no tool shows the plus, or the plain cursor in a
// window whose cells are hidden.
TEST_F(ObjectToolsTest, ADragWithNoToolShowsThePlusUnlessTheCellsAreHidden) {
  doc_->sheets[0].objects = new_picture();
  run_layout(LAYOUT_FULL);
  tool_sets.current = nullptr;
  for (const bool hidden : {false, true}) {
    uint16_t &flags = sheetwin_tail(window_)->view.view_flags;
    flags = static_cast<uint16_t>(hidden ? flags | VIEW_CELLS_HIDDEN : flags & ~VIEW_CELLS_HIDDEN);
    press(y(2, 128), x(1, 128));
    move(y(2, 200), x(1, 200));
    EXPECT_EQ(current_cursor_kind, hidden ? CURSOR_ARROW : CURSOR_PLUS) << hidden;
    release(y(2, 200), x(1, 200));
  }
}

// With no tool a press on an object and its release fire the object's
// press and release events.
TEST_F(ObjectToolsTest, PressAndReleaseOnAnObjectFireItsEvents) {
  DrawObject *object = new_picture();
  object->script = compile_script_text(
      "ON MOUSEDOWN\rPUT Z1 * 10 + 1 INTO Z1\rEND MOUSEDOWN\r"
      "ON MOUSEUP\rPUT Z1 * 10 + 2 INTO Z1\rEND MOUSEUP");
  ASSERT_NE(object->script, nullptr);
  object->script->owner_object = object;
  object->script->owner_document = doc_;
  doc_->sheets[0].objects = object;
  run_layout(LAYOUT_FULL);
  tool_sets.current = nullptr;
  click(y(2, 128), x(1, 128));
  EXPECT_EQ(number_at(0, 25), 12);
  // A press beside it fires nothing.
  click(y(8, 128), x(6, 128));
  EXPECT_EQ(number_at(0, 25), 12);
}

// The selection tool over objects made by statements.
class SelectionToolTest : public ObjectToolsTest {
 protected:
  void SetUp() override {
    ObjectToolsTest::SetUp();
    init_object_templates(object_defaults_standard());
    chart_glue_init();
    choose("Arrow");
  }
  DrawObject *oval(const char *range) {
    EXPECT_EQ(run_script_text((std::string("OBJECT CREATE OVAL ") + range).c_str()), 1);
    return doc_->sheets[0].objects;
  }
  void select_only(std::initializer_list<DrawObject *> objects) {
    sheetwin_clear_selection(window_);
    for (DrawObject *o : objects) EXPECT_NE(objsel_select_object(o), nullptr);
    forget_lines();
  }
  static std::vector<int32_t> frame(const DrawObject *o) {
    int32_t f[4];
    object_pixel_frame(o, f);
    return {f[0], f[1], f[2], f[3]};
  }
  // The middle of an object's frame, {v, h}.
  static std::pair<int, int> middle(const DrawObject *o) {
    const std::vector<int32_t> f = frame(o);
    return {(f[0] + f[2]) / 2, (f[1] + f[3]) / 2};
  }
  void drag_from(int v, int h, int to_v, int to_h) {
    press(v, h);
    move((v + to_v) / 2, (h + to_h) / 2);
    move(to_v, to_h);
    release(to_v, to_h);
  }
};

TEST_F(SelectionToolTest, TheLeftMiddleHandleChangesOnlyTheWidth) {
  DrawObject *o = oval("C3..E8");
  select_only({o});
  const std::vector<int32_t> before = frame(o);
  const int middle = (before[0] + before[2]) / 2;
  drag_from(middle, before[1], middle + 30, before[1] - 40);
  const std::vector<int32_t> after = frame(o);
  EXPECT_NEAR(after[0], before[0], 1);
  EXPECT_NEAR(after[2], before[2], 1);
  EXPECT_NEAR(after[1], before[1] - 40, 1);
  EXPECT_NEAR(after[3], before[3], 1);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(commands()[0].rfind("OBJECT PLACE ", 0), 0u) << commands()[0];
}

TEST_F(SelectionToolTest, AClickOnAHandleRunsNothing) {
  DrawObject *o = oval("C3..E8");
  select_only({o});
  const std::vector<int32_t> before = frame(o);
  click(before[2], before[3]);
  EXPECT_EQ(commands(), std::vector<std::string>{});
  EXPECT_EQ(frame(o), before);
}

// Both objects scale about the pressed object's fixed corner, keeping
// their places relative to each other.
TEST_F(SelectionToolTest, TwoObjectsScaleAboutThePressedOnesFixedCorner) {
  DrawObject *a = oval("C3..D5");
  DrawObject *b = oval("F7..G9");
  select_only({a, b});
  const std::vector<int32_t> fa = frame(a), fb = frame(b);
  const int dv = 30, dh = 40;
  drag_from(fa[2], fa[3], fa[2] + dv, fa[3] + dh);
  const double rv = double(fa[2] + dv - fa[0]) / (fa[2] - fa[0]);
  const double rh = double(fa[3] + dh - fa[1]) / (fa[3] - fa[1]);
  const std::vector<int32_t> na = frame(a), nb = frame(b);
  EXPECT_NEAR(na[0], fa[0], 1);
  EXPECT_NEAR(na[1], fa[1], 1);
  EXPECT_NEAR(na[2], fa[2] + dv, 2);
  EXPECT_NEAR(na[3], fa[3] + dh, 2);
  for (int i : {0, 2}) EXPECT_NEAR(nb[i], fa[0] + (fb[i] - fa[0]) * rv, 2) << i;
  for (int i : {1, 3}) EXPECT_NEAR(nb[i], fa[1] + (fb[i] - fa[1]) * rh, 2) << i;
}

// With no tool a press on a sheet control lets the control track the
// mouse until the release.
TEST_F(ObjectToolsTest, APressOnASheetControlTracksItUntilTheRelease) {
  LenString label[PSTR_MAX_LEN + 2] = {2, 'O', 'K'};
  ControlRecord *button = create_push_button(label);
  ASSERT_NE(button, nullptr);
  DrawObject *host = new_control_host(button);
  doc_->sheets[0].objects = host;
  run_layout(LAYOUT_FULL);
  tool_sets.current = nullptr;
  press(y(1, 128), x(1, 128));
  EXPECT_EQ(objtrack()->state, TRACK_CONTROL);
  EXPECT_EQ(window_->controls.pressed, button);
  move(y(1, 100), x(1, 100));
  EXPECT_EQ(objtrack()->state, TRACK_CONTROL);
  release(y(1, 100), x(1, 100));
  EXPECT_EQ(window_->controls.pressed, nullptr);
  EXPECT_NE(objtrack()->state, TRACK_CONTROL);
}

// A double click with the arrow on the selection, just clicked, becomes the
// double-click action on its release and changes nothing.
TEST_F(SelectionToolTest, ADoubleClickOnTheSelectionRunsItsAction) {
  DrawObject *o = oval("C3..E8");
  select_only({o});
  const std::vector<int32_t> before = frame(o);
  const auto [v, h] = middle(o);
  click(v, h);
  press(v, h, kDouble);
  EXPECT_EQ(objtrack()->state, TRACK_DOUBLE_CLICK);
  release(v, h, kDouble | kClick);
  EXPECT_EQ(objtrack()->state, TRACK_TOOL_IDLE);
  EXPECT_EQ(frame(o), before);
  EXPECT_EQ(commands(), std::vector<std::string>{});
}

// Shift on another object than the one pressed last starts no double
// click, and still adds the object to the selection.
TEST_F(SelectionToolTest, ShiftOnAnotherObjectIsNoDoubleClick) {
  DrawObject *a = oval("C3..D5");
  DrawObject *b = oval("F7..G9");
  select_only({a});
  click(middle(a).first, middle(a).second);
  const auto [v, h] = middle(b);
  press(v, h, kShiftKey | kDouble);
  EXPECT_EQ(objtrack()->state, TRACK_MOVE);
  release(v, h, kShiftKey | kClick);
  int selected = 0;
  for (const SelectionItem *item = sheetwin_selection(window_); item != nullptr; item = item->next)
    selected += item->object == a || item->object == b;
  EXPECT_EQ(selected, 2);
}

// Shift keeps a double click on the object clicked last, until a window
// operation (here a scroll) forgets that object.
TEST_F(SelectionToolTest, AWindowOperationForgetsTheObjectClickedLast) {
  DrawObject *o = oval("C3..E8");
  select_only({o});
  const auto [v, h] = middle(o);
  click(v, h);
  press(v, h, kShiftKey | kDouble);
  EXPECT_EQ(objtrack()->state, TRACK_DOUBLE_CLICK);
  release(v, h, kShiftKey | kDouble | kClick);
  sheetwin_scroll_input(window_, 1, 0);
  press(v, h, kShiftKey | kDouble);
  EXPECT_EQ(objtrack()->state, TRACK_MOVE);
  release(v, h, kShiftKey | kClick);
}

// With no tool the pointer shows the text cursor over a text box; a press
// there ends the cell selection and selects the box as text inside a
// control.
TEST_F(ObjectToolsTest, APressOnATextBoxSelectsItsText) {
  ControlRecord *box = create_text_box(nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  DrawObject *host = new_control_host(box);
  doc_->sheets[0].objects = host;
  run_layout(LAYOUT_FULL);
  tool_sets.current = nullptr;
  const int v = y(1, 128), h = x(1, 128);
  move(v, h, 0);
  EXPECT_EQ(current_cursor_kind, CURSOR_TEXT);
  press(v, h);
  const SelectionItem *head = sheetwin_selection(window_);
  while (head != nullptr && head->kind == 0) head = head->next;
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->kind, SEL_ITEM_CONTROL_TEXT);
  EXPECT_EQ(head->object, host);
  EXPECT_EQ(head->next, nullptr) << "the cell range is gone";
  release(v, h, kClick);
}

class PolygonVertexTest : public SelectionToolTest {
 protected:
  // Makes the polygon through the corners given as cells (fraction 128
  // each way) and selects it alone.
  DrawObject *make(const char *shape, const std::vector<const char *> &corners) {
    std::string text = std::string("OBJECT CREATE POLYGON ") + shape + " ";
    for (size_t i = 0; i < corners.size(); i++)
      text += std::string(i ? ", " : "") + "POSREF(" + corners[i] + ", 128, 128, 128, 128)";
    EXPECT_EQ(run_script_text(text.c_str()), 1) << text;
    DrawObject *polygon = doc_->sheets[0].objects;
    sheetwin_clear_selection(window_);
    EXPECT_NE(objsel_select_object(polygon), nullptr);
    forget_lines();
    return polygon;
  }
  // Vertex i in window pixels.
  static std::pair<int, int> vertex(const DrawObject *polygon, int i) {
    int32_t frame[4];
    object_pixel_frame(polygon, frame);
    return {rel_to_abs(polygon->points[i].a, frame[0], frame[2]),
            rel_to_abs(polygon->points[i].b, frame[1], frame[3])};
  }
  static int count(DrawObject *polygon) { return object_point_count(polygon); }
};

TEST_F(PolygonVertexTest, ControlOnAVertexDeletesItUntilTwoAreLeft) {
  DrawObject *polygon = make("CLOSED", {"B2", "F2", "D8"});
  const auto apex = vertex(polygon, 2);
  const auto first = vertex(polygon, 0);
  click(apex.first, apex.second, kControl);
  ASSERT_EQ(count(polygon), 2);
  EXPECT_EQ(vertex(polygon, 0), first);
  EXPECT_EQ(pending_error.pending_code, 0);
  const auto second = vertex(polygon, 1);
  click(second.first, second.second, kControl);
  EXPECT_EQ(count(polygon), 2);
  EXPECT_EQ(pending_error.pending_code, ERR_TOO_FEW_POINTS);
  EXPECT_EQ(commands(), std::vector<std::string>{});
}

TEST_F(PolygonVertexTest, ControlOnAnEdgeInsertsAVertexBetweenItsEnds) {
  DrawObject *polygon = make("OPEN", {"B2", "H2", "H8"});
  const auto a = vertex(polygon, 0), b = vertex(polygon, 1);
  const int v = a.first, h = (a.second + b.second) / 2;
  click(v, h, kControl);
  ASSERT_EQ(count(polygon), 4);
  EXPECT_EQ(vertex(polygon, 0), a);
  EXPECT_NEAR(vertex(polygon, 1).first, v, 1);
  EXPECT_NEAR(vertex(polygon, 1).second, h, 1);
  EXPECT_EQ(vertex(polygon, 2), b);
  // Away from every edge nothing is inserted.
  const auto c = vertex(polygon, 3);
  click((a.first + c.first) / 2 + 2, (a.second + c.second) / 2 - 20, kControl);
  EXPECT_EQ(count(polygon), 4);
}

TEST_F(PolygonVertexTest, ADraggedVertexRefitsTheFrameAndTheOthersStayPut) {
  DrawObject *polygon = make("CLOSED", {"C3", "E3", "D6"});
  const auto p0 = vertex(polygon, 0), p1 = vertex(polygon, 1), p2 = vertex(polygon, 2);
  const int to_v = p2.first + 40, to_h = p2.second + 30;
  press(p2.first, p2.second);
  EXPECT_EQ(objtrack()->state, TRACK_VERTEX);
  move(p2.first + 20, p2.second + 15);
  move(to_v, to_h);
  release(to_v, to_h);
  EXPECT_EQ(count(polygon), 3);
  for (const auto &[want, got] : {std::pair{p0, vertex(polygon, 0)},
                                  {p1, vertex(polygon, 1)},
                                  {std::pair{to_v, to_h}, vertex(polygon, 2)}}) {
    // The refitted frame is kept in cells and fraction bytes.
    EXPECT_NEAR(got.first, want.first, 2);
    EXPECT_NEAR(got.second, want.second, 2);
  }
  EXPECT_EQ(commands(), std::vector<std::string>{});
  // A click on a vertex changes nothing.
  const auto before = vertex(polygon, 0);
  click(before.first, before.second);
  EXPECT_EQ(vertex(polygon, 0), before);
}

TEST_F(PolygonVertexTest, NoVertexFeedbackOutlivesTheDrag) {
  // Drawings hidden: the shapes counted are the feedback's.
  tail_->view.view_flags |= 0x0002;
  DrawObject *polygon = make("OPEN", {"C3", "E3", "D6", "B8"});
  const auto p1 = vertex(polygon, 1);
  recorded_calls.clear();
  press(p1.first, p1.second);
  move(p1.first + 10, p1.second + 5);
  move(p1.first + 20, p1.second + 15);
  release(p1.first + 20, p1.second + 15);
  expect_feedback_gone("vertex");
}

}  // namespace
