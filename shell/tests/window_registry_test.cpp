// The window registry on records with recording handlers: list order,
// find_window's selectors, definition and removal, and the recorded
// activation command.
#include "shell/window_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/cmdfile.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/output_context.h"
#include "shell/event_window.h"
#include "shell/tests/window_fixture.h"

namespace {

TEST_F(WindowFixture, NewWorksheetGoesBehindThenToTheFront) {
  WindowRecord *first = make(WINDOW_KIND_WORKSHEET);
  WindowRecord *second = make(WINDOW_KIND_WORKSHEET);
  EXPECT_EQ(win_list_head(WINDOW_TYPE_MAIN), second);
  // A newly registered visible worksheet ends up at the head of the list, in front of the older
  // one, and takes the selection with it.
  EXPECT_EQ(second->next, first);
  EXPECT_NE(second->flags & WIN_SELECTED, 0);
  EXPECT_EQ(first->flags & WIN_SELECTED, 0);
  WindowRecord *hidden = make(WINDOW_KIND_WORKSHEET, WIN_HIDDEN);
  EXPECT_EQ(win_list_head(WINDOW_TYPE_MAIN), second);
  // The hidden window goes in directly behind the front one, not at the end: the order is now
  // second, hidden, first.
  EXPECT_EQ(second->next, hidden);
}

TEST_F(WindowFixture, FindWorksheetGivesTheLastActiveOneWhileADialogIsCurrent) {
  WindowRecord *sheet = make(WINDOW_KIND_WORKSHEET);
  WindowRecord *other = make(WINDOW_KIND_WORKSHEET);
  // Brings the older window forward, so that the answer below cannot come from the order of
  // creation.
  win_bring_to_front(sheet);
  WindowRecord *dialog = make(WINDOW_KIND_MODAL_DIALOG);
  // With the dialog current, asking for the active window gives the dialog, while asking for the
  // worksheet kind still gives the front worksheet.
  win_set_current(dialog);
  EXPECT_EQ(current_window, dialog);
  EXPECT_EQ(find_window(WINDOW_KIND_WORKSHEET), sheet);
  EXPECT_EQ(find_window(WIN_SELECT_ACTIVE), dialog);
  EXPECT_NE(find_window(WINDOW_KIND_WORKSHEET), other);
}

TEST_F(WindowFixture, RemovingTheFrontWindowBringsTheNextToTheFront) {
  WindowRecord *back = make(WINDOW_KIND_WORKSHEET);
  WindowRecord *front = make(WINDOW_KIND_WORKSHEET);
  drop(front);
  EXPECT_EQ(win_list_head(WINDOW_TYPE_MAIN), back);
  EXPECT_NE(back->flags & WIN_SELECTED, 0);
  WindowRecord *dialog = make(WINDOW_KIND_MODAL_DIALOG);
  WindowRecord *third = make(WINDOW_KIND_WORKSHEET);
  // The dialog was registered before this worksheet and must still be selected once the worksheet
  // has gone.
  drop(third);
  EXPECT_NE(dialog->flags & WIN_SELECTED, 0);
}

TEST_F(WindowFixture, NextWindowWalksThePalettesFirstWhenTheyAreInFront) {
  WindowRecord *sheet = make(WINDOW_KIND_WORKSHEET);
  WindowRecord *palette = make(WINDOW_KIND_PALETTE);
  // The flag changes only the order of the walk, not the lists: the same two windows come out the
  // other way round when it is cleared.
  registry_flags |= REG_PALETTES_IN_FRONT;
  EXPECT_EQ(walk(), (std::vector<WindowRecord *>{palette, sheet}));
  registry_flags &= static_cast<uint16_t>(~REG_PALETTES_IN_FRONT);
  EXPECT_EQ(walk(), (std::vector<WindowRecord *>{sheet, palette}));
  WindowRecord *dialog = make(WINDOW_KIND_MODAL_DIALOG);
  // The modal dialog comes before the main windows, and the palettes stay last while the flag is
  // off.
  EXPECT_EQ(walk(), (std::vector<WindowRecord *>{dialog, sheet, palette}));
}

TEST_F(WindowFixture, DocumentGroupIsNoneWhileDrawingIntoAHelpWindow) {
  WindowRecord *help = make(WINDOW_KIND_HELP);
  WindowRecord *group = make(9);
  // Cleared so that the lookup has no current window to go by.
  current_window = nullptr;
  EXPECT_EQ(find_window(WIN_SELECT_DOC_GROUP), group);
  Port *saved_port = current_port;
  current_port = &help->port;
  // A depth of 1 together with the help window's port makes that window the drawing target. The
  // group window still exists, yet the selector must now give null.
  gfx_context_depth = 1;
  EXPECT_EQ(find_window(WIN_SELECT_DOC_GROUP), nullptr);
  EXPECT_EQ(find_window(WINDOW_KIND_HELP), help);  // the context's own kind
  // The fixture's TearDown does not reset the depth or the port, so both are put back here.
  gfx_context_depth = 0;
  current_port = saved_port;
}

TEST_F(WindowFixture, SecondDefinitionFailsAndKeepsTheFirst) {
  // Blank records, because a window under definition is not registered yet; TearDown frees them.
  WindowRecord *first = blank(WINDOW_KIND_MODAL_DIALOG);
  WindowRecord *second = blank(WINDOW_KIND_MODAL_DIALOG);
  ASSERT_EQ(win_begin_define(first, WINDOW_KIND_MODAL_DIALOG), 1);
  EXPECT_EQ(defining_window, first);
  EXPECT_EQ(first->flags2, WIN2_AT_DEFINITION);
  // The refusal leaves error 407 pending and does not touch the first definition, which the dialog
  // selector also keeps finding.
  EXPECT_EQ(win_begin_define(second, WINDOW_KIND_MODELESS_DIALOG), 0);
  EXPECT_EQ(pending_error.pending_code, 407);
  EXPECT_EQ(defining_window, first);
  EXPECT_EQ(find_window(WIN_SELECT_DEFINING), first);
  EXPECT_EQ(find_window(WIN_SELECT_DIALOG), first);
  // A null window ends the definition.
  win_begin_define(nullptr, WINDOW_KIND_MODAL_DIALOG);
  EXPECT_EQ(defining_window, nullptr);
}

TEST_F(WindowFixture, SelectorsFollowTheirRules) {
  WindowRecord *sheet = make(WINDOW_KIND_WORKSHEET);
  WindowRecord *hidden_script = make(WINDOW_KIND_SCRIPT_EDITOR, WIN_HIDDEN);
  WindowRecord *modeless = make(WINDOW_KIND_MODELESS_DIALOG);
  WindowRecord *doc_dialog = make(WINDOW_KIND_DOC_DIALOG);
  win_set_current(nullptr);
  // Cleared directly as well, so that the cases start without a current window whatever the call
  // above left there.
  current_window = nullptr;
  struct Case {
    int selector;
    WindowRecord *expected;
  };
  // The expected list heads are read once, when the table is built, so no lookup may reorder the
  // lists. With no event window set, the event dialog selector falls back to the main list's head.
  // The last row passes a plain window kind, which the same argument accepts.
  const Case cases[] = {
      {WIN_SELECT_FRONT_DOCUMENT, sheet},  // the hidden editor is skipped
      {WIN_SELECT_COMMAND_TARGET, win_list_head(WINDOW_TYPE_MAIN)},
      {WIN_SELECT_DEFINING, nullptr},
      {WIN_SELECT_DOC_GROUP, nullptr},
      {WIN_SELECT_DIALOG, modeless},
      {WIN_SELECT_DOC_DIALOG, doc_dialog},
      {WIN_SELECT_EVENT_DIALOG, win_list_head(WINDOW_TYPE_MAIN)},
      {WIN_SELECT_EVENT_TARGET, nullptr},
      {WIN_SELECT_CURRENT, nullptr},
      {WIN_SELECT_ACTIVE, win_list_head(WINDOW_TYPE_MAIN)},
      {WINDOW_KIND_DOC_DIALOG, doc_dialog},
  };
  for (const Case &c : cases) EXPECT_EQ(find_window(c.selector), c.expected) << c.selector;
  // A hidden editor is passed over only while it is not current; once current, it is the front
  // document too.
  win_set_current(hidden_script);
  EXPECT_EQ(find_window(WIN_SELECT_FRONT_DOCUMENT), hidden_script);
  EXPECT_EQ(find_window(WIN_SELECT_CURRENT), hidden_script);
  EXPECT_EQ(find_window(WIN_SELECT_ACTIVE), hidden_script);
}

TEST_F(WindowFixture, EventDialogSelectorFallsToTheEventDocumentDialog) {
  WindowRecord *doc_dialog = make(WINDOW_KIND_DOC_DIALOG);
  current_window = nullptr;
  // 1 sets the event window and 0 clears it again.
  win_set_event_window(doc_dialog, 1);
  EXPECT_EQ(find_window(WIN_SELECT_EVENT_TARGET), doc_dialog);
  EXPECT_EQ(find_window(WIN_SELECT_EVENT_DIALOG), doc_dialog);
  win_set_event_window(doc_dialog, 0);
  // Null here, because this test has no main window to fall back to.
  EXPECT_EQ(find_window(WIN_SELECT_EVENT_DIALOG), nullptr);
}

TEST_F(WindowFixture, ActivationCallsTheOldAndTheNewWindow) {
  WindowRecord *a = make(WINDOW_KIND_WORKSHEET);
  WindowRecord *b = make(WINDOW_KIND_WORKSHEET);
  win_set_current(a);
  // Drops the calls made while the windows were registered and the first one became current.
  calls().clear();
  win_set_current(b);
  EXPECT_EQ(current_window, b);
  // Other handlers may be called in between, so only the two ends are fixed: the old window is
  // told first and the new one last.
  ASSERT_GE(calls().size(), 2u);
  EXPECT_EQ(calls().front(), (Call{a, "activate", 0}));
  EXPECT_EQ(calls().back(), (Call{b, "activate", 1}));
}

TEST_F(WindowFixture, NamesAreFoundIgnoringCase) {
  WindowRecord *sheet = make(WINDOW_KIND_WORKSHEET);
  // The sheet can be found by its name, by its whole path, or by the file part of a path in
  // another directory.
  name(sheet, "Budget.vl", "/home/u/Budget.vl");
  WindowRecord *dialog = make(WINDOW_KIND_MODAL_DIALOG);
  dialog->dialog_name = pstr_dup(lp("Ask"));
  EXPECT_EQ(win_find_by_name(lp("budget.VL")), sheet);
  EXPECT_EQ(win_find_by_name(lp("/HOME/u/Budget.vl")), sheet);
  EXPECT_EQ(win_find_by_name(lp("/elsewhere/budget.vl")), sheet);  // by the file part
  EXPECT_EQ(win_find_by_name(lp("ASK")), dialog);
  EXPECT_EQ(win_find_by_name(lp("missing")), nullptr);
}

// A quote in a document name stays inside the recorded string literal.
TEST_F(WindowFixture, ActivationIsRecordedWithTheNameQuoted) {
  LenString path[256];
  ASSERT_EQ(load_commands_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", path)), 1);
  WindowRecord *sheet = make(WINDOW_KIND_WORKSHEET);
  struct Case {
    // Each quote inside the name is doubled, so the second line ends in three: two for the name's
    // last quote and one that closes the literal. Undoubled, the first would end the literal after
    // the a and leave QUIT outside it.
    const char *name;
    const char *line;
  };
  const Case cases[] = {
      {"Plain", "WINDOW ACTIVATE \"Plain\"\r"},
      {"a\" : QUIT : \"", "WINDOW ACTIVATE \"a\"\" : QUIT : \"\"\"\r"},
  };
  for (const Case &c : cases) {
    name(sheet, c.name, nullptr);
    char line[600];
    ASSERT_EQ(win_format_activation(sheet, line, sizeof line), 1) << c.name;
    EXPECT_STREQ(line, c.line);
  }
  std::string long_name(200, '"');  // doubled, the literal passes 255 characters
  name(sheet, long_name.c_str(), nullptr);
  // The 200 quotes double to 400 characters, which still fit in 600 bytes with the command words,
  // so the failure comes from the literal's limit and not from the buffer.
  char line[600];
  EXPECT_EQ(win_format_activation(sheet, line, sizeof line), 0);
}

// A close request goes to the window's close slot, which decides; a
// window without one is removed.
TEST_F(WindowFixture, ACloseRequestAsksTheWindowsCloseSlot) {
  WindowRecord *asked = make(WINDOW_KIND_WORKSHEET);
  // The slot only notes the request and does not unregister the window, so the window must still
  // be in the registry afterwards.
  asked->handlers.close = [](WindowRecord *w) {
    calls().emplace_back(w, "close", 0);
    return 1;
  };
  win_request_close(asked);
  ASSERT_TRUE(is_window_of_type(asked, WINDOW_TYPE_MAIN)) << "its slot keeps it";
  EXPECT_EQ(calls().back(), Call(asked, "close", 0));
  WindowRecord *plain = make(WINDOW_KIND_WORKSHEET);
  // The close request removes this window itself, so TearDown must not unregister it again.
  std::erase(made_, plain);
  win_request_close(plain);
  EXPECT_FALSE(is_window_of_type(plain, -1));
}

// Script events without a record of their own take the window's content
// rectangle: its port's drawing area.
TEST_F(WindowFixture, TheContentRectangleIsThePortsDrawingArea) {
  WindowRecord *w = make(WINDOW_KIND_WORKSHEET);
  w->port.view = Rect{0, 0, 299, 399};
  // Filled with -1, which the view does not contain, so an element left unwritten would show.
  int32_t rect[4] = {-1, -1, -1, -1};
  win_content_rect(w, rect);
  EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{0, 0, 299, 399}));
}

}  // namespace
