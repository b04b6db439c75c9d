// Command 30 on a worksheet: controls created by script and placed on the
// sheet, creations that make nothing, attribute commands on the selected
// controls with their follow-ups, cell links and their refusals, and
// scripts reaching sheet controls by object id; the selection functions of
// text objects; where a sheet control lies and the movement keys it takes.
#include "objects/sheet_control_command.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_command.h"
#include "objects/control_ops.h"
#include "objects/control_value.h"
#include "objects/frames/anchor.h"
#include "objects/object_items.h"
#include "objects/object_list.h"
#include "objects/object_mouse.h"
#include "objects/object_select.h"
#include "objects/object_templates.h"
#include "objects/object_tree.h"
#include "objects/tests/control_arg_stream.h"
#include "objects/text_caret.h"
#include "script/run_script.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/doc_attach_file.h"
#include "sheet/draw_object.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/object_host_fixture.h"
#include "sheetwin/tests/sheet_command_fixture.h"
#include "shell/app_words.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// The port's text-drawing bytes when a control was last drawn.
uint8_t drawn_with[4] = {};

// Used as the draw hook: it copies the text bytes of the current port at the moment of drawing and
// returns without calling the draw function it was given, so the control's own drawing is not run
// from here.
int note_text_bytes(ControlDrawFn, ControlRecord *) {
  std::memcpy(drawn_with, current_port->text_attributes, sizeof drawn_with);
  return 1;
}

std::string pstr(const LenString *s) {
  return s == nullptr ? "(null)" : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Drives controls two ways: run sends script text through the parser, while command hands a
// ready-made byte block to the window's handler. Both empty the error slot first, so error()
// speaks of the last call. A new control's host goes to the head of the document's object list,
// which is why tests take objects().front() straight after creating one.
class SheetControlTest : public SheetCommandTest {
 protected:
  void SetUp() override {
    SheetCommandTest::SetUp();
    lay_out_for_objects();
  }
  void TearDown() override {
    // The selection is cleared while the objects it names still exist, and ctl_event_control is
    // dropped because a test may have pointed it at a control that is freed here.
    sheetwin_clear_selection(window_);
    objects_free_list(doc_object_list(doc_));
    doc_objects_changed(doc_);
    ctl_event_control = nullptr;
    SheetCommandTest::TearDown();
  }
  void run(const std::string &statement) {
    pending_error = PendingError{};
    run_script_text(statement.c_str());
  }
  int command(const Command &c) {
    pending_error = PendingError{};
    return exec_control_command_on_window(window_, c.bytes.data());
  }
  int error() const { return pending_error.pending_code; }
  std::vector<DrawObject *> objects() const {
    std::vector<DrawObject *> out;
    for (DrawObject *o = doc_->objects; o != nullptr; o = o->next) out.push_back(o);
    return out;
  }
  static ControlRecord *control_of(DrawObject *o) { return static_cast<ControlRecord *>(o->data); }
  void select_only(DrawObject *o) {
    sheetwin_clear_selection(window_);
    ASSERT_NE(objsel_select_object(o), nullptr);
  }
};

// The rows share one range and nothing is removed between them, so the list grows by one each time
// with the newest host at the front. B2..C3 is rows 1 to 2 and columns 1 to 2 counted from 0,
// hence first_row 1 and last_column 2. At the end the back of the list is the "Go" button and the
// front is the text field with its two items.
TEST_F(SheetControlTest, ScriptsPlaceEachKindOverARange) {
  struct Case {
    const char *statement;
    uint8_t type;
  } cases[] = {
      {"CONTROL BUTTONS \"Go\" ON B2..C3", CONTROL_PUSH_BUTTON},
      {"CONTROL TEXTBOX ON B2..C3", CONTROL_TEXT_BOX},
      {"CONTROL RADIO \"a\", \"b\" ON B2..C3", CONTROL_RADIO_GROUP},
      {"CONTROL CHECKBOXES \"a\" ON B2..C3", CONTROL_CHECK_GROUP},
      {"CONTROL SCROLLBAR ON B2..C3", CONTROL_SCROLL_BAR},
      {"CONTROL SLIDER ON B2..C3", CONTROL_VALUE_SLIDER},
      {"CONTROL NUMBER ON B2..C3", CONTROL_EMBEDDED_TEXT},
      {"CONTROL LIST \"a\", \"b\" ON B2..C3", CONTROL_LIST_BOX},
      {"CONTROL CHOICE VARIANT ON B2..C3", CONTROL_CHOICE_PICKER},
      {"CONTROL POPUP \"a\" ON B2..C3", CONTROL_POPUP_BUTTON},
      {"CONTROL ITEM ON B2..C3", CONTROL_PLAIN_ITEM},
      {"CONTROL TEXT \"Note\" ON B2..C3", CONTROL_STATIC_TEXT},
      {"CONTROL COLOUR ON B2..C3", CONTROL_COLOUR_PICKER},
      {"CONTROL SIZE 20, 40 ON B2..C3", CONTROL_ITEM_PICKER},
      {"CONTROL STYLE ON B2..C3", CONTROL_STYLE_PICKER},
      {"CONTROL FIELD \"p\", \"q\" ON B2..C3", CONTROL_TEXT_FIELD},
  };
  size_t count = 0;
  for (const Case &c : cases) {
    run(c.statement);
    EXPECT_EQ(error(), 0) << c.statement;
    ASSERT_EQ(objects().size(), ++count) << c.statement;
    DrawObject *o = objects().front();
    EXPECT_EQ(o->type, OBJECT_CONTROL_HOST);
    EXPECT_EQ(control_of(o)->type, c.type) << c.statement;
    EXPECT_NE(control_of(o)->flags & 0x40, 0) << c.statement;
    EXPECT_EQ(o->first_row, 1);
    EXPECT_EQ(o->last_column, 2);
  }
  DrawObject *button = objects().back();
  EXPECT_EQ(pstr(control_of(button)->label), "Go");
  EXPECT_EQ(pstr(button->head_bytes), "Go");
  EXPECT_EQ(ctl_item_count(control_of(objects().front())), 2);
}

// The numbers of a new size picker are widths in twips, added as the
// picker adds widths: one of 0 or less is skipped, the first is chosen.
TEST_F(SheetControlTest, ANewSizePickerTakesItsNumbersAsWidths) {
  run("CONTROL SIZE 20, 0, 40 ON B2..C3");
  ASSERT_EQ(error(), 0);
  ASSERT_EQ(objects().size(), 1u);
  const ControlRecord *picker = control_of(objects().front());
  ASSERT_EQ(ctl_item_count(picker), 2);
  EXPECT_EQ(picker->widths[0].width, 20);
  EXPECT_EQ(picker->widths[1].width, 40);
  EXPECT_EQ(ctl_current_item(picker), 0);
}

// The button is made first to show that focus depends on the kind: creating it leaves the focus
// elsewhere, while the text box is focused as soon as it is placed.
TEST_F(SheetControlTest, ANewTextBoxTakesTheFocus) {
  run("CONTROL BUTTONS \"Go\" ON B2");
  EXPECT_NE(window_->controls.focus, control_of(objects().front()));
  run("CONTROL TEXTBOX ON D2..E4");
  ASSERT_EQ(error(), 0);
  EXPECT_EQ(window_->controls.focus, control_of(objects().front()));
}

// The first byte of each block is the command code. An empty list is accepted with result 1 and
// still makes no object; the other blocks give 0, and of these only the one that begins 15, 2
// posts an error.
TEST_F(SheetControlTest, CreationsThatMakeNothing) {
  struct Case {
    Command block;
    int result;
    int error;
  } cases[] = {
      {Command(0).list({}).byte(1), 1, 0},              // an empty list
      {Command(8).byte(2), 0, 0},                       // variant, not created
      {Command(15).byte(0).list({"a"}).byte(3), 0, 0},  // an unknown form
      {Command(15).byte(2).list({"a"}).byte(1), 0, ERR_TEXT_FIELD_MODE},
      {Command(4).byte(0), 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(command(c.block), c.result) << int{c.block.bytes[0]};
    EXPECT_EQ(error(), c.error) << int{c.block.bytes[0]};
    EXPECT_TRUE(objects().empty()) << int{c.block.bytes[0]};
  }
}

// Command 18 sets bit 0x40 on the selected text box and passes over the button. Placement has
// already set that bit on both, so the first checks cannot tell the two apart; the test clears it
// by hand and runs the command again.
TEST_F(SheetControlTest, AttributesReachTheSelectedControls) {
  EXPECT_EQ(command(Command(18)), 1);  // nothing selected
  run("CONTROL BUTTONS \"Go\" ON B2");
  DrawObject *button = objects().front();
  run("CONTROL TEXTBOX ON D2");
  DrawObject *box = objects().front();
  select_only(button);
  // objsel_select_object adds to the selection, so after this both controls are in it; select_only
  // is the one that clears first.
  EXPECT_EQ(objsel_select_object(box) != nullptr, true);
  EXPECT_EQ(command(Command(18)), 1);
  EXPECT_EQ(control_of(button)->flags & 0x40, 0x40);  // the placing flag only
  EXPECT_EQ(control_of(box)->flags & 0x40, 0x40);
  control_of(button)->flags &= static_cast<uint16_t>(~0x40);
  control_of(box)->flags &= static_cast<uint16_t>(~0x40);
  EXPECT_EQ(command(Command(18)), 1);
  EXPECT_EQ(control_of(button)->flags & 0x40, 0);  // skipped
  EXPECT_NE(control_of(box)->flags & 0x40, 0);
  select_only(button);
  EXPECT_EQ(command(Command(103).text("Sto@p")), 1);
  EXPECT_EQ(pstr(button->head_bytes), "Stop");  // the object takes the label
  EXPECT_EQ(command(Command(118)), 1);
  EXPECT_NE(button->flags & 0x4000, 0);
  EXPECT_EQ(command(Command(119)), 1);
  EXPECT_EQ(button->flags & 0x4000, 0);
}

// Each row gives the window's display flags and the four text bytes expected during the draw. Bit
// 0x2 turns the first byte from 1 to 2, bit 0x4 turns the last two from 0 to 1, and 0x6 does both.
// The port must hold 7, 8, 9, 10 again once the command is over.
TEST_F(SheetControlTest, ControlsDrawWithTheWindowsTextSettingsPutBackAfterwards) {
  run("CONTROL TEXTBOX ON B2");
  select_only(objects().front());
  const ControlDrawHook saved_hook = window_->controls.draw_hook;
  const int16_t saved_updates = screen_updates_on;
  const uint16_t saved_flags = tail_->view.view_flags;
  window_->controls.draw_hook = note_text_bytes;
  screen_updates_on = 1;
  struct Case {
    uint16_t display_flags;
    std::array<uint8_t, 4> drawn;
  } cases[] = {{0, {1, 1, 0, 0}}, {0x2, {2, 1, 0, 0}}, {0x4, {1, 1, 1, 1}}, {0x6, {2, 1, 1, 1}}};
  for (const Case &c : cases) {
    const std::array<uint8_t, 4> before = {7, 8, 9, 10};
    std::memcpy(current_port->text_attributes, before.data(), before.size());
    tail_->view.view_flags = c.display_flags;
    // No expected row contains 0xff, so a command that does not reach the hook fails the
    // comparison rather than passing on the previous row's bytes.
    std::memset(drawn_with, 0xff, sizeof drawn_with);
    // Attributes 118 and 119 hide and show the control in turn, redrawing it.
    EXPECT_EQ(command(Command((&c - cases) % 2 == 0 ? 118 : 119)), 1);
    std::array<uint8_t, 4> drawn{}, after{};
    std::memcpy(drawn.data(), drawn_with, drawn.size());
    std::memcpy(after.data(), current_port->text_attributes, after.size());
    EXPECT_EQ(drawn, c.drawn) << c.display_flags;
    EXPECT_EQ(after, before) << c.display_flags;
  }
  tail_->view.view_flags = saved_flags;
  screen_updates_on = saved_updates;
  window_->controls.draw_hook = saved_hook;
}

// The current sheet is searched first. The name "far" finds the object on the second sheet while
// no other has it, whatever the case of its letters; once the control here is called "Far" too,
// the same lookup gives this one. A failed lookup by number posts the code passed last, 66.
TEST_F(SheetControlTest, LookupsSearchTheCurrentSheetThenTheOthers) {
  lay_out_two_sheets();
  run("CONTROL RADIO \"a\" ON B2");
  DrawObject *here = objects().front();
  DrawObject *there = add_object(1, OBJECT_CONTROL_HOST, 500, "Far");
  there->data = create_radio_group();
  int16_t number = 0, index = -1;
  EXPECT_EQ(obj_find_by_number(window_, 500, 2, &number, &index, 66), control_of(there));
  EXPECT_EQ(number, 500);
  EXPECT_EQ(index, 0);
  // The literal is split because a hex escape takes in every hex digit after it: in "\x03far" the
  // f and the a would become part of the number. The length byte 3 has to stand alone.
  const LenString *far = reinterpret_cast<const LenString *>(
      "\x03"
      "far");
  EXPECT_EQ(obj_find_by_name(window_, far, 2, &number, nullptr, 66), control_of(there));
  EXPECT_EQ(number, 500);
  object_set_name(here, reinterpret_cast<const LenString *>("\x03"
                                                            "Far"));
  EXPECT_EQ(obj_find_by_name(window_, far, 2, &number, nullptr, 66), control_of(here));
  EXPECT_EQ(number, here->id);
  pending_error = PendingError{};
  EXPECT_EQ(obj_find_by_number(window_, 501, 2, &number, nullptr, 66), nullptr);
  EXPECT_EQ(error(), 66);
}

// Byte 0 or 1 after the code picks the entry of head_words. A name is looked up, ignoring case,
// and stored as the object's id; a number is stored as given. A name that no object has posts an
// error and keeps the old link.
TEST_F(SheetControlTest, TabLinksNameObjects) {
  run("CONTROL TEXTBOX ON B2");
  DrawObject *first = objects().front();
  run("CONTROL TEXTBOX ON D2");
  DrawObject *second = objects().front();
  object_set_name(second, reinterpret_cast<const LenString *>("\x04Next"));
  select_only(first);
  EXPECT_EQ(command(Command(110).byte(0).text("next")), 1);
  EXPECT_EQ(first->head_words[0], second->id);
  EXPECT_EQ(command(Command(110).byte(1).number(7)), 1);
  EXPECT_EQ(first->head_words[1], 7);
  command(Command(110).byte(0).text("missing"));
  EXPECT_EQ(error(), ERR_NO_CONTROL_NAMED);
  EXPECT_EQ(first->head_words[0], second->id);  // unchanged
}

// Setting 2 chooses the second button, counted from 1. vm_control_value then gives the number 2
// when its last argument is 1 and the label "b" when it is 0. An id with no control comes back as
// an error value in v.
TEST_F(SheetControlTest, ScriptsReachSheetControlsById) {
  run("CONTROL RADIO \"a\", \"b\" ON B2");
  DrawObject *o = objects().front();
  ControlRecord *radio = control_of(o);
  ValueRecord v{};
  v.number = 2;
  int changed = 0;
  ASSERT_EQ(ctl_set_value(radio, -1, &v, &changed, nullptr), 0);
  vm_control_value(o->id, 0, &v, 1);
  EXPECT_EQ(v.number, 2);
  vm_control_value(o->id, 0, &v, 0);
  EXPECT_EQ(pstr(val_text(&v)), "b");
  val_clear(&v);
  vm_control_value(o->id + 100, 0, &v, 1);
  EXPECT_EQ(v.tag, VAL_ERROR);
  EXPECT_EQ(v.error, ERR_NO_EVENT_CONTROL);
  vm_control_id(&v, 0);
  EXPECT_EQ(v.error, ERR_NO_EVENT_CONTROL);  // no event runs
  ctl_event_control = radio;
  vm_control_id(&v, 0);
  EXPECT_EQ(v.tag, VAL_NUMBER);
  EXPECT_EQ(v.number, o->id);
  int16_t number = 0;
  EXPECT_EQ(obj_find_by_number(window_, o->id, 2, &number, nullptr, 66), radio);
  EXPECT_EQ(number, o->id);
}

// In command 33 the first byte chooses what is tied: 0 removes the cell link, 1 links a cell with
// the mode in the last byte, 3 ties a list to a range. What is allowed depends on the control: the
// scroll bar refuses modes 4 and 5, the button mode 2, the plain item a link with mode 1. A
// refusal gives 0 and leaves the cell link bits at 0.
TEST_F(SheetControlTest, CellLinksAndTheirRefusals) {
  run("CONTROL SCROLLBAR ON B2");
  ControlRecord *bar = control_of(objects().front());
  run("CONTROL ITEM ON B4");
  ControlRecord *item = control_of(objects().front());
  run("CONTROL BUTTONS \"b\" ON B6");
  ControlRecord *button = control_of(objects().front());
  run("CONTROL CHECKBOXES \"a\" ON B8");
  ControlRecord *check = control_of(objects().front());
  struct Case {
    ControlRecord *control;
    Command block;
    int error;
  } cases[] = {
      {bar, Command(33).byte(1).text("E1..E2").byte(1), ERR_LINK_NOT_ONE_CELL},
      {bar, Command(33).byte(1).text("E1").byte(5), ERR_LINK_MODE_BOTH},
      {bar, Command(33).byte(1).text("E1").byte(4), ERR_LINK_MODE_TEXT},
      {item, Command(33).byte(1).text("E1").byte(1), ERR_LINK_NOT_ALLOWED},
      {button, Command(33).byte(1).text("E1").byte(2), ERR_LINK_MODE_BUTTON},
      {check, Command(33).byte(1).text("E1").byte(4), ERR_LINK_MODE_TEXT},
      {bar, Command(33).byte(3).text("E1..E3"), ERR_LIST_RANGE_TYPE},
  };
  for (const Case &c : cases) {
    pending_error = PendingError{};
    // The attribute command is called directly here, not through the window's handler, so the test
    // sets the kind of window itself and puts back -1 after the call.
    control_current_kind = WINDOW_KIND_WORKSHEET;
    int16_t changed = 1;
    EXPECT_EQ(exec_control_attr_command(c.block.bytes.data(), c.control, &changed, nullptr), 0);
    control_current_kind = -1;
    EXPECT_EQ(error(), c.error) << int{c.block.bytes[1]};
    EXPECT_EQ(c.control->link_flags & CONTROL_LINK_CELL, 0);
  }
  control_current_kind = WINDOW_KIND_WORKSHEET;
  int16_t changed = 1;
  const Command link = Command(33).byte(1).text("E1").byte(2);
  EXPECT_EQ(exec_control_attr_command(link.bytes.data(), bar, &changed, nullptr), 1);
  // The mode is kept in the link bits, so mode 2 reads back as 2. E1 is row 0, column 4; removing
  // the link sets the row to -2.
  EXPECT_EQ(bar->link_flags & CONTROL_LINK_CELL, 2);
  EXPECT_EQ(bar->linked_row, 0);
  EXPECT_EQ(bar->linked_column, 4);
  const Command unlink = Command(33).byte(0);
  EXPECT_EQ(exec_control_attr_command(unlink.bytes.data(), bar, &changed, nullptr), 1);
  EXPECT_EQ(bar->linked_row, -2);
  // E3 is filled, selected and locked before protection goes on, so the link below meets both a
  // locked cell and a protected document.
  enter("E3", "5");
  select({bounds("E3", "E3")});
  run("ATTRIBUTE LOCK");
  doc_->protection = 1;
  pending_error = PendingError{};
  const Command locked = Command(33).byte(1).text("E3").byte(2);
  EXPECT_EQ(exec_control_attr_command(locked.bytes.data(), bar, &changed, nullptr), 0);
  EXPECT_EQ(error(), ERR_LINK_PROTECTED);
  doc_->protection = 0;
  control_current_kind = -1;
}

TEST_F(SheetControlTest, ItemRangesLieOnOneSheet) {
  lay_out_two_sheets();
  run("CONTROL LIST \"a\" ON B2");
  ControlRecord *list = control_of(objects().front());
  control_current_kind = WINDOW_KIND_WORKSHEET;
  int16_t changed = 1;
  const Command tie = Command(33).byte(3).text("Sheet1!A1..Second!B2");
  EXPECT_EQ(exec_control_attr_command(tie.bytes.data(), list, &changed, nullptr), 0);
  control_current_kind = -1;
  EXPECT_EQ(error(), ERR_LIST_RANGE_SHEETS);
  EXPECT_EQ(list->link_flags & CONTROL_LINK_ITEMS_RANGE, 0);
}

// A cell link and a list's item range name cells of the current document
// only: a range of another open document is refused and links nothing.
TEST_F(SheetControlTest, LinksAndItemRangesStayInTheCurrentDocument) {
  // Creating a document can change the current one, so it is kept and put back: the cases are
  // judged against the first document, which answers to the name Book.
  WorksheetDocument *const book = current_document;
  WorksheetDocument *other = nullptr;
  ASSERT_EQ(doc_create_for_file(pstr_temp("Other"), 1, &other, 0, 0, 1), 1);
  current_document = book;
  run("CONTROL SCROLLBAR ON B2");
  ControlRecord *bar = control_of(objects().front());
  run("CONTROL LIST \"a\" ON B4");
  ControlRecord *list = control_of(objects().front());
  // The rows that succeed carry flag 0, which makes the check on link_flags pass whatever the bits
  // are; their links are checked after the loop instead.
  struct Case {
    ControlRecord *control;
    Command block;
    int error;
    int16_t flag;  // the link it must not set
  } cases[] = {
      {bar, Command(33).byte(1).text("Other:E1").byte(1), ERR_RANGE_NOT_CURRENT, CONTROL_LINK_CELL},
      {list, Command(33).byte(3).text("Other:E1..E3"), ERR_RANGE_NOT_CURRENT,
       CONTROL_LINK_ITEMS_RANGE},
      {bar, Command(33).byte(1).text("Book:E1").byte(1), 0, 0},
      {list, Command(33).byte(3).text("Book:E1..E3"), 0, 0},
  };
  for (const Case &c : cases) {
    pending_error = PendingError{};
    control_current_kind = WINDOW_KIND_WORKSHEET;
    int16_t changed = 1;
    EXPECT_EQ(exec_control_attr_command(c.block.bytes.data(), c.control, &changed, nullptr),
              c.error == 0)
        << int{c.block.bytes[1]} << " " << c.error;
    control_current_kind = -1;
    EXPECT_EQ(error(), c.error) << int{c.block.bytes[1]};
    EXPECT_EQ(c.control->link_flags & c.flag, 0);
  }
  EXPECT_EQ(bar->linked_column, 4) << "the link in this document holds";
  EXPECT_NE(list->link_flags & CONTROL_LINK_ITEMS_RANGE, 0);
  EXPECT_EQ(current_document, book);
  doc_free(other, 1);
}

// The selection functions of text objects, as formulas read them: the
// selected text box's fields and style, its font name (else the
// document's default font), the plain-item bit, and the current cell's
// lock when a cell range comes first in the selection.
class TextFieldFunctionsTest : public SheetControlTest {
 protected:
  // Hosts of `controls` on the sheet, the first in front.
  void put_on_sheet(std::initializer_list<ControlRecord *> controls) {
    // Builds the list in the order given and hands it to the document in place of the old head.
    // Nothing already in the list is freed here, so call this on a sheet with no objects.
    DrawObject *head = nullptr;
    DrawObject **tail = &head;
    for (ControlRecord *control : controls) {
      *tail = new_control_host(control);
      tail = &(*tail)->next;
    }
    *doc_object_list(doc_) = head;
    doc_objects_changed(doc_);
  }
  // What a formula entered into `cell` gives, as the fixture shows it.
  std::string result_of(const char *cell, const char *formula) {
    // The formula is recalculated after entry, and text marks the kind: a text comes back bare, a
    // number as "#2", an error as "!62".
    enter(cell, formula);
    recalc();
    return text(cell);
  }
  double value_of(const char *formula) {
    result_of("F1", formula);
    return number("F1");
  }
};

// The box holds 11 characters with 2 to 5 selected, and the two field functions give those ends
// back. TEXTF_LIVE_VALUES is set so that textflag1 gives 1.
TEST_F(TextFieldFunctionsTest, TheSelectedTextBoxAnswersThroughFormulas) {
  ControlRecord *box = create_text_box(nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(text_set_text(&box->text, "Hello world", 11, nullptr), 1);
  ASSERT_EQ(text_set_selection(&box->text, 2, 5, nullptr), 1);
  box->text.flags |= TEXTF_LIVE_VALUES;
  put_on_sheet({box});
  sheetwin_clear_selection(window_);
  ASSERT_NE(objsel_select_object(*doc_object_list(doc_)), nullptr);
  struct Case {
    const char *formula;
    double number;
  } cases[] = {
      {"=textfield1()", 2},
      {"=textfield2()", 5},
      {"=textflag1()", 1},  // live references shown: edits refused
      {"=textflag2()", 1},  // wraps
      {"=textstyle2()", static_cast<double>(box->text_font.size)},
      {"=selplainitem()", 0},
  };
  for (const Case &c : cases) EXPECT_EQ(value_of(c.formula), c.number) << c.formula;

  // A cell range first: the lock of the cell under the pointer instead.
  select({bounds("A1", "A1")});
  // The cells are already first in the selection and the box comes second. The box still has its
  // flag set, so the 0 from textflag1 below shows that the cell answers.
  ASSERT_NE(objsel_select_object(*doc_object_list(doc_)), nullptr);
  EXPECT_EQ(value_of("=textflag1()"), 0);
  EXPECT_EQ(value_of("=textfield1()"), 2) << "the other ids still read the text box";

  // Nothing selected: no text field.
  sheetwin_clear_selection(window_);
  EXPECT_EQ(result_of("F2", "=textfield1()"), "!62");
}

// The plain item goes first in the list, so its host is the head and the text box's host is the
// next. selplainitem follows bit 0x80 of the plain item's font record, 1 while it is set and 0
// after it is cleared, and gives 0 for the text box.
TEST_F(TextFieldFunctionsTest, FontNameAndThePlainItemBit) {
  ControlRecord *box = create_text_box(nullptr, nullptr);
  const int32_t rect[4] = {0, 0, 20, 80};
  ControlRecord *plain = create_plain_item(rect);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(pstr_assign(&box->text_font.font_name, reinterpret_cast<const LenString *>("\x04Mono")),
            1);
  plain->text_font.unused = 0x80;
  put_on_sheet({plain, box});
  DrawObject *plain_host = *doc_object_list(doc_);
  DrawObject *box_host = plain_host->next;

  sheetwin_clear_selection(window_);
  ASSERT_NE(objsel_select_object(box_host), nullptr);
  EXPECT_EQ(result_of("F3", "=seltextname()"), "Mono");
  EXPECT_EQ(value_of("=selplainitem()"), 0);

  sheetwin_clear_selection(window_);
  ASSERT_NE(objsel_select_object(plain_host), nullptr);
  EXPECT_EQ(value_of("=selplainitem()"), 1);
  plain->text_font.unused = 0;
  EXPECT_EQ(value_of("=selplainitem()"), 0);

  // No text object selected: the document's default font.
  sheetwin_clear_selection(window_);
  ASSERT_EQ(pstr_assign(&doc_->heading_font.name, reinterpret_cast<const LenString *>("\x05Sans1")),
            1);
  EXPECT_EQ(result_of("F4", "=seltextname()"), "Sans1");
}

// A focused sheet control is found through its host's on-screen item (a
// group's member through an item of its own frame), the window scrolls to
// a host it does not show, and the control takes the movement keys.
class ControlHostTest : public SheetControlTest {
 protected:
  // A text box holding "abc", its host anchored over the cell at (row,
  // column).
  ControlRecord *text_box(DrawObject **host, int row, int column) {
    // EXPECT is used because ASSERT returns without a value, which a function returning a pointer
    // cannot do.
    ControlRecord *box = create_text_box(nullptr, nullptr);
    EXPECT_NE(box, nullptr);
    EXPECT_EQ(text_set_text(&box->text, "abc", 3, nullptr), 1);
    *host = new_control_host(box);
    (*host)->first_row = (*host)->last_row = static_cast<int16_t>(row);
    (*host)->first_column = (*host)->last_column = static_cast<int16_t>(column);
    return box;
  }
  // The items that objlist_find_control_host searches come from the object list, so they are
  // rebuilt last, after the list is in place and the document has been told of the change.
  void show(DrawObject *list) {
    *doc_object_list(doc_) = list;
    doc_objects_changed(doc_);
    doc_rebuild_object_items(doc_);
  }
};

// The group covers rows 1 to 4 and columns 1 to 3, and the member hangs from its data field, not
// from the sheet's list. The member's left of 8191 is half of 16383: in a group 300 pixels wide it
// starts about 150 pixels in. The item must carry this frame and name the member, not the group.
TEST_F(ControlHostTest, AMemberOfAGroupGetsAnItemOfItsOwnFrame) {
  DrawObject *host = nullptr;
  ControlRecord *box = text_box(&host, 1, 1);
  auto *group = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  group->type = OBJECT_GROUP;
  group->data = host;
  group->first_row = 1, group->last_row = 4, group->first_column = 1, group->last_column = 3;
  // The member takes the group's right half (anchor fields: top, bottom,
  // left, right in frame units).
  host->first_row = 0, host->last_row = 16383, host->first_column = 8191, host->last_column = 16383;
  show(group);
  const ObjectItem *item = objlist_find_control_host(box);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->object, host);
  int32_t group_frame[4], member[4];
  object_pixel_frame(group, group_frame);
  group_object_frame(group_frame, host, member);
  EXPECT_EQ(std::vector<int32_t>(item->frame, item->frame + 4),
            std::vector<int32_t>(member, member + 4));
  EXPECT_GT(item->frame[1], group_frame[1]);
  EXPECT_EQ(objlist_find_control_host(nullptr), nullptr);
}

// Row 300, column 40 lies outside the view, so there is no item until the scroll makes the host's
// cell the first one of both axes.
TEST_F(ControlHostTest, TheWindowScrollsToAHostItDoesNotShow) {
  DrawObject *host = nullptr;
  ControlRecord *box = text_box(&host, 300, 40);
  show(host);
  EXPECT_EQ(objlist_find_control_host(box), nullptr);
  ASSERT_EQ(sheetwin_scroll_to_control_object(box), 1);
  EXPECT_EQ(tail_->layout.rows.scroll_index, 300);
  EXPECT_EQ(tail_->layout.columns.scroll_index, 40);
  const ObjectItem *item = objlist_find_control_host(box);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->object, host);
  // This box has no host on the sheet, so there is nowhere to scroll and the result is 0. No
  // object list owns it, so the test destroys it itself.
  ControlRecord *stranger = create_text_box(nullptr, nullptr);
  EXPECT_EQ(sheetwin_scroll_to_control_object(stranger), 0);
  ctl_destroy(nullptr, &stranger);
}

// The caret starts at 0: CARET_RIGHT takes it to 1 and CARET_TEXT_END to 3, the length of "abc".
// With no focused control the command gives 0 and the caret stays at 3.
TEST_F(ControlHostTest, AFocusedTextBoxTakesTheMovementKeys) {
  DrawObject *host = nullptr;
  ControlRecord *box = text_box(&host, 1, 1);
  show(host);
  ASSERT_EQ(text_set_selection(&box->text, 0, 0, nullptr), 1);
  window_->controls.focus = box;
  EXPECT_NE(object_scroll_command(window_, CARET_RIGHT, 0), 0);
  EXPECT_EQ(box->text.sel_start, 1);
  EXPECT_NE(object_scroll_command(window_, CARET_TEXT_END, 0), 0);
  EXPECT_EQ(box->text.sel_start, 3);
  window_->controls.focus = nullptr;
  EXPECT_EQ(object_scroll_command(window_, CARET_LEFT, 0), 0);
  EXPECT_EQ(box->text.sel_start, 3);
}

}  // namespace
