// The Motif menu bar on a real X server with mwm: a bar scripts build,
// with its mnemonics, items that run their commands, check marks that follow
// the model only, styled labels, changes applied in place and cached bars
// reused.
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.
#include <Xm/CascadeB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formula/tests/deps_fixture.h"
#include "script/menu_bar.h"
#include "script/menu_bar_state.h"
#include "script/menu_hooks.h"
#include "script/run_script.h"
#include "shell/app_words.h"
#include "shell/event_loop.h"
#include "shell/key_translate.h"
#include "shell/menu_bar_motif.h"
#include "shell/menu_item_style.h"
#include "shell/message_box_motif.h"
#include "shell/process_start.h"
#include "shell/quit.h"
#include "shell/tests/app_shell_fixture.h"

namespace {

std::vector<std::string> messages;
int record_box(const char *text, const char *, int) {
  messages.push_back(text);
  return 1;
}

class MenuBarX : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    if (test_menu_bar() == nullptr) GTEST_SKIP() << "no X server";
    messages.clear();
    menu_focus_pending = 0;
    quit_done = quit_requested = 0;  // a quitting program shows no new bar
    box_ops = native_box_ops;
    box_ops.message_box = record_box;
    menu_style_source = menu_style_table;  // as start-up installs it
    shell_was_shown_ = shell_viewable();
  }
  void TearDown() override {
    // Showing the bar shows the application shell: a shell hidden before
    // goes again, or its window lies over the windows of later cases.
    if (app_shell != nullptr && !shell_was_shown_ && shell_viewable()) {
      XtVaSetValues(app_shell, XtNmappedWhenManaged, False, nullptr);
      XtUnmapWidget(app_shell);
      EXPECT_TRUE(run_until([] { return !shell_viewable(); }, kXWaitMs));
    }
    box_ops = native_box_ops;
    menu_style_source = nullptr;
    // The widgets stay cached under their bars' names for the next case.
    const MenuHooks hooks = menu_hooks;
    menu_hooks.drop_bar = [](const MenuBar *) {};
    menu_bars_free_all();
    menu_hooks = hooks;
    test_menu_bar_put_away();
    DepsTest::TearDown();
  }
  static bool shell_viewable() {
    XWindowAttributes a{};
    return app_shell != nullptr && XtIsRealized(app_shell) &&
           XGetWindowAttributes(XtDisplay(app_shell), XtWindow(app_shell), &a) != 0 &&
           a.map_state == IsViewable;
  }

 private:
  bool shell_was_shown_ = false;
};

Widget child_named(Widget parent, const char *name) {
  return XtNameToWidget(parent, (std::string("*") + name).c_str());
}

Widget pane_of(Widget cascade) {
  Widget pane = nullptr;
  XtVaGetValues(cascade, XmNsubMenuId, &pane, nullptr);
  return pane;
}

KeySym mnemonic_of(Widget w) {
  KeySym mnemonic = 0;
  XtVaGetValues(w, XmNmnemonic, &mnemonic, nullptr);
  return mnemonic;
}

bool widget_viewable(Widget w) {
  if (!XtIsRealized(w)) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attributes) &&
         attributes.map_state == IsViewable;
}

// Whether the widget lies wholly inside its shell's window: a cascade
// wrapped below the shell's one row cannot be reached.
bool within_shell(Widget w) {
  Widget shell = w;
  while (!XtIsShell(shell)) shell = XtParent(shell);
  Dimension width = 0, height = 0, shell_width = 0, shell_height = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  XtVaGetValues(shell, XmNwidth, &shell_width, XmNheight, &shell_height, nullptr);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(XtDisplay(w), XtWindow(w), XtWindow(shell), 0, 0, &x, &y, &child);
  return x >= 0 && y >= 0 && x + width <= shell_width && y + height <= shell_height;
}

// A real click in the middle of the widget, through the server.
bool click(Widget w) {
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  // Asked of the server: the toolkit's idea of where a shell is may lag
  // behind the window manager's placing it.
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(XtDisplay(w), XtWindow(w), DefaultRootWindow(XtDisplay(w)), width / 2,
                        height / 2, &x, &y, &child);
  const std::string command =
      "xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1";
  return std::system(command.c_str()) == 0;
}

// Opens the cascade's pulldown and chooses the item, as the user does.
// mwm keeps the click that gives a window the focus, so a second click
// opens the pulldown when the first did not.
void choose(Widget cascade, Widget item) {
  ASSERT_TRUE(run_until([&] { return widget_viewable(cascade); }, 5000));
  ASSERT_TRUE(click(cascade));
  if (!run_until([&] { return widget_viewable(item); }, 1000)) {
    ASSERT_TRUE(click(cascade));
  }
  ASSERT_TRUE(run_until([&] { return widget_viewable(item); }, 5000)) << XtName(item);
  ASSERT_TRUE(click(item));
  ASSERT_TRUE(run_until([&] { return !widget_viewable(item); }, 5000));
  // The item runs once its menu is down, from a timer of no delay.
  ASSERT_TRUE(run_until([] { return (XtAppPending(app_context) & XtIMTimer) == 0; }, 5000));
}

// The least bar, as the start-up scripts build it.
MenuBar *build_standard_bar() {
  const char *statements[] = {
      "MENU BAR NEW \"Standard\"",
      "MENU ADD \"~File\"",
      "MENU ITEM \"~Quit\" KEY \"Q\" RUN \"QUIT\"",
      "MENU ADD \"~Help\"",
      "MENU ITEM \"~About Vorla Professional\" RUN \"MESSAGE \"\"Vorla Professional 3.1\"\"\"",
      "MENU BAR SHOW \"Standard\"",
  };
  for (const char *statement : statements) {
    char line[256];
    std::snprintf(line, sizeof line, "%s", statement);
    if (!run_script_text(line)) return nullptr;
  }
  return menu_active_bar;
}

TEST_F(MenuBarX, TheBarAScriptBuildsShowsFileAndHelpWithMnemonicsAndRunsItsItems) {
  ASSERT_NE(build_standard_bar(), nullptr);
  Widget file = XtNameToWidget(menu_bar_widget, "File");
  Widget help = XtNameToWidget(menu_bar_widget, "Help");
  ASSERT_NE(file, nullptr);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(label_of(file), "File");
  EXPECT_EQ(mnemonic_of(file), KeySym{'F'});
  EXPECT_EQ(mnemonic_of(help), KeySym{'H'});
  Widget quit = child_named(pane_of(file), "Quit");
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(mnemonic_of(quit), KeySym{'Q'});
  EXPECT_TRUE(XtIsSensitive(quit));
  // The application shell shows the bar and nothing else (Motif's own
  // tip shell, made once a pointer passed over a widget, is never managed).
  Widget shell = XtParent(menu_bar_widget);
  EXPECT_TRUE(run_until([&] { return widget_viewable(shell); }, 5000));
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(shell, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  std::vector<Widget> shown;
  for (Cardinal i = 0; i < count; i++)
    if (XtIsManaged(children[i])) shown.push_back(children[i]);
  EXPECT_EQ(shown, std::vector<Widget>{menu_bar_widget});
  // However wide the bar shown before, the shell holds the whole of this one.
  EXPECT_TRUE(within_shell(help));
  // Help's item shows the version through the message statement.
  Widget about = child_named(pane_of(help), "About Vorla Professional");
  ASSERT_NE(about, nullptr);
  choose(help, about);
  EXPECT_EQ(messages, std::vector<std::string>{"Vorla Professional 3.1"});
  EXPECT_FALSE(XmToggleButtonGetState(about));
}

LenString *text(const char *s) { return pstr_dup(pstr_temp(s)); }

// A bar "Test": Edit with a checked item, a plain one, a separator, a
// hidden item and a cascade to the submenu More.
struct TestBar {
  MenuItem edit_items[5] = {};
  MenuItem more_items[1] = {};
  Menu menus[2] = {};
  MenuBar bar{};
  TestBar() {
    set_item(&edit_items[0], "~Bold", "MESSAGE \"bold\"", MENU_ITEM_CHECKED, 3);
    set_item(&edit_items[1], "~Plain", "MESSAGE \"plain\"", 0, 1);
    set_item(&edit_items[3], "Secret", "MESSAGE \"secret\"", MENU_ITEM_HIDDEN, 1);
    set_item(&edit_items[4], "~More", "more", MENU_ITEM_CASCADE, 1);
    set_item(&more_items[0], "~Deep", "MESSAGE \"deep\"", 0, 1);
    set_menu(&menus[0], edit_items, "~Edit", 0, 5);
    set_menu(&menus[1], more_items, "More", MENU_SUBMENU, 1);
    bar.menus = menus;
    bar.name = text("Test");
    bar.flags = MENU_MENUS_CHANGED;
    bar.count = 2;
  }
  void set_item(MenuItem *item, const char *label, const char *script, uint32_t flags,
                int16_t command) {
    item->label = text(label);
    item->script = text(script);
    item->flags = MENU_ITEM_ENABLED | flags;
    item->command = command;
  }
  void set_menu(Menu *menu, MenuItem *items, const char *title, uint32_t flags, uint8_t count) {
    menu->items = items;
    menu->title = text(title);
    menu->flags = flags;
    menu->count = count;
  }
  ~TestBar() {
    for (Menu &menu : menus) {
      for (int i = 0; i < menu.count; i++) {
        mem_free_and_null(&menu.items[i].label);
        mem_free_and_null(&menu.items[i].script);
      }
      mem_free_and_null(&menu.title);
    }
    mem_free_and_null(&bar.name);
  }
};

TEST_F(MenuBarX, CheckMarksFollowTheModelAndChangesAreAppliedInPlace) {
  TestBar test;
  menu_active_bar = &test.bar;
  ASSERT_EQ(build_menu_bar(&test.bar, 1), 1);
  Widget edit = XtNameToWidget(menu_bar_widget, "Edit");
  ASSERT_NE(edit, nullptr);
  Widget file = XtNameToWidget(menu_bar_widget, "File");
  EXPECT_TRUE(file == nullptr || !XtIsManaged(file));
  Widget pane = pane_of(edit);
  Widget bold = child_named(pane, "Bold"), plain = child_named(pane, "Plain");
  Widget secret = child_named(pane, "Secret"), more = child_named(pane, "More");
  ASSERT_TRUE(bold && plain && secret && more);
  EXPECT_TRUE(XmToggleButtonGetState(bold));
  EXPECT_FALSE(XmToggleButtonGetState(plain));
  EXPECT_FALSE(XtIsManaged(secret));
  EXPECT_TRUE(XmIsCascadeButton(more));
  EXPECT_NE(child_named(pane_of(more), "Deep"), nullptr);
  EXPECT_EQ(test.bar.flags & MENU_CHANGE_BITS, 0u);

  // A click on the checked item runs it and leaves the mark as it was.
  choose(edit, bold);
  EXPECT_TRUE(XmToggleButtonGetState(bold));
  choose(edit, plain);
  EXPECT_FALSE(XmToggleButtonGetState(plain));
  EXPECT_EQ(messages, (std::vector<std::string>{"bold", "plain"}));

  // The model changes: the same widgets show it.
  test.edit_items[0].command = 1;
  test.edit_items[0].flags &= ~MENU_ITEM_CHECKED;
  mem_free_and_null(&test.edit_items[1].label);
  test.edit_items[1].label = text("~Regular");
  test.edit_items[1].flags |= MENU_LABEL_CHANGED;
  test.bar.flags |= MENU_LABEL_CHANGED;
  ASSERT_EQ(menu_bar_update(&test.bar), 1);
  EXPECT_FALSE(XmToggleButtonGetState(bold));
  EXPECT_EQ(label_of(plain), "Regular");
  EXPECT_EQ(mnemonic_of(plain), KeySym{'R'});

  // Switching to another bar and back reuses the cached widgets.
  MenuBar *standard = build_standard_bar();
  ASSERT_NE(standard, nullptr);
  EXPECT_TRUE(within_shell(XtNameToWidget(menu_bar_widget, "Help")));
  EXPECT_FALSE(XtIsManaged(edit));
  EXPECT_TRUE(XtIsManaged(XtNameToWidget(menu_bar_widget, "File")));
  ASSERT_EQ(build_menu_bar(&test.bar, 1), 1);
  EXPECT_TRUE(XtIsManaged(edit));
  EXPECT_EQ(XtNameToWidget(menu_bar_widget, "Edit"), edit);
  EXPECT_EQ(child_named(pane, "Bold"), bold);

  // The bar is insensitive while disabled; the last call wins.
  menu_bar_disable();
  menu_bar_disable();
  EXPECT_FALSE(XtIsSensitive(menu_bar_widget));
  menu_bar_enable();
  EXPECT_TRUE(XtIsSensitive(menu_bar_widget));

  menu_bar_cache_drop(&test.bar);
  menu_active_bar = standard;
  ASSERT_EQ(build_menu_bar(standard, 1), 1);
  EXPECT_FALSE(XtIsManaged(edit));
}

// What a label is drawn in: the font's name (in lower case, as servers
// spell names in either) and whether it is underlined.
struct ShownStyle {
  std::string font;
  bool underlined;
};
ShownStyle shown_style(Widget w) {
  XmRenderTable table = nullptr;
  XtVaGetValues(w, XmNrenderTable, &table, nullptr);
  ShownStyle shown{"", false};
  XmRendition rendition =
      table != nullptr ? XmRenderTableGetRendition(table, XmFONTLIST_DEFAULT_TAG) : nullptr;
  if (rendition == nullptr) return shown;
  char *name = nullptr;
  unsigned char underline = XmNONE;
  Arg args[2];
  XtSetArg(args[0], XmNfontName, &name);
  XtSetArg(args[1], XmNunderlineType, &underline);
  XmRenditionRetrieve(rendition, args, 2);
  if (name != nullptr && name != reinterpret_cast<char *>(XmAS_IS)) shown.font = name;
  for (char &c : shown.font) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  shown.underlined = underline == XmSINGLE_LINE;
  XmRenditionFree(rendition);
  return shown;
}

// Items and submenu cascades draw their style letters B, I and U; a style
// taken away is taken from the same widget.
TEST_F(MenuBarX, ItemsDrawTheirStyles) {
  TestBar test;
  test.edit_items[0].flags |= MENU_STYLE_BOLD | MENU_STYLE_UNDERLINE;
  test.edit_items[1].flags |= MENU_STYLE_ITALIC;
  test.edit_items[4].flags |= MENU_STYLE_UNDERLINE;
  menu_active_bar = &test.bar;
  ASSERT_EQ(build_menu_bar(&test.bar, 1), 1);
  Widget pane = pane_of(XtNameToWidget(menu_bar_widget, "Edit"));
  Widget more = pane_of(child_named(pane, "More"));
  struct Case {
    Widget pane;
    const char *name;
    bool bold, slanted, underlined;
  } cases[] = {
      {pane, "Bold", true, false, true},
      {pane, "Plain", false, true, false},
      {pane, "More", false, false, true},
      {more, "Deep", false, false, false},
  };
  for (const Case &c : cases) {
    Widget w = child_named(c.pane, c.name);
    ASSERT_NE(w, nullptr) << c.name;
    const ShownStyle shown = shown_style(w);
    EXPECT_EQ(shown.font.find("-bold-") != std::string::npos, c.bold) << c.name << shown.font;
    const bool slanted =
        shown.font.find("-i-") != std::string::npos || shown.font.find("-o-") != std::string::npos;
    EXPECT_EQ(slanted, c.slanted) << c.name << " " << shown.font;
    EXPECT_EQ(shown.underlined, c.underlined) << c.name;
  }
  Widget bold = child_named(pane, "Bold");
  test.edit_items[0].flags &= ~uint32_t{MENU_STYLE_DRAWN};
  test.edit_items[0].flags |= MENU_LABEL_CHANGED;
  test.bar.flags |= MENU_LABEL_CHANGED;
  ASSERT_EQ(menu_bar_update(&test.bar), 1);
  EXPECT_EQ(child_named(pane, "Bold"), bold);
  const ShownStyle plain = shown_style(bold);
  EXPECT_EQ(plain.font.find("-bold-"), std::string::npos) << plain.font;
  EXPECT_FALSE(plain.underlined);
}

TEST(MenuStyleFont, VariantsChangeTheWeightAndSlantOfAFullName) {
  const std::string fixed = "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso8859-1";
  struct Case {
    std::string xlfd;
    bool bold;
    char slant;
    std::string variant;
  } cases[] = {
      {fixed, true, 0, "-misc-fixed-bold-r-semicondensed--13-120-75-75-c-*-iso8859-1"},
      {fixed, false, 'o', "-misc-fixed-medium-o-semicondensed--13-120-75-75-c-*-iso8859-1"},
      {fixed, true, 'i', "-misc-fixed-bold-i-semicondensed--13-120-75-75-c-*-iso8859-1"},
      {"fixed", true, 0, ""},
      {"-misc-fixed-medium-r", true, 0, ""},
      {fixed + "-extra", true, 0, ""},
      {"", false, 'i', ""},
      {"-" + std::string(MENU_FONT_NAME_SIZE, 'x') +
           "-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso8859-1",
       true, 0, ""},
  };
  for (const Case &c : cases) {
    char variant[MENU_FONT_NAME_SIZE];
    EXPECT_EQ(menu_style_font_variant(c.xlfd.c_str(), c.bold, c.slant, variant), !c.variant.empty())
        << c.xlfd;
    EXPECT_EQ(variant, c.variant) << c.xlfd;
  }
}

}  // namespace
