// A script file opened in an editor window (as file type 7, a script): what is typed shows in the
// window, and closing it with the changes discarded leaves the file as it
// was.
#include <X11/keysym.h>

#include "scenarios/scenario.h"
#include "testsupport/x_input.h"

namespace {

class EditorScenario : public Scenario {};

TEST_F(EditorScenario, TypedTextShowsAndClosingWithoutSavingKeepsTheFile) {
  const std::string source = "a = 1\n";
  write_file("hello.vsc", source);
  const Window editor =
      start({"-execute", "OPEN FILE \"hello.vsc\" AS 7"}, "hello.vsc", BAR_SCRIPT_EDITOR);
  ASSERT_NE(editor, None) << child_.err;
  const int region[4] = {0, 0, 160, 60};
  const XPixels before = picture(editor, region[0], region[1], region[2], region[3]);
  EXPECT_TRUE(has_ink(before)) << "the script's text is not shown";
  type("b = 2\n");
  EXPECT_TRUE(await_picture(editor, region, before.rgb, false)) << "the typing does not show";
  x_send_wm_delete(display_, editor);
  const Window box = await_save_question();
  ASSERT_NE(box, None) << "closing a changed script asks nothing: " << child_.err;
  answer(box, 1);
  EXPECT_TRUE(await([&] { return window_titled("hello.vsc") == None; }))
      << "Don't Save leaves the editor open";
  EXPECT_TRUE(running());
  quit_discarding();
  expect_clean_exit();
  EXPECT_EQ(read_file("hello.vsc"), source);
}

}  // namespace
