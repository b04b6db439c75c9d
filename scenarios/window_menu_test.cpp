// The Window menu brings the window chosen to the front with the keyboard:
// the worksheet from a script editor's bar, and the editor from the
// worksheet's bar; a worksheet brought back takes entries at its own
// pointer.
#include <X11/keysym.h>

#include <algorithm>

#include "scenarios/scenario.h"

namespace {

// The bar of script editors has its Window menu where the worksheet bar
// has Format.
constexpr MenuTitle MENU_EDITOR_WINDOW = MENU_FORMAT;
// Inside a menu's last item, from the menu's bottom edge.
constexpr int kLastItemFromBottom = 10;

class WindowMenuScenario : public Scenario {
 protected:
  // Macro > New Script: the editor, up with the keyboard, or None.
  Window open_editor() {
    const std::vector<Window> before = program_windows();
    if (!choose_menu_item(MENU_MACRO, "n")) return None;
    Window editor = None;
    await([&] {
      for (Window w : program_windows())
        if (std::find(before.begin(), before.end(), w) == before.end() && has_focus(w)) editor = w;
      return editor != None;
    });
    return editor;
  }
  // Clicks the Window menu `menu` of the bar, then its last item: the
  // window listed last (the list starts with the front window).
  bool click_last(MenuTitle menu) {
    const Window posted = post_menu(menu, "");
    if (posted == None) return false;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, posted, &attributes) == 0) return false;
    click(posted, attributes.width / 2, attributes.height - kLastItemFromBottom);
    return true;
  }
  // Alt+W, then Up and Return once the menu has the keys (its first item
  // armed): the last item.
  bool key_last() {
    note_menus();
    key(XK_w, Mod1Mask);
    const Window posted = await_menu();
    int first = -1;
    if (posted == None || !await([&] { return (first = armed_item_top(posted)) >= 0; }))
      return false;
    key(XK_Up);
    if (!await([&] { return armed_item_top(posted) > first; })) return false;
    key(XK_Return);
    return true;
  }
  // Whether the frame of `upper` stands above that of `lower`.
  bool above(Window upper, Window lower) const {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0)
      return false;
    Window *const end = children + count;
    const Window *high = std::find(children, end, frame_of(upper));
    const Window *low = std::find(children, end, frame_of(lower));
    const bool result = high != end && low != end && high > low;
    XFree(children);
    return result;
  }
  // `front` is in front of `back` with the keyboard, and stays so.
  void expect_in_front(Window front, Window back, const char *what) {
    auto in_front = [&] { return has_focus(front) && above(front, back); };
    ASSERT_TRUE(await(in_front)) << what << " did not come to the front with the keys";
    // A late focus event of the window left behind brought it forward
    // again, over the one with the keys: watched for a while.
    EXPECT_FALSE(await([&] { return !in_front(); }, 1500)) << what << " lost the front again";
  }
};

TEST_F(WindowMenuScenario, RaisesTheWorksheetFromTheEditorsBar) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  const Window editor = open_editor();
  ASSERT_NE(editor, None) << "no script editor: " << child_.err;
  ASSERT_TRUE(await([&] { return above(editor, sheet); }));
  ASSERT_TRUE(click_last(MENU_EDITOR_WINDOW)) << "no Window menu on the editor's bar";
  expect_in_front(sheet, editor, "the worksheet");
  type("5\n");
  enter_column(sheet, {0, 2}, {"5"});
  EXPECT_TRUE(cells_alike(sheet, {0, 0}, {0, 2})) << "5 typed after the choice went nowhere";
  quit_discarding();
  expect_clean_exit();
}

TEST_F(WindowMenuScenario, RaisesTheEditorFromTheWorksheetsBar) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  const Window editor = open_editor();
  ASSERT_NE(editor, None) << "no script editor: " << child_.err;
  // The editor covers the worksheet but for its frame's title.
  const Window frame = frame_of(sheet);
  click(frame, root_box(frame).width / 2, 8);
  ASSERT_TRUE(await([&] { return has_focus(sheet) && above(sheet, editor); }));
  ASSERT_TRUE(key_last()) << "Alt+W did not open the Window menu";
  expect_in_front(editor, sheet, "the script editor");
  quit_discarding();
  expect_clean_exit();
}

// A new worksheet and a new script are named apart (Worksheet, Script),
// and the Window menu's entry of the worksheet brings the worksheet, which
// then takes what is typed.
TEST_F(WindowMenuScenario, NewWorksheetAndScriptAreNamedApartAndEachComesBack) {
  ASSERT_NE(start({}, ""), None) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "n")) << "no File menu";
  const Window book = await_window("Worksheet");
  ASSERT_NE(book, None) << "File > New made no Worksheet: " << child_.err;
  ASSERT_TRUE(await([&] { return has_focus(book); }));
  const Window editor = open_editor();
  ASSERT_NE(editor, None) << "no script editor: " << child_.err;
  EXPECT_EQ(title_of(editor), "Script");
  EXPECT_NE(title_of(editor), title_of(book));
  ASSERT_TRUE(click_last(MENU_EDITOR_WINDOW)) << "no Window menu";
  ASSERT_TRUE(await([&] { return has_focus(book); })) << "Window > Worksheet did not bring it";
  type("42\n");
  EXPECT_TRUE(await([&] {
    return has_ink(cell_picture(book, {0, 0}));
  })) << "what was typed did not go into the worksheet";
  quit_discarding();
  expect_clean_exit();
}

// A newer window was current meanwhile: what is typed in the worksheet
// brought back goes into the cell its pointer stands on, not into A1.
TEST_F(WindowMenuScenario, EntryGoesWhereTheBroughtBackPointerStands) {
  const Window book = start_new_document();
  ASSERT_NE(book, None) << child_.err;
  type("5\n7\n11\n");  // the pointer on A4
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "n")) << "no File menu";
  const Window untitled = await_window("Worksheet");
  ASSERT_NE(untitled, None) << "File > New made no window: " << child_.err;
  ASSERT_TRUE(await([&] { return has_focus(untitled); }));
  type("42\n");
  ASSERT_TRUE(click_last(MENU_WINDOW)) << "no Window menu";
  ASSERT_TRUE(await([&] { return has_focus(book); })) << "Book1 did not come back";
  type("9\n");
  enter_column(book, {0, 2}, {"9", "5"});
  EXPECT_TRUE(cells_alike(book, {3, 0}, {0, 2})) << "9 did not go into A4, the pointer's cell";
  EXPECT_TRUE(cells_alike(book, {0, 0}, {1, 2})) << "A1 lost its 5";
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
