// The page-239 functions of window items and controls on the objects of a
// worksheet window: a list box hosted on the sheet, reached by object id
// and by name, and a line object.
#include "objects/window_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "formula/tests/fn_fixture.h"
#include "formula/value_stack.h"
#include "foundation/tests/pstr_util.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "objects/listbox.h"
#include "objects/scrollbar.h"
#include "objects/window_item_props.h"
#include "sheetwin/tests/object_host_fixture.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Calls the page-239 functions through their handler table and compares each result as a short
// string, such as "8.000000", "error 75" or "tag 6 of 2" for an array with a first extent of 2.
// The fixture puts a list box and a line on the first sheet, and call() pushes the arguments, runs
// the handler and releases the result. One test makes a dialog the current window, which changes
// what the same item numbers refer to. The ControlProperties tests need no window: they fill a
// bare control record and ask control_property directly.
int op(int id) { return OP_PAGE239_BASE + id; }

// Builds the sheet's object chain: the list box host with id 7 comes first, then the line with id
// 9. The ids are fixed so that tests can also ask for one that is not there, such as 8.
class WindowItemTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    current_document = doc_;
    box_ = create_list_box();
    ASSERT_NE(box_, nullptr);
    LenString *texts[] = {pstr_dup(pstr_temp("a")), pstr_dup(pstr_temp("b")),
                          pstr_dup(pstr_temp("c"))};
    ASSERT_EQ(ctl_add_items(box_, texts, 3), 1);
    // The strings are freed here although later tests still read the items, so the list box must
    // not depend on them after ctl_add_items.
    for (LenString *&t : texts) mem_free_and_null(&t);
    const void *items = nullptr;
    int16_t count = 0;
    ctl_get_items(box_, &items, &count);
    ASSERT_EQ(count, 3);
    // ctl_get_items hands out a read-only view, so the cast is needed to put the second item, "b",
    // one level below its neighbours.
    const_cast<ControlTextItem *>(static_cast<const ControlTextItem *>(items))[1].level = 1;
    DrawObject *host = new_control_host(box_);
    host->id = 7;
    DrawObject *line = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
    line->type = OBJECT_LINE;
    line->id = 9;
    host->next = line;
    doc_->sheets[0].objects = host;
  }

  // Calls function `id` with the arguments and a count byte; what the
  // result reads as.
  std::string call(int id, const std::vector<ValueRecord> &args) {
    FunctionHandler f = FnCallTest::handler_of(window_item_function_list, op(id));
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return "no handler";
    ValueRecord *top = vm_sp;
    for (const ValueRecord &v : args) {
      top = vstack_push(top);
      *top = v;
    }
    // The handler reads its argument count from the byte stream, as it would from compiled formula
    // code, so a one-byte stream holding just the count is enough.
    uint8_t count = static_cast<uint8_t>(args.size());
    const uint8_t *cursor = &count;
    ValueRecord *result = f(top, &cursor, op(id));
    // However many arguments were pushed, the result must end in the slot right above the old
    // stack top; a handler that miscounts its arguments would leave it elsewhere.
    EXPECT_EQ(result, vm_sp + 1);
    std::string seen = FunctionValuesTest::show(*result);
    if (result->tag == VAL_ARRAY) seen += " of " + std::to_string(result->array.extent[0]);
    // The text in `seen` is complete by now, so the value can be released; clearing the slot
    // afterwards keeps a released value from staying on the stack.
    vm_release_value(result);
    val_clear(result);
    return seen;
  }
  static ValueRecord n(double x) { return FunctionValuesTest::number(x); }
  static ValueRecord t(const std::string &s) { return FunctionValuesTest::text(s); }

  ControlRecord *box_ = nullptr;
};

TEST_F(WindowItemTest, ControlPropertiesByObjectIdAndName) {
  EXPECT_EQ(call(72, {n(7), n(3)}), "8.000000");
  EXPECT_EQ(call(72, {n(7), n(37)}), "0.000000");
  EXPECT_EQ(call(72, {n(7), n(39)}), "error 16");
  // Two different failures: id 8 belongs to no object and gives error 75, while id 9 exists but is
  // a line without a control and gives error 76.
  EXPECT_EQ(call(72, {n(8), n(3)}), "error 75");
  EXPECT_EQ(call(72, {n(9), n(3)}), "error 76");
  // Before the link is set property 37 answers 0. With the driven flag and the cell at row 2,
  // column 2 it answers with a value of another tag.
  box_->link_flags = CONTROL_LINK_DRIVEN;
  box_->linked_row = 2;
  box_->linked_column = 2;
  box_->linked_sheet = 0;
  EXPECT_EQ(call(72, {n(7), n(37)}), "tag 3");
  EXPECT_EQ(call(150, {FunctionValuesTest::ref(doc_, 0, 0, 0, 5, 0, 5)}), "tag 6 of 1");
  // The first range runs from 0 to 5 both ways and holds the linked cell (2, 2), so one control is
  // found; starting one side at 3 misses it and the answer is 0 instead of an array.
  EXPECT_EQ(call(150, {FunctionValuesTest::ref(doc_, 0, 0, 3, 5, 0, 5)}), "0.000000");
}

TEST_F(WindowItemTest, ListItemsAndTheirLevels) {
  EXPECT_EQ(call(55, {n(7), n(1), n(4)}), "tag 6 of 0");
  EXPECT_EQ(call(55, {n(7), n(2), n(4)}), "tag 6 of 1");
  EXPECT_EQ(call(55, {n(7), n(2), n(1)}), "2.000000");
  // An item can be given by its text as well as by its number. Numbers start at 1, so with three
  // items 4 is the first to fail, with error 77.
  EXPECT_EQ(call(55, {n(7), t("c"), n(5)}), "text c");
  EXPECT_EQ(call(55, {n(7), n(4), n(5)}), "error 77");
  EXPECT_EQ(call(55, {n(7), n(1), n(6)}), "2.000000");
  EXPECT_EQ(call(54, {n(7), n(1), n(2)}), "error 16");
  EXPECT_EQ(call(54, {n(7), n(1), n(1)}), "tag 6 of 2");
}

TEST_F(WindowItemTest, WorksheetObjectsAsItems) {
  EXPECT_EQ(call(58, {n(9), n(0)}), "error 36");
  EXPECT_EQ(call(69, {n(9), n(12)}), "2.000000");
  // Property 1 of function 69 is the object's id, here 7; the name test relies on it to see which
  // object a name has found.
  EXPECT_EQ(call(69, {n(7), n(1)}), "7.000000");
  EXPECT_EQ(call(70, {}), "tag 6 of 2");
  EXPECT_EQ(call(71, {n(9), n(1)}), "1.000000");
  EXPECT_EQ(call(71, {n(9), n(6)}), "error 16");
  // Functions 127 and 144 want a text box; the list box is a control, but of the wrong type, and
  // gives error 88.
  EXPECT_EQ(call(127, {n(7), n(1)}), "error 88");
  EXPECT_EQ(call(144, {n(7)}), "error 88");
}

// An object is found and named by its own name; a stored length that runs
// past the object's head (a damaged file) is no name.
TEST_F(WindowItemTest, ObjectsByTheirOwnName) {
  DrawObject *line = doc_->sheets[0].objects->next;
  // The name is a length byte and its characters at the start of the object's head, so 5 goes
  // before the letters of "Arrow".
  const uint8_t named[] = {5, 'A', 'r', 'r', 'o', 'w'};
  std::copy(std::begin(named), std::end(named), line->head_bytes);
  // The lookup ignores case: "arrow" finds the object named "Arrow", whose id is 9.
  EXPECT_EQ(call(69, {t("arrow"), n(1)}), "9.000000");
  EXPECT_EQ(call(69, {n(9), n(0)}), "text Arrow");
  EXPECT_EQ(call(111, {}), "tag 6 of 1");
  // With a length of 200 the name reads as empty, the lookup fails with error 71 and function 111
  // no longer counts the object.
  line->head_bytes[0] = 200;
  EXPECT_EQ(call(69, {n(9), n(0)}), "text ");
  EXPECT_EQ(call(69, {t("arrow"), n(1)}), "error 71");
  EXPECT_EQ(call(111, {}), "tag 6 of 0");
}

// A dialog's radio group answers by item number and by label, the
// worksheet's list box by object id.
TEST_F(WindowItemTest, ADialogsRadioGroupAnswersByItemNumberAndLabel) {
  EXPECT_EQ(call(72, {n(7), n(3)}), "8.000000");
  WindowRecord *dialog = win_register(WINDOW_KIND_MODAL_DIALOG, nullptr);
  ASSERT_NE(dialog, nullptr);
  ControlRecord *radio = create_radio_group();
  ASSERT_NE(radio, nullptr);
  // The label that came with the control is freed first, as overwriting the pointer would leak it.
  mem_free_and_null(&radio->label);
  radio->label = pstr_dup(pstr_temp("Size"));
  const int32_t rect[4] = {0, 0, 200, 1000};
  ASSERT_EQ(ctl_add(dialog, radio, rect), 1);
  WindowRecord *saved = current_window;
  // Items are looked up in the current window, so from here 1 means the dialog's first item and no
  // longer an object id. With a single item in the dialog, 2 gives error 75.
  current_window = dialog;
  EXPECT_EQ(call(72, {n(1), n(3)}), "3.000000");
  EXPECT_EQ(call(72, {t("size"), n(1)}), "1.000000");
  EXPECT_EQ(call(72, {n(2), n(3)}), "error 75");
  EXPECT_EQ(call(69, {n(1), n(3)}), "2.000000");
  EXPECT_EQ(call(111, {}), "tag 6 of 1");
  // The worksheet window becomes current again before the dialog goes, so that current_window
  // never points to an unregistered window.
  current_window = saved;
  ctl_destroy(&dialog->controls, &radio);
  win_unregister(dialog);
}

}  // namespace

// The per-type properties read the field the type keeps them in; a type
// without the field answers 0.
TEST(ControlProperties, PerTypeFieldsByProperty) {
  // One row sets a field of a zeroed control and names the property that must read it. Some
  // answers differ from the stored number: a slider's 0x8003 is a sign bit and 3, so -3; an
  // embedded text's 0x0102 counts only its low byte, 2; a list box's current item 4 is reported
  // from 1, so 5.
  struct Case {
    uint8_t type;
    int property;
    void (*set)(ControlRecord *c);
    double expected;
  } cases[] = {
      {CONTROL_TEXT_BOX, 5, [](ControlRecord *c) { c->tail[0] = 9; }, 9},
      {CONTROL_RADIO_GROUP, 5, [](ControlRecord *c) { c->tail[0] = 2; }, 2},
      {CONTROL_POPUP_BUTTON, 5, [](ControlRecord *c) { c->tail[2] = 3; }, 3},
      {CONTROL_CHECK_GROUP, 5, [](ControlRecord *c) { c->current_item = 4; }, 4},
      {CONTROL_SCROLL_BAR, 5, [](ControlRecord *c) { c->reals[1] = -5; }, -5},
      {CONTROL_COLOUR_PICKER, 5, [](ControlRecord *) {}, 38},
      {CONTROL_STYLE_PICKER, 5, [](ControlRecord *) {}, 15},
      {CONTROL_ITEM_PICKER, 5, [](ControlRecord *c) { c->tail[0] = 2; }, 2},
      {CONTROL_ITEM_PICKER, 5,
       [](ControlRecord *c) {
         // Without the variant flag an item picker answers tail[0] as it stands, 2; with it the
         // answer is one higher, 3.
         c->tail[0] = 2;
         c->flags = CONTROL_VARIANT;
       },
       3},
      {CONTROL_PUSH_BUTTON, 5, [](ControlRecord *c) { c->tail[0] = 2; }, 0},
      {CONTROL_EMBEDDED_TEXT, 6, [](ControlRecord *c) { c->reals[2] = 100; }, 100},
      {CONTROL_SCROLL_BAR, 6, [](ControlRecord *c) { c->reals[2] = 50; }, 50},
      {CONTROL_VALUE_SLIDER, 7, [](ControlRecord *c) { c->tail[2] = int16_t(0x8003); }, -3},
      {CONTROL_EMBEDDED_TEXT, 7, [](ControlRecord *c) { c->tail[0] = 0x0102; }, 2},
      {CONTROL_VALUE_SLIDER, 8, [](ControlRecord *c) { c->tail[0] = 10; }, 10},
      {CONTROL_VALUE_SLIDER, 9, [](ControlRecord *c) { c->tail[1] = 4; }, 4},
      {CONTROL_SCROLL_BAR, 10, [](ControlRecord *c) { c->reals[3] = 1; }, 1},
      {CONTROL_LIST_BOX, 11, [](ControlRecord *c) { c->tail[LISTBOX_FLAGS] = LISTBOX_MULTIPLE; },
       1},
      {CONTROL_LIST_BOX, 12, [](ControlRecord *) {}, 0},
      {CONTROL_STATIC_TEXT, 13, [](ControlRecord *c) { c->tail[1] = 1; }, 1},
      {CONTROL_TEXT_FIELD, 14, [](ControlRecord *c) { c->flags = CONTROL_VARIANT; }, 1},
      {CONTROL_RADIO_GROUP, 14, [](ControlRecord *c) { c->flags = CONTROL_VARIANT; }, 0},
      {CONTROL_LIST_BOX, 17, [](ControlRecord *c) { c->current_item = 4; }, 5},
      {CONTROL_PLAIN_ITEM, 18, [](ControlRecord *c) { c->flags = 0x80; }, 1},
      {CONTROL_LIST_BOX, 19, [](ControlRecord *c) { c->tail[LISTBOX_FLAGS] = LISTBOX_COLUMNS; }, 1},
      {CONTROL_LIST_BOX, 20, [](ControlRecord *c) { c->tail[LISTBOX_FLAGS] = LISTBOX_REORDER; }, 1},
      {CONTROL_COLOUR_PICKER, 22,
       [](ControlRecord *c) {
         // The first three bytes form the number, lowest first, so this gives 255. The fourth byte
         // must stay out of it: counted in, its 1 would make 16777471.
         c->tail_raw4[0][0] = 0xFF;
         c->tail_raw4[0][3] = 1;
       },
       255},
      {CONTROL_ITEM_PICKER, 23, [](ControlRecord *c) { c->tail_raw4[1][2] = 1; }, 65536},
      {CONTROL_ITEM_PICKER, 24, [](ControlRecord *c) { c->tail[1] = 7; }, 7},
      {CONTROL_POPUP_BUTTON, 25, [](ControlRecord *c) { c->flags = CONTROL_VARIANT; }, 1},
      {CONTROL_LIST_BOX, 27, [](ControlRecord *) {}, 1},
      {CONTROL_LIST_BOX, 28,
       [](ControlRecord *c) { c->tail[LISTBOX_FLAGS] = int16_t(LISTBOX_NO_PICTURES); }, 0},
      {CONTROL_LIST_BOX, 29, [](ControlRecord *c) { c->tail[2] = 6; }, 6},
      {CONTROL_LIST_BOX, 31, [](ControlRecord *) {}, 320},
      {CONTROL_LIST_BOX, 31, [](ControlRecord *c) { c->listbox.icon_width = 200; }, 200},
      {CONTROL_TEXT_FIELD, 31, [](ControlRecord *c) { c->tail[3] = 3; }, 3},
      {CONTROL_LIST_BOX, 32,
       [](ControlRecord *c) { c->tail[LISTBOX_FLAGS] = int16_t(LISTBOX_PICTURE_ROWS); }, 1},
      {CONTROL_TEXT_FIELD, 33, [](ControlRecord *c) { c->tail[4] = 2; }, 1},
      {CONTROL_TEXT_FIELD, 33, [](ControlRecord *c) { c->tail[4] = 0; }, 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int{k.type} << " property " << k.property);
    // A fresh zeroed record for each row keeps a field set by one case from answering in the next.
    ControlRecord c{};
    c.type = k.type;
    k.set(&c);
    WindowItem item{};
    item.control = &c;
    ValueRecord v{};
    control_property(&v, item, k.property);
    ASSERT_EQ(v.tag, VAL_NUMBER);
    EXPECT_EQ(v.number, k.expected);
  }
}

// A list box's and a text box's scroll bar answers for them.
TEST(ControlProperties, ThroughTheScrollBar) {
  ControlRecord bar{};
  bar.type = CONTROL_SCROLL_BAR;
  bar.reals[2] = 8;
  bar.reals[3] = 2;
  bar.tail_byte = SCROLLBAR_PROPORTIONAL;
  ControlRecord list{};
  list.type = CONTROL_LIST_BOX;
  // The two types reach their bar by different fields, the list box by `part` and the text box by
  // `text.scroll_bar`.
  list.part = &bar;
  ControlRecord box{};
  box.type = CONTROL_TEXT_BOX;
  box.text.scroll_bar = &bar;
  for (ControlRecord *c : {&list, &box}) {
    WindowItem item{};
    item.control = c;
    // Pairs of property and answer: 6 and 10 come from the bar's reals[2] and reals[3], 26 from
    // its proportional flag. Property 12 is 1 because a bar is attached; the list box without one
    // answers 0 in the test above.
    const double expected[][2] = {{6, 8}, {10, 2}, {12, 1}, {26, 1}};
    for (const auto &e : expected) {
      ValueRecord v{};
      control_property(&v, item, static_cast<int>(e[0]));
      EXPECT_EQ(v.number, e[1]) << "property " << e[0];
    }
  }
}

TEST_F(WindowItemTest, StyleProperties) {
  box_->title_font.size = 12;
  // The second colour byte is worth 256, so property 5 must show 256 and not 1.
  box_->text_font.color[1] = 1;
  // One flag is set and the other cleared, so that properties 8 and 9 cannot pass by both reading
  // the same bit.
  box_->flags = static_cast<uint16_t>((box_->flags | CONTROL_LABEL_SHOWN) & ~CONTROL_TITLE_SHOWN);
  box_->alignment = 3;
  EXPECT_EQ(call(74, {n(7), n(2)}), "12.000000");
  EXPECT_EQ(call(74, {n(7), n(5)}), "256.000000");
  EXPECT_EQ(call(74, {n(7), n(8)}), "1.000000");
  EXPECT_EQ(call(74, {n(7), n(9)}), "0.000000");
  EXPECT_EQ(call(74, {n(7), n(11)}), "3.000000");
  EXPECT_EQ(call(74, {n(7), n(12)}), "error 16");
  EXPECT_EQ(call(74, {n(7), n(-1)}), "error 16");
  EXPECT_EQ(call(74, {n(7), n(1e9)}), call(74, {n(7), n(0)})) << "unreadable: property 0";
  EXPECT_EQ(call(74, {n(8), n(0)}), "error 75");
}

// A negative property asks the text engine: -1 and -2 the selection, -3
// the line of its start; -5 is no property of the engine.
TEST_F(WindowItemTest, TextBoxPropertiesOfTheTextEngine) {
  ControlRecord *text = create_text_box(nullptr, nullptr);
  ASSERT_NE(text, nullptr);
  DrawObject *host = new_control_host(text);
  host->id = 11;
  // The new host goes in front of the chain, which keeps the objects of the fixture reachable
  // behind it.
  host->next = doc_->sheets[0].objects;
  doc_->sheets[0].objects = host;
  EXPECT_EQ(call(127, {n(11), n(-1)}), "0.000000");
  // Lines count from 1, so the line is 1 even in an empty text whose selection starts at 0.
  EXPECT_EQ(call(127, {n(11), n(-3)}), "1.000000");
  EXPECT_EQ(call(127, {n(11), n(-5)}), "error 16");
  EXPECT_EQ(call(127, {n(11), n(11)}), "error 16");
  EXPECT_EQ(call(144, {n(11)}), "tag 6 of 0");
}
