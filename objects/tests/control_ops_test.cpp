// The least-form control layer: labels and mnemonics, destruction, the
// variant form, attribute commands, events, text and layouts.
#include "objects/control_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/tests/control_arg_stream.h"
#include "script/script_events.h"
#include "shell/window_registry.h"

namespace {

// The element at s[0] holds the length and the characters start one element later, so the string
// is built by count. Null gives "(null)", which lets a comparison tell a missing label from an
// empty one.
std::string pstr(const LenString *s) {
  return s == nullptr ? "(null)" : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// The caller supplies the buffer, so texts that must exist at the same time need one each, like
// the three list items in ListRowsAndPickerGrids.
LenString *text(const char *s, LenString buffer[256]) { return c_to_pstr(s, buffer); }

// Controls have two owners here: those passed to add() hang in window_.controls, those passed to
// keep() in loose_. A control must go to one of them only, because TearDown destroys the contents
// of both.
class ControlOpsTest : public ::testing::Test {
 protected:
  // Without a device, whatever suite ran before: no frame insets.
  void SetUp() override {
    pending_error.pending_code = 0;
    saved_ops_ = dev_ops;
    dev_ops = nullptr;
  }
  void TearDown() override {
    // The device goes back before the destructions, since the drawing tests point dev_ops at a
    // local variable that is gone by now.
    dev_ops = saved_ops_;
    // ctl_destroy unlinks the node, so the head is read afresh each round. A refused destruction
    // would leave the head in place and the loop would not end; tests that set ctl_event_top
    // therefore clear it first.
    while (window_.controls.first != nullptr) {
      ControlRecord *c = window_.controls.first->control;
      ctl_destroy(&window_.controls, &c);
    }
    // Loose controls belong to no list, hence the null list.
    for (ControlRecord *&c : loose_) ctl_destroy(nullptr, &c);
    pending_error.pending_code = 0;
  }
  DeviceOps *saved_ops_ = nullptr;
  ControlRecord *keep(ControlRecord *c) {
    loose_.push_back(c);
    return c;
  }
  // The rectangle is top, left, bottom, right: top 30 gives {30, 0, 50, 100}. Tops of 0, 30 and 60
  // therefore stack controls without overlap. The check is an EXPECT because ASSERT cannot be used
  // in a function that returns a value.
  ControlRecord *add(ControlRecord *c, int32_t top = 0) {
    const int32_t rect[4] = {top, 0, top + 20, 100};
    EXPECT_EQ(ctl_add(&window_, c, rect), 1);
    return c;
  }
  // Presets *changed to 1, whatever the caller stored there, so an expected 0 proves that the
  // command wrote it.
  int run(const Command &command, ControlRecord *c, int16_t *changed) {
    *changed = 1;
    return exec_control_attr_command(command.bytes.data(), c, changed, nullptr);
  }

  WindowRecord window_{};
  std::vector<ControlRecord *> loose_;
};

// The position counts from 1 in the finished label, and the mnemonic is upper case: "Sa@ve" loses
// its mark and gives V at 3. A doubled @ stands for one literal @ and marks nothing, so "A@@B"
// falls back to its first character. A mark at the very end is dropped and gives 0 and 0, without
// that fallback.
TEST_F(ControlOpsTest, LabelMnemonics) {
  struct Case {
    const char *source;
    const char *label;
    int mnemonic, position;
  } cases[] = {
      {"Sa@ve", "Save", 'V', 3}, {"A@@B", "A@B", 'A', 1}, {"Save@", "Save", 0, 0}, {"", "", 0, 0},
      {"@@x@y", "@xy", 'Y', 3},  {"ok", "ok", 'O', 1},
  };
  for (const Case &c : cases) {
    LenString source[256];
    LenString *label = nullptr;
    // 9 is not an expected result in any row, so a stale value cannot pass for a written one.
    uint8_t position = 9, mnemonic = 9;
    ASSERT_EQ(ctl_parse_label_mnemonic(text(c.source, source), &position, &mnemonic, &label), 1);
    EXPECT_EQ(pstr(label), c.label) << c.source;
    EXPECT_EQ(mnemonic, c.mnemonic) << c.source;
    EXPECT_EQ(position, c.position) << c.source;
    // The parser allocates the label and the caller has to free it, once per row.
    mem_free_and_null(&label);
  }
  LenString *label = nullptr;
  uint8_t position = 9, mnemonic = 9;
  // A null source still yields an allocated, empty label, which must be freed like the others.
  ASSERT_EQ(ctl_parse_label_mnemonic(nullptr, &position, &mnemonic, &label), 1);
  EXPECT_EQ(pstr(label), "");
  EXPECT_EQ(mnemonic, 0);
  mem_free_and_null(&label);
}

TEST_F(ControlOpsTest, DestroyMovesTheFocusToThePreviousNode) {
  ControlRecord *first = add(create_text_box(nullptr, nullptr));
  ControlRecord *second = add(create_text_box(nullptr, nullptr), 30);
  ControlRecord *third = add(create_push_button(nullptr), 60);
  // Both outer nodes get a tab link to 2, the middle text box. When that box goes, the first node
  // is expected to take over its link, which is 0.
  window_.controls.first->next_tab = 2;
  window_.controls.first->next->next->previous_tab = 2;
  ASSERT_EQ(ctl_try_set_focus(&window_.controls, second, 1), 1);
  // ctl_destroy nulls the pointer it is given, so a copy is passed and `second` keeps its value.
  ControlRecord *gone = second;
  ctl_destroy(&window_.controls, &gone);
  EXPECT_EQ(gone, nullptr);
  EXPECT_EQ(window_.controls.focus, first);
  EXPECT_EQ(window_.controls.focus_text, first);
  // Tab links to the removed node take its own links.
  EXPECT_EQ(window_.controls.first->next_tab, 0);
  EXPECT_EQ(window_.controls.first->next->control, third);
  EXPECT_EQ(window_.controls.first->next->previous, window_.controls.first);
  // The first node has no predecessor to inherit the focus, so it becomes null although the button
  // is still in the list.
  gone = first;
  ctl_destroy(&window_.controls, &gone);
  EXPECT_EQ(window_.controls.focus, nullptr);
  EXPECT_EQ(window_.controls.first->control, third);
}

TEST_F(ControlOpsTest, DestroyIsRefusedWhileAControlIsDrawn) {
  ControlRecord *button = add(create_push_button(nullptr));
  // A record on the stack plays the innermost running event, here a paint of this very button.
  ControlEvent record{};
  record.code = EVENT_PAINT;
  record.control = button;
  ctl_event_top = &record;
  ControlRecord *c = button;
  ctl_destroy(&window_.controls, &c);
  // Cleared before the fixture ends: the record dies with this function, and TearDown's own
  // destruction of the button would be refused as well.
  ctl_event_top = nullptr;
  // A refusal leaves the caller's pointer and the list node as they were and reports 544.
  EXPECT_EQ(c, button);
  EXPECT_EQ(pending_error.pending_code, 544);
  EXPECT_TRUE(ctl_in_list(&window_, button));
}

TEST_F(ControlOpsTest, DestroyCancelsTheControlsRunningEvents) {
  ControlRecord *button = add(create_push_button(nullptr));
  ControlEvent record{};
  // Any running event but a paint would not be the case above: with code 4 the destruction goes
  // through, and bit 0x8000 is set in the record, which outlives its control.
  record.code = 4;
  record.control = button;
  ctl_event_top = &record;
  ControlRecord *c = button;
  ctl_destroy(&window_.controls, &c);
  ctl_event_top = nullptr;
  EXPECT_EQ(c, nullptr);
  EXPECT_NE(record.modifiers & 0x8000, 0);
}

// The result has three values. For the two picker types a clear flag gives 1 and a set flag -1,
// while the check group and the push button give 0 even with the flag set.
TEST_F(ControlOpsTest, VariantForms) {
  struct Case {
    uint8_t type;
    uint16_t flags;
    int variant;
  } cases[] = {
      {CONTROL_CHECK_GROUP, CONTROL_VARIANT, 0},
      {CONTROL_COLOUR_PICKER, CONTROL_VARIANT, -1},
      {CONTROL_COLOUR_PICKER, 0, 1},
      {CONTROL_CHOICE_PICKER, CONTROL_VARIANT, -1},
      {CONTROL_TEXT_FIELD, 0, 1},
      {CONTROL_PUSH_BUTTON, CONTROL_VARIANT, 0},
  };
  for (const Case &c : cases) {
    ControlRecord control{};
    control.type = c.type;
    control.flags = c.flags;
    // The type is a uint8_t, which a stream would print as a character; widening it to int prints
    // the number.
    EXPECT_EQ(ctl_variant(&control), c.variant) << int{c.type};
  }
}

TEST_F(ControlOpsTest, AttributeCommandsSetFlags) {
  // A number field is used because it carries an attached text box, whose flags are checked after
  // the loop.
  ControlRecord *field = keep(create_number_field(nullptr));
  // The rows run in order on one field, so each starts from the flags the last one left. The
  // second 118 finds the field already hidden and reports no change; 106 and 107 report none even
  // when they alter the flag.
  struct Case {
    int s;
    uint16_t flag;
    bool on;
    int16_t changed;
  } cases[] = {
      {106, CONTROL_DISABLED, true, 0}, {107, CONTROL_DISABLED, false, 0},
      {118, CONTROL_HIDDEN, true, 1},   {118, CONTROL_HIDDEN, true, 0},
      {119, CONTROL_HIDDEN, false, 1},  {122, CONTROL_DIMMED, true, 1},
  };
  for (const Case &c : cases) {
    int16_t changed = 0;
    EXPECT_EQ(run(Command(c.s), field, &changed), 1) << c.s;
    EXPECT_EQ((field->flags & c.flag) != 0, c.on) << c.s;
    EXPECT_EQ(changed, c.changed) << c.s;
  }
  // The attached text box follows: no input while the field is dimmed.
  EXPECT_NE(numfield_text_box(field)->flags & CONTROL_DISABLED, 0);
}

TEST_F(ControlOpsTest, AttributeCommandsSetTheLabel) {
  ControlRecord *button = keep(create_push_button(nullptr));
  int16_t changed = 0;
  EXPECT_EQ(run(Command(103).text("Sa@ve"), button, &changed), 1);
  EXPECT_EQ(pstr(button->label), "Save");
  EXPECT_EQ(button->mnemonic_chars[0], 'V');
  EXPECT_EQ(button->mnemonic_positions[0], 3);
  EXPECT_NE(button->flags & CONTROL_LABEL_SHOWN, 0);
  // An empty text also takes away the shown flag, which sets up the next step: command 105 then
  // succeeds but reports no change.
  EXPECT_EQ(run(Command(103).text(""), button, &changed), 1);
  EXPECT_EQ(button->flags & CONTROL_LABEL_SHOWN, 0);
  EXPECT_EQ(run(Command(105).text("Hidden"), button, &changed), 1);
  EXPECT_EQ(changed, 0);  // the label is not shown
  // Titles go through the same mark removal as labels.
  EXPECT_EQ(run(Command(101).text("T@itle"), button, &changed), 1);
  EXPECT_EQ(pstr(button->title), "Title");
  EXPECT_NE(button->flags & CONTROL_TITLE_SHOWN, 0);
  // This command carries a byte ahead of its text.
  EXPECT_EQ(run(Command(124).byte(0).text("help"), button, &changed), 1);
  EXPECT_EQ(pstr(button->aux_text), "help");
}

TEST_F(ControlOpsTest, UnknownAttributeCommandIsMessage319) {
  ControlRecord *button = keep(create_push_button(nullptr));
  int16_t changed = 0;
  EXPECT_EQ(run(Command(111), button, &changed), 0);
  EXPECT_EQ(pending_error.pending_code, 319);
  EXPECT_EQ(changed, 0);
  // Without a control the same unknown code counts as success, so the missing control takes
  // precedence over the bad command.
  EXPECT_EQ(exec_control_attr_command(Command(111).bytes.data(), nullptr, &changed, nullptr), 1);
}

TEST_F(ControlOpsTest, StaticTextTakesANewTextAndTurns) {
  LenString first[256];
  ControlRecord *label = keep(create_static_text(text("first", first), nullptr));
  // The byte after 95 selects the action: 0 brings a new text, 1 turns, 2 turns back, and 3 is
  // refused with 319. The rows share one label, so repeating a text or a turn shows `changed`
  // falling to 0.
  struct Case {
    Command command;
    int result;
    const char *text;
    int16_t turned, changed;
    int error;
  } cases[] = {
      {Command(95).byte(0).text("Step over"), 1, "Step over", 0, 1, 0},
      {Command(95).byte(0).text("Step over"), 1, "Step over", 0, 0, 0},
      {Command(95).byte(1), 1, "Step over", 1, 1, 0},
      {Command(95).byte(1), 1, "Step over", 1, 0, 0},
      {Command(95).byte(2), 1, "Step over", 0, 1, 0},
      {Command(95).byte(3), 0, "Step over", 0, 0, 319},
  };
  for (const Case &c : cases) {
    pending_error.pending_code = 0;
    int16_t changed = 0;
    EXPECT_EQ(run(c.command, label, &changed), c.result) << c.text;
    EXPECT_EQ(pstr(label->static_text), c.text);
    EXPECT_EQ(label->tail[1], c.turned);
    EXPECT_EQ(changed, c.changed) << c.text;
    EXPECT_EQ(pending_error.pending_code, c.error);
  }
}

TEST_F(ControlOpsTest, AttributeCommandsReplaceAndAppendItems) {
  ControlRecord *group = keep(create_radio_group());
  int16_t changed = 0;
  EXPECT_EQ(run(Command(32).list({"One", "T@wo"}), group, &changed), 1);
  EXPECT_EQ(ctl_item_count(group), 2);
  EXPECT_EQ(group->items[1].mnemonic, 'W');
  // Command 31 discards the present items before adding its own, so the count drops from 2 to 1.
  EXPECT_EQ(run(Command(31).list({"Only"}), group, &changed), 1);
  ASSERT_EQ(ctl_item_count(group), 1);
  EXPECT_EQ(pstr(group->items[0].text), "Only");
  // Radio groups have no own group: a type command fails.
  EXPECT_EQ(run(Command(17).byte(1), group, &changed), 0);
}

TEST_F(ControlOpsTest, FiringMarksTheEventNodeForTheEventOnly) {
  ControlRecord *a = add(create_push_button(nullptr));
  ControlRecord *b = add(create_push_button(nullptr), 30);
  // Static because the callback is a plain function pointer: its lambda may not capture a local.
  // It is reset by hand, as a static keeps its value when the test is repeated.
  static ControlRecord *seen;
  seen = nullptr;
  b->callback = [](ControlEvent *event) { seen = event->control; };
  ControlNode *window_event = ctl_find_by_control(&window_, a);
  window_.controls.event_node = window_event;  // a window event runs
  // ctl_fire_event is given no window, so the current one is set just around the call.
  current_window = &window_;
  EXPECT_EQ(ctl_fire_event(4, b, nullptr, nullptr, nullptr, nullptr), 1);
  current_window = nullptr;
  EXPECT_EQ(seen, b);
  // After the nested event the outer event's node is back in place, and neither node keeps the
  // mark.
  EXPECT_EQ(window_.controls.event_node, window_event);
  EXPECT_EQ(window_event->flags & NODE_EVENT_MARK, 0);
  EXPECT_EQ(ctl_find_by_control(&window_, b)->flags & NODE_EVENT_MARK, 0);
}

TEST_F(ControlOpsTest, FocusOnlyForTextBoxesNumberFieldsAndListBoxes) {
  ControlRecord *button = keep(create_push_button(nullptr));
  ControlRecord *list = keep(create_list_box());
  ControlRecord *box = keep(create_text_box(nullptr, nullptr));
  ControlList &controls = window_.controls;
  EXPECT_EQ(ctl_try_set_focus(&controls, button, 1), 0);
  EXPECT_EQ(ctl_try_set_focus(&controls, list, 1), 1);
  // A list box takes the focus but leaves focus_text null, since that field is for text boxes.
  EXPECT_EQ(controls.focus_text, nullptr);
  box->flags |= CONTROL_DISABLED;
  EXPECT_EQ(ctl_try_set_focus(&controls, box, 1), 0);
  // A last argument of 0 gives the focus up. It succeeds because the refused text box above did
  // not displace the list.
  EXPECT_EQ(ctl_try_set_focus(&controls, list, 0), 1);
  EXPECT_EQ(controls.focus, nullptr);
}

TEST_F(ControlOpsTest, TextInsertModesAndRefusals) {
  ControlRecord *box = keep(create_text_box(nullptr, nullptr));
  ASSERT_NE(box, nullptr);
  TextEditState *text = &box->text;
  // With "cd" selected in "abcdef", mode 0 inserts before the selection, -1 after it, and 1
  // replaces it.
  struct Case {
    int mode;
    const char *result;
  } cases[] = {{0, "abXYcdef"}, {-1, "abcdXYef"}, {1, "abXYef"}};
  for (const Case &c : cases) {
    ASSERT_EQ(text_set_text(text, "abcdef", 6, nullptr), 1);
    // The ends are given in reverse order; the smaller one must become sel_start.
    text_set_selection(text, 4, 2, nullptr);
    EXPECT_EQ(text->sel_start, 2);
    ASSERT_EQ(text_insert(text, "XY", 2, c.mode, nullptr), 1);
    EXPECT_EQ(std::string(text->text, text->length), c.result) << c.mode;
  }
  EXPECT_EQ(text_insert(text, "a\nb", 3, 0, nullptr), 1);  // LF becomes CR
  EXPECT_NE(std::memchr(text->text, '\r', text->length), nullptr);
  text->max_length = 10;
  // The text already holds 9 characters, so 10 more exceed the limit of 10. An insertion that does
  // not fit is refused whole, not cut.
  EXPECT_EQ(text_insert(text, "0123456789", 10, 0, nullptr), 0);
  text->max_length = 0;
  text->flags |= TEXTF_LIVE_VALUES;
  EXPECT_EQ(text_insert(text, "z", 1, 0, nullptr), 0);
}

TEST_F(ControlOpsTest, SetTextCutsToTheMaximumLength) {
  ControlRecord *box = keep(create_text_box(nullptr, nullptr));
  ASSERT_NE(box, nullptr);
  box->text.max_length = 100;
  std::string long_text(1000, 'x');
  // Unlike text_insert, setting a text that is too long succeeds and keeps 100 characters.
  ASSERT_EQ(text_set_text(&box->text, long_text.data(), 1000, nullptr), 1);
  EXPECT_EQ(box->text.length, 100);
}

TEST_F(ControlOpsTest, ListRowsAndPickerGrids) {
  ControlRecord *list = keep(create_list_box());
  LenString b[3][256];
  LenString *items[3] = {text("a", b[0]), text("b", b[1]), text("c", b[2])};
  ASSERT_EQ(ctl_add_items(list, items, 3), 1);
  // A height of 32 holds two rows of 16, so item 1 starts at 16. The layout has to run after the
  // bounds change and before rows are queried.
  ctl_set_bounds(list, 0, 0, 32, 116);
  listbox_layout(list);
  EXPECT_EQ(listbox_visible_rows(list), 2);
  int32_t row[4];
  ASSERT_EQ(ctl_item_rect(list, 1, row), 1);
  EXPECT_EQ(row[0], 16);
  EXPECT_EQ(row[3], 116);  // no scroll bar until one is attached
  // Three items with two visible rows leave 3 - 2 = 1 as the last possible first row, so 5 is
  // clamped to 1.
  listbox_set_first_visible(list, 5, nullptr);
  EXPECT_EQ(listbox_first_visible(list), 1);

  const int32_t rect[4] = {0, 0, 30, 260};
  ControlRecord *picker = keep(create_pattern_picker(0, rect));
  PickerGrid grid;
  ASSERT_EQ(ctl_picker_grid(picker, &grid), 1);
  EXPECT_EQ(grid.columns, 13);
  EXPECT_EQ(grid.rows, 3);
  EXPECT_EQ(grid.cell_width, 20);
  EXPECT_EQ(ctl_item_count(picker), 39);
  // Item 14 is row 1, column 1 of the 13-column grid.
  ASSERT_EQ(ctl_item_rect(picker, 14, row), 1);
  // The first row and column take the pixel that does not divide.
  EXPECT_EQ(row[0], 11);
  EXPECT_EQ(row[1], 21);
}

// A device that records frames and texts.
std::vector<std::string> drawn;
// Operations not set here stay null, so drawing must cope without them. The lambdas cannot
// capture, which is why they record into the file-level `drawn`.
DeviceOps drawing_device() {
  DeviceOps ops{};
  ops.rect = [](int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
                int16_t frame) {
    drawn.push_back("rect " + std::to_string(top) + " " + std::to_string(left) + " " +
                    std::to_string(bottom) + " " + std::to_string(right) + " " +
                    std::to_string(fill) + std::to_string(frame));
    return 1;
  };
  ops.pstring_at = [](int32_t, int32_t, const LenString *text) {
    drawn.push_back("text " + pstr(text));
    return 1;
  };
  // These report success without recording, so `drawn` holds only frames and texts.
  ops.push_clip = [] { return 1; };
  ops.pop_clip = [] { return 1; };
  ops.clip_rect = [](int32_t, int32_t, int32_t, int32_t) { return 1; };
  ops.offset_origin = [](int32_t, int32_t) { return 1; };
  return ops;
}

TEST_F(ControlOpsTest, DrawingFramesTheLabel) {
  DeviceOps ops = drawing_device();
  DeviceOps *saved = dev_ops;
  dev_ops = &ops;
  LenString label[256];
  ControlRecord *button = keep(create_push_button(text("O@K", label)));
  ctl_set_bounds(button, 1, 2, 21, 62);
  drawn.clear();
  ctl_draw(button, nullptr);
  // The border is the device's styled frame, which this device lacks.
  EXPECT_EQ(drawn, (std::vector<std::string>{"text OK"}));
  drawn.clear();
  button->flags &= static_cast<uint16_t>(~CONTROL_LABEL_SHOWN);
  const int32_t rects[2][4] = {{5, 6, 7, 8}, {5, 6, 7, 8}};
  // With the label switched off nothing is left to record, even when rectangles are passed in.
  ctl_draw(button, rects);
  EXPECT_TRUE(drawn.empty());
  drawn.clear();
  button->flags |= CONTROL_HIDDEN;
  ctl_draw(button, nullptr);
  // A plain assignment, so the hidden flag is gone and the label flag is back: 0x80 alone must now
  // suppress the drawing.
  button->flags = CONTROL_LABEL_SHOWN | 0x80;  // a push button that is not drawn
  ctl_draw(button, nullptr);
  EXPECT_TRUE(drawn.empty());
  dev_ops = saved;
}

TEST_F(ControlOpsTest, DrawingAStaticTextShowsItsText) {
  DeviceOps ops = drawing_device();
  DeviceOps *saved = dev_ops;
  dev_ops = &ops;
  LenString words[256];
  ControlRecord *label = keep(create_static_text(text("Breakpoint", words), nullptr));
  ctl_set_bounds(label, 0, 0, 20, 200);
  drawn.clear();
  ctl_draw(label, nullptr);
  EXPECT_EQ(drawn, std::vector<std::string>{"text Breakpoint"});
  dev_ops = saved;
}

}  // namespace
