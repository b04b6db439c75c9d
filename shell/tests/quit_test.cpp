// Quitting: every window closed, a refused save question keeping the
// program running with window_options as before, the quit event's
// refusal, and the shutdown done once.
#include "shell/quit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/errors.h"
#include "script/debugger.h"
#include "script/doctype.h"
#include "script/script_events.h"
#include "shell/app_words.h"
#include "shell/event_loop.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"
#include "shell/window_kinds.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"

namespace {

// The reply answer_box gives to a box. SetUp does not reset it, so a test whose outcome depends on
// the reply sets it before calling app_quit_all.
int answer;
std::vector<std::string> questions;

int answer_box(const char *text, const char *, int set) {
  // Boxes with other button sets get the same answer but are not noted, so the size of questions
  // is the number of save questions asked.
  if (set == MSGBOX_SAVE) questions.push_back(text);
  return answer;
}

// Puts answer_box in place of the native message box and starts each test with the quit state
// cleared. quit_done has to be cleared on both sides of a test, because a completed quit leaves it
// set and the next app_quit_all would then do nothing.
class QuitTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    box_ops = native_box_ops;
    box_ops.message_box = answer_box;
    questions.clear();
    quit_done = 0;
    quit_mode = 0;
    // A nonzero value lets the tests tell options that were kept or put back from options that
    // were merely cleared.
    window_options = 0x0004;
  }
  // Unregisters the windows a refused quit has left. The loop asks for the first window afresh
  // each round, since the one it held before is no longer registered.
  void TearDown() override {
    while (WindowRecord *w = win_next(nullptr)) win_unregister(w);
    box_ops = native_box_ops;
    quit_done = 0;
    quit_mode = 0;
    window_options = 0;
    debugger_state = 0;
    DepsTest::TearDown();
  }
};

TEST_F(QuitTest, ACancelledSaveQuestionKeepsTheProgramRunning) {
  WindowRecord *window = win_register(WINDOW_KIND_WORKSHEET, doc_);
  ASSERT_NE(window, nullptr);
  // The unsaved change is what brings up the question, and the cancel answer to it must stop the
  // quit before any window closes.
  doc_->modified = 1;
  answer = BOX_ANSWER_CANCEL;
  EXPECT_EQ(app_quit_all(), 0);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(is_window_of_type(window, WINDOW_TYPE_MAIN));
  EXPECT_EQ(window_options, 0x0004);
  EXPECT_EQ(quit_done, 0);
  EXPECT_EQ(is_quitting(), 0);
  // Without a box the question answers cancel as well.
  ASSERT_EQ(menu_bar_widget, nullptr) << "a case before left its menu bar: a box would wait";
  box_ops = native_box_ops;
  EXPECT_EQ(app_quit_all(), 0);
  EXPECT_TRUE(is_window_of_type(window, WINDOW_TYPE_MAIN));
}

TEST_F(QuitTest, QuittingQuietlyClosesEveryWindowWithoutAsking) {
  win_register(WINDOW_KIND_WORKSHEET, doc_);
  win_register(WINDOW_KIND_PALETTE, nullptr);
  // With a changed document there is something to ask about, so the empty questions list shows
  // that quit_mode 1 suppressed the question.
  doc_->modified = 1;
  quit_mode = 1;
  EXPECT_EQ(app_quit_all(), 1);
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(win_next(nullptr), nullptr);
  EXPECT_EQ(window_options, 0x0004);
  doc_ = nullptr;  // closing its last window freed it
}

TEST_F(QuitTest, QuittingTwiceShutsDownOnce) {
  // The armed debugger and the defined document type are two traces of the shutdown: the first
  // quit must clear the DEBUG_ARMED bit and make the key look up as an empty text.
  debugger_state = DEBUG_ARMED;
  LenString name[PSTR_MAX_LEN + 2];
  const int key = doctype_define_from_file(3, to_pstr("Mine", name));
  ASSERT_LT(key, 0);
  EXPECT_EQ(app_quit_all(), 1);
  EXPECT_EQ(debugger_state & DEBUG_ARMED, 0);
  EXPECT_EQ(from_pstr(namedset_lookup(key, nullptr, nullptr, nullptr, nullptr)), "");
  EXPECT_EQ(is_quitting(), 1);
  // Armed again by hand: a second shutdown would clear the bit, so finding it still set shows that
  // the second call returned 1 without repeating the work.
  debugger_state = DEBUG_ARMED;
  EXPECT_EQ(app_quit_all(), 1);
  EXPECT_EQ(debugger_state, DEBUG_ARMED);  // nothing was done again
}

TEST_F(QuitTest, NoQuitWhileTheQuitEventOfAWorksheetRuns) {
  win_register(WINDOW_KIND_WORKSHEET, doc_);
  EventFrame frame{};
  frame.kind = 23;
  // The frame lives on this test's stack, so the global pointer is taken back right after the
  // call.
  script_event_frame = &frame;
  // Quiet mode rules out a cancelled save question as the reason for the refusal, which leaves the
  // running event.
  quit_mode = 1;
  EXPECT_EQ(app_quit_all(), 0);
  script_event_frame = nullptr;
  EXPECT_EQ(pending_error.pending_code, ERR_QUIT_DURING_QUIT_EVENT);
  EXPECT_NE(win_next(nullptr), nullptr);
  EXPECT_EQ(window_options, 0x0004);
  EXPECT_EQ(quit_done, 0);
}

}  // namespace
