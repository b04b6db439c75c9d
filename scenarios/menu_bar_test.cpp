// The menu bar as a user works with it: a native document opened through
// File > Open... and its file dialog, edited with typed cells, Format >
// Style > Bold, Edit > Copy and Paste, saved under a new name through File
// > Save As..., closed and the program quit, all from the menus; opened
// again, the changes are there. New, Page Setup and Print run from the
// menus and from their accelerators.
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>

#include "scenarios/scenario.h"

namespace {

class MenuBarScenario : public Scenario {
 protected:
  // A native document holding 1 in A1, written by the program in batch.
  void write_native(const std::string &name) const {
    const ProgramChild run =
        program_run({"-batch", "-execute", "OPEN NEW WORKSHEET \"made\"", "-execute",
                     "PUT 1 INTO A1", "-execute", "SAVE AS \"" + path(name) + "\""},
                    program_env(), dir_);
    EXPECT_EQ(run.status, 0) << run.err;
  }
  // Answers the file dialog with the whole path of `name`, typed over
  // what its selection proposes; false when the dialog did not come.
  bool answer_file_dialog(const std::string &name) {
    if (await_dialog("sb_popup") == None) return false;
    const std::string full = path(name);
    key(XK_End);
    // The proposal is a directory, or a file in it: never longer than
    // twice the path.
    for (size_t i = 0; i < 2 * full.size(); i++) key(XK_BackSpace);
    type(full + "\n");
    return true;
  }
  // Waits until a printout is written whole (to its trailer) and the box
  // that counts its pages is gone: while that box is up it holds the
  // keyboard focus, and keys typed then are its own. The printout is
  // taken away for the next.
  // Prints as the print dialog stands (OK), once it has come.
  bool await_printed() {
    if (await_dialog("print_popup") == None) return false;
    key(XK_Return);
    const bool printed = await([&] {
      return read_file(kPrintout).find("%%Trailer") != std::string::npos &&
             window_titled("Printing") == None;
    });
    std::remove(path(kPrintout).c_str());
    return printed;
  }
  bool is_shown(Window window) const {
    const std::vector<Window> shown = program_windows();
    return std::find(shown.begin(), shown.end(), window) != shown.end();
  }
  // Waits until the cell shows something.
  bool drawn(Window sheet, Cell cell) {
    return await([&] { return has_ink(cell_picture(sheet, cell)); }, kDrawMs);
  }
};

TEST_F(MenuBarScenario, OpensEditsAndSavesADocumentThroughTheMenusAlone) {
  write_native("start.vpd");
  ASSERT_NE(start({}, ""), None) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "o"));
  ASSERT_TRUE(answer_file_dialog("start.vpd")) << "no open dialog: " << child_.err;
  const Window sheet = await_window("start.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(drawn(sheet, {0, 0})) << "the file's 1 does not show";
  // The plain 1, to tell the bold one from when the copy opens again.
  const XPixels plain = cell_picture(sheet, {0, 0});
  click_cell(sheet, {0, 3});
  type("42");
  key(XK_Return);
  ASSERT_TRUE(drawn(sheet, {0, 3})) << "the typed 42 does not show";
  click_cell(sheet, {0, 0});
  ASSERT_TRUE(choose_menu_item(MENU_FORMAT, "tb"));  // Style > Bold
  ASSERT_TRUE(choose_menu_item(MENU_EDIT, "c"));
  click_cell(sheet, {0, 2});
  ASSERT_TRUE(choose_menu_item(MENU_EDIT, "p"));
  ASSERT_TRUE(cells_alike(sheet, {0, 0}, {0, 2})) << "the bold 1 was not pasted";
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "a"));
  ASSERT_TRUE(answer_file_dialog("changed.vpd")) << "no save dialog: " << child_.err;
  ASSERT_TRUE(await([&] { return file_exists("changed.vpd"); })) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "c"));
  ASSERT_TRUE(await([&] { return !is_shown(sheet); })) << "Close left the document";
  ASSERT_TRUE(quit_by_menu());
  expect_clean_exit();

  const auto values = saved_values("changed.vpd");
  EXPECT_EQ(field(values, 0, 0), "1");
  EXPECT_EQ(field(values, 0, 1), "");
  EXPECT_EQ(field(values, 0, 2), "1");
  EXPECT_EQ(field(values, 0, 3), "42");
  EXPECT_EQ(field(saved_values("start.vpd"), 0, 2), "") << "Save As wrote over the original";

  // Opened again, the copy's 1s are bold. Each document is read alone:
  // a window under another shows the other's pixels.
  const Window again = start({"changed.vpd"}, "changed.vpd");
  ASSERT_NE(again, None) << child_.err;
  ASSERT_TRUE(cells_alike(again, {0, 0}, {0, 2}));
  EXPECT_TRUE(await(
      [&] {
        const XPixels a1 = cell_picture(again, {0, 0});
        return has_ink(a1) && a1.rgb != plain.rgb;
      },
      kDrawMs))
      << "A1 lost its bold";
  EXPECT_FALSE(quit_discarding()) << "opening alone changed a document";
  expect_clean_exit();
}

// A document opened from the command line takes Format > Style > Bold on
// its current cell before any click in it.
TEST_F(MenuBarScenario, StylesApplyToTheCurrentCellOfADocumentJustOpened) {
  write_file("three.csv", "1\n1\n1\n");
  const Window sheet = start({"three.csv"}, "three.csv");
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(cells_alike(sheet, {1, 0}, {2, 0}));
  ASSERT_TRUE(choose_menu_item(MENU_FORMAT, "tb"));  // Style > Bold
  key(XK_Down);  // A2 takes the cell pointer; A1 and A3 show their texts alone
  EXPECT_TRUE(await(
      [&] {
        return cell_picture(sheet, {0, 0}).rgb != cell_picture(sheet, {2, 0}).rgb;
      },
      kDrawMs))
      << "A1 did not turn bold";
  key(XK_Escape);
  key(XK_Escape);
  quit_discarding();
  expect_clean_exit();
}

// File > New and Control+N make documents; Page Setup and Print run from
// the menu, Control+N still makes one after them, Control+P prints and
// Control+Q quits; nothing answers with an error.
TEST_F(MenuBarScenario, NewPageSetupAndPrintRunFromTheMenusAndTheirKeys) {
  ASSERT_NE(start({}, ""), None) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "n"));
  const Window first = await_window("Worksheet");
  ASSERT_NE(first, None) << child_.err;
  ASSERT_TRUE(await([&] { return has_focus(first); }));
  const size_t windows = program_windows().size();
  key(XK_n, ControlMask);
  ASSERT_TRUE(await([&] { return program_windows().size() > windows; }))
      << "Control+N made no document";
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "uc"));  // Page Setup > Printout Centred
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "p"));
  ASSERT_TRUE(await_printed()) << "the menu's Print printed nothing: " << child_.err;
  // The accelerator still makes a document after printing.
  const size_t after_print = program_windows().size();
  key(XK_n, ControlMask);
  ASSERT_TRUE(await([&] { return program_windows().size() > after_print; }))
      << "Control+N after Page Setup and Print made no document";
  key(XK_p, ControlMask);
  EXPECT_TRUE(await_printed()) << "nothing printed: " << child_.err;
  EXPECT_FALSE(await([&] { return window_named("msg_popup") != None; }, 2000))
      << "an error came: " << child_.err;
  // The menu bar's window may hold the focus after the menu choices: the
  // shortcut works there as in a document.
  key(XK_q, ControlMask);
  ASSERT_TRUE(await([&] { return !running() || window_named("msg_popup") != None; }))
      << "Control+Q neither asked nor quit";
  Window box = None;
  // Each document asks whether to keep its changes.
  while (await([&] { return !running() || (box = window_named("msg_popup")) != None; }) &&
         box != None) {
    answer(box, 1);
    ASSERT_TRUE(await([&] { return window_named("msg_popup") != box; }));
    box = None;
  }
  expect_clean_exit();
}

}  // namespace
