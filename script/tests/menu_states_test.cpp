// The menu states computed from what the windows report, with the
// windows' side replaced by a table of fixed answers: the fixed states
// without a window, the states of selected objects and their labels, the
// text style's states and font menus, the view's display flags and the
// labels of items that name a control.
#include "script/menu_states.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "script/menu_bar.h"
#include "sheet/document.h"
#include "sheet/oprec.h"
#include "sheet/selection.h"
#include "sheet/tests/model_fixture.h"

namespace {

// What the fake windows answer.
MenuFront fake_front{};
// Selection items carry pointers straight into this table, which is what lets report_object
// recover the facts with a cast.
MenuObjectFacts fake_objects[4]{};
// Counts calls to the apply_changes hook; SetUp sets it back to 0.
int shown = 0;

void report_front(MenuFront *out) { *out = fake_front; }
// The pointer that comes back is the one object() put into the selection item, so the cast holds
// only for items built by that helper.
void report_object(const void *object, MenuObjectFacts *out) {
  *out = *static_cast<const MenuObjectFacts *>(object);
}
void count_shown(MenuBar *) { shown++; }

// A LenString keeps its length in the first element and its characters from the second, without
// relying on a terminator. Null gives an empty string.
std::string text_of(const LenString *s) {
  return s == nullptr ? std::string() : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Items of one menu, their labels and alternate labels owned here.
struct TestMenu {
  // menu.items points into this vector's storage, so it must not grow once the constructor has
  // finished.
  std::vector<MenuItem> items;
  // One list of slots per item. The item's alt_labels points at the inner vector's storage, and
  // unused slots are null.
  std::vector<std::vector<LenString *>> alt;
  Menu menu{};
  MenuBar bar{};

  // Each label is duplicated so that the item owns its own copy, which an update can replace and
  // the destructor can free. The menu is wired to the items only after the loop, because push_back
  // may move them.
  TestMenu(uint8_t kind, std::initializer_list<std::pair<const char *, int>> entries) {
    for (const auto &[label, command] : entries) {
      MenuItem item{};
      item.label = pstr_dup(pstr_temp(label));
      item.command = static_cast<int16_t>(command);
      items.push_back(item);
    }
    alt.resize(items.size());
    menu.items = items.data();
    menu.count = menu.capacity = static_cast<uint8_t>(items.size());
    menu.kind = kind;
    bar.menus = &menu;
    bar.count = bar.capacity = 1;
  }
  // Frees whatever label an item holds by now, which may be one an update put there instead of the
  // constructor's.
  ~TestMenu() {
    for (MenuItem &item : items) mem_free_and_null(&item.label);
    for (auto &labels : alt)
      for (LenString *&l : labels) mem_free_and_null(&l);
  }
  // Puts `text` into alternate slot `slot`, filling any gap with nulls: slot 4 on an empty list
  // gives five entries, 0 to 3 null. The item's pointer and count are written again on each call,
  // since the resize may have moved the storage.
  void set_alt(int index, int slot, const char *text) {
    auto &labels = alt[index];
    if (labels.size() <= static_cast<size_t>(slot)) labels.resize(slot + 1, nullptr);
    labels[slot] = pstr_dup(pstr_temp(text));
    items[index].alt_labels = labels.data();
    items[index].alt_label_count = static_cast<uint16_t>(labels.size());
  }
  // Returns the first item with the command. Font items share command 0, so the font test indexes
  // `items` instead. An unknown command throws, which fails the test rather than checking a stray
  // item.
  MenuItem &item(int command) {
    for (MenuItem &i : items)
      if (i.command == command) return i;
    throw std::out_of_range("no such item");
  }
  bool enabled(int command) { return item(command).flags & MENU_ITEM_ENABLED; }
  bool checked(int command) { return item(command).flags & MENU_ITEM_CHECKED; }
};

// Each test describes the front window in fake_front, builds a TestMenu and calls update(); the
// hooks then feed the description to menu_update_states, and the test reads flags and labels back
// from the menu.
class MenuStatesRulesTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    // The hooks, the active bar and the operation record are globals that the tests overwrite, so
    // TearDown puts all three back.
    saved_hooks_ = menu_state_hooks;
    saved_bar_ = menu_active_bar;
    saved_record_ = operation_record;
    operation_record = OperationRecord{};
    // Starting from the quiet hooks means that only the three replaced below answer for the test.
    menu_state_hooks = menu_state_quiet_hooks;
    menu_state_hooks.front = report_front;
    menu_state_hooks.object = report_object;
    menu_state_hooks.apply_changes = count_shown;
    fake_front = MenuFront{};
    shown = 0;
    // If this fails, the test body is skipped but TearDown still runs, hence its null check on
    // document_.
    ASSERT_EQ(new_test_document("Book", 1, &document_), 1);
    document_->reference_style = REF_STYLE_A1;
  }
  void TearDown() override {
    if (document_ != nullptr) doc_free(document_, 1);
    menu_state_hooks = saved_hooks_;
    menu_active_bar = saved_bar_;
    operation_record = saved_record_;
  }

  // A worksheet window in front whose selection is `items`.
  void worksheet_in_front(SelectionItem *items, int count) {
    // Chains the array through `next`; the last item keeps the null it was initialised with. Only
    // pointers are stored, so the array has to outlive the update.
    for (int i = 0; i + 1 < count; i++) items[i].next = &items[i + 1];
    // Stands for a window merely by being non-null. It is the fixture's own address, so nothing
    // may read a WindowRecord through it.
    fake_front.window = reinterpret_cast<WindowRecord *>(this);
    fake_front.kind = 0;
    fake_front.document = document_;
    fake_front.selection = count > 0 ? items : nullptr;
  }
  static SelectionItem object(MenuObjectFacts *facts) {
    SelectionItem item{};
    item.kind = SEL_ITEM_OBJECT;
    item.object = facts;
    return item;
  }
  // menu_update_states takes no argument and works on menu_active_bar, so the bar must be set
  // first.
  void update(TestMenu *menu) {
    menu_active_bar = &menu->bar;
    menu_update_states();
  }

  DocumentStateGuard state_;
  WorksheetDocument *document_ = nullptr;
  MenuStateHooks saved_hooks_{};
  MenuBar *saved_bar_ = nullptr;
  OperationRecord saved_record_{};
};

TEST_F(MenuStatesRulesTest, WithoutAWindowOnlyTheFixedStatesApply) {
  TestMenu menu(MENU_KIND_PLAIN, {{"New", 1},
                                  {"Two", 2},
                                  {"Three", 3},
                                  {"Save", 4},
                                  {"Range", 13},
                                  {"Undo", 8},
                                  {"R1C1", 107},
                                  {"Normal", 237},
                                  {"Any", 400}});
  // Both flags start set, so an expected false proves that the update cleared the flag and not
  // just that nobody set it.
  for (MenuItem &item : menu.items) item.flags = MENU_ITEM_ENABLED | MENU_ITEM_CHECKED;
  update(&menu);
  // Commands 1, 2 and 3 show that the two flags are settled separately: enabled only, checked
  // only, and both. Command 237 is checked although it is disabled.
  struct Case {
    int command;
    bool enabled, checked;
  } cases[] = {
      {1, true, false},    {2, false, true},   {3, true, true},
      {4, false, false},   {13, false, false}, {8, false, false},
      {107, false, false}, {237, false, true}, {400, false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(menu.enabled(c.command), c.enabled) << c.command;
    EXPECT_EQ(menu.checked(c.command), c.checked) << c.command;
  }
  // The changes are applied once for the whole update, not once per item.
  EXPECT_EQ(shown, 1);
}

TEST_F(MenuStatesRulesTest, TheTextStyleChecksStyleColourAndAlignment) {
  SelectionItem cells{};
  cells.kind = SEL_ITEM_CELLS;
  worksheet_in_front(&cells, 1);
  fake_front.has_text_style = 1;
  fake_front.text_style = {10, 0x01 | 0x04, 2, nullptr};  // bold underlined, blue
  fake_front.has_format = 1;
  fake_front.format = 0x2000 | 0x0400;  // centred, first format bit
  TestMenu menu(MENU_KIND_PLAIN, {{"Plain", 53},
                                  {"Bold", 54},
                                  {"Italic", 55},
                                  {"Underline", 56},
                                  {"Red", 59},
                                  {"Blue", 61},
                                  {"Other", 67},
                                  {"General", 69},
                                  {"Centre", 71},
                                  {"Bit", 36},
                                  {"Other bit", 37}});
  update(&menu);
  // Style 0x05 holds the bits behind 54 and 56 but not the one behind 55, and with style bits set
  // 53 stays unchecked. Colour 2 checks 61 and neither 59 nor 67. In the format word, 0x2000
  // checks 71 instead of 69, and 0x0400 checks 36 but not 37.
  struct Case {
    int command;
    bool checked;
  } cases[] = {{53, false}, {54, true},  {55, false}, {56, true}, {59, false}, {61, true},
               {67, false}, {69, false}, {71, true},  {36, true}, {37, false}};
  for (const Case &c : cases) {
    EXPECT_TRUE(menu.enabled(c.command)) << c.command;
    EXPECT_EQ(menu.checked(c.command), c.checked) << c.command;
  }
}

TEST_F(MenuStatesRulesTest, AFontMenuChecksTheSelectionsFont) {
  // Both items have the same command, so only their labels can tell which one matches the
  // selection's font.
  TestMenu fonts(MENU_KIND_FONTS, {{"Courier", 0}, {"Helvetica", 0}});
  SelectionItem cells{};
  cells.kind = SEL_ITEM_CELLS;
  worksheet_in_front(&cells, 1);
  fake_front.has_text_style = 1;
  fake_front.text_style.font = pstr_temp("HELVETICA");
  update(&fonts);
  EXPECT_TRUE(fonts.items[0].flags & MENU_ITEM_ENABLED);
  EXPECT_FALSE(fonts.items[0].flags & MENU_ITEM_CHECKED);
  EXPECT_TRUE(fonts.items[1].flags & MENU_ITEM_CHECKED) << "compared without regard to case";
  // Updating the same menu again shows that an enabled flag set by the first update is taken away
  // once there is no text style.
  fake_front.has_text_style = 0;
  update(&fonts);
  EXPECT_FALSE(fonts.items[1].flags & MENU_ITEM_ENABLED);
}

TEST_F(MenuStatesRulesTest, DisplayFlagsCheckTheElementsShown) {
  SelectionItem cells{};
  cells.kind = SEL_ITEM_CELLS;
  worksheet_in_front(&cells, 1);
  // These bits have a negative sense: a set bit means the element is not shown, so its item is
  // checked while the bit is clear. Just one of the two title bits is set here, which leaves 95
  // checked.
  fake_front.display_flags = VIEW_GRID_HIDDEN | VIEW_NO_TITLE_ROWS;
  TestMenu menu(MENU_KIND_PLAIN, {{"Cells", 94}, {"Titles", 95}, {"Grid", 102}, {"Headings", 106}});
  update(&menu);
  EXPECT_TRUE(menu.checked(94));
  EXPECT_TRUE(menu.checked(95)) << "both title bits must be set to hide the titles";
  EXPECT_FALSE(menu.checked(102));
  EXPECT_TRUE(menu.checked(106));
  for (int command : {94, 95, 102, 106}) EXPECT_TRUE(menu.enabled(command)) << command;
}

TEST_F(MenuStatesRulesTest, SelectedObjectsDecideTheObjectCommands) {
  fake_objects[0] = {5, -1, 0, 0, 0};  // a line kept apart from the cells
  fake_objects[1] = {2, 0, 0, 0, 0};   // a control placed with the cells
  // The items point at the facts, so fake_objects must be filled before the update reads them.
  SelectionItem items[2] = {object(&fake_objects[0]), object(&fake_objects[1])};
  worksheet_in_front(items, 2);
  TestMenu menu(MENU_KIND_PLAIN, {{"Apart", 202},
                                  {"With cells", 203},
                                  {"Objects", 205},
                                  {"Control", 250},
                                  {"Several", 245},
                                  {"Range", 13},
                                  {"Cut", 176},
                                  {"Copy", 204}});
  update(&menu);
  EXPECT_TRUE(menu.checked(202)) << "the first object decides";
  EXPECT_FALSE(menu.checked(203));
  // Command 250 is enabled although only the second object is a control, so enabling looks beyond
  // the first object, unlike the checks on 202 and 203.
  for (int command : {205, 250, 245, 176, 204}) EXPECT_TRUE(menu.enabled(command)) << command;
  // No cells are selected, so the range command stays disabled.
  EXPECT_FALSE(menu.enabled(13));
}

TEST_F(MenuStatesRulesTest, ASelectedObjectNamesItselfInTheItemLabel) {
  // An alternate label in the right slot wins over the built-in name. The chart, kind 4, finds its
  // text in slot 4; a control of type 7 finds it in slot 2 + 7 = 9. Without one the built-in name
  // is used.
  struct Case {
    MenuObjectFacts facts;
    int alt_slot;  // -1: none
    const char *alt_text;
    const char *label;
  } cases[] = {
      {{4, 0, 0, 0, 0}, -1, "", "Chart"},          {{4, 0, 0, 0, 0}, 4, "The Chart", "The Chart"},
      {{9, 0, 0, 0, 1}, -1, "", "Polygon"},        {{2, 0, 7, 0, 0}, -1, "", "List Box"},
      {{2, 0, 1, 0, 0}, -1, "", "Option Buttons"}, {{2, 0, 0, 1, 0}, -1, "", "Default Button"},
      {{2, 0, 7, 0, 0}, 9, "Pick", "Pick"},
  };
  for (const Case &c : cases) {
    fake_objects[0] = c.facts;
    SelectionItem item = object(&fake_objects[0]);
    worksheet_in_front(&item, 1);
    // A new menu for each case keeps one case's alternate labels out of the next, and the label
    // "old" shows that the text really was replaced.
    TestMenu menu(MENU_KIND_PLAIN, {{"old", 92}});
    if (c.alt_slot >= 0) menu.set_alt(0, c.alt_slot, c.alt_text);
    update(&menu);
    EXPECT_EQ(text_of(menu.items[0].label), c.label);
  }
}

TEST_F(MenuStatesRulesTest, ControlMessagesAndAlternateLabelsFollowTheControlType) {
  // These two calls take the lowest and the highest control type, one without and one with the
  // variant.
  EXPECT_EQ(control_label_message(0, false), 1138);
  EXPECT_EQ(control_label_message(15, true), 1173);
  TestMenu menu(MENU_KIND_PLAIN, {{"x", 241}, {"y", 76}});
  // Slot 21 for type 3 on command 241, and slot 18 below for type 8 on command 76: the slot
  // depends on the command as well as on the control type.
  menu.set_alt(0, 3 + 13 + 5, "variant for 241");
  menu.set_alt(1, 8 + 2 + 8, "variant of type 8");
  // Room for the length element, the longest string and one element more.
  LenString out[PSTR_MAX_LEN + 2];
  ASSERT_TRUE(item_alt_label_for_control(&menu.items[0], 3, true, out));
  EXPECT_EQ(text_of(out), "variant for 241");
  // The same type without the variant finds nothing, so the label in slot 21 belongs to the
  // variant alone.
  EXPECT_FALSE(item_alt_label_for_control(&menu.items[0], 3, false, out));
  ASSERT_TRUE(item_alt_label_for_control(&menu.items[1], 8, true, out));
  EXPECT_EQ(text_of(out), "variant of type 8");
}

// The undo item names what it undoes or redoes, and says when there is
// nothing to undo.
TEST_F(MenuStatesRulesTest, TheUndoItemNamesTheOperation) {
  SelectionItem cells{};
  cells.kind = SEL_ITEM_CELLS;
  const OperationRecord saved = operation_record;
  TestMenu menu(MENU_KIND_PLAIN, {{"Undo", 8}});
  // The case without a window has to come first: worksheet_in_front fills fake_front, and nothing
  // in the loop clears it again.
  struct Case {
    bool worksheet;
    int16_t kind;
    uint16_t done;
    const char *label;
  } const cases[] = {
      {false, OPREC_CUT, 0, "Can't Undo"},
      {true, OPREC_NONE, 0, "Can't Undo"},
      {true, OPREC_CUT, 0, "Undo Cut"},
      {true, OPREC_CUT, 1, "Redo Cut"},
  };
  for (const Case &c : cases) {
    if (c.worksheet) worksheet_in_front(&cells, 1);
    operation_record = OperationRecord{};
    operation_record.kind = c.kind;
    // `done` picks the wording for the same operation: 0 gives "Undo Cut" and 1 gives "Redo Cut".
    operation_record.done = c.done;
    update(&menu);
    EXPECT_EQ(text_of(menu.items[0].label), c.label) << c.kind << " " << c.done;
  }
  operation_record = saved;
}

// Whatever it names, the undo item keeps the letter its script marked:
// shown where the label has it, and kept for the labels that have not.
TEST_F(MenuStatesRulesTest, TheUndoItemKeepsItsMnemonic) {
  SelectionItem cells{};
  cells.kind = SEL_ITEM_CELLS;
  worksheet_in_front(&cells, 1);
  const OperationRecord saved = operation_record;
  TestMenu menu(MENU_KIND_PLAIN, {{"~Undo", 8}});
  // Set by hand, because the TestMenu constructor copies the label with its tilde but does not
  // derive a mnemonic from it.
  menu.items[0].mnemonic = 'U';
  // The tilde goes before the first U wherever it stands, as in "Can't ~Undo". "Redo Entry" has no
  // U and so no tilde, and the case after it shows that the letter was kept and is marked again.
  struct Case {
    int16_t kind;
    uint16_t done;
    const char *label;
  } const cases[] = {
      {OPREC_NONE, 0, "Can't ~Undo"},
      {OPREC_ANALYSIS, 0, "~Undo Analysis"},
      {OPREC_ENTRY, 1, "Redo Entry"},
      {OPREC_CUT, 0, "~Undo Cut"},
  };
  for (const Case &c : cases) {
    operation_record = OperationRecord{};
    operation_record.kind = c.kind;
    operation_record.done = c.done;
    update(&menu);
    EXPECT_EQ(text_of(menu.items[0].label), c.label) << c.kind << " " << c.done;
    EXPECT_EQ(menu.items[0].mnemonic, 'U');
  }
  operation_record = saved;
}

TEST_F(MenuStatesRulesTest, ThePageBreakItemSaysWhetherTheCellPointerHasOne) {
  SelectionItem cells{};
  cells.kind = SEL_ITEM_CELLS;
  worksheet_in_front(&cells, 1);
  // One break at row 4 and one at column 7; the -2 fills the coordinate that a break does not use.
  // Row 4 therefore matches in column 0, column 7 matches in row 0, and the pointer at (5, 6)
  // matches neither.
  ManualBreak breaks[2] = {{4, -2}, {-2, 7}};
  document_->manual_breaks = breaks;
  document_->manual_break_count = 2;
  TestMenu menu(MENU_KIND_PLAIN, {{"Break", 240}});
  struct Case {
    int row, column;
    const char *label;
    bool alternate;
  } cases[] = {
      {4, 0, "Remove Page Break", true},
      {0, 7, "Remove Page Break", true},
      {5, 6, "Insert Page Break", false},
  };
  for (const Case &c : cases) {
    fake_front.pointer_row = static_cast<int16_t>(c.row);
    fake_front.pointer_column = static_cast<int16_t>(c.column);
    update(&menu);
    EXPECT_EQ(text_of(menu.items[0].label), c.label);
    // The flag goes with the "Remove" wording. The third case checks that it is cleared again
    // after two updates have set it.
    EXPECT_EQ((menu.items[0].flags & 0x40000000) != 0, c.alternate);
  }
  // The array lives on this function's stack, so the document must let go of it before TearDown
  // frees the document.
  document_->manual_breaks = nullptr;
}

}  // namespace
