// The Window menu of a script editor lists the documents and brings the
// chosen one to the front; a new script is named as the menu asks
// ("Untitled").
#include <X11/keysym.h>

#include <algorithm>

#include "scenarios/scenario.h"

namespace {

// The bar of script editors has its Window menu where the worksheet bar
// has Format.
constexpr MenuTitle MENU_EDITOR_WINDOW = MENU_FORMAT;

class WindowMenuScenario : public Scenario {
 public:
  // Posts the Window menu `menu` and chooses its last item: the window
  // listed last (the list starts with the front window).
  bool choose_last(MenuTitle menu) {
    if (post_menu(menu, "") == None) return false;
    key(XK_Up);
    key(XK_Return);
    return true;
  }
};

TEST_F(WindowMenuScenario, RaisesTheDocumentFromTheEditor) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  const std::vector<Window> before = program_windows();
  ASSERT_TRUE(choose_menu_item(MENU_MACRO, "n")) << "Macro > New Script";
  Window editor = None;
  ASSERT_TRUE(await([&] {
    for (Window w : program_windows())
      if (std::find(before.begin(), before.end(), w) == before.end() && has_focus(w)) editor = w;
    return editor != None;
  })) << "no script editor: "
      << child_.err;
  EXPECT_EQ(title_of(editor), "Untitled");
  ASSERT_TRUE(choose_last(MENU_EDITOR_WINDOW)) << "no Window menu on the editor's bar";
  EXPECT_TRUE(await([&] { return has_focus(sheet); })) << "the document did not come forward";
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
