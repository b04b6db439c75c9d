// A dialog a script opens: the user sees its buttons and answers it from
// the keyboard.
#include "scenarios/scenario.h"

namespace {

// OK is the default button; the script goes on once the dialog closes.
const char kAsk[] =
    "DIALOG DEFINE MODAL \"Ask\" (-1, -1) (4320, 2160)\n"
    "CONTROL BUTTONS \"OK\" (100, 100) (1400, 500)\n"
    "DIALOG DEFAULT\n"
    "CONTROL BUTTONS \"Cancel\" (1500, 100) (2800, 500)\n"
    "DIALOG CANCEL\n"
    "DIALOG OPEN\n"
    "PUT 7 INTO A1";

TEST_F(Scenario, AScriptsDialogShowsItsButtonsAndReturnPressesTheDefault) {
  ASSERT_NE(start({"-execute", "OPEN NEW WORKSHEET \"Book1\"", "-execute", kAsk}, ""), None)
      << child_.err;
  const Window dialog = await_window("Ask");
  ASSERT_NE(dialog, None) << child_.err;
  const Box box = root_box(dialog);
  EXPECT_TRUE(await([&] { return has_ink(picture(dialog, 0, 0, box.width, box.height)); }))
      << "the dialog shows no buttons";
  ASSERT_TRUE(await([&] { return has_focus(dialog); }));
  key(XK_Return);
  EXPECT_TRUE(await([&] { return window_titled("Ask") == None; })) << "Return closed nothing";
  const Window sheet = await_window("Book1");
  ASSERT_NE(sheet, None);
  enter_column(sheet, {2, 0}, {"7"});
  EXPECT_TRUE(cells_alike(sheet, {0, 0}, {2, 0})) << "the script did not go on after OK";
  EXPECT_TRUE(quit_discarding());
  expect_clean_exit();
}

}  // namespace
