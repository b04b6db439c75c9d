// Script-defined menus: the menu statement builds bars, menus and items;
// labels compare without their mnemonic markers; generated menus fill
// themselves; choosing an item runs its text, never a generated label as
// script.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/menu_bar.h"
#include "script/menu_bar_impl.h"
#include "script/menu_hooks.h"
#include "script/namedset.h"
#include "script/run_script.h"
#include "script/script_file.h"
#include "script/script_use.h"
#include "shell/message_box_motif.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Runs menu statements as script text and checks the bars, menus and items they leave behind, or
// the error number they raise. The fixture swaps the menu hooks and the message box for recorders,
// so that what a chosen item does ends up in shown_texts or topics instead of on screen. These
// recorders and the fake windows are shared by the tests as namespace variables, and SetUp empties
// the text, topic and window lists. A new bar goes to the head of the bar list and statements act
// on the selected bar, menu or item, so the order of the statements matters throughout.
std::vector<std::string> shown_texts, topics;
// Returns 1 at once, so a MESSAGE statement run from a menu item finishes without waiting for a
// user.
int record_menu_box(const char *text, const char *, int) {
  shown_texts.push_back(text);
  return 1;
}
// A LenString keeps its length in element 0 and its characters from element 1 on, hence the
// explicit length.
void record_topic(WindowRecord *, const LenString *text) {
  topics.emplace_back(reinterpret_cast<const char *>(text + 1), text[0]);
}
int shown_bars;
int count_show(MenuBar *) { return ++shown_bars; }

// The windows the window list sees, front first.
std::vector<std::string> listed_windows;
// Builds the list from listed_windows with a freshly allocated array and one allocated text per
// name, which whoever receives the list has to free.
int list_fake_windows(MenuWindowList *out) {
  *out = {nullptr, 0, -1};
  // With no windows the labels stay null and front stays -1, so no entry counts as the front one.
  if (listed_windows.empty()) return 1;
  out->labels =
      static_cast<LenString **>(mem_alloc_zero(sizeof(LenString *) * listed_windows.size()));
  // The array was sized for exactly these names; count serves as the write index and ends as their
  // number.
  for (const std::string &name : listed_windows)
    out->labels[out->count++] = pstr_dup(pstr_temp(name.c_str()));
  out->front = 0;
  return 1;
}
// A made-up address that the helpers here compare but do not read through.
WindowRecord *fake_help = reinterpret_cast<WindowRecord *>(0x10);
WindowRecord *help_in_front() { return fake_help; }
int is_fake_help(const WindowRecord *window) { return window == fake_help; }
WindowRecord *front_window;
WindowRecord *the_front_window() { return front_window; }
int every_window_helps(const WindowRecord *) { return 1; }

class MenuCommandTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    // Taken before the hooks are overwritten, because TearDown restores from this copy.
    saved_hooks_ = menu_hooks;
    // The whole table is replaced first and single hooks are set after it; the other way round
    // this assignment would wipe them out.
    menu_hooks = menu_quiet_hooks;
    menu_hooks.show_bar = count_show;
    menu_hooks.list_windows = list_fake_windows;
    menu_hooks.show_help_topic = record_topic;
    box_ops = native_box_ops;
    box_ops.message_box = record_menu_box;
    shown_texts.clear();
    topics.clear();
    listed_windows.clear();
    shown_bars = 0;
  }
  void TearDown() override {
    // The bars go while the test's hooks are still in place, so nothing called on the way reaches
    // the restored ones.
    menu_bars_free_all();
    menu_hooks = saved_hooks_;
    box_ops = native_box_ops;
    pending_error.pending_code = 0;
    DepsTest::TearDown();
  }
  // Runs one statement; its error number (0 none) and result.
  static int run(const std::string &statement, int *error = nullptr) {
    // Text beyond 255 characters is cut off without notice, so statements in these tests have to
    // stay shorter.
    char line[256];
    std::snprintf(line, sizeof line, "%s", statement.c_str());
    // Cleared first, so that the number read afterwards belongs to this statement and not to an
    // earlier one.
    pending_error.pending_code = 0;
    const int ok = run_script_text(line);
    if (error != nullptr) *error = pending_error.pending_code;
    // Just the code is reset; the message text stays, and the document type test reads it after
    // run has returned.
    pending_error.pending_code = 0;
    return ok;
  }
  // Reaches into the head of the bar list, which is the bar created last, not necessarily the
  // selected or the shown one.
  static Menu *menu_at(int index) { return &menu_bar_list()->menus[index]; }
  static std::string label(const MenuItem &item) {
    if (item.label == nullptr) return "<separator>";
    return std::string(reinterpret_cast<const char *>(item.label + 1), item.label[0]);
  }
  // Looks the text up by message number, so the expectation follows the message table instead of
  // repeating its wording.
  static std::string label_of(int message) {
    const LenString *text = msg_lookup(message);
    return std::string(reinterpret_cast<const char *>(text + 1), text[0]);
  }
  MenuHooks saved_hooks_{};
};

// A bar that a document type shows is kept, whatever the type's kind;
// the refusal names the type.
TEST_F(MenuCommandTest, ABarADocumentTypeUsesIsNotDeleted) {
  ASSERT_EQ(namedset_init(), 1);
  ASSERT_TRUE(run("TOOLS TYPE \"Orders\" PARENT 0 FILE \"orders.ord\""));
  const struct {
    const char *type, *shown;
  } cases[] = {{"\"Orders\"", "Orders"}, {"\"Script\"", "Script"}};
  // The second bar is needed twice: it takes over the type later, and it keeps "Typed" from being
  // the last bar, whose deletion reports success without deleting it.
  ASSERT_TRUE(run("MENU BAR NEW \"Plain\""));
  for (const auto &c : cases) {
    ASSERT_TRUE(run("MENU BAR NEW \"Typed\""));
    ASSERT_TRUE(run(std::string("MENU BAR TYPES ") + c.type)) << c.type;
    int error = 0;
    EXPECT_FALSE(run("MENU BAR DELETE", &error)) << c.type;
    EXPECT_EQ(error, 621) << c.type;
    const std::string text(reinterpret_cast<const char *>(pending_error.text + 1),
                           pending_error.text[0]);
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    // The refusal must also leave the bar in the list.
    MenuBar *typed = menu_bar_find(pstr_temp("Typed"));
    ASSERT_NE(typed, nullptr) << c.type;
    // Given to another bar, the type lets the bar go.
    ASSERT_TRUE(run("MENU BAR SELECT \"Plain\""));
    ASSERT_TRUE(run(std::string("MENU BAR TYPES ") + c.type));
    // DELETE acts on the selected bar, and the type has just been given to "Plain", so "Typed" is
    // selected again first.
    ASSERT_TRUE(run("MENU BAR SELECT \"Typed\""));
    ASSERT_TRUE(run("MENU BAR DELETE")) << c.type;
    EXPECT_EQ(menu_bar_find(pstr_temp("Typed")), nullptr) << c.type;
  }
  namedset_delete_all();
}

// A lone marker is skipped while a doubled one stands for a real tilde: "~File" equals "file", but
// "Fi~~le" reads as Fi~le and differs from "File". Two lone markers, as in "~Save ~As", are not
// both ignored, and a label that is nothing but a marker equals the empty one.
TEST(MenuLabels, CompareIgnoresTheMnemonicMarkerAndCase) {
  struct Case {
    const char *a, *b;
    bool equal;
  } cases[] = {
      {"~Fi~~le", "FI~~LE", true},     {"~File", "file", true},    {"Fi~~le", "File", false},
      {"~Save ~As", "Save As", false}, {"Save", "Save As", false}, {"", "~", true},
  };
  for (const Case &c : cases) {
    LenString a[PSTR_MAX_LEN + 2], b[PSTR_MAX_LEN + 2];
    c_to_pstr(c.a, a);
    c_to_pstr(c.b, b);
    EXPECT_EQ(label_compare(a, b) == 0, c.equal) << c.a << " / " << c.b;
  }
}

TEST(MenuLabels, StrippingAndTemplates) {
  LenString in[PSTR_MAX_LEN + 2], out[PSTR_MAX_LEN + 2], text[PSTR_MAX_LEN + 2];
  label_strip_tildes(c_to_pstr("~Fi~~le", in), out);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(out + 1), out[0]), "Fi~le");
  struct Case {
    // The first # takes the text and a later one stays as it is, so "# #" with "x" gives "x #". A
    // template without # comes back unchanged.
    const char *tmpl, *text, *result;
  } cases[] = {
      {"Undo #", "Typing", "Undo Typing"}, {"Redo", "Typing", "Redo"}, {"# #", "x", "x #"}};
  for (const Case &c : cases) {
    ASSERT_TRUE(label_fill_template(c_to_pstr(c.tmpl, in), c_to_pstr(c.text, text), out));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out + 1), out[0]), c.result);
  }
  // 200 characters put in place of the # before 60 more make 260, beyond the 255 a length byte can
  // count, so the fill has to fail.
  std::string long_text(200, 'a');
  EXPECT_FALSE(label_fill_template(c_to_pstr(("#" + std::string(60, 'b')).c_str(), in),
                                   c_to_pstr(long_text.c_str(), text), out));
}

// The marked character of a label, and a text marked at the first
// occurrence of a mnemonic in either case (a doubled tilde is text).
TEST(MenuLabels, MnemonicsAreFoundAndMarked) {
  // Markers are read from the left in pairs: in "~~~Tilde" the first two are a literal tilde and
  // the third marks the T. The character is returned in its own case, and 0 means that nothing is
  // marked, as with a marker at the very end.
  struct Case {
    const char *label;
    int mnemonic;
  } const found[] = {{"~Undo", 'U'}, {"Cu~t", 't'}, {"Fi~~le", 0}, {"~~~Tilde", 'T'}, {"End~", 0}};
  LenString in[PSTR_MAX_LEN + 2], out[PSTR_MAX_LEN + 2];
  for (const Case &c : found)
    EXPECT_EQ(label_mnemonic(c_to_pstr(c.label, in)), c.mnemonic) << c.label;
  // The mark goes before the first match in either case, so "redo cut" with 'U' becomes "redo
  // c~ut". In "a~~u" the doubled tilde is kept whole and the marker follows it, giving three in a
  // row. Without a match the text is unchanged.
  struct Marking {
    const char *text;
    int mnemonic;
    const char *marked;
  } const marking[] = {
      {"Can't Undo", 'U', "Can't ~Undo"},
      {"Undo Analysis", 'U', "~Undo Analysis"},
      {"redo cut", 'U', "redo c~ut"},
      {"Redo Entry", 'U', "Redo Entry"},
      {"a~~u", 'u', "a~~~u"},
  };
  for (const Marking &c : marking) {
    label_mark_mnemonic(c_to_pstr(c.text, in), c.mnemonic, out);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out + 1), out[0]), c.marked) << c.text;
  }
  // The first character already matches, but the text has the greatest length, so one more marker
  // would not fit and the text is returned as it was.
  const std::string full(PSTR_MAX_LEN, 'u');
  label_mark_mnemonic(c_to_pstr(full.c_str(), in), 'u', out);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(out + 1), out[0]), full) << "no room";
}

TEST_F(MenuCommandTest, StatementsBuildBarsMenusAndItems) {
  ASSERT_TRUE(run("MENU BAR NEW \"Main\""));
  ASSERT_TRUE(run("MENU ADD \"~Edit\""));
  ASSERT_TRUE(run("MENU ITEM \"~Copy\" COMMAND 204 KEY \"C\" RUN \"COPY\""));
  ASSERT_TRUE(run("MENU ITEM \"Big\" COMMAND 600 KEY 4105 TOGGLE \"A\" ELSE \"B\""));
  ASSERT_TRUE(run("MENU SEPARATOR"));
  ASSERT_TRUE(run("MENU HIDDEN ITEM \"Secret\" KEY \"S\" RUN FIXED \"X\""));
  Menu *edit = menu_at(0);
  ASSERT_EQ(edit->count, 4);
  EXPECT_EQ(edit->items[0].command, 204);
  // A key given as a letter is stored with 0x400 added, so "C" becomes 0x443, while a key given as
  // a number, such as 4105, is stored as it is.
  EXPECT_EQ(edit->items[0].accelerator, 0x400 + 'C');
  EXPECT_EQ(edit->items[0].mnemonic, 'C');
  EXPECT_EQ(edit->items[1].command, 1);  // 600 is no command number
  EXPECT_EQ(edit->items[1].accelerator, 4105);
  ASSERT_NE(edit->items[1].alt_script, nullptr);
  // A separator is an item with a null label and command 0, so code that reads labels has to check
  // for null first.
  EXPECT_EQ(edit->items[2].label, nullptr);
  EXPECT_EQ(edit->items[2].command, 0);
  EXPECT_NE(edit->items[3].flags & MENU_ITEM_HIDDEN, 0u);
  EXPECT_NE(edit->items[3].flags & MENU_FIXED_SEPARATORS, 0u);
  // A hidden item keeps its style; another item takes one.
  ASSERT_TRUE(run("MENU ITEM STYLE \"B\""));
  // The low byte of the flags holds the style. The statement succeeds on the hidden item, which is
  // current as the one added last, but leaves that byte at 0.
  EXPECT_EQ(edit->items[3].flags & 0xFF, 0u);
  // Selection goes by the label comparison, so "copy" finds "~Copy".
  ASSERT_TRUE(run("MENU ITEM SELECT \"copy\""));
  ASSERT_TRUE(run("MENU ITEM STYLE \"BI\""));
  EXPECT_EQ(edit->items[0].flags & 0xFF, 0x83u);
  ASSERT_TRUE(run("MENU ITEM LABEL \"~Duplicate\""));
  EXPECT_EQ(label(edit->items[0]), "~Duplicate");
  EXPECT_EQ(edit->items[0].mnemonic, 'D') << "a script's label sets the mnemonic";
  EXPECT_NE(menu_bar_list()->flags & MENU_LABEL_CHANGED, 0u);
  // The items behind the deleted one move up, which puts "Big" at index 0.
  ASSERT_TRUE(run("MENU ITEM DELETE"));
  EXPECT_EQ(label(edit->items[0]), "Big");
  // Relabelled commands keep their label as a template and their labels.
  ASSERT_TRUE(
      run("MENU ITEM \"Undo\" COMMAND 76 RELABEL \"UNDO\" ELSE \"REDO\" LABELS \"Undo #\", \"Redo "
          "#\""));
  MenuItem &undo = edit->items[edit->count - 1];
  ASSERT_NE(undo.label_template, nullptr);
  EXPECT_EQ(undo.alt_label_count, 2);
  // State bits belong to the items that carry their state.
  ASSERT_TRUE(run("MENU ITEM SELECT \"Big\""));
  ASSERT_TRUE(run("MENU ITEM CHECK"));
  // Bit 0 of the command stands for enabled and bit 1 for checked: checking turns 1 into 3, and
  // disabling then leaves 2, so the check mark survives.
  EXPECT_EQ(edit->items[0].command, 3);
  ASSERT_TRUE(run("MENU ITEM DISABLE"));
  EXPECT_EQ(edit->items[0].command, 2);
  // Showing and renaming.
  ASSERT_TRUE(run("MENU BAR SHOW \"main\""));
  EXPECT_EQ(menu_active_bar, menu_bar_list());
  EXPECT_EQ(shown_bars, 1);
  ASSERT_TRUE(run("MENU BAR RENAME \"Other\""));
  EXPECT_EQ(menu_bar_find(pstr_temp("Main")), nullptr);
  EXPECT_EQ(menu_bar_find(pstr_temp("other")), menu_bar_list());
}

TEST_F(MenuCommandTest, RefusalsTellWhy) {
  int error = 0;
  ASSERT_TRUE(run("MENU BAR NEW \"Only\""));
  MenuBar *only = menu_bar_list();
  ASSERT_TRUE(run("MENU BAR DELETE", &error));  // never the last bar: quietly
  EXPECT_EQ(error, 0);
  EXPECT_EQ(menu_bar_list(), only);
  ASSERT_TRUE(run("MENU BAR NEW \"Second\""));
  // The new bar is the selected one and becomes the default, which is what makes its deletion fail
  // with 622; "Only" is not the default and can go.
  ASSERT_TRUE(run("MENU BAR DEFAULT"));
  EXPECT_FALSE(run("MENU BAR DELETE", &error));
  EXPECT_EQ(error, 622);
  ASSERT_TRUE(run("MENU BAR SELECT \"Only\""));
  ASSERT_TRUE(run("MENU BAR DELETE"));
  EXPECT_EQ(menu_bar_list()->next, nullptr);
  ASSERT_TRUE(run("MENU BAR SELECT \"Second\""));

  ASSERT_TRUE(run("MENU SUBMENU \"Sub\""));
  // The current menu is itself a submenu, and an item in it may not open a further one.
  EXPECT_FALSE(run("MENU ITEM \"Deeper\" CASCADE \"Sub\"", &error));
  EXPECT_EQ(error, 110);
  ASSERT_TRUE(run("MENU BAR NEW \"Full\""));
  // The same title is accepted again and again, so it is the number of menus that ends the loop's
  // luck: one more than MENU_MAX_ENTRIES is refused with 107.
  for (int i = 0; i < MENU_MAX_ENTRIES; i++) ASSERT_TRUE(run("MENU ADD \"m\""));
  EXPECT_FALSE(run("MENU ADD \"m\"", &error));
  EXPECT_EQ(error, 107);
  // The separators go into the menu added last; the limit for items has the same size but its own
  // error, 108.
  for (int i = 0; i < MENU_MAX_ENTRIES; i++) ASSERT_TRUE(run("MENU SEPARATOR"));
  EXPECT_FALSE(run("MENU SEPARATOR", &error));
  EXPECT_EQ(error, 108);
}

TEST_F(MenuCommandTest, AWindowMenuListsTheWindowsAfterItsOwnItems) {
  ASSERT_TRUE(run("MENU BAR NEW \"Main\""));
  ASSERT_TRUE(run("MENU WINDOWS \"~Window\""));
  ASSERT_TRUE(run("MENU ITEM \"Cascade\" RUN \"WINDOW CASCADE\""));
  ASSERT_TRUE(run("MENU ITEM \"Tile\" RUN \"WINDOW TILE\""));
  listed_windows = {"Front", "Sales~Q1", "Third"};
  Menu *menu = menu_at(0);
  menu_fill_dynamic(menu_bar_list(), menu);
  // Two items of its own, a generated separator and three windows make six.
  ASSERT_EQ(menu->count, 6);
  EXPECT_EQ(label(menu->items[2]), "<separator>");
  // The tilde in a window's name is doubled, so that it shows as a tilde and does not mark the Q.
  const char *expected[] = {"Front", "Sales~~Q1", "Third"};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(label(menu->items[3 + i]), expected[i]);
    EXPECT_EQ(menu->items[3 + i].command, MENU_CMD_WINDOW);
    EXPECT_EQ((menu->items[3 + i].flags & MENU_ITEM_CHECKED) != 0, i == 0);
  }
  // Filling again with one window fewer drops its entry.
  listed_windows.pop_back();
  // The generated part is rebuilt, not appended to: 2 own items, 1 separator and 2 windows give 5.
  menu_fill_dynamic(menu_bar_list(), menu);
  EXPECT_EQ(menu->count, 5);
  listed_windows.push_back("Third");
  menu_fill_dynamic(menu_bar_list(), menu);
  // An item added takes the place of the generated entries.
  ASSERT_TRUE(run("MENU ITEM \"Arrange\" RUN \"WINDOW ARRANGE\""));
  // The separator and the window entries are dropped before the item is added, so "Arrange" lands
  // at index 2, right behind the two own items.
  ASSERT_EQ(menu->count, 3);
  EXPECT_EQ(label(menu->items[2]), "Arrange");
}

// A scripts menu lists at most 19 scripts; two or more end with the entry
// that offers the rest.
TEST_F(MenuCommandTest, AScriptsMenuListsNineteenScriptsAndOffersMore) {
  menu_hooks.in_editor = [](const ScriptObject *) { return true; };
  ASSERT_TRUE(run("MENU BAR NEW \"Main\""));
  ASSERT_TRUE(run("MENU SCRIPTS \"~Scripts\""));
  // The extra entry accounts for the numbers: 2 scripts give 3 items and 19 give 20. With 20
  // scripts the count is still 20, as 19 are listed and the last place offers the rest.
  struct Case {
    int scripts, items;
    bool more;
  } const cases[] = {{1, 1, false}, {2, 3, true}, {19, 20, true}, {20, 20, true}};
  for (const Case &c : cases) {
    std::vector<ScriptObject *> made;
    for (int i = 0; i < c.scripts; i++) {
      const std::string name = "s" + std::to_string(i);
      made.push_back(script_load(pstr_temp(name.c_str()), SCRIPT_LOAD_LIST | SCRIPT_LOAD_TAKE_USE,
                                 "DECLARE X\r", nullptr, nullptr, SCRIPT_VERSION_CURRENT, 1,
                                 nullptr));
      ASSERT_NE(made.back(), nullptr) << name;
    }
    Menu *menu = menu_at(0);
    menu_fill_dynamic(menu_bar_list(), menu);
    EXPECT_EQ(menu->count, c.items) << c.scripts;
    // Keeps the index count - 1 from going below zero should the menu come out empty.
    if (menu->count > 0) {
      EXPECT_EQ(label(menu->items[menu->count - 1]) == label_of(MSG_MORE_SCRIPTS), c.more)
          << c.scripts;
    }
    // Released before the next case, because scripts left loaded would add to its count.
    for (ScriptObject *&script : made) script_release(&script);
  }
}

TEST_F(MenuCommandTest, TemplatesFillInTheLabelAndHelpModeShowsTheTopic) {
  ASSERT_TRUE(run("MENU BAR NEW \"Main\""));
  // Doubled quotes inside a script text stand for one, so the template is MESSAGE "open *". The
  // star takes the item's label without its marker, which makes the message "open Sales".
  ASSERT_TRUE(run("MENU SUBMENU \"Open\" TEMPLATE \"MESSAGE \"\"open *\"\"\""));
  ASSERT_TRUE(run("MENU ITEM \"~Sales\""));
  Menu *menu = menu_at(0);
  menu_item_run(menu, &menu->items[0]);
  EXPECT_EQ(shown_texts, std::vector<std::string>{"open Sales"});
  ASSERT_TRUE(run("MENU SUBMENU \"Plain\" TEMPLATE \"open *\""));
  ASSERT_TRUE(run("MENU ITEM \"~Sales\""));
  // From here on the choice counts as made with a help window in front, so the filled template is
  // shown as a topic and not run.
  menu_hooks.choice_window = help_in_front;
  menu_hooks.is_help_window = is_fake_help;
  menu = menu_at(1);
  menu_item_run(menu, &menu->items[0]);
  EXPECT_EQ(topics, std::vector<std::string>{"open Sales"});
  // Still the one message of the first menu; the second choice added none.
  EXPECT_EQ(shown_texts.size(), 1u);
}

// A label the program generated is data: quotes in it end no text and
// start no statement.
TEST_F(MenuCommandTest, AGeneratedLabelNeverRunsAsScript) {
  // Put between the template's quotes unchanged, this label would end the text after x and add a
  // second MESSAGE statement. The whole label must come out as one text instead, with or without
  // quotes around the star, and must do nothing in a menu without a template.
  const std::string hostile = "x\"; MESSAGE \"pwned";
  ASSERT_TRUE(run("MENU BAR NEW \"Main\""));
  struct Case {
    const char *menu;
    std::vector<std::string> shown;
  } cases[] = {
      {"MENU NAMES \"Quoted\" TEMPLATE \"MESSAGE \"\"*\"\"\"", {hostile}},
      {"MENU NAMES \"Bare\" TEMPLATE \"MESSAGE *\"", {hostile}},
      {"MENU NAMES \"None\"", {}},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(run(c.menu)) << c.menu;
    MenuBar *bar = menu_bar_list();
    Menu *menu = &bar->menus[bar->count - 1];
    LenString *labels[1] = {pstr_dup(pstr_temp(hostile.c_str()))};
    menu_set_dynamic_items(bar, menu, 0, labels, 1, MENU_CMD_NAME, -1);
    // Freed before the item runs, so the entry cannot depend on the caller's text.
    mem_free_and_null(&labels[0]);
    shown_texts.clear();
    menu_item_run(menu, &menu->items[0]);
    EXPECT_EQ(shown_texts, c.shown) << c.menu;
  }
  // A window entry brings its window to the front and runs nothing else.
  ASSERT_TRUE(run("MENU WINDOWS \"Window\""));
  listed_windows = {hostile};
  Menu *windows = &menu_bar_list()->menus[menu_bar_list()->count - 1];
  menu_fill_dynamic(menu_bar_list(), windows);
  // With no items of its own the menu gets no separator, so the window is entry 0.
  ASSERT_EQ(windows->count, 1);
  shown_texts.clear();
  menu_item_run(windows, &windows->items[0]);
  // Other messages would pass here; what must not appear is the text of the statement hidden in
  // the label.
  for (const std::string &m : shown_texts) EXPECT_EQ(m.find("pwned"), std::string::npos) << m;
}

TEST_F(MenuCommandTest, TheBarFollowsTheFrontWindowOnlyWhenAskedTo) {
  front_window = win_register(WINDOW_KIND_WORKSHEET, nullptr);
  ASSERT_NE(front_window, nullptr);
  menu_hooks.front_window = the_front_window;
  ASSERT_TRUE(run("MENU BAR NEW \"Oldest\""));
  ASSERT_TRUE(run("MENU BAR NEW \"Other\""));
  // New bars go to the head of the list, so the oldest one comes last.
  MenuBar *oldest = menu_bar_list()->next, *other = menu_bar_list();
  ASSERT_TRUE(run("MENU BAR SHOW \"Other\""));
  EXPECT_EQ(menu_bar_for_window(front_window), 0);  // the switch is off
  // While following is off both calls return 0 and leave the shown bar alone.
  EXPECT_EQ(menu_bar_show_default(), 0);
  EXPECT_EQ(menu_active_bar, other);
  // Without a bar of its type or a default bar, the oldest bar shows.
  ASSERT_TRUE(run("MENU BAR FOLLOW"));
  // The statement switches the bar by itself, without a call from the test; so does DEFAULT below
  // once following is on.
  EXPECT_EQ(menu_active_bar, oldest);
  ASSERT_TRUE(run("MENU BAR SELECT \"Other\""));
  ASSERT_TRUE(run("MENU BAR DEFAULT"));
  EXPECT_EQ(menu_active_bar, other);
  // A help window keeps the bar it found.
  ASSERT_TRUE(run("MENU BAR SHOW \"Oldest\""));
  menu_hooks.is_help_window = every_window_helps;
  EXPECT_EQ(menu_bar_for_window(front_window), 0);
  EXPECT_EQ(menu_active_bar, oldest);
  // Asking for the default bar directly is not held back by the help window, unlike the call for
  // the front window above.
  EXPECT_NE(menu_bar_show_default(), 0);
  EXPECT_EQ(menu_active_bar, other);
  win_unregister(front_window);
  // The hook returns this variable, so it must not keep pointing at a record that is no longer
  // registered.
  front_window = nullptr;
}

}  // namespace
