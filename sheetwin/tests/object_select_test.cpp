// The object selection statement on real drawing objects and controls of
// the window's sheets: each selector picks its kind, names and numbers,
// the four modes, an object found on another sheet, a text field given
// the focus with part of its text selected; a placed picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/object_copy.h"
#include "objects/object_list.h"
#include "objects/object_select_command.h"
#include "script/run_script.h"
#include "sheet/draw_object.h"
#include "sheet/picture_names.h"
#include "sheet/picture_parts.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tests/sheet_command_fixture.h"
#include "shell/window_registry.h"

namespace {

constexpr uint16_t kMarked = 0x100;  // the text field option the selectors tell apart

class ObjectSelectTest : public SheetCommandTest {
 protected:
  void SetUp() override {
    SheetCommandTest::SetUp();
    lay_out_two_sheets();
  }
  void TearDown() override {
    sheetwin_switch_sheet_temp(nullptr, -1);
    window_->controls.focus = window_->controls.focus_text = nullptr;
    SheetCommandTest::TearDown();
  }

  // A control host of a real control; `title` is the control's name.
  DrawObject *add_control(ControlRecord *control, int32_t id, const char *title) {
    EXPECT_NE(control, nullptr);
    if (title[0] != '\0') control->title = pstr_dup(pstr_temp(title));
    DrawObject *host = add_object(0, OBJECT_CONTROL_HOST, id);
    host->data = control;
    return host;
  }
  DrawObject *add_field(int32_t id, const char *title, bool marked) {
    ControlRecord *box = create_text_box(nullptr, nullptr);
    if (box != nullptr && marked) box->flags |= kMarked;
    return add_control(box, id, title);
  }

  // The sheet of the objects the selector tests use, in list order: a
  // picture "Logo" (1), a marked field (2), a field "Notes" (3), a push
  // button "OK" (4), a line taken off by an undoable clear (5), a line
  // (6).
  void add_sample_objects() {
    add_object(0, OBJECT_PICTURE, 1, "Logo");
    add_field(2, "", true);
    add_field(3, "Notes", false);
    add_control(create_push_button(pstr_temp("OK")), 4, "");
    add_object(0, OBJECT_LINE | OBJECT_DELETED, 5);
    add_object(0, OBJECT_LINE, 6);
  }

  // The ids of the selected objects, in order; a cell range is 0.
  std::vector<int> selected() {
    std::vector<int> ids;
    for (const SelectionItem *i = &tail_->sel.head; i != nullptr && i->kind != SEL_ITEM_EMPTY;
         i = i->next) {
      const auto *object = static_cast<const DrawObject *>(i->object);
      ids.push_back(i->kind == SEL_ITEM_CELLS ? 0 : object != nullptr ? object->id : -1);
    }
    return ids;
  }

  // The selection becomes the cell B2 alone.
  void select_b2() {
    select({bounds("B2", "B2")});
    ASSERT_EQ(selected(), std::vector<int>{0});
  }

  int run(const std::string &statement) {
    pending_error = PendingError{};
    return run_script_text_ex(statement.c_str(), 1);
  }
};

TEST_F(ObjectSelectTest, EachSelectorPicksItsObjects) {
  add_sample_objects();
  struct Case {
    const char *statement;
    std::vector<int> ids;  // empty: nothing selected, error 1274
  };
  const Case cases[] = {
      {"SELECT OBJECTS ALL", {1, 2, 3, 4, 6}},
      {"SELECT OBJECTS FIELDS MARKED", {2}},
      {"SELECT OBJECTS FIELDS", {3}},
      {"SELECT OBJECTS CONTROLS", {4}},
      {"SELECT OBJECTS DRAWINGS", {1, 6}},
      {"SELECT OBJECTS \"logo\", 4", {1, 4}},
      {"SELECT OBJECTS \"notes\", \"ok\"", {3, 4}},
      {"SELECT OBJECTS 6.9", {6}},
      {"SELECT OBJECTS FIELD \"NOTES\"", {3}},
      {"SELECT OBJECTS FIELD 3", {3}},
      {"SELECT OBJECTS FIELD \"OK\"", {}},  // a push button is no text field
      {"SELECT OBJECTS 5", {}},             // taken off the sheet
      {"SELECT OBJECTS 77", {}},
      {"SELECT OBJECTS 1e12", {}},
  };
  for (const Case &c : cases) {
    select_b2();
    const int result = run(c.statement);
    if (c.ids.empty()) {
      EXPECT_EQ(result, 0) << c.statement;
      EXPECT_EQ(pending_error.pending_code, 1274) << c.statement;
      EXPECT_EQ(selected(), std::vector<int>{}) << c.statement;
    } else {
      EXPECT_EQ(result, 1) << c.statement;
      EXPECT_EQ(selected(), c.ids) << c.statement;
    }
  }
}

TEST_F(ObjectSelectTest, TheModesAddReplaceOrKeepTheSelectionShown) {
  add_sample_objects();
  struct Case {
    const char *statement;
    std::vector<int> live;   // the selection the statement leaves
    std::vector<int> saved;  // the selection kept for the painter; empty: none
  };
  const Case cases[] = {
      {"SELECT MORE OBJECTS 1, 6", {0, 1, 6}, {}},
      {"SELECT OBJECTS 1, 6", {1, 6}, {}},
      {"SELECT TEMPORARY MORE OBJECTS 6", {0, 6}, {0}},
      {"SELECT TEMPORARY OBJECTS 6", {6}, {0}},
  };
  for (const Case &c : cases) {
    select_b2();
    EXPECT_EQ(run(c.statement), 1) << c.statement;
    EXPECT_EQ(selected(), c.live) << c.statement;
    EXPECT_EQ(sheetwin_has_saved_selection(window_), !c.saved.empty()) << c.statement;
    if (c.saved.empty()) continue;
    EXPECT_EQ(tail_->sel.saved_head.kind, SEL_ITEM_CELLS) << c.statement;
    EXPECT_EQ(tail_->sel.saved_head.first_row, 1) << c.statement;
    // Adding or replacing restores the kept selection first.
    EXPECT_EQ(run("SELECT MORE OBJECTS 4"), 1);
    EXPECT_FALSE(sheetwin_has_saved_selection(window_));
    EXPECT_EQ(selected(), std::vector<int>({0, 4})) << c.statement;
  }
}

TEST_F(ObjectSelectTest, AnObjectSelectedAlreadyKeepsOneItem) {
  add_sample_objects();
  select_b2();
  ASSERT_EQ(run("SELECT MORE OBJECTS 6"), 1);
  EXPECT_EQ(run("SELECT MORE OBJECTS 6, 1, 6, \"LOGO\""), 1);
  EXPECT_EQ(selected(), std::vector<int>({0, 6, 1}));
}

TEST_F(ObjectSelectTest, ANumberFoundOnAnotherSheetShowsThatSheet) {
  add_sample_objects();
  DrawObject *far = add_object(1, OBJECT_PICTURE, 9, "Far", 4, 2);
  select_b2();
  EXPECT_EQ(run("SELECT MORE OBJECTS 9"), 1);
  EXPECT_EQ(sheet_position(doc_, tail_->shown_sheet), 1);
  int16_t row = -1, column = -1;
  sheetwin_cell_pointer(window_, &row, &column);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(column, 2);
  bool found = false;
  for (const SelectionItem *i = &tail_->sel.head; i != nullptr; i = i->next)
    found = found || (i->kind == SEL_ITEM_OBJECT && i->object == far);
  EXPECT_TRUE(found);
  EXPECT_EQ(selected(), std::vector<int>{9});
  // The first sheet kept its own selection.
  ASSERT_EQ(sheetwin_switch_sheet(window_, 0, 0), 1);
  EXPECT_EQ(selected(), std::vector<int>{0});
}

TEST_F(ObjectSelectTest, ATextFieldGetsTheFocusWithPartOfItsTextSelected) {
  add_sample_objects();
  auto *field = static_cast<ControlRecord *>(doc_->sheets[0].objects->next->next->data);
  ASSERT_EQ(text_set_text(&field->text, "Hello world", 11, nullptr), 1);
  select_b2();
  EXPECT_EQ(run("SELECT OBJECTS TEXT \"Notes\" FROM 2 TO 5"), 1);
  EXPECT_EQ(window_->controls.focus, field);
  EXPECT_EQ(field->text.sel_start, 2);
  EXPECT_EQ(field->text.sel_end, 5);
  EXPECT_EQ(tail_->sel.head.kind, SEL_ITEM_CONTROL_TEXT);
  EXPECT_EQ(tail_->sel.head.next, nullptr);
  // FIELD alone focuses the field and leaves its text as it was.
  window_->controls.focus = window_->controls.focus_text = nullptr;
  EXPECT_EQ(run("SELECT OBJECTS FIELD \"Notes\""), 1);
  EXPECT_EQ(window_->controls.focus, field);
  EXPECT_EQ(tail_->sel.head.kind, SEL_ITEM_OBJECT);
  EXPECT_EQ(field->text.sel_end, 5);
}

TEST_F(ObjectSelectTest, ConvertingNeedsSelectedPictures) {
  add_sample_objects();
  DrawObject *logo = doc_->sheets[0].objects;
  ASSERT_EQ(picture_load(pstr_temp(VORLA_BUILD_DATA_DIR "/icons/plusicon.xpm"), &logo->picture), 1);
  struct Case {
    const char *select;  // null: an empty selection
    int error;
  };
  const Case cases[] = {{nullptr, 62}, {"SELECT OBJECTS 6", 73}, {"SELECT OBJECTS 3", 73}};
  for (const Case &c : cases) {
    if (c.select != nullptr) {
      ASSERT_EQ(run(c.select), 1) << c.select;
    } else {
      list_free_all(&tail_->sel.head);
      tail_->sel.head = SelectionItem{};
    }
    EXPECT_EQ(run("PICTURE CONVERT"), 0);
    EXPECT_EQ(pending_error.pending_code, c.error) << (c.select ? c.select : "nothing");
  }
  ASSERT_EQ(run("SELECT OBJECTS 6, 1"), 1);
  const int converted = run("PICTURE CONVERT");
  if (!converted && pending_error.pending_code == 1558) GTEST_SKIP() << "no GIF encoder yet";
  EXPECT_EQ(converted, 1);
  EXPECT_TRUE(picture_has_part(&logo->picture));
}

TEST_F(ObjectSelectTest, PlacingAPictureMakesAPictureObjectOverTheRange) {
  lay_out_for_objects();
  const ObjectCopyHooks saved = object_copy_hooks;
  objects_install_copy_hooks();
  const int placed = run("PICTURE PLACE \"" VORLA_BUILD_DATA_DIR "/icons/plusicon.xpm\" AT B2..C3");
  object_copy_hooks = saved;
  ASSERT_EQ(placed, 1);
  const DrawObject *object = doc_->sheets[0].objects;
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->type, OBJECT_PICTURE);
  EXPECT_EQ(object->picture.width, 16);
  EXPECT_EQ(std::vector<int>(
                {object->first_row, object->last_row, object->first_column, object->last_column}),
            std::vector<int>({1, 2, 1, 2}));
}

}  // namespace
