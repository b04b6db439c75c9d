// The menu items' states for a worksheet window in front, through the
// windows' real side of the computation: the selection's ranges, the
// document's reference style and modified flag, the text size of the
// selected cells, the undo item's label, a help window in front, and no
// call to show the bar when nothing changed.
#include "script/menu_states.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "script/menu_bar.h"
#include "sheet/format_table.h"
#include "sheet/oprec.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/menu_state_source.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Calls of count_shown since SetUp zeroed it; the tests compare it to tell whether an update asked
// for the bar to be shown.
int shown_count = 0;

// Counts the calls and clears the change bits, as showing the bar does.
void count_shown(MenuBar *bar) {
  // Change bits sit on the bar, on its menus and on their items, so the sweep covers all three
  // levels. Other bits, such as enabled and checked, stay for the tests to read.
  shown_count++;
  bar->flags &= ~MENU_CHANGE_BITS;
  for (int m = 0; m < bar->count; m++) {
    Menu &menu = bar->menus[m];
    menu.flags &= ~MENU_CHANGE_BITS;
    for (int i = 0; i < menu.count; i++) menu.items[i].flags &= ~MENU_CHANGE_BITS;
  }
}

// The first byte holds the length and the characters follow it, so the text needs no terminating
// zero. A null string reads as empty.
std::string text_of(const LenString *s) {
  return s == nullptr ? std::string() : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// One plain menu of items built by hand.
struct TestBar {
  // The menu points straight into this vector's storage, so nothing may be added once the
  // constructor is done.
  std::vector<MenuItem> items;
  Menu menu{};
  MenuBar bar{};

  // Items start with no flags set, so what a test reads afterwards comes from the update. Several
  // entries may share one command.
  explicit TestBar(std::initializer_list<std::pair<const char *, int>> entries) {
    for (const auto &[label, command] : entries) {
      MenuItem item{};
      // The item needs a label of its own, because the destructor frees it.
      item.label = pstr_dup(pstr_temp(label));
      item.command = static_cast<int16_t>(command);
      items.push_back(item);
    }
    // Taken only after the loop, since each push_back may move the items.
    menu.items = items.data();
    menu.count = static_cast<uint8_t>(items.size());
    menu.capacity = menu.count;
    bar.menus = &menu;
    bar.count = bar.capacity = 1;
  }
  ~TestBar() {
    // Frees the label an item holds at the end, which need not be the one it was built with: an
    // update may relabel the undo item.
    for (MenuItem &item : items) mem_free_and_null(&item.label);
  }
  // Finds the nth item, from 0, with this command. The count drops only on a match: for item(185,
  // 1) the first 185 turns 1 into 0 and the second is returned.
  MenuItem &item(int command, int nth = 0) {
    for (MenuItem &i : items)
      if (i.command == command && nth-- == 0) return i;
    throw std::out_of_range("no such item");
  }
  bool enabled(int command, int nth = 0) { return item(command, nth).flags & MENU_ITEM_ENABLED; }
  bool checked(int command, int nth = 0) { return item(command, nth).flags & MENU_ITEM_CHECKED; }
};

// The menu code works on globals, so the fixture saves the hooks, the active bar and the operation
// record, and puts them back after each test.
class MenuStatesTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    saved_hooks_ = menu_state_hooks;
    menu_state_source_install();
    // Set after the install, so that the counter stands whatever the install puts in this hook.
    menu_state_hooks.apply_changes = count_shown;
    saved_bar_ = menu_active_bar;
    saved_record_ = operation_record;
    operation_record = OperationRecord{};
    shown_count = 0;
    select(0, 0, 0, 0);
  }
  void TearDown() override {
    // The active bar still points at a TestBar local to the test body, which is gone by now.
    menu_active_bar = saved_bar_;
    menu_state_hooks = saved_hooks_;
    operation_record = saved_record_;
    list_free_all(&tail_->sel.head);
    SheetWindowTest::TearDown();
  }

  // menu_update_states takes no argument and reads the active bar, so the bar must outlive its use
  // there.
  void update(TestBar *bar) {
    menu_active_bar = &bar->bar;
    menu_update_states();
  }
  // Rows come first, then columns, all counted from 0 with the last included. The head lies inside
  // the window's record, so only the items behind it are freed before it is overwritten.
  void select(int row1, int row2, int column1, int column2) {
    list_free_all(&tail_->sel.head);
    tail_->sel.head = range(row1, row2, column1, column2);
  }
  void add_range(int row1, int row2, int column1, int column2) {
    const SelectionItem item = range(row1, row2, column1, column2);
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_EQ(sel_list_add(&tail_->sel.head, &item), 1);
  }
  static SelectionItem range(int row1, int row2, int column1, int column2) {
    // Zeroed first, so that the item links to no next one.
    SelectionItem item{};
    item.kind = SEL_ITEM_CELLS;
    item.first_row = static_cast<int16_t>(row1);
    item.last_row = static_cast<int16_t>(row2);
    item.first_column = static_cast<int16_t>(column1);
    item.last_column = static_cast<int16_t>(column2);
    return item;
  }

  MenuStateHooks saved_hooks_{};
  MenuBar *saved_bar_ = nullptr;
  OperationRecord saved_record_{};
};

TEST_F(MenuStatesTest, TheNumberOfRangesDecidesTheRangeCommands) {
  TestBar bar({{"Range", 13},
               {"Two", 179},
               {"Three", 180},
               {"Several", 181},
               {"One", 136},
               {"Single", 10}});
  // Commands 179 and 180 want exactly two and exactly three ranges, 181 takes either, and 10 wants
  // a single one. Four ranges leave only 13 enabled.
  struct Case {
    int ranges;
    bool on_13, on_179, on_180, on_181, on_10;
  } cases[] = {
      {1, true, false, false, false, true},
      {2, true, true, false, true, false},
      {3, true, false, true, true, false},
      {4, true, false, false, false, false},
  };
  for (const Case &c : cases) {
    select(0, 0, 0, 0);
    // The first range comes from select, so the loop adds one fewer. Even rows keep a gap between
    // them: three ranges are A1, A3:B3 and A5:B5.
    for (int i = 1; i < c.ranges; i++) add_range(2 * i, 2 * i, 0, 1);
    update(&bar);
    EXPECT_EQ(bar.enabled(13), c.on_13) << c.ranges;
    EXPECT_EQ(bar.enabled(179), c.on_179) << c.ranges;
    EXPECT_EQ(bar.enabled(180), c.on_180) << c.ranges;
    EXPECT_EQ(bar.enabled(181), c.on_181) << c.ranges;
    EXPECT_EQ(bar.enabled(10), c.on_10) << c.ranges;
    EXPECT_FALSE(bar.enabled(136)) << c.ranges;
  }
}

TEST_F(MenuStatesTest, TheReferenceStyleChecksItsItem) {
  TestBar bar({{"A1", 108}, {"R1C1", 107}});
  doc_->reference_style = REF_STYLE_R1C1;
  update(&bar);
  EXPECT_TRUE(bar.checked(107));
  EXPECT_FALSE(bar.checked(108));
  EXPECT_TRUE(bar.enabled(107) && bar.enabled(108));
  // The same bar is used again, so the mark set by the first update must also be taken away.
  doc_->reference_style = REF_STYLE_A1;
  update(&bar);
  EXPECT_FALSE(bar.checked(107));
  EXPECT_TRUE(bar.checked(108));
}

TEST_F(MenuStatesTest, AWindowEntryIsUnderlinedWhileItsDocumentIsModified) {
  ASSERT_EQ(pstr_assign(&window_->title, pstr_temp("Book")), 1);
  // Both entries carry the same command, so only the label can tie one of them to the window
  // titled "Book".
  TestBar bar({{"Other", 185}, {"Book", 185}});
  doc_->modified = 1;
  update(&bar);
  EXPECT_TRUE(bar.item(185, 1).flags & 0x04);
  EXPECT_FALSE(bar.item(185, 0).flags & 0x04) << "no window has that title";
  EXPECT_TRUE(bar.enabled(185, 1));
  doc_->modified = 0;  // as a save leaves it
  update(&bar);
  EXPECT_FALSE(bar.item(185, 1).flags & 0x04);
}

TEST_F(MenuStatesTest, TheSizeOfTheSelectedTextChecksItsSizeItem) {
  // The three size items share command 51 and are told apart by the number in their label. Size 11
  // matches none of them, so the item for other sizes is checked instead.
  TestBar bar({{"10", 51}, {"12", 51}, {"14", 51}, {"Other size...", 52}});
  ASSERT_GT(doc_->format_count, 0);
  struct Case {
    int size;
    bool ten, twelve, fourteen, other;
  } cases[] = {
      {12, false, true, false, false},
      {14, false, false, true, false},
      {11, false, false, false, true},
  };
  for (const Case &c : cases) {
    // Changed in place in the first format, which the selected cell is expected to follow.
    doc_->formats[0].font_size = static_cast<int16_t>(c.size);
    update(&bar);
    EXPECT_EQ(bar.checked(51, 0), c.ten) << c.size;
    EXPECT_EQ(bar.checked(51, 1), c.twelve) << c.size;
    EXPECT_EQ(bar.checked(51, 2), c.fourteen) << c.size;
    EXPECT_EQ(bar.checked(52), c.other) << c.size;
    EXPECT_TRUE(bar.enabled(51, 0) && bar.enabled(52)) << c.size;
  }
}

TEST_F(MenuStatesTest, TheUndoItemNamesTheOperation) {
  TestBar bar({{"Undo", 8}});
  struct Case {
    int kind;
    int done;
    const char *label;
    bool enabled;
  } cases[] = {
      {OPREC_NONE, 0, "Can't Undo", false},
      {OPREC_CUT, 0, "Undo Cut", true},
      {OPREC_CUT, 1, "Redo Cut", true},
      {OPREC_FILL_DOWN, 0, "Undo Fill Down", true},
  };
  for (const Case &c : cases) {
    operation_record.kind = static_cast<int16_t>(c.kind);
    operation_record.done = static_cast<uint16_t>(c.done);
    const int before = shown_count;
    update(&bar);
    EXPECT_EQ(text_of(bar.item(8).label), c.label);
    EXPECT_EQ(bar.enabled(8), c.enabled) << c.label;
    EXPECT_EQ(shown_count, before + 1) << "shown once relabelled";
  }
}

TEST_F(MenuStatesTest, AHelpWindowInFrontEnablesEveryItem) {
  TestBar bar({{"Range", 13}, {"Nothing", 300}, {"Checked", 3}});
  WindowRecord *help = win_register(WINDOW_KIND_HELP, nullptr);
  ASSERT_NE(help, nullptr);
  help->flags |= WIN_REALIZED;
  win_move_to_front(help, 0, 0);
  // The states depend on the window in front, so the test first makes sure that the help window is
  // the one found.
  ASSERT_EQ(win_first_realized(), help);
  update(&bar);
  for (const MenuItem &item : bar.items) EXPECT_TRUE(item.flags & MENU_ITEM_ENABLED);
  // With the worksheet in front again, command 300 must lose the state the help window gave it.
  win_unregister(help);
  update(&bar);
  EXPECT_FALSE(bar.enabled(300));
}

// A dialog in front stands for itself when no document window is
// remembered, and for the remembered window when one is.
TEST_F(MenuStatesTest, ADialogInFrontTakesNoTextStyleFromTheSheetBehind) {
  TestBar bar({{"12", 51}, {"Bold", 54}});
  update(&bar);
  ASSERT_TRUE(bar.enabled(51) && bar.enabled(54));
  // A global that outlives the test, so its value is kept here and put back at the end.
  WindowRecord *remembered = focus_marked_window;
  WindowRecord *dialog = win_register(WINDOW_KIND_MODELESS_DIALOG, nullptr);
  ASSERT_NE(dialog, nullptr);
  dialog->flags |= WIN_REALIZED;
  win_move_to_front(dialog, 0, 0);
  ASSERT_EQ(win_first_realized(), dialog);
  focus_marked_window = nullptr;
  update(&bar);
  EXPECT_FALSE(bar.enabled(51));
  EXPECT_FALSE(bar.enabled(54));
  focus_marked_window = window_;
  update(&bar);
  EXPECT_TRUE(bar.enabled(51) && bar.enabled(54));
  focus_marked_window = remembered;
  win_unregister(dialog);
}

// A window just opened has its current cell selected before any click,
// so the style items follow that cell at the first tick.
TEST_F(MenuStatesTest, AWindowJustOpenedTakesTheStyleOfItsCurrentCell) {
  forget_window();
  // Set before the window opens, because the new window takes its first selection from here: row 3
  // and column 2 are cell C4.
  doc_->view.pointer_row = 3;
  doc_->view.pointer_column = 2;
  window_ = open_worksheet_window(doc_, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  ASSERT_NE(window_, nullptr);
  // The helpers and TearDown work through tail_, which must follow the new window.
  tail_ = sheetwin_tail(window_);
  window_->flags |= WIN_REALIZED;
  const SelectionItem &head = tail_->sel.head;
  EXPECT_EQ(head.kind, SEL_ITEM_CELLS);
  EXPECT_EQ(head.first_row, 3);
  EXPECT_EQ(head.last_row, 3);
  EXPECT_EQ(head.first_column, 2);
  EXPECT_EQ(head.last_column, 2);
  EXPECT_EQ(tail_->sel.current, &tail_->sel.head);
  TestBar bar({{"Plain", 53}, {"Bold", 54}, {"Italic", 55}});
  doc_->formats[0].style_bits = 1;
  update(&bar);
  EXPECT_TRUE(bar.enabled(53) && bar.enabled(55));
  EXPECT_TRUE(bar.checked(54));
  EXPECT_FALSE(bar.checked(53));
}

TEST_F(MenuStatesTest, NothingIsShownAgainWhenNothingChanged) {
  TestBar bar({{"Range", 13}, {"R1C1", 107}, {"Undo", 8}});
  update(&bar);
  EXPECT_EQ(shown_count, 1);
  update(&bar);
  update(&bar);
  EXPECT_EQ(shown_count, 1);
  // Switches to whichever style is not in use, so that there is a change to show.
  doc_->reference_style = doc_->reference_style == REF_STYLE_A1 ? REF_STYLE_R1C1 : REF_STYLE_A1;
  update(&bar);
  EXPECT_EQ(shown_count, 2);
}

}  // namespace
