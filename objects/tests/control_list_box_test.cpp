// List boxes on the recording device (rows 10 pixels high): rows shown,
// the full last page, Shift ranges, extending past the end on repeat
// reports, the outline, dropping a row on its own place and filling from
// core messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/picture.h"
#include "graphics/device.h"
#include "graphics/pict_record.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/listbox.h"
#include "objects/scrollbar.h"
#include "objects/tests/control_port_fixture.h"
#include "print/tests/printer_description_fixture.h"
#include "script/args.h"
#include "sheet/document.h"
#include "sheet/picture_names.h"
#include "shell/tests/command_block.h"
#include "testsupport/recording_device.h"

namespace {

// Bits of the modifiers argument that the press, motion and release calls take; 0 stands for a
// plain report.
constexpr int SHIFT = 0x02, CONTROL = 0x01, REPEAT = 0x20;

// Passing itself to CommandBlock lets chained calls such as byte(1).number(2) still yield a
// Command, which the tests hand on as one.
struct Command : CommandBlock<Command> {};

// Each test gets one empty list box in list_. The base class is set up before the list is made and
// torn down after it is destroyed, so the list never outlives what the base provides.
class ListBox : public ControlPortTest {
 protected:
  void SetUp() override {
    ControlPortTest::SetUp();
    list_ = create_list_box();
  }
  void TearDown() override {
    ctl_destroy(nullptr, &list_);
    ControlPortTest::TearDown();
  }
  // Rectangles include their last pixel, so 5 rows of 10 pixels run from 0 to 49, hence the - 1.
  // The layout at the end sets the item rectangles that the pointer tests read. A failed ASSERT in
  // this helper leaves the helper but not the test that called it.
  void fill(int count, int rows) {
    for (int i = 0; i < count; i++) {
      LenString p[256];
      ASSERT_EQ(ctl_add_item(list_, c_to_pstr(("row " + std::to_string(i)).c_str(), p), 10), 1);
    }
    ctl_set_bounds(list_, 0, 0, rows * 10 - 1, 199);
    listbox_layout(list_);
  }
  std::vector<int> selected() const {
    std::vector<int> out;
    for (int i = 0; i < list_->tail[0]; i++)
      if (list_->items[i].flags & ROW_SELECTED) out.push_back(i);
    return out;
  }
  // The layout comes first because the point pressed is taken from the item's rectangle, which
  // scrolling or a changed box would leave out of date. The point lies 2 pixels below the row's
  // top, and press and release share it, so this is a click and not a drag.
  void click(int item, int modifiers) {
    listbox_layout(list_);
    const int32_t *r = list_->items[item].rect;
    listbox_press(list_, r[0] + 2, 100, modifiers, nullptr);
    listbox_release(list_, r[0] + 2, 100, modifiers, nullptr);
  }

  ControlRecord *list_ = nullptr;
};

TEST_F(ListBox, AShortListShowsItsItemsAndALowBoxOneRow) {
  fill(3, 10);
  EXPECT_EQ(listbox_visible_rows(list_), 3);
  // A box from 0 to 4 is 5 pixels high, half a row, yet it counts as showing one row rather than
  // none.
  ctl_set_bounds(list_, 0, 0, 4, 199);
  listbox_layout(list_);
  EXPECT_EQ(listbox_visible_rows(list_), 1);
}

// A row's leading tabs indent its text, a step each, and are not drawn.
TEST_F(ListBox, LeadingTabsIndentARowsText) {
  const struct {
    const char *text, *drawn;
    int tabs;
  } cases[] = {
      {"Steps", "Steps", 0}, {"\t\tSteps", "Steps", 2}, {"\tA\tB", "A\tB", 1}, {"\t", "", 1}};
  std::vector<int64_t> lefts;
  for (const auto &c : cases) {
    ControlRecord *list = create_list_box();
    ASSERT_NE(list, nullptr);
    LenString p[256];
    ASSERT_EQ(ctl_add_item(list, c_to_pstr(c.text, p), 10), 1);
    ctl_set_bounds(list, 0, 0, 99, 199);
    listbox_layout(list);
    // Cleared after the layout, so that the first text call found below comes from drawing this
    // row.
    recorded_calls.clear();
    listbox_draw_item(list, 0, 0, 0, 9, 199, 1);
    ctl_destroy(nullptr, &list);
    const auto drawn = std::find_if(recorded_calls.begin(), recorded_calls.end(),
                                    [](const DeviceCall &call) { return call.slot == 23; });
    ASSERT_NE(drawn, recorded_calls.end()) << c.text;
    EXPECT_EQ(drawn->text, c.drawn);
    lefts.push_back(drawn->args[1]);
  }
  // The cases have 0, 2, 1 and 1 leading tabs, so one tab's step is measured once between the
  // first and third and again between the third and second. Equal steps could both be zero, which
  // the next check rules out. A row of one lone tab still draws an empty text, at one step.
  EXPECT_EQ(lefts[2] - lefts[0], lefts[1] - lefts[2]) << "a step per tab";
  EXPECT_GT(lefts[2], lefts[0]);
  EXPECT_EQ(lefts[3], lefts[2]);
}

// With 20 items and 5 rows, the last row that may stand at the top is 20 - 5 = 15. Asking for 18
// or 19 therefore gives 15, and a negative row gives 0.
TEST_F(ListBox, TheLastPageIsAlwaysFull) {
  fill(20, 5);
  struct Case {
    int asked, top;
  } cases[] = {{3, 3}, {15, 15}, {18, 15}, {19, 15}, {-4, 0}};
  for (const Case &c : cases) {
    listbox_set_first(list_, c.asked);
    EXPECT_EQ(listbox_first_visible(list_), c.top) << c.asked;
  }
}

TEST_F(ListBox, ASecondShiftClickReplacesTheRange) {
  fill(10, 10);
  listbox_set_flags(list_, LISTBOX_MULTIPLE, 0);
  click(2, 0);
  click(5, SHIFT);
  EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4, 5}));
  // The range runs again from row 2, where the plain click fell, and not from row 5, so rows 4 and
  // 5 lose their selection.
  click(3, SHIFT);
  EXPECT_EQ(selected(), (std::vector<int>{2, 3}));
}

TEST_F(ListBox, ThePointerHeldBelowTheListExtendsOneItemPerRepeatReport) {
  fill(20, 5);
  listbox_set_flags(list_, LISTBOX_MULTIPLE, 0);
  const int32_t *r = list_->items[1].rect;
  listbox_press(list_, r[0] + 2, 100, 0, nullptr);
  for (int tick = 1; tick <= 3; tick++) {
    // Row 80 is below the box, which ends at 49. Each report with REPEAT scrolls by one row and
    // moves the current item to the new bottom row: after the first, the top is 1 and the current
    // item 1 + 4 = 5. After three, the range from the pressed row 1 reaches 7.
    listbox_motion(list_, 80, 100, REPEAT, nullptr);
    EXPECT_EQ(listbox_first_visible(list_), tick);
    EXPECT_EQ(list_->current_item, tick + 4);
  }
  listbox_release(list_, 80, 100, 0, nullptr);
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ListBox, ExpandingAParentKeepsItsCollapsedChildrenCollapsed) {
  fill(5, 10);
  const int16_t levels[5] = {0, 1, 2, 1, 0};
  // The levels are written straight into the items, so the flags that depend on them are out of
  // date until listbox_recompute_outline runs. Row 0 is the parent of rows 1 to 3, and row 1 of
  // row 2.
  for (int i = 0; i < 5; i++) list_->items[i].level = levels[i];
  listbox_set_flags(list_, LISTBOX_COLUMNS, 0);
  listbox_recompute_outline(list_, nullptr);
  listbox_set_expanded(list_, 1, 0, nullptr);
  listbox_set_expanded(list_, 0, 0, nullptr);
  for (int i = 1; i <= 3; i++) EXPECT_TRUE(list_->items[i].flags & ROW_HIDDEN) << i;
  // Rows 1 and 3 return with their parent, but row 2 stays hidden because row 1 was collapsed on
  // its own before. Row 4 has no children, as no deeper row follows it.
  listbox_set_expanded(list_, 0, 1, nullptr);
  EXPECT_FALSE(list_->items[1].flags & ROW_HIDDEN);
  EXPECT_TRUE(list_->items[2].flags & ROW_HIDDEN);
  EXPECT_FALSE(list_->items[3].flags & ROW_HIDDEN);
  EXPECT_FALSE(list_->items[4].flags & ROW_HAS_CHILDREN);
}

TEST_F(ListBox, ARowDroppedOnItsOwnPlaceMovesNothing) {
  fill(5, 10);
  listbox_set_flags(list_, LISTBOX_REORDER, 0);
  // The plain click selects row 1 before the press with CONTROL takes hold of it. Motion and
  // release then repeat the same point, so the drop falls on the row's own place and the order
  // must stay as filled.
  click(1, 0);
  const int32_t *r = list_->items[1].rect;
  listbox_press(list_, r[0] + 1, 100, CONTROL, nullptr);
  listbox_motion(list_, r[0] + 1, 100, 0, nullptr);
  listbox_release(list_, r[0] + 1, 100, 0, nullptr);
  for (int i = 0; i < 5; i++)
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(list_->items[i].text + 1),
                          list_->items[i].text[0]),
              "row " + std::to_string(i));
}

TEST_F(ListBox, MessagesGivenTheWrongWayRoundAreAppended) {
  fill(2, 10);
  Command c;
  // The bounds come as 5 and then 3, yet messages 3 to 5 are added in rising order. Two rows are
  // already there, so message 3 lands at index 2 and message n at n - 1.
  c.byte(78).number(5).number(3);
  const uint8_t *cursor = c.bytes.data();
  arg_block_end = c.bytes.data() + c.bytes.size();
  int16_t changed = 1;
  EXPECT_EQ(listbox_fill_command(&cursor, list_, &changed, nullptr), 1);
  // arg_block_end is global and points into the local command's bytes, so it is reset before those
  // bytes go away.
  arg_block_end = nullptr;
  ASSERT_EQ(list_->tail[0], 5);
  for (int n = 3; n <= 5; n++)
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(list_->items[n - 1].text + 1),
                          list_->items[n - 1].text[0]),
              std::string(msg_cstr(n)));
}

TEST_F(ListBox, AnAttachedBarFollowsTheRowsAndScrollsThem) {
  fill(30, 10);
  int16_t out = 1;
  ASSERT_EQ(listbox_attach_scroll_bar(list_, &out, 1), 1);
  // Laying out again after attaching narrows the rows' area, so that its right edge ends before
  // the bar's left edge.
  listbox_layout(list_);
  ControlRecord *bar = list_->part;
  ASSERT_NE(bar, nullptr);
  // 30 items less 10 visible rows leave 20 as the furthest top row. The 9 beside it is one less
  // than the rows shown, so one row of the old page stays in view.
  EXPECT_EQ(bar->reals[2], 20);
  EXPECT_EQ(bar->reals[4], 9);
  EXPECT_LT(list_->listbox.list_rect[3], bar->content_rect[1]);
  scrollbar_layout(bar);
  const int32_t *down = bar->part_rects[PART_ARROW_AHEAD];
  // The press goes to the list and not to the bar: the list must notice that the point lies on the
  // bar's arrow and pass it on, which scrolls by one row.
  listbox_press(list_, (down[0] + down[2]) / 2, (down[1] + down[3]) / 2, 0, nullptr);
  listbox_release(list_, (down[0] + down[2]) / 2, (down[1] + down[3]) / 2, 0, nullptr);
  EXPECT_EQ(listbox_first_visible(list_), 1);
  ASSERT_EQ(listbox_attach_scroll_bar(list_, &out, 0), 1);
  EXPECT_EQ(list_->part, nullptr);
}

TEST_F(ListBox, AttributesSetLevelsAndCollapseTheChosenRows) {
  fill(4, 10);
  listbox_set_flags(list_, LISTBOX_COLUMNS | LISTBOX_MULTIPLE, 0);
  // Runs one command and returns its result. The end of the argument bytes is set just for the
  // call, because the command is often a temporary that is gone after the statement.
  auto run = [&](const Command &c) {
    const uint8_t *cursor = c.bytes.data();
    arg_block_end = c.bytes.data() + c.bytes.size();
    int done = listbox_attr_command(list_, &cursor);
    arg_block_end = nullptr;
    return done;
  };
  const int32_t rows[2] = {1, 2};
  list_select_items(list_, rows, 2);
  // The level in the command counts from 1, so 2 is stored as 1. Rows 1 and 2 now lie below row 0,
  // which thereby becomes a parent that the later commands can collapse and expand. A level of 255
  // is refused with 0.
  EXPECT_EQ(run(Command{}.byte(1).number(2)), 1);
  EXPECT_EQ(list_->items[1].level, 1);
  EXPECT_TRUE(list_->items[0].flags & ROW_HAS_CHILDREN);
  const int32_t parent = 0;
  list_select_items(list_, &parent, 1);
  EXPECT_EQ(run(Command{}.byte(4)), 1);
  EXPECT_TRUE(list_->items[1].flags & ROW_HIDDEN);
  EXPECT_EQ(run(Command{}.byte(3)), 1);
  EXPECT_FALSE(list_->items[2].flags & ROW_HIDDEN);
  EXPECT_EQ(run(Command{}.byte(1).number(255)), 0);
  EXPECT_EQ(run(Command{}.byte(8)), 1);
  EXPECT_EQ(list_->listbox.level_indent, 400);
}

TEST_F(ListBox, TheScrollBarCommandAttachesTheBarAndSwitchesItsThumb) {
  fill(30, 10);
  // The cases run in order on one list, so each starts from the bar the one before left. Byte 3
  // keeps the bar and turns SCROLLBAR_LIST_PAGE off, 2 turns it on again, and 0 removes the bar.
  struct Case {
    int byte;
    bool attached, list_page;
  } cases[] = {{1, true, true}, {3, true, false}, {2, true, true}, {0, false, false}};
  for (const Case &c : cases) {
    const uint8_t command[2] = {108, static_cast<uint8_t>(c.byte)};
    int16_t redraw = 1;
    EXPECT_EQ(exec_control_attr_command(command, list_, &redraw, nullptr), 1) << c.byte;
    // This must be an ASSERT, as the next check reads through the part pointer.
    ASSERT_EQ(list_->part != nullptr, c.attached) << c.byte;
    if (c.attached) {
      EXPECT_EQ((list_->part->tail_byte & SCROLLBAR_LIST_PAGE) != 0, c.list_page) << c.byte;
    }
  }
}

TEST_F(ListBox, PrinterFontsReplaceTheItemsAndRefuseDuplicates) {
  fill(3, 10);
  PrinterDescriptionScope scope;
  const char *const faces[] = {"Helvetica*", "Times"};
  // The list must drop the trailing asterisk, so "Helvetica*" is shown as "Helvetica". The two
  // faces take the place of the three rows filled before, and the fill turns the refusal of
  // duplicates on.
  PrinterDescriptionScope::use_faces(faces, 2);
  const uint8_t command[2] = {79, 2};
  const uint8_t *cursor = command;
  int16_t out = 1;
  EXPECT_EQ(listbox_fill_command(&cursor, list_, &out, nullptr), 1);
  ASSERT_EQ(list_->tail[0], 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(list_->items[0].text + 1),
                        list_->items[0].text[0]),
            "Helvetica");
  EXPECT_TRUE(listbox_flags(list_) & LISTBOX_NO_DUPLICATES);
}

TEST_F(ListBox, NumberFormatsReplaceTheItemsAndAllowDuplicates) {
  fill(3, 10);
  // Set beforehand so that the test shows the fill switching it off; otherwise the second "0.00"
  // would be refused and two rows would remain.
  listbox_set_flags(list_, LISTBOX_NO_DUPLICATES, 0);
  static WorksheetDocument document{};
  const char *pictures[] = {"0.00", "0.00", "#,##0"};
  uint8_t *formats[3];
  for (int i = 0; i < 3; i++) {
    LenString text[PSTR_MAX_LEN + 1];
    // The picture is compiled in place: text holds the compiled form afterwards, and pstr_dup
    // keeps a copy that outlasts this pass of the loop. The list must turn that form back into the
    // picture as written.
    ASSERT_EQ(compile_format_picture(c_to_pstr(pictures[i], text)), PICTURE_COMPILED);
    formats[i] = pstr_dup(text);
  }
  document.number_formats = formats;
  document.number_format_count = document.number_format_room = 3;
  WorksheetDocument *saved = current_document;
  current_document = &document;
  const uint8_t command[1] = {72};
  const uint8_t *cursor = command;
  int16_t out = 1;
  EXPECT_EQ(listbox_fill_command(&cursor, list_, &out, nullptr), 1);
  // The global document is restored and the formats are freed before any check that can leave the
  // test. The rows are compared after the freeing, so the list must hold texts of its own.
  current_document = saved;
  for (uint8_t *&format : formats) mem_free_and_null(&format);
  ASSERT_EQ(list_->tail[0], 3);
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(list_->items[i].text + 1),
                          list_->items[i].text[0]),
              pictures[i]);
  EXPECT_FALSE(listbox_flags(list_) & LISTBOX_NO_DUPLICATES);
}

TEST_F(ListBox, StreamTextsGoInBeforeTheNamedItemAndScrollIntoView) {
  fill(30, 5);
  Command c;
  // 20 counts from 1, so the texts go in before index 19 and take indexes 19 and 20. Row 19 was
  // out of view in a box of 5 rows, and the list scrolls to put the first new row at the top.
  c.byte(73).texts({"a", "b"}).number(20);
  const uint8_t *cursor = c.bytes.data();
  arg_block_end = c.bytes.data() + c.bytes.size();
  int16_t out = 1;
  EXPECT_EQ(listbox_fill_command(&cursor, list_, &out, nullptr), 1);
  ASSERT_EQ(list_->tail[0], 32);
  EXPECT_EQ(list_->items[19].text[1], 'a');
  EXPECT_EQ(list_->items[20].text[1], 'b');
  EXPECT_EQ(list_->tail[LISTBOX_TOP], 19);
  Command past;
  // No item 99 exists, so the command fails with 0 and adds nothing, leaving 32 rows.
  past.byte(73).texts({"c"}).number(99);
  cursor = past.bytes.data();
  arg_block_end = past.bytes.data() + past.bytes.size();
  EXPECT_EQ(listbox_fill_command(&cursor, list_, &out, nullptr), 0);
  arg_block_end = nullptr;
  EXPECT_EQ(list_->tail[0], 32);
}

// The picture and mask the last picture call drew, and their flags then.
const PictRecord *drawn_picture = nullptr, *drawn_mask = nullptr;
// The flags are copied during the picture call, because drawing a row changes them for a moment
// and puts them back before it returns.
uint16_t drawn_flags = 0, drawn_mask_flags = 0;

const PictRecord *find_picture(const char *name) {
  LenString text[256];
  return picture_find(c_to_pstr(name, text));
}

// The expander pictures registered, and the picture slot recording.
class ListBoxPictures : public ListBox {
 protected:
  void SetUp() override {
    ListBox::SetUp();
    // The core messages must be loaded first, as the pictures are registered under names taken
    // from them.
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
    ASSERT_EQ(listbox_register_pictures(VORLA_BUILD_DATA_DIR "/icons"), 1);
    // The lambda captures nothing, as a plain function pointer in the device table requires, so it
    // leaves what it saw in the variables above.
    table_.picture = [](const PictRecord *p, const PictRecord *m, int32_t, int32_t, int32_t,
                        int32_t) {
      drawn_picture = p;
      drawn_mask = m;
      drawn_flags = p != nullptr ? p->flags : 0;
      drawn_mask_flags = m != nullptr ? m->flags : 0;
      return 1;
    };
  }
  void TearDown() override {
    // Skipping 542 to 547 leaves 540, 541 and 548 to 553: eight names, for four pictures and their
    // four masks. They are removed while the messages that name them can still be looked up.
    for (int message = 540; message <= 553; message++)
      if (message < 542 || message > 547) picture_unregister(msg_pstr(message));
    ListBox::TearDown();
  }
};

TEST_F(ListBoxPictures, OutlineRowsDrawTheirExpandersWithMasks) {
  fill(2, 10);
  // Row 0 gets an expander only as a parent, so row 1 is put one level below it before the outline
  // is recomputed.
  list_->items[1].level = 1;
  listbox_set_flags(list_, LISTBOX_COLUMNS, 0);
  listbox_recompute_outline(list_, nullptr);
  struct Case {
    bool collapsed, pressed;
    const char *picture, *mask;
  } cases[] = {{false, false, "outline-open", "outline-open-mask"},
               {false, true, "outline-open-pressed", "outline-open-pressed-mask"},
               {true, false, "outline-closed", "outline-closed-mask"},
               {true, true, "outline-closed-pressed", "outline-closed-pressed-mask"}};
  for (const Case &c : cases) {
    listbox_set_expanded(list_, 0, c.collapsed ? 0 : 1, nullptr);
    uint16_t &flags = list_->items[0].flags;
    flags =
        static_cast<uint16_t>(c.pressed ? flags | ROW_TOGGLE_PRESSED : flags & ~ROW_TOGGLE_PRESSED);
    // Reset for each case, so that a draw that skips the picture call cannot pass on the pointers
    // of the case before. The checks compare addresses: the row must draw the registered records
    // themselves.
    drawn_picture = drawn_mask = nullptr;
    listbox_draw_item(list_, 0, 0, 0, 9, 199, 1);
    const PictRecord *picture = find_picture(c.picture), *mask = find_picture(c.mask);
    ASSERT_NE(picture, nullptr) << c.picture;
    ASSERT_NE(mask, nullptr) << c.mask;
    EXPECT_EQ(drawn_picture, picture) << c.picture;
    EXPECT_EQ(drawn_mask, mask) << c.mask;
    EXPECT_EQ(picture->width, 11);
    EXPECT_EQ(mask->height, 11);
  }
}

TEST_F(ListBoxPictures, RowPicturesArePlacedByTheListsAlignment) {
  fill(1, 10);
  listbox_set_flags(list_, LISTBOX_COLUMNS, 0);
  LenString name[256], mask_name[256];
  // The row names its picture in second_text and the picture's mask in third_text, both by
  // registered name.
  ASSERT_EQ(pstr_assign(&list_->items[0].second_text, c_to_pstr("outline-open", name)), 1);
  ASSERT_EQ(pstr_assign(&list_->items[0].third_text, c_to_pstr("outline-open-mask", mask_name)), 1);
  PictRecord *picture = picture_find(name), *mask = picture_find(mask_name);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(mask, nullptr);
  // The records belong to the registry, not to the row, so their own flags are saved before being
  // changed and put back at the end.
  const uint16_t saved[2] = {picture->flags, mask->flags};
  picture->flags = 0x0101;  // fitted by its own flags: scaled, another bit set
  mask->flags = 0x0102;
  for (int16_t alignment = 0; alignment <= 3; alignment++) {
    SCOPED_TRACE(alignment);
    list_->alignment = alignment;
    drawn_picture = nullptr;
    listbox_draw_item(list_, 0, 0, 0, 9, 199, 1);
    ASSERT_EQ(drawn_picture, picture);
    // The list's alignment replaces the low bits while 0x0100 is kept: with alignment 2, the
    // picture's 0x0101 is drawn as 0x0102, and with alignment 0 as 0x0100. The mask starts from
    // 0x0102 and must get the same result, so that both are placed alike.
    EXPECT_EQ(drawn_flags, 0x0100 | alignment);
    EXPECT_EQ(drawn_mask_flags, 0x0100 | alignment);
    EXPECT_EQ(picture->flags, 0x0101);  // for the drawing only
    EXPECT_EQ(mask->flags, 0x0102);
  }
  picture->flags = saved[0];
  mask->flags = saved[1];
}

}  // namespace
