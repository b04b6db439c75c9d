// Dialog windows on the shared display: definition and centring, marks,
// the errors of the debugger's stop and of names in use, opening twice,
// nested modal loops up to their limit, and closing forbidden by the
// dialog option.
#include "shell/dialog_window.h"

#include <gtest/gtest.h>
// After gtest: the X headers define None and friends.
#include <X11/Intrinsic.h>

#include <cstring>
#include <vector>

#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "formula/tests/script_text_fixture.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/output_context.h"
#include "graphics/xdisplay.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "script/debugger.h"
#include "script/debugger_impl.h"
#include "script/menu_bar_state.h"
#include "script/namedset.h"
#include "script/run_script.h"
#include "script/script_object.h"
#include "shell/debugger_windows.h"
#include "shell/event_loop.h"
#include "shell/tests/event_fixture.h"
#include "shell/window_manager.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"

namespace {

// Defines, opens and closes dialogs on a real X display and checks the registry, the window flags,
// the modal depth and the pending error afterwards. A definition goes through dialog_define, which
// leaves the new window in defining_window, and then through open_window. Opening a modal dialog
// runs a nested loop and returns after the dialog has closed, so those tests queue a timeout first
// and act from inside it, passing their findings back in globals. The last two fixtures add
// compiled scripts, for a CLOSE handler and for the debugger's palette.
const LenString *name_of(const char *text, LenString *buffer) { return c_to_pstr(text, buffer); }

class DialogWindow : public ::testing::Test {
 protected:
  // Saves the shared words that the tests change and sets known ones: no stopped debugger, no
  // modal window, and a desktop of fixed size for the centring sums.
  void SetUp() override {
    // These windows are really created, so without a display the rest of the test cannot run.
    ASSERT_NE(event_display(), nullptr);
    pending_error = PendingError{};
    debugger_state = 0;
    modal_window = nullptr;
    saved_options_ = window_options;
    window_options = WINOPT_DIALOGS_MAY_CLOSE | WINOPT_MNEMONICS | WINOPT_DOC_DIALOGS_MAY_HIDE;
    saved_dpi_[0] = screen_dpi_horizontal;
    saved_dpi_[1] = screen_dpi_vertical;
    // At 96 dpi a pixel is 15 twips, so 1440 twips are 96 pixels and 2880 are 192.
    screen_dpi_horizontal = screen_dpi_vertical = 96;
    std::memcpy(saved_desktop_, desktop_rect, sizeof desktop_rect);
    // Top, left, bottom, right. The top of 20 differs from the left of 0, so a centring sum that
    // mixed up the two would show.
    const int32_t desktop[4] = {20, 0, 767, 1023};
    std::memcpy(desktop_rect, desktop, sizeof desktop_rect);
  }
  // Closing is made possible first, since a stopped debugger or a cleared may-close option refuses
  // it and the windows would outlive the test. The windows go before the queued events are dropped
  // and the saved words put back.
  void TearDown() override {
    debugger_state = 0;
    window_options |= WINOPT_DIALOGS_MAY_CLOSE;
    // A test may end with a window defined but not yet opened, so that one is closed by itself.
    if (defining_window != nullptr) close_window(defining_window, 0);
    close_all_dialogs();
    discard_queued_events();
    window_options = saved_options_;
    screen_dpi_horizontal = saved_dpi_[0];
    screen_dpi_vertical = saved_dpi_[1];
    std::memcpy(desktop_rect, saved_desktop_, sizeof desktop_rect);
    // These may still point to windows that have just been closed, so they are cleared for the
    // next test.
    current_window = event_window = palette_window = nullptr;
    pending_error = PendingError{};
  }
  // Defines a window of `kind`; the window under definition.
  static WindowRecord *define(int kind, const char *name, int32_t left = 0, int32_t right = 2880) {
    LenString buffer[PSTR_MAX_LEN + 2];
    // Top, left, bottom, right in twips. The default is 96 pixels high and 192 wide.
    const int32_t rect[4] = {0, left, 1440, right};
    // A refused definition returns null and leaves its reason in pending_error, which the tests of
    // refusals read.
    if (!dialog_define(name_of(name, buffer), rect, kind)) return nullptr;
    return defining_window;
  }
  static bool marked(const WindowRecord *w) { return (w->flags2 & WIN2_MARKED) != 0; }

  uint16_t saved_options_ = 0;
  int16_t saved_dpi_[2] = {};
  int32_t saved_desktop_[4] = {};
};

TEST_F(DialogWindow, DefinitionIsMarkedWithTheDefaultsOfItsKind) {
  WindowRecord *w = define(WINDOW_KIND_MODAL_DIALOG, "Ask");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(marked(w));
  // All four bits of the mask must be set together, not just one of them.
  EXPECT_EQ(w->flags2 & 0x8007, 0x8007);
  // done is already 1 before the window is opened. While a modal dialog is up it is 0, which the
  // test of forbidden closing relies on.
  EXPECT_EQ(static_cast<DialogTail *>(w->tail)->done, 1);
  EXPECT_EQ(w->background[0].red, dialog_background.red);
  EXPECT_EQ(w->pixel_rect[2], 96);  // 1440 twips at 96 dpi
  close_window(w, 0);
  // Closing a window that was only defined also ends the definition.
  EXPECT_EQ(defining_window, nullptr);
}

// A negative left or top asks for centring, and the opposite edge is then read as the width or
// height.
TEST_F(DialogWindow, NegativeLeftCentresTheWidthInTheDesktop) {
  WindowRecord *w = define(WINDOW_KIND_MODELESS_DIALOG, "Centred", -1, 2880);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->pixel_rect[3] - w->pixel_rect[1], 192);
  // (0 + 1023 - 192) >> 1 gives 415.
  EXPECT_EQ(w->pixel_rect[1], (0 + 1023 - 192) >> 1);
  // The stored rectangle keeps the width in twips, while pixel_rect holds 192 pixels.
  EXPECT_EQ(w->stored_rect[3] - w->stored_rect[1], 2880);
  const int32_t below[4] = {-1, 0, 1440, 2880};
  dialog_set_rect(w, below);
  // Downwards the window sits a third of the way into the free space: (767 - 20 - 96 + 1) / 3 is
  // 217, plus the desktop's top of 20 makes 237.
  EXPECT_EQ(w->pixel_rect[0], (767 - 20 - 96 + 1) / 3 + 20);
  EXPECT_EQ(w->pixel_rect[2] - w->pixel_rect[0], 96);
}

TEST_F(DialogWindow, ClosingMarksTheWindowTheRegistryReportsForTheGroup) {
  WindowRecord *a = define(WINDOW_KIND_MODELESS_DIALOG, "A");
  ASSERT_EQ(open_window(a), 1);
  WindowRecord *b = define(WINDOW_KIND_MODELESS_DIALOG, "B");
  ASSERT_EQ(open_window(b), 1);
  // Defining and opening B took the mark away from A, so the mark found after B closes was newly
  // given.
  EXPECT_FALSE(marked(a));
  close_window(b, 0);
  EXPECT_TRUE(marked(a));
}

TEST_F(DialogWindow, OpeningAnOpenWindowChangesNothing) {
  WindowRecord *w = define(WINDOW_KIND_MODELESS_DIALOG, "Twice");
  ASSERT_EQ(open_window(w), 1);
  // The widget is kept to show that the second open_window reports success without building a new
  // shell.
  void *shell = w->shell.widget;
  EXPECT_EQ(open_window(w), 1);
  EXPECT_EQ(w->shell.widget, shell);
  EXPECT_NE(w->port.drawable, 0u);
}

TEST_F(DialogWindow, DocumentDialogNamesAreUniqueIgnoringCase) {
  WindowRecord *w = define(WINDOW_KIND_DOC_DIALOG, "Tools");
  ASSERT_EQ(open_window(w), 1);
  // The second definition differs in case and in kind, and is still refused: both document dialog
  // kinds share one set of names.
  EXPECT_EQ(define(WINDOW_KIND_DOC_DIALOG_ALT, "TOOLS"), nullptr);
  EXPECT_EQ(pending_error.pending_code, 419);
}

// Defining and opening give error 414 and closing gives 418. One window is opened and one defined
// beforehand, because neither could be made once the debugger has stopped.
TEST_F(DialogWindow, NothingIsDefinedOpenedOrClosedWhileTheDebuggerHoldsAScript) {
  WindowRecord *open = define(WINDOW_KIND_MODELESS_DIALOG, "Open");
  ASSERT_EQ(open_window(open), 1);
  WindowRecord *defined = define(WINDOW_KIND_MODELESS_DIALOG, "Defined");
  ASSERT_NE(defined, nullptr);
  debugger_state = DEBUG_STOPPED;
  EXPECT_EQ(define(WINDOW_KIND_MODAL_DIALOG, "Refused"), nullptr);
  EXPECT_EQ(pending_error.pending_code, 414);
  // Cleared between the steps, so that each code read was set by the step just before it.
  pending_error = PendingError{};
  EXPECT_EQ(open_window(defined), 0);
  EXPECT_EQ(pending_error.pending_code, 414);
  pending_error = PendingError{};
  close_window(open, 0);
  EXPECT_EQ(pending_error.pending_code, 418);
  // The refused close must leave the window open, not merely report an error.
  EXPECT_TRUE(is_window_of_type(open, -2));
}

// A dialog with no list of types is shown for every document type, while one with a list is shown
// when the current type is in it. Hiding by command wins over a matching type.
TEST_F(DialogWindow, DocumentDialogsFollowTheCurrentNamedSet) {
  WindowRecord *every = define(WINDOW_KIND_DOC_DIALOG, "Every");
  ASSERT_EQ(open_window(every), 1);
  WindowRecord *other = define(WINDOW_KIND_DOC_DIALOG, "Other");
  auto *tail = static_cast<DocDialogTail *>(other->tail);
  tail->set_ids = static_cast<int16_t *>(mem_alloc_zero(sizeof(int16_t)));
  tail->set_ids[0] = WINDOW_KIND_WORKSHEET;  // the worksheets' document type
  // The count must agree with the array; with one entry the dialog belongs to worksheets alone.
  tail->set_count = 1;
  ASSERT_EQ(open_window(other), 1);
  EXPECT_NE(other->flags & WIN_HIDDEN, 0);  // opened hidden: not of the current type
  EXPECT_EQ(docdlg_update_visibility(nullptr, 0), nullptr);  // the type did not change
  WindowRecord *sheet = win_register(WINDOW_KIND_WORKSHEET, nullptr);
  ASSERT_NE(sheet, nullptr);
  // The result is not null this time, because the sheet changes the current type to one that is in
  // the second dialog's list.
  EXPECT_NE(docdlg_update_visibility(sheet, 1), nullptr);
  EXPECT_EQ(tool_sets.current_type, WINDOW_KIND_WORKSHEET);
  EXPECT_EQ(other->flags & WIN_HIDDEN, 0);
  // The type still matches, so if the dialog is hidden now, this flag is the cause.
  other->flags2 |= WIN2_HIDDEN_BY_COMMAND;
  docdlg_update_visibility(sheet, 1);
  EXPECT_NE(other->flags & WIN_HIDDEN, 0);
  EXPECT_EQ(every->flags & WIN_HIDDEN, 0);
  // The sheet was registered directly and is no dialog, so the test takes it out itself.
  win_unregister(sheet);
}

// Nested modal dialogs: each level opens the next from a timeout inside
// its own loop; the 31st is refused, then each closes its own level.
struct Nesting {
  // Each level writes its depth on the way in, before opening the next, so the innermost level
  // writes last.
  int deepest = 0;
  // Starts at -1, so that a refusal, which gives 0, differs from a result that was not recorded.
  int refused_result = -1;
  int refused_error = 0;
  bool menu_disabled_inside = false;
};
// The timeouts are given no data, so what they find reaches the test through this global.
Nesting nesting;

// Runs inside the loop of one level and does not return until the levels it opened have closed.
// The closes therefore run from the innermost level outwards.
void open_next_level(XtPointer, XtIntervalId *) {
  // Read before the next dialog opens, since modal_window then names that one, and this level
  // still has to close its own window at the end.
  WindowRecord *mine = modal_window;
  nesting.deepest = dialog_modal_depth();
  nesting.menu_disabled_inside = menu_bar_disabled != 0;
  LenString buffer[PSTR_MAX_LEN + 2];
  const int32_t rect[4] = {0, 0, 300, 600};
  dialog_define(c_to_pstr("Level", buffer), rect, WINDOW_KIND_MODAL_DIALOG);
  WindowRecord *next = defining_window;
  // The timeout has to be queued before open_window, which blocks until its dialog closes. At the
  // limit none is queued, because the open is refused and no further loop will run.
  if (dialog_modal_depth() < DIALOG_MAX_DEPTH)
    XtAppAddTimeOut(app_context, 0, open_next_level, nullptr);
  int result = open_window(next);
  // By now the deeper levels have closed and the depth is this level's own again. At depth 29 the
  // test fails, so the refusal seen at the deepest level is not overwritten by an outer one.
  if (dialog_modal_depth() == DIALOG_MAX_DEPTH) {
    nesting.refused_result = result;
    nesting.refused_error = pending_error.pending_code;
  }
  // Ends the loop this timeout runs in; the open_window call of the level outside then returns 1.
  close_window(mine, 0);
}

TEST_F(DialogWindow, ModalDialogsNestThirtyDeep) {
  nesting = Nesting{};
  WindowRecord *first = define(WINDOW_KIND_MODAL_DIALOG, "Level");
  XtAppAddTimeOut(app_context, 0, open_next_level, nullptr);
  // Returns only after the whole nest has been opened and closed again.
  EXPECT_EQ(open_window(first), 1);
  EXPECT_EQ(nesting.deepest, DIALOG_MAX_DEPTH);
  EXPECT_EQ(nesting.refused_result, 0);
  EXPECT_EQ(nesting.refused_error, 525);
  EXPECT_TRUE(nesting.menu_disabled_inside);
  // These checks show the nest fully unwound: no depth left, the menu bar enabled again, and no
  // dialog or definition remaining, the refused one included.
  EXPECT_EQ(dialog_modal_depth(), 0);
  EXPECT_EQ(menu_bar_disabled, 0);
  EXPECT_EQ(first_window_of_kind(WIN_SELECT_DIALOG), nullptr);
  EXPECT_EQ(defining_window, nullptr);
}

// Closing is refused while dialogs may not close, then allowed again.
struct ClosingOption {
  // False until the timeout has seen the window survive, so the test fails if the timeout does not
  // run.
  bool open_after_refused_close = false;
};
ClosingOption closing;

// Runs in the dialog's own loop and asks twice to close it, first with the option off and then
// with it on.
void close_while_forbidden(XtPointer, XtIntervalId *) {
  WindowRecord *w = modal_window;
  window_options &= static_cast<uint16_t>(~WINOPT_DIALOGS_MAY_CLOSE);
  close_window(w, 1);
  // Being open is not enough: done must still be 0, or the loop would end although the close was
  // refused.
  closing.open_after_refused_close =
      is_window_of_type(w, -2) && static_cast<DialogTail *>(w->tail)->done == 0;
  // The option has to come back before the second close; otherwise the loop would go on and
  // open_window in the test would not return.
  window_options |= WINOPT_DIALOGS_MAY_CLOSE;
  close_window(w, 1);
}

TEST_F(DialogWindow, ADialogCannotCloseWhileClosingIsForbidden) {
  closing = ClosingOption{};
  WindowRecord *w = define(WINDOW_KIND_MODAL_DIALOG, "Stays");
  XtAppAddTimeOut(app_context, 0, close_while_forbidden, nullptr);
  EXPECT_EQ(open_window(w), 1);
  EXPECT_TRUE(closing.open_after_refused_close);
  EXPECT_EQ(first_window_of_kind(WIN_SELECT_DIALOG), nullptr);
}

// A failed open releases the window as well, so the caller must not use or close it afterwards.
TEST_F(DialogWindow, WithoutADisplayOpeningFailsAndFreesTheWindow) {
  Display *display = xdisplay.display;
  xdisplay.display = nullptr;
  WindowRecord *w = define(WINDOW_KIND_MODELESS_DIALOG, "Nowhere");
  EXPECT_EQ(open_window(w), 0);
  // Put back before the checks, since the teardown and later tests need the display.
  xdisplay.display = display;
  EXPECT_EQ(first_window_of_kind(WIN_SELECT_DIALOG), nullptr);
  EXPECT_EQ(defining_window, nullptr);
}

// The close request of a modal dialog runs its script's CLOSE handler; a
// handler that closes the dialog itself leaves nothing to the outer close.
class DialogCloseRequest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    ASSERT_NE(event_display(), nullptr);
    // The scripts in this fixture are compiled from text, so their keywords must be findable
    // first.
    keyword_index_build();
    debugger_state = 0;
    modal_window = nullptr;
    window_options = WINOPT_DIALOGS_MAY_CLOSE | WINOPT_MNEMONICS | WINOPT_DOC_DIALOGS_MAY_HIDE;
  }
  void TearDown() override {
    discard_queued_events();
    DepsTest::TearDown();
  }
};

// The 1 makes this a close request, which lets the dialog's script handle CLOSE; the teardown's 0
// closes without asking.
void ask_to_close(XtPointer, XtIntervalId *) { close_window(modal_window, 1); }

TEST_F(DialogCloseRequest, AHandlerThatClosesTheDialogLeavesNothingToClose) {
  const int32_t rect[4] = {0, 0, 300, 600};
  ASSERT_EQ(dialog_define(nullptr, rect, WINDOW_KIND_MODAL_DIALOG), 1);
  WindowRecord *w = defining_window;
  // Set before the dialog opens. The handler closes the dialog while the outer close_window is
  // still running, so that call must not touch the window again when the handler returns.
  w->script = compile_script_text("ON CLOSE\rDIALOG CLOSE\rEND CLOSE");
  ASSERT_NE(w->script, nullptr);
  XtAppAddTimeOut(app_context, 0, ask_to_close, nullptr);
  EXPECT_EQ(open_window(w), 1);
  // One request has removed the window and brought the modal depth back to 0, with no second close
  // of the same record.
  EXPECT_EQ(first_window_of_kind(WIN_SELECT_DIALOG), nullptr);
  EXPECT_EQ(dialog_modal_depth(), 0);
}

// The debugger's palette as its script builds it while the debugger's
// command text of a load runs, and its nested loop at a stop.
class DebuggerPalette : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    ASSERT_NE(event_display(), nullptr);
    keyword_index_build();
    modal_window = nullptr;
    // Set before the script runs, because the palette is built under the state of a running
    // debugger command.
    debugger_state = DEBUG_LOADED | DEBUG_COMMAND_RUNNING;
    // The script defines, fills and opens the palette, so a test starts with it on screen. A
    // failure prints the pending error code.
    ASSERT_EQ(run_script_text("DIALOG DEFINE PALETTE \"Debugger\" (-1, -1) (7200, 5040)\r"
                              "CONTROL TEXT \"reason\" (100, 3900) (3500, 4200)\r"
                              "CONTROL BUTTONS \"Go\", \"Step\" (100, 4300) (3500, 4900)\r"
                              "DIALOG OPEN PALETTE"),
              1)
        << pending_error.pending_code;
  }
  void TearDown() override {
    // Tests leave the debugger running a command or stopped; this puts it into a plain loaded
    // state before the palettes are closed. The state is cleared to 0 after that.
    debugger_state = DEBUG_LOADED;
    debugger_close_palettes();
    debugger_state = 0;
    discard_queued_events();
    DepsTest::TearDown();
  }
};

TEST_F(DebuggerPalette, IsDefinedMarkedOpenedAndClosedByItsScript) {
  WindowRecord *palette = first_window_of_kind(WINDOW_KIND_PALETTE);
  ASSERT_NE(palette, nullptr);
  int controls = 0;
  // The script itself adds three controls, one text and two buttons; the other two come with the
  // palette.
  for (const ControlNode *n = palette->controls.first; n != nullptr; n = n->next) controls++;
  EXPECT_EQ(controls, 5);  // the source and list panes, the text, two buttons
  EXPECT_NE(palette->flags & WIN_REALIZED, 0);
  // The name is written in lower case here and as "Debugger" in the definition, so the mark also
  // shows that names match without regard to case.
  ASSERT_EQ(run_script_text("DIALOG MARK PALETTE \"debugger\"\rDIALOG CLOSE PALETTE"), 1)
      << pending_error.pending_code;
  EXPECT_EQ(first_window_of_kind(WINDOW_KIND_PALETTE), nullptr);
}

TEST_F(DebuggerPalette, AnAttachedScriptGoesToItsSelectedControlsOrItself) {
  WindowRecord *palette = first_window_of_kind(WINDOW_KIND_PALETTE);
  ASSERT_NE(palette, nullptr);
  // The two buttons (the last two nodes) are selected, nothing else.
  std::vector<ControlNode *> nodes;
  // Selections left from building the palette are removed, so that the test alone decides which
  // controls receive the script.
  for (ControlNode *n = palette->controls.first; n != nullptr; n = n->next) {
    n->flags &= static_cast<int16_t>(~NODE_SELECTED);
    nodes.push_back(n);
  }
  // Must hold before nodes 3 and 4 are used, as a shorter list would be indexed past its end.
  ASSERT_EQ(nodes.size(), 5u);
  nodes[3]->flags |= NODE_SELECTED;
  nodes[4]->flags |= NODE_SELECTED;
  ASSERT_EQ(run_script_text("SCRIPT ATTACH \"SCRIPT TRACE 1\""), 1) << pending_error.pending_code;
  for (size_t i = 0; i < nodes.size(); i++) {
    SCOPED_TRACE(i);
    const ScriptObject *script = nodes[i]->control->script;
    if (i < 3) {
      EXPECT_EQ(script, nullptr);
      continue;
    }
    ASSERT_NE(script, nullptr);
    // An object has one owner, so two buttons with the right owners also means two script objects,
    // not one shared by both.
    EXPECT_EQ(script->owner_object, nodes[i]->control);  // each script knows its control
  }
  // With controls selected, the palette itself must stay without a script.
  EXPECT_EQ(palette->script, nullptr);

  // With nothing selected the palette takes the script itself.
  for (ControlNode *n : nodes) n->flags &= static_cast<int16_t>(~NODE_SELECTED);
  ASSERT_EQ(run_script_text("SCRIPT ATTACH \"SCRIPT TRACE 2\""), 1) << pending_error.pending_code;
  EXPECT_NE(palette->script, nullptr);
}

// Sends the shell the delete message a window manager sends, so the close arrives through the
// event queue like a user's. During the nested loop modal_window is the palette.
void close_palette_by_window_manager(XtPointer, XtIntervalId *) {
  auto shell = static_cast<Widget>(modal_window->shell.widget);
  x_send_wm_delete(XtDisplay(shell), XtWindow(shell));
}

TEST_F(DebuggerPalette, ClosingItDuringTheNestedLoopContinuesTheScript) {
  debugger_state = DEBUG_LOADED | DEBUG_ARMED | DEBUG_STOPPED;
  // Preset to a different action, so that ACTION_CONTINUE afterwards can only have been set during
  // the wait.
  debugger_core().action = ACTION_ABORT;
  // Queued before the script, because DEBUGGER WAIT stays in the nested loop until something ends
  // it.
  XtAppAddTimeOut(app_context, 0, close_palette_by_window_manager, nullptr);
  ASSERT_EQ(run_script_text("DEBUGGER WAIT"), 1) << pending_error.pending_code;
  EXPECT_EQ(debugger_core().action, ACTION_CONTINUE);
  // The flag must be gone once the loop has ended, or the debugger would still count as waiting.
  EXPECT_FALSE(debugger_state & DEBUG_NESTED_LOOP);
}

}  // namespace
