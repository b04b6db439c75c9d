// Scripts from the menus: Macro > Run lists the scripts open in the
// program and runs the chosen one; Script > Debug opens the debugger on
// the script in front, where a breakpoint set in its text stops the run
// and Step goes on a statement at a time; Macro > Record writes what the
// user does into the script editor.
#include <X11/keysym.h>

#include "scenarios/scenario.h"

namespace {

// A script whose last statement opens a window titled Done: what a user
// sees of its run.
constexpr const char *kScript = "DECLARE A\nA = 1\nA = 2\nOPEN NEW WORKSHEET \"Done\"\n";

// Where the debugger's palette shows its parts, in pixels of the palette
// (laid out from the twips of the debugger script).
constexpr int kContinueX = 54, kStepX = 149, kBreakpointX = 520, kButtonsY = 28;
constexpr int kSourceX = 73, kThirdLineY = 168;
constexpr int kReason[4] = {10, 49, 540, 18};

class ScriptMenusScenario : public Scenario {
 protected:
  // File > Quit, answering Don't Save to each question (one a window).
  void quit_discarding_all() {
    ASSERT_TRUE(quit_by_menu());
    for (int question = 0; question < 3 && running(); question++) {
      Window box = None;
      await([&] { return !running() || (box = window_titled("Vorla Professional", "msg_popup")); });
      if (box == None) break;
      answer(box, 1);
      await([&] { return window_named("msg_popup") != box; });
    }
  }

  // A new script "rec" holding kScript, with File > Save As open on it.
  void open_save_dialog_of_new_script() {
    const Window editor = start({"-execute", "OPEN NEW SCRIPT \"rec\""}, "rec", BAR_SCRIPT_EDITOR);
    ASSERT_NE(editor, None) << child_.err;
    type(kScript);
    ASSERT_TRUE(choose_menu_item(MENU_FILE, "a")) << "File > Save As";
    ASSERT_NE(await_dialog("sb_popup"), None) << "no save dialog: " << child_.err;
  }
};

TEST_F(ScriptMenusScenario, RunListsTheScriptOpenInAnEditorAndRunsIt) {
  write_file("done.vsc", kScript);
  const Window sheet =
      start({"-execute", "OPEN FILE \"done.vsc\" AS 7", "-execute", "OPEN NEW WORKSHEET \"Book1\""},
            "Book1");
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_NE(post_menu(MENU_MACRO, "u"), None) << "no Macro > Run submenu";
  key(XK_Return);  // its first entry, armed
  EXPECT_NE(await_window("Done"), None) << "the script did not run: " << child_.err;
  quit_discarding_all();
  expect_clean_exit();
}

TEST_F(ScriptMenusScenario, DebugStopsAtABreakpointAndSteps) {
  write_file("done.vsc", kScript);
  const Window editor =
      start({"-execute", "OPEN FILE \"done.vsc\" AS 7"}, "done.vsc", BAR_SCRIPT_EDITOR);
  ASSERT_NE(editor, None) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_SCRIPT, "d")) << "Script > Debug";
  const Window palette = await_window("Debugger");
  ASSERT_NE(palette, None) << "no debugger: " << child_.err;
  const XPixels idle = picture(palette, kReason[0], kReason[1], kReason[2], kReason[3]);
  click(palette, kSourceX, kThirdLineY);  // A = 2
  click(palette, kBreakpointX, kButtonsY);
  click(palette, kContinueX, kButtonsY);
  const std::vector<uint32_t> at_breakpoint = await_other_picture(palette, kReason, idle.rgb);
  EXPECT_NE(at_breakpoint, idle.rgb) << "the run did not stop: " << child_.err;
  EXPECT_EQ(window_titled("Done"), None) << "the run went past the breakpoint";
  click(palette, kStepX, kButtonsY);
  const std::vector<uint32_t> stepped = await_other_picture(palette, kReason, at_breakpoint);
  EXPECT_NE(stepped, at_breakpoint) << "Step did not stop at the next statement";
  EXPECT_EQ(window_titled("Done"), None) << "Step ran to the end";
  click(palette, kContinueX, kButtonsY);
  EXPECT_NE(await_window("Done"), None) << "Continue did not finish the run";
  quit_discarding_all();
  expect_clean_exit();
}

// A new script typed in a new editor: saved, its file carries the script
// signature and opens as a script (it runs, it is not imported as text);
// Script > Debug shows it in the debugger, whose Continue runs it.
TEST_F(ScriptMenusScenario, DebugOpensOnANewScriptWhoseSavedFileOpensAsAScript) {
  ASSERT_NO_FATAL_FAILURE(open_save_dialog_of_new_script());
  key(XK_Return);  // the proposal: its name as a script file in the working directory
  const std::string target = path("rec.vsc");
  ASSERT_TRUE(await([&] { return read_file("rec.vsc").size() > 12; })) << child_.err;
  EXPECT_FALSE(file_exists("rec.txt")) << "a script saved as a text file";
  EXPECT_EQ(read_file("rec.vsc").substr(0, 8), "VRLAVLSC");
  const ProgramChild opened = program_run({"-batch", "-execute", "OPEN \"" + target + "\"",
                                           "-execute", "SAVE AS CSV \"" + path("out.csv") + "\""},
                                          program_env(), dir_);
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_EQ(read_file("out.csv").find("DECLARE"), std::string::npos) << "imported as text";
  ASSERT_TRUE(choose_menu_item(MENU_SCRIPT, "d")) << "Script > Debug";
  const Window palette = await_window("Debugger");
  ASSERT_NE(palette, None) << "no debugger: " << child_.err;
  EXPECT_TRUE(await([&] { return has_ink(picture(palette, kSourceX, kThirdLineY - 8, 200, 16)); }))
      << "the debugger does not show the script: " << child_.err;
  click(palette, kContinueX, kButtonsY);
  EXPECT_NE(await_window("Done"), None) << "Continue did not run the script: " << child_.err;
  quit_discarding_all();
  expect_clean_exit();
}

// The Save As dialog of a script editor edits its file name with the keys
// of any text field: End and Home go to the ends of the name the dialog
// proposes (its whole path), BackSpace and Delete take out a character.
TEST_F(ScriptMenusScenario, TheScriptSaveDialogEditsTheNameWithHomeEndAndBackSpace) {
  ASSERT_NO_FATAL_FAILURE(open_save_dialog_of_new_script());
  key(XK_End);
  for (int i = 0; i < 4; i++) key(XK_BackSpace);  // DIR/rec.vsc -> DIR/rec
  type("2.vsc");
  key(XK_Home);
  // DIR and its slash: a name alone is saved in the directory shown.
  for (size_t i = 0; i < path("").size(); i++) key(XK_Delete);
  type("my");
  key(XK_Return);
  EXPECT_TRUE(await([&] { return read_file("myrec2.vsc").size() > 12; }))
      << "the keys did not edit the name: " << child_.err;
  quit_discarding_all();
  expect_clean_exit();
}

TEST_F(ScriptMenusScenario, RecordWritesWhatIsTypedIntoTheEditor) {
  Window editor = None;
  const Window sheet = start_recording("recorded.vsc", &editor);
  ASSERT_NE(sheet, None) << child_.err;
  EXPECT_FALSE(await([&] { return window_named("msg_popup") != None; }, 1000))
      << "recording refused";
  type("5\n");
  ASSERT_TRUE(choose_menu_item(MENU_MACRO, "s")) << "Macro > Stop Recording";
  click(editor, 300, -8);  // its title bar, above the sheet's window
  ASSERT_TRUE(await_front(editor, BAR_SCRIPT_EDITOR)) << "the editor did not come forward";
  EXPECT_TRUE(await([&] { return has_ink(picture(editor, 0, 0, 300, 60)); }))
      << "nothing was recorded";
  quit_discarding_all();
  expect_clean_exit();
}

// Macro > Record in New Script needs no editor open: it opens one and
// records what is done in the worksheet into it.
TEST_F(ScriptMenusScenario, RecordInNewScriptOpensTheEditorItWritesInto) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_MACRO, "c")) << "Macro > Record in New Script";
  const Window editor = await_window("Script");
  ASSERT_NE(editor, None) << "no new script editor: " << child_.err;
  EXPECT_FALSE(await([&] { return window_named("msg_popup") != None; }, 1000))
      << "recording refused: " << child_.err;
  click(sheet, 300, -8);  // its title bar, above the editor's
  ASSERT_TRUE(await_front(sheet, BAR_WORKSHEET)) << "the worksheet did not come forward";
  type("5\n");
  ASSERT_TRUE(choose_menu_item(MENU_MACRO, "s")) << "Macro > Stop Recording";
  // Window > its last entry, the editor (the list starts with the front
  // window).
  const Window menu = post_menu(MENU_WINDOW, "");
  ASSERT_NE(menu, None) << "no Window menu";
  XWindowAttributes attributes;
  ASSERT_NE(XGetWindowAttributes(display_, menu, &attributes), 0);
  click(menu, attributes.width / 2, attributes.height - 10);
  ASSERT_TRUE(await_front(editor, BAR_SCRIPT_EDITOR)) << "the editor did not come forward";
  EXPECT_TRUE(await([&] { return has_ink(picture(editor, 0, 0, 300, 60)); }))
      << "nothing was recorded";
  quit_discarding_all();
  expect_clean_exit();
}

}  // namespace
