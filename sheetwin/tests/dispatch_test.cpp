// The command dispatcher on hand-built command blocks: refusals, guards,
// the end of the recorded operation, the not-yet-available executors and
// the commands the dispatcher carries out itself; the put, copy and
// recalculation commands on a real document.
#include "script/dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/recalc.h"
#include "formula/recalc_command.h"
#include "formula/tests/deps_fixture.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/product_record.h"
#include "graphics/output_context.h"
#include "script/args.h"
#include "script/debugger.h"
#include "script/dispatch_impl.h"
#include "script/tests/arg_test_util.h"
#include "script/window_default.h"
#include "sheet/cell_store.h"
#include "sheet/oprec.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tests/hidden_display.h"
#include "sheetwin/worksheet_window.h"
#include "shell/app_words.h"
#include "shell/cursor.h"
#include "shell/event_loop.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// A command block: the command number, then bytes and items.
using Block = ArgBlock;
// The number takes the first byte of the block, so a command's own bytes start at offset 1. The
// pointer checks below rest on this: an executor given data() + 1 starts at the sub-command, one
// given data() + 2 starts behind it.
Block command_block(int command) { return ArgBlock{}.byte(command); }

// What the executor doubles saw.
struct Seen {
  // Counts calls of the doubles. Several lambdas return ++seen.calls, so the result of a command
  // also tells how many calls came before it.
  int calls = 0;
  // Compared by address with the bytes of the test's own block, which therefore has to stay alive
  // in a named variable until the check.
  const uint8_t *block = nullptr;
  WindowRecord *window = nullptr;
  int number = -1;
};
// A global, because the executor slots take plain functions and lambdas without captures, which
// have no other place to leave what they saw. SetUp resets it for each test.
Seen seen;

// The dispatcher works on process-wide state: the executor table, the product record, the window
// list, the pending error and the recorded operation. The fixture saves what its tests overwrite,
// so a test may fill executor slots freely, call run() and read the outcome from the result,
// error() and seen. State that is not saved here, such as recalc_state or intl, has to be put back
// by the test that changes it.
class DispatchTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    // The whole table is copied, so a test can replace or null any slot without restoring it.
    saved_executors_ = pending_executors;
    saved_product_ = product_record;
    saved_rect_[0] = default_window_rect[0];
    saved_rect_[1] = default_window_rect[1];
    saved_rect_[2] = default_window_rect[2];
    saved_rect_[3] = default_window_rect[3];
    saved_debugger_ = debugger_state;
    saved_pc_ = vm_pc;
    seen = Seen{};
    pending_error = PendingError{};
  }
  void TearDown() override {
    // The windows go before the base fixture is torn down, since the worksheet ones were
    // registered with its doc_.
    for (WindowRecord *w : windows_) win_unregister(w);
    sheetwin_make_current(nullptr);
    pending_executors = saved_executors_;
    product_record = saved_product_;
    for (int i = 0; i < 4; i++) default_window_rect[i] = saved_rect_[i];
    debugger_state = saved_debugger_;
    gfx_context_depth = 0;
    quit_mode = 0;
    quit_requested = 0;
    interrupt_flag = 0;
    busy_cursor_suppressed = 0;
    current_cursor_kind = CURSOR_NORMAL;
    sheetwin_selection_changed = 0;
    vm_pc = saved_pc_;
    // Drops a record that a test left open, so the next test starts without one. A text edit
    // survives this call, which is why a test that sets OPREC_TEXT_EDIT has to reset the kind
    // itself.
    oprec_end(0);
    DepsTest::TearDown();
  }

  // A worksheet record is bound to the fixture's document; the other kinds get none. The order of
  // calls matters: the window opened last is the front one, and tests open a palette after a
  // worksheet to put it in front.
  WindowRecord *open_window(int kind) {
    WindowRecord *w = win_register(kind, kind == WINDOW_KIND_WORKSHEET ? doc_ : nullptr);
    windows_.push_back(w);
    return w;
  }

  // The result is the dispatcher's own 0 or 1, or whatever the executor returned. The doubles use
  // unusual values for that reason.
  int run(const Block &block) { return exec_command(block.bytes.data()); }
  int16_t error() const { return pending_error.pending_code; }
  // The text carries its length in the first byte and has its characters from the second on, so
  // the length is passed along rather than looking for a terminating zero.
  std::string error_text() const {
    return std::string(reinterpret_cast<const char *>(pending_error.text + 1),
                       pending_error.text[0]);
  }
  void clear_error() { pending_error = PendingError{}; }

 private:
  // The windows are records without a toolkit side, in whatever order the
  // suites run.
  HiddenDisplay hidden_display_;
  // Holds just the windows made by open_window. A window made in another way has to be given up by
  // its test.
  std::vector<WindowRecord *> windows_;
  PendingExecutors saved_executors_{};
  ProductRecord saved_product_{};
  int32_t saved_rect_[4]{};
  uint16_t saved_debugger_ = 0;
  const uint8_t *saved_pc_ = nullptr;
};

// Returns 7 where record_window returns 5, so the result alone tells which kind of double the
// dispatcher reached.
int record_block(const uint8_t *block) {
  seen.calls++;
  seen.block = block;
  return 7;
}
int record_window(WindowRecord *window, const uint8_t *block) {
  seen.calls++;
  seen.window = window;
  seen.block = block;
  return 5;
}

TEST_F(DispatchTest, CommandNumbersWithoutACommandPost319) {
  for (int command : {43, 55, 61, 255}) {
    // Cleared on each turn, or the error posted for the previous number would satisfy the check
    // for this one.
    clear_error();
    EXPECT_EQ(run(command_block(command).byte(0)), 0) << command;
    EXPECT_EQ(error(), ERR_UNKNOWN_COMMAND) << command;
  }
  clear_error();
  // The retired command is known to the dispatcher and has an error of its own, unlike the numbers
  // above.
  EXPECT_EQ(run(command_block(CMD_RETIRED_41)), 0);
  EXPECT_EQ(error(), ERR_COMMAND_RETIRED);
}

// The message numbers are not one per command: 45 and 58 share 1921, and 54 and 56 share 1925. The
// text is searched for the product name because the message has it filled in when it is posted.
TEST_F(DispatchTest, RefusedCommandsPostTheirMessageWithTheModeName) {
  const struct {
    int command;
    int message;
  } cases[] = {{45, 1921}, {58, 1921}, {46, 1926}, {47, 1927}, {53, 1924}, {54, 1925}, {56, 1925}};
  for (const auto &c : cases) {
    clear_error();
    EXPECT_EQ(run(command_block(c.command)), 0) << c.command;
    EXPECT_EQ(error(), c.message) << c.command;
    EXPECT_NE(error_text().find("VorlaPro"), std::string::npos) << error_text();
  }
}

TEST_F(DispatchTest, CommandsWithoutABuiltExecutorPostNotAvailable) {
  // Command 22 also needs a document window. Without this one it would stop at ERR_NO_DOCUMENT and
  // not get as far as the empty slot.
  open_window(WINDOW_KIND_WORKSHEET);
  // The charts install theirs as the first chart is made.
  pending_executors.chart_attr_command = nullptr;
  for (int command : {22}) {
    clear_error();
    EXPECT_EQ(run(command_block(command).byte(0).byte(0).byte(0)), 0) << command;
    EXPECT_EQ(error(), ERR_NOT_AVAILABLE) << command;
  }
}

// No slot is replaced here, so both commands run through the executors already installed. The
// first succeeds before any window is open.
TEST_F(DispatchTest, WindowCommandsReachTheWindowExecutor) {
  EXPECT_EQ(run(command_block(CMD_WINDOW).byte(14)), 1);  // opcode 14 does nothing
  EXPECT_EQ(error(), 0);
  open_window(WINDOW_KIND_WORKSHEET);
  EXPECT_EQ(run(command_block(CMD_APPLY_TO_WINDOWS).byte(15).byte(1)), 1);
  EXPECT_EQ(error(), 0);
}

TEST_F(DispatchTest, FilledExecutorsAreCalledWithTheBlockAfterTheNumber) {
  open_window(WINDOW_KIND_WORKSHEET);
  pending_executors.menu_command = record_block;
  pending_executors.doc_ranges_command = record_block;
  // Kept in a variable because the next check compares addresses inside it. The number is consumed
  // by the dispatcher and the executor starts at the 3.
  Block menu = command_block(CMD_MENU).byte(3);
  EXPECT_EQ(run(menu), 7);
  EXPECT_EQ(seen.block, menu.bytes.data() + 1);
  Block ranges = command_block(CMD_DOC_RANGES).byte(1);
  EXPECT_EQ(run(ranges), 7);
  EXPECT_EQ(seen.calls, 2);
  EXPECT_EQ(error(), 0);
}

// No window is opened. The double stands in the slot for the document ranges, so a call count of 0
// shows that the missing window is noticed before the executor is called.
TEST_F(DispatchTest, CommandsThatNeedADocumentWindowPost13WithoutOne) {
  pending_executors.doc_ranges_command = record_block;
  for (int command : {2, 9, 17, 18, 19, 20, 21, 22, 23, 25}) {
    clear_error();
    EXPECT_EQ(run(command_block(command).byte(0)), 0) << command;
    EXPECT_EQ(error(), ERR_NO_DOCUMENT) << command;
  }
  EXPECT_EQ(seen.calls, 0);
  // The recalculation command needs one except for its foreground setting.
  clear_error();
  EXPECT_EQ(run(command_block(CMD_RECALC).byte(RECALC_CMD_NOW)), 0);
  EXPECT_EQ(error(), ERR_NO_DOCUMENT);
  // Saved by hand, as the fixture does not cover recalc_state.
  const int16_t foreground = recalc_state.foreground;
  clear_error();
  EXPECT_EQ(run(command_block(CMD_RECALC).byte(RECALC_CMD_FOREGROUND).byte(1)), 1);
  EXPECT_EQ(error(), 0);
  recalc_state.foreground = foreground;
}

// Mode 255 leaves the quit state alone and gives 0. Another mode is stored as it stands, the
// request is set, and the interrupt flag is raised with it. TearDown lowers all three again, or
// later tests would run with a quit pending.
TEST_F(DispatchTest, QuitWith255DoesNothing) {
  EXPECT_EQ(run(command_block(CMD_QUIT).byte(255)), 0);
  EXPECT_EQ(quit_requested, 0);
  EXPECT_EQ(run(command_block(CMD_QUIT).byte(2)), 1);
  EXPECT_EQ(quit_mode, 2);
  EXPECT_EQ(quit_requested, 1);
  EXPECT_NE(interrupt_flag, 0);
}

TEST_F(DispatchTest, EditAndUndoSubCommandsThatDoNothing) {
  open_window(WINDOW_KIND_WORKSHEET);
  // Gives the running count, so the 1 and the 2 at the end show one undo for each of the two
  // commands.
  pending_executors.undo_command = [] { return ++seen.calls; };
  EXPECT_EQ(run(command_block(CMD_EDIT).byte(3)), 1);
  EXPECT_EQ(run(command_block(CMD_EDIT).byte(4)), 1);
  EXPECT_EQ(run(command_block(CMD_UNDO).byte(7)), 0);
  // Checked before the undoing sub-commands, while the count still covers just the three that must
  // not undo.
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(error(), 0);
  // Sub-commands 5 and 6 undo; command 5 reads its own number as 5.
  EXPECT_EQ(run(command_block(CMD_UNDO).byte(6)), 1);
  EXPECT_EQ(run(command_block(CMD_UNDO_SHORT)), 2);
}

// Without a window the kind of the recorded operation decides: a text edit can be undone, and
// without one the command gives 0 and does not reach the executor.
TEST_F(DispatchTest, UndoOutsideAWorksheetOnlyForTextEdits) {
  pending_executors.undo_command = [] { return ++seen.calls; };
  EXPECT_EQ(run(command_block(CMD_UNDO).byte(5)), 0);  // no window at all
  operation_record.kind = OPREC_TEXT_EDIT;
  EXPECT_EQ(run(command_block(CMD_UNDO).byte(5)), 1);
  operation_record.kind = OPREC_NONE;  // a text edit outlives oprec_end(0)
}

TEST_F(DispatchTest, UndoFromAnotherWindowNeedsAnOpenRecord) {
  open_window(WINDOW_KIND_WORKSHEET);
  // The palette is made current by hand while a worksheet is open as well. Undo then depends on
  // the record: with no operation recorded it gives 0, with OPREC_CLEAR it runs.
  current_window = open_window(WINDOW_KIND_PALETTE);
  pending_executors.undo_command = [] { return ++seen.calls; };
  EXPECT_EQ(run(command_block(CMD_UNDO).byte(5)), 0);
  EXPECT_EQ(seen.calls, 0);
  operation_record.kind = OPREC_CLEAR;
  EXPECT_EQ(run(command_block(CMD_UNDO).byte(5)), 1);
  operation_record.kind = OPREC_NONE;
  // Put back here, before TearDown unregisters the palette it points to.
  current_window = nullptr;
}

// A script editor is a window but not a worksheet, so the error is ERR_NOT_IN_WORKSHEET rather
// than the one for no document. The naming command is refused in the same way.
TEST_F(DispatchTest, EditOutsideAWorksheetWithSubCommand2And7Posts400) {
  open_window(WINDOW_KIND_SCRIPT_EDITOR);
  EXPECT_EQ(run(command_block(CMD_EDIT).byte(2).byte(7)), 0);
  EXPECT_EQ(error(), ERR_NOT_IN_WORKSHEET);
  clear_error();
  EXPECT_EQ(run(command_block(CMD_NAME).byte(0)), 0);
  EXPECT_EQ(error(), ERR_NOT_IN_WORKSHEET);
}

TEST_F(DispatchTest, EditOnTheCellsGoesToTheClipboardAndClearRecordsForUndo) {
  open_window(WINDOW_KIND_WORKSHEET);
  pending_executors.sheet_clipboard_command = record_block;
  // Reports success without touching cells. The OPREC_CLEAR found afterwards therefore comes from
  // the code around the executor.
  pending_executors.sheet_clear_selection = [] { return 1; };
  Block copy = command_block(CMD_EDIT).byte(1);
  EXPECT_EQ(run(copy), 7);
  EXPECT_EQ(seen.block, copy.bytes.data() + 1);        // the block at the sub-command
  EXPECT_EQ(run(command_block(CMD_EDIT).byte(7)), 1);  // as command 7
  EXPECT_EQ(operation_record.kind, OPREC_CLEAR);
}

TEST_F(DispatchTest, InterfaceOptionsAreStoredWithResult1) {
  // Starts from a value other than 0, so that storing 0 can be seen.
  product_record.sheet_tab_option = 5;
  EXPECT_EQ(run(command_block(CMD_VIEW).byte(17).byte(0)), 1);
  EXPECT_EQ(product_record.sheet_tab_option, 0);
  // Sub-commands 9, 10 and 11 fill entry_options[0], [1] and [2]. Each gets a different value (10,
  // 11 and 12), so a slip in the index would show.
  for (int sub : {9, 10, 11}) {
    EXPECT_EQ(run(command_block(CMD_VIEW).byte(sub).byte(sub + 1)), 1);
    EXPECT_EQ(product_record.entry_options[sub - 9], sub + 1);
  }
  // Other sub-commands go to the view settings.
  pending_executors.view_command = record_block;
  Block zoom = command_block(CMD_VIEW).byte(3).byte(1);
  EXPECT_EQ(run(zoom), 7);
  EXPECT_EQ(seen.block, zoom.bytes.data() + 1);
}

// The empty text is no error in either case. Without an editor there is nothing to run and the
// result is 0; with one, the compile executor gets a window and its result is passed on.
TEST_F(DispatchTest, RunTextWithAnEmptyTextAndNoEditorIsQuiet) {
  EXPECT_EQ(run(command_block(CMD_RUN_TEXT).text("")), 0);
  EXPECT_EQ(error(), 0);
  open_window(WINDOW_KIND_SCRIPT_EDITOR);
  pending_executors.script_compile_and_run = [](WindowRecord *w) {
    seen.window = w;
    return 1;
  };
  EXPECT_EQ(run(command_block(CMD_RUN_TEXT).text("")), 1);
  EXPECT_NE(seen.window, nullptr);
}

TEST_F(DispatchTest, MessageBoxAlwaysGives1) {
  EXPECT_EQ(run(command_block(CMD_MESSAGE).text("hello")), 1);
  // The text argument is evaluated on the way, and the depth has to be back at 0 afterwards.
  EXPECT_EQ(arg_eval_depth, 0);
}

// The international settings command reads its arguments with the
// script's decoders.
TEST_F(DispatchTest, InternationalSettingsReadTheScriptsArguments) {
  // The fixture does not save intl, so the test puts the order back itself.
  const int16_t saved_order = intl.date_order;
  // An unknown sub-command posts the error and gives 0; sub-command 11 takes the byte after it as
  // the new date order.
  EXPECT_EQ(run(command_block(CMD_INTERNATIONAL).byte(19)), 0);
  EXPECT_EQ(error(), 319);
  clear_error();
  EXPECT_EQ(run(command_block(CMD_INTERNATIONAL).byte(11).byte(2)), 1);
  EXPECT_EQ(intl.date_order, 2);
  intl.date_order = saved_order;
}

// The two resolutions differ so that mixed-up axes would show. At 1440 twips to the inch, the
// first point (1440, 720) is 1 inch across and half an inch down: 96 pixels at 96 dpi and 36 at 72
// dpi. The second, (2880, 1440), gives 192 and 72. The block has the horizontal value first, while
// the rectangle is stored as top, left, bottom, right.
TEST_F(DispatchTest, DefaultWindowRectangleIsConvertedFromTwips) {
  screen_dpi_horizontal = 96;
  screen_dpi_vertical = 72;
  EXPECT_EQ(run(command_block(CMD_WINDOW_RECT).point(1440, 720).point(2880, 1440)), 1);
  EXPECT_EQ(default_window_rect[0], 36);   // top at 72 dpi
  EXPECT_EQ(default_window_rect[1], 96);   // left at 96 dpi
  EXPECT_EQ(default_window_rect[2], 72);   // bottom
  EXPECT_EQ(default_window_rect[3], 192);  // right
  screen_dpi_vertical = 96;
}

TEST_F(DispatchTest, OffScreenDrawingNarrowsTheCommands) {
  // A depth above 0 means that drawing goes to an off-screen context. OPEN and SAVE 5 then give 0
  // without posting an error, which sets them apart from a refusal.
  gfx_context_depth = 1;
  pending_executors.open_command = [](const uint8_t *, const uint8_t **) { return ++seen.calls; };
  pending_executors.gfx_set_context_attribute = record_block;
  EXPECT_EQ(run(command_block(CMD_OPEN).byte(0)), 0);
  EXPECT_EQ(run(command_block(CMD_SAVE).byte(5)), 0);
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(run(command_block(CMD_SAVE).byte(9)), 0);  // runs: no window to save
  EXPECT_EQ(error(), ERR_NO_WINDOW);
  // With a context open, the attribute goes to the context's executor and no window is needed.
  Block attribute = command_block(CMD_ATTRIBUTE).byte(0).byte(1);
  EXPECT_EQ(run(attribute), 7);
  EXPECT_EQ(seen.block, attribute.bytes.data() + 1);
}

// The sub-command decides which window is wanted and so which error a missing one gives: 5 asks
// for a document, 0 for any window. Sub-command 8 goes to the file dialog, which receives the
// block behind the sub-command.
TEST_F(DispatchTest, SaveChoosesTheWindowBySubCommand) {
  pending_executors.save_document = record_window;
  EXPECT_EQ(run(command_block(CMD_SAVE).byte(5)), 0);
  EXPECT_EQ(error(), ERR_NO_DOCUMENT);
  clear_error();
  EXPECT_EQ(run(command_block(CMD_SAVE).byte(0)), 0);
  EXPECT_EQ(error(), ERR_NO_WINDOW);
  clear_error();
  WindowRecord *sheet = open_window(WINDOW_KIND_WORKSHEET);
  // Opened last and so in front of the worksheet, to show that SAVE 2 passes over it.
  open_window(WINDOW_KIND_PALETTE);
  EXPECT_EQ(run(command_block(CMD_SAVE).byte(2)), 5);
  EXPECT_EQ(seen.window, sheet);  // the front document window, not the palette
  pending_executors.file_dialog_command = record_block;
  Block dialog = command_block(CMD_SAVE).byte(8).byte(1);
  EXPECT_EQ(run(dialog), 7);
  EXPECT_EQ(seen.block, dialog.bytes.data() + 2);
}

// OPEN's save dialog goes to the dialog's executor, not to opening.
TEST_F(DispatchTest, OpensSaveDialogSkipsTheOpenExecutor) {
  pending_executors.open_command = [](const uint8_t *, const uint8_t **) { return ++seen.calls; };
  pending_executors.file_save_dialog_command = record_block;
  Block dialog = command_block(CMD_OPEN).byte(13).byte(1);
  EXPECT_EQ(run(dialog), 7);
  EXPECT_EQ(seen.block, dialog.bytes.data() + 2);
  EXPECT_EQ(seen.calls, 1) << "the dialog's executor alone ran";
  // The shared counter goes on from the dialog's call, so the open executor returns 2 here on its
  // first call.
  EXPECT_EQ(run(command_block(CMD_OPEN).byte(3)), 2);
}

TEST_F(DispatchTest, PrintGoesByTheKindOfTheFrontWindow) {
  // Its own value, 11, keeps the worksheet's printing apart from the editor's 5.
  pending_executors.sheet_print_command = [](const uint8_t *) { return 11; };
  pending_executors.scriptwin_print_command = record_window;
  EXPECT_EQ(run(command_block(CMD_PRINT).byte(0)), 0);  // nothing to print
  WindowRecord *editor = open_window(WINDOW_KIND_SCRIPT_EDITOR);
  EXPECT_EQ(run(command_block(CMD_PRINT).byte(0)), 5);
  EXPECT_EQ(seen.window, editor);
  EXPECT_EQ(run(command_block(CMD_PRINT).byte(5)), 0);  // wants a worksheet
  // A worksheet counts by its view: a window that shows one.
  WindowRecord *sheet = open_worksheet_window(doc_, nullptr, 0, 0);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(run(command_block(CMD_PRINT).byte(5)), 11);
  EXPECT_EQ(error(), 0);
  worksheet_window_forget(sheet);
}

// The controls' router records the window's kind itself.
TEST_F(DispatchTest, ControlsNeedAWindow) {
  pending_executors.control_command_by_kind = record_window;
  EXPECT_EQ(run(command_block(CMD_CONTROL).byte(0)), 0);
  EXPECT_EQ(error(), ERR_NO_WINDOW);
  // A palette is enough: the command needs some window, not a document, and hands it to the router
  // as it is.
  WindowRecord *palette = open_window(WINDOW_KIND_PALETTE);
  EXPECT_EQ(run(command_block(CMD_CONTROL).byte(0)), 5);
  EXPECT_EQ(seen.window, palette);
}

TEST_F(DispatchTest, WindowOperationsRunAlsoWithoutAWindow) {
  pending_executors.apply_to_windows = record_window;
  // A marker that is not null, so that the null found afterwards must come from the executor's
  // argument. The pointer is compared but not followed.
  seen.window = reinterpret_cast<WindowRecord *>(&seen);
  EXPECT_EQ(run(command_block(CMD_APPLY_TO_WINDOWS).byte(0)), 5);
  EXPECT_EQ(seen.window, nullptr);
  EXPECT_EQ(error(), 0);
}

TEST_F(DispatchTest, SelectItemsLeavingTheSelectionEmptyPosts1274) {
  open_window(WINDOW_KIND_WORKSHEET);
  // Claims success but selects nothing. The dispatcher looks at the selection afterwards and turns
  // the 1 into a 0 with an error.
  pending_executors.select_items_command = [](const uint8_t *) { return 1; };
  EXPECT_EQ(run(command_block(CMD_SELECT_ITEMS).byte(0)), 0);
  EXPECT_EQ(error(), ERR_NOTHING_SELECTED);
}

// Sub-command 7 sets the error trap and works even with the debugger unarmed; its executor starts
// behind the sub-command. Sub-command 0 goes to the debugger's executor, which still sees the
// sub-command byte.
TEST_F(DispatchTest, DebuggerStatement) {
  pending_executors.debugger_command = record_block;
  pending_executors.error_trap_set = record_block;
  debugger_state = 0;
  EXPECT_EQ(run(command_block(CMD_DEBUGGER).byte(3)), 1);  // not armed: nothing
  EXPECT_EQ(seen.calls, 0);
  Block trap = command_block(CMD_DEBUGGER).byte(7).byte(1);
  EXPECT_EQ(run(trap), 7);
  EXPECT_EQ(seen.block, trap.bytes.data() + 2);
  Block stop = command_block(CMD_DEBUGGER).byte(0);
  EXPECT_EQ(run(stop), 7);  // the full product offers the debugger
  EXPECT_EQ(seen.block, stop.bytes.data() + 1);
  // The same block as before, so the refusal comes from the product mode alone. TearDown restores
  // the record.
  product_record.mode_word = 1;
  EXPECT_EQ(run(stop), 0);
  EXPECT_EQ(error(), MSG_CMD_REFUSED);
}

TEST_F(DispatchTest, CommandsUpTo27EndTheRecordedOperation) {
  open_window(WINDOW_KIND_WORKSHEET);
  pending_executors.undo_command = [] { return 1; };
  pending_executors.menu_command = record_block;
  // Blocks with little or no effect of their own, such as QUIT with 255, so that a vanished record
  // is the work of the dispatcher.
  const Block ending[] = {command_block(CMD_QUIT).byte(255), command_block(CMD_EDIT).byte(3),
                          command_block(CMD_VIEW).byte(17).byte(0),
                          command_block(CMD_RECALC).byte(11)};
  const Block keeping[] = {command_block(CMD_UNDO).byte(7), command_block(CMD_UNDO_SHORT),
                           command_block(CMD_MENU).byte(0), command_block(CMD_RETIRED_41),
                           command_block(CMD_REFUSED_45),   command_block(CMD_SHEET_TAB).byte(0)};
  for (const Block &b : ending) {
    // Set again for each block, since the previous one has just ended the record.
    operation_record.kind = OPREC_CLEAR;
    run(b);
    EXPECT_EQ(operation_record.kind, OPREC_NONE) << int(b.bytes[0]);
  }
  for (const Block &b : keeping) {
    operation_record.kind = OPREC_CLEAR;
    run(b);
    EXPECT_EQ(operation_record.kind, OPREC_CLEAR) << int(b.bytes[0]);
  }
  // While drawing off screen, even a command from the ending list leaves the record alone.
  gfx_context_depth = 1;
  operation_record.kind = OPREC_CLEAR;
  run(command_block(CMD_QUIT).byte(255));
  EXPECT_EQ(operation_record.kind, OPREC_CLEAR);
}

// QUIT with 255 does nothing itself, which leaves just what the dispatcher does on entry: it
// clears the selection-changed flag, shows the busy cursor and makes the front document window
// current.
TEST_F(DispatchTest, EntryBookkeeping) {
  sheetwin_selection_changed = 1;
  current_cursor_kind = CURSOR_NORMAL;
  WindowRecord *sheet = open_window(WINDOW_KIND_WORKSHEET);
  open_window(WINDOW_KIND_PALETTE);
  // Cleared so that the dispatcher has to find the worksheet behind the palette by itself.
  sheetwin_make_current(nullptr);
  run(command_block(CMD_QUIT).byte(255));
  EXPECT_EQ(sheetwin_selection_changed, 0);
  EXPECT_EQ(current_cursor_kind, CURSOR_BUSY);
  EXPECT_EQ(current_sheet_window, sheet);  // the front document window
  busy_cursor_suppressed = 1;
  // The first run left the busy cursor, so it is set back before testing that suppression keeps it
  // away.
  current_cursor_kind = CURSOR_NORMAL;
  run(command_block(CMD_QUIT).byte(255));
  EXPECT_EQ(current_cursor_kind, CURSOR_NORMAL);
}

TEST_F(DispatchTest, TheCodePositionIsRestoredOrReplacedByOpen) {
  // Static, so that the lambdas below can use it without a capture and still fit the executor
  // slots.
  static const uint8_t code[4] = {};
  vm_pc = code;
  // Spoils vm_pc as a nested script run might. The dispatcher has saved the position and puts it
  // back.
  pending_executors.menu_command = [](const uint8_t *) {
    vm_pc = nullptr;
    return 1;
  };
  run(command_block(CMD_MENU));
  EXPECT_EQ(vm_pc, code);
  // OPEN gets the address of the saved position instead. What it writes there becomes vm_pc on
  // return, here code + 2, so opening can move the script elsewhere.
  pending_executors.open_command = [](const uint8_t *, const uint8_t **saved_pc) {
    *saved_pc = code + 2;
    return 1;
  };
  run(command_block(CMD_OPEN).byte(0));  // every OPEN has its sub-command
  EXPECT_EQ(vm_pc, code + 2);
}

// The last argument says whether a missing window is allowed. With 0 the function posts an error
// and skips the executor; with 1 the executor runs with a null window.
TEST_F(DispatchTest, ExecOnActiveWindow) {
  EXPECT_EQ(exec_on_active_window(record_window, nullptr, 0), 0);
  EXPECT_EQ(error(), ERR_NO_WINDOW);
  EXPECT_EQ(seen.calls, 0);
  EXPECT_EQ(exec_on_active_window(record_window, nullptr, 1), 5);
  WindowRecord *w = open_window(WINDOW_KIND_PALETTE);
  EXPECT_EQ(exec_on_active_window(record_window, nullptr, 0), 5);
  EXPECT_EQ(seen.window, w);
}

// Calls the attribute command directly, without a number byte. The three doubles return 2, 3 and
// 7, which shows the route taken: no window reads the defaults, a palette uses the dialog's
// executor, a worksheet in front uses the sheet's.
TEST_F(DispatchTest, AttributesGoByTheTargetWindowsKind) {
  const uint8_t clause[] = {3, 0};
  pending_executors.arg_read_attribute = [](const uint8_t **cursor) {
    seen.block = *cursor;
    return 2;
  };
  pending_executors.sheet_attribute_command = record_block;
  pending_executors.dialog_attribute_command = [](const uint8_t *, WindowRecord *w) {
    seen.window = w;
    return 3;
  };
  EXPECT_EQ(exec_attribute_command(clause), 2);  // the defaults of new objects
  EXPECT_EQ(seen.block, clause);
  WindowRecord *palette = open_window(WINDOW_KIND_PALETTE);
  EXPECT_EQ(exec_attribute_command(clause), 3);
  EXPECT_EQ(seen.window, palette);
  open_window(WINDOW_KIND_WORKSHEET);
  EXPECT_EQ(exec_attribute_command(clause), 7);
}

// The executors that exist, on the test document.

TEST_F(DispatchTest, PutCommandPutsAValueIntoARange) {
  open_window(WINDOW_KIND_WORKSHEET);
  // Rows and columns count from 0 in the cell store, so B2 and B3 are rows 1 and 2 of column 1.
  EXPECT_EQ(run(command_block(CMD_PUT).number(42).text("B2..B3")), 1);
  double value = 0;
  cell_number_value(doc_, 0, 1, 1, &value);
  EXPECT_EQ(value, 42);
  cell_number_value(doc_, 0, 2, 1, &value);
  EXPECT_EQ(value, 42);
}

TEST_F(DispatchTest, CopyBlockCopiesBetweenRanges) {
  ASSERT_EQ(enter("A1", "5"), 1);
  ASSERT_EQ(enter("A2", "6"), 1);
  // The target names one cell but the copy has the size of the source: A2 lands in C2, which is
  // row 1, column 2. No window is open, as the ranges are given in the block.
  EXPECT_EQ(run(command_block(CMD_COPY_FILL).byte(2).text("A1..A2").text("C1")), 1);
  double value = 0;
  cell_number_value(doc_, 0, 1, 2, &value);
  EXPECT_EQ(value, 6);
}

TEST_F(DispatchTest, RecalcCommandRecalculatesARange) {
  open_window(WINDOW_KIND_WORKSHEET);
  doc_->auto_recalc = 1;  // nothing evaluated on entry
  ASSERT_EQ(enter("A1", "=2*3"), 1);
  EXPECT_EQ(run(command_block(CMD_RECALC).byte(RECALC_CMD_RANGE).text("A1")), 1);
  double value = 0;
  cell_number_value(doc_, 0, 0, 0, &value);
  EXPECT_EQ(value, 6);
}

}  // namespace
