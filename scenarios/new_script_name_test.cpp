// A new script from the Macro menu is named as the menu asks
// ("Untitled"), not by a number of its own.
#include <algorithm>

#include "scenarios/scenario.h"

namespace {

TEST_F(Scenario, ANewScriptTakesTheNameTheMenuGives) {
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
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
