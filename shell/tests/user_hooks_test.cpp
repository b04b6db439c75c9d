// The model's questions, notices, files to choose, cursor, waiting input and interrupt:
// quiet until the shell installs its hooks, then the shell's.
#include "sheet/user_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/document.h"
#include "sheet/window_kind.h"
#include "sheetwin/selection.h"
#include "shell/cursor.h"
#include "shell/event_loop.h"
#include "shell/expose_events.h"
#include "shell/file_dialog.h"
#include "shell/foundation_hooks.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"
#include "shell/platform_hooks.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "shell/x_events.h"

namespace {

struct Box {
  // A copy, so the text can be compared after the caller's string is gone.
  std::string text;
  int type;
};
std::vector<Box> boxes;

// Takes the place of the native box and answers at once, so no test waits for a user. The fixed
// answer lets a test check that ask() hands it on.
int record_box(const char *text, const char *, int type) {
  boxes.push_back({text, type});
  return BOX_ANSWER_CANCEL;
}

class UserHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes.clear();
    // Starts from the whole native table and replaces one entry; the others keep their native
    // functions.
    box_ops = native_box_ops;
    box_ops.message_box = record_box;
    saved_notices_ = notices_enabled;
  }
  void TearDown() override {
    // Whatever a test installed, the next one starts with the shell's hooks over the quiet ones.
    // The native boxes are put back last, which also removes record_box.
    user_hooks = user_quiet_hooks;
    shell_install_foundation_hooks();
    box_ops = native_box_ops;
    notices_enabled = saved_notices_;
  }
  int16_t saved_notices_ = 1;
};

TEST_F(UserHooksTest, QuietDefaultsShowNothing) {
  user_hooks = user_quiet_hooks;
  EXPECT_EQ(user_hooks.ask("Go on?", MSGBOX_RETRY), 0);
  EXPECT_EQ(user_hooks.notice("Note"), 0);
  // Zero in the first element is the empty string, and it must still be there after both refused
  // choices.
  LenString path[PSTR_MAX_LEN + 2] = {0};
  int mode = 1;
  EXPECT_EQ(user_hooks.choose_file_to_open(path, nullptr, nullptr, 0, &mode, nullptr), 0);
  EXPECT_EQ(user_hooks.choose_file_to_save(path, nullptr, nullptr, 0, &mode, nullptr), 0);
  EXPECT_EQ(path[0], 0);
  const uint8_t colour[3] = {10, 20, 30};
  EXPECT_EQ(user_hooks.choose_colour(colour, nullptr), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(UserHooksTest, QuietPickerMenusChooseNothing) {
  user_hooks = user_quiet_hooks;
  // Set to 5 before each call, so that -1 can only come from the hook just called and not from the
  // one before.
  int16_t result = 5;
  user_hooks.choose_marker(0, 0, &result);
  EXPECT_EQ(result, -1);
  result = 5;
  user_hooks.choose_pattern(0, 0, &result);
  EXPECT_EQ(result, -1);
  const LineWidthEntry widths[1] = {{20, 1}};
  result = 5;
  user_hooks.choose_line_width(0, 0, widths, 1, &result);
  EXPECT_EQ(result, -1);
  // The quiet answer is the colour passed in without its top byte: 0x07123456 gives 0x123456.
  EXPECT_EQ(user_hooks.choose_palette_colour(0, 0, 0x07123456u), 0x123456u);
}

TEST_F(UserHooksTest, TheShellChoosesFilesInItsDialogs) {
  // Starting from the quiet hooks shows that the install call sets both entries. They are compared
  // as pointers, so no dialog opens.
  user_hooks = user_quiet_hooks;
  shell_install_foundation_hooks();
  EXPECT_EQ(user_hooks.choose_file_to_open, file_dialog_open);
  EXPECT_EQ(user_hooks.choose_file_to_save, file_dialog_run);
}

// Refused keys in text boxes ring the shell's bell; without it nothing rings.
TEST_F(UserHooksTest, TheShellRingsItsBell) {
  user_hooks = user_quiet_hooks;
  shell_install_foundation_hooks();
  EXPECT_EQ(user_hooks.beep, app_beep);
}

// Claims that input is waiting, so a false from input_waiting() shows that the quiet hook does not
// ask the probe.
int input_waits() { return 1; }
// Lets a cursor kind be recorded without a shape being shown.
void no_shape(int) {}

TEST_F(UserHooksTest, QuietDefaultsLeaveTheWindowsAlone) {
  user_hooks = user_quiet_hooks;
  const int16_t saved_interrupt = interrupt_flag;
  const int16_t saved_kind = current_cursor_kind;
  // Cleared first, so that a raise by the quiet hook would show as a change.
  interrupt_flag = 0;
  x_events_probe = input_waits;
  user_hooks.set_cursor(CURSOR_TEXT);
  user_hooks.raise_interrupt();
  user_hooks.repaint_exposed();
  user_hooks.beep();
  EXPECT_FALSE(user_hooks.input_waiting());
  EXPECT_FALSE(user_hooks.busy_suppressed());
  EXPECT_EQ(interrupt_flag, 0);
  EXPECT_EQ(current_cursor_kind, saved_kind);
  x_events_probe = nullptr;
  interrupt_flag = saved_interrupt;
}

// Without the windows no window shows a document and nothing is shown or
// repainted; the shell's answer is the document of the front window that
// matches.
TEST_F(UserHooksTest, QuietWindowActionsShowNothing) {
  user_hooks = user_quiet_hooks;
  WorksheetDocument document{};
  // Matches by address, so only this very document counts and not one with equal contents.
  auto is_it = [](const WorksheetDocument *d, const void *wanted) { return d == wanted; };
  EXPECT_EQ(user_hooks.shown_document(is_it, &document), nullptr);
  user_hooks.reveal(&document);
  user_hooks.repaint_active_now();
  user_hooks.repaint_all_now();
  shell_install_foundation_hooks();
  // The shell's hook finds documents through registered windows, so an unregistered document gives
  // null here as well.
  EXPECT_EQ(user_hooks.shown_document(is_it, &document), nullptr);
  WindowRecord *window = win_register(WINDOW_KIND_WORKSHEET, &document);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(user_hooks.shown_document(is_it, &document), &document);
  // The window points to a local document and must leave the registry before the test returns.
  win_unregister(window);
  EXPECT_EQ(user_hooks.shown_document(is_it, &document), nullptr);
}

TEST_F(UserHooksTest, TheShellSetsTheCursorAndRaisesTheInterrupt) {
  shell_install_foundation_hooks();
  // Saved after the install call, so the restore at the end brings back the table as the shell
  // left it.
  const CursorOps saved_ops = cursor_ops;
  const int16_t saved_kind = current_cursor_kind;
  const int16_t saved_suppressed = busy_cursor_suppressed;
  // Kept although the test does not set it itself; the calls in between work on the cursor state
  // it belongs to.
  const int32_t saved_due = busy_due;
  const int16_t saved_interrupt = interrupt_flag;
  cursor_ops.show_shape = no_shape;
  x_events_probe = input_waits;
  interrupt_flag = 0;
  busy_cursor_suppressed = 1;

  user_hooks.set_cursor(CURSOR_TEXT);
  EXPECT_EQ(current_cursor_kind, CURSOR_TEXT);
  EXPECT_TRUE(user_hooks.busy_suppressed());
  EXPECT_TRUE(user_hooks.input_waiting());
  user_hooks.raise_interrupt();
  EXPECT_NE(interrupt_flag, 0);
  // Reads the same interrupt through the other hook table, so both tables must agree on one flag.
  EXPECT_TRUE(foundation_hooks.interrupt_pending());

  x_events_probe = nullptr;
  interrupt_flag = saved_interrupt;
  busy_cursor_suppressed = saved_suppressed;
  current_cursor_kind = saved_kind;
  busy_due = saved_due;
  cursor_ops = saved_ops;
}

TEST_F(UserHooksTest, TheShellShowsQuestionsAndNoticesAsBoxes) {
  user_hooks = user_quiet_hooks;
  shell_install_foundation_hooks();
  box_ops.message_box = record_box;  // the shell installed its native boxes
  // Forced on, since notice() shows a box and returns 1 only while notices are enabled.
  notices_enabled = 1;
  EXPECT_EQ(user_hooks.ask("Go on?", MSGBOX_RETRY), BOX_ANSWER_CANCEL);
  EXPECT_EQ(user_hooks.notice("Note"), 1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Go on?");
  EXPECT_EQ(boxes[0].type, MSGBOX_RETRY);
  EXPECT_EQ(boxes[1].text, "Note");
  EXPECT_EQ(boxes[1].type, MSGBOX_NOTICE);
}

TEST_F(UserHooksTest, NoticesSwitchedOffShowNothing) {
  shell_install_foundation_hooks();
  notices_enabled = 0;
  // The same 0 as from the quiet hook, against 1 for a notice that was shown.
  EXPECT_EQ(user_hooks.notice("Note"), 0);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
