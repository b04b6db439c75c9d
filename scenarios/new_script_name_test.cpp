// A new script from the Macro menu gets the name of new scripts
// ("Script"), apart from the names of new worksheets.
#include <algorithm>

#include "scenarios/scenario.h"

namespace {

TEST_F(Scenario, ANewScriptTakesTheNameOfNewScripts) {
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
  EXPECT_EQ(title_of(editor), "Script");
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
