// The dialog event record handed to a window's script: the handler's
// changes to the flags and key come back unless it cancels the event.
#include <gtest/gtest.h>

#include <string>

#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/hooks.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/debugger.h"
#include "script/script_events.h"
#include "script/script_file.h"
#include "script/script_use.h"
#include "shell/app_shell.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_keys.h"
#include "shell/key_translate.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// What the key handler does to the event in progress (reached through the
// error its script reports).
bool cancel_key;
// Counts only the calls made while an event is in progress. The cancelled case expects its inputs
// back unchanged, so the final check for two runs shows that the handler ran in that case too.
int handler_runs;

std::string other_messages;

// Takes the place of the message box hook. The handler's failing PUT reports its error here while
// script_event_frame still points at the event, so what is written to the record stands for the
// handler's own changes.
int change_event(const char *text, const char *, int) {
  // With no event in progress there is no record to change. The text is kept instead, and the
  // Control-Return test prints it when a check fails.
  if (script_event_frame == nullptr) {
    other_messages += text;
    return 0;
  }
  handler_runs++;
  ControlEvent *record = script_event_frame->record;
  // Both fields change before the cancel, so the cancelled case shows that changes are discarded,
  // not that none were made.
  record->modifiers = 0x0102;
  record->extra = 'Z';
  if (cancel_key) event_cancel(EVENT_KEY);
  return 0;
}

class DialogEventTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
    debugger_state = 0;
    window_ = win_register(WINDOW_KIND_MODELESS_DIALOG, nullptr);
    ASSERT_NE(window_, nullptr);
    LenString name[PSTR_MAX_LEN + 2];
    // The handler's only statement puts a value into a quoted name that is no target. It fails
    // when run, and that failure is what brings control to change_event.
    window_->script = script_load(
        to_pstr("Dialog", name), SCRIPT_LOAD_NO_FILE | SCRIPT_LOAD_TAKE_USE,
        "ON KEY\rPUT 1 INTO \"nowhere at all\"\rEND KEY", nullptr, nullptr, 0, 1, nullptr);
    ASSERT_NE(window_->script, nullptr);
    foundation_hooks.message_box = change_event;
    handler_runs = 0;
  }
  void TearDown() override {
    // The script pointer lives in the window record, so it is released while the record still
    // exists.
    script_release(&window_->script);
    win_unregister(window_);
    DepsTest::TearDown();
  }
  WindowRecord *window_ = nullptr;
};

TEST_F(DialogEventTest, TheHandlersFlagsAndKeyComeBackUnlessCancelled) {
  struct Case {
    bool cancel;
    int result;
    uint16_t flags, key;
  } cases[] = {
      {false, 1, 0x0102, 'Z'},
      {true, 0, 0x0001, 'a'},
  };
  for (const Case &c : cases) {
    cancel_key = c.cancel;
    // The call writes through these pointers, so each pass starts from fresh values. Uncancelled,
    // 0x0001 and 'a' become 0x0102 and 'Z' with result 1; cancelled, they stay as they were with
    // result 0.
    uint16_t flags = 0x0001;
    uint16_t key = 'a';
    EXPECT_EQ(dialog_fire_event(EVENT_KEY, window_, nullptr, nullptr, &flags, &key), c.result);
    EXPECT_EQ(flags, c.flags) << c.cancel;
    EXPECT_EQ(key, c.key) << c.cancel;
  }
  EXPECT_EQ(handler_runs, 2);
}

TEST_F(DialogEventTest, ControlReturnRunsADocumentDialogsTextAsScript) {
  struct Case {
    uint16_t option_word;
    int modifiers;
    const char *cell;
    bool runs;
  } cases[] = {
      {0x0002, KEYMOD_CONTROL, "A1", true},
      {0x0000, KEYMOD_CONTROL, "A2", false},  // the option is off
      {0x0002, 0, "A3", false},               // plain Return
  };
  // The option word is global, so it is put back at the end for the tests that follow.
  const uint16_t saved = app_option_word;
  WindowRecord *sheet = win_register(WINDOW_KIND_WORKSHEET, doc_);
  ASSERT_NE(sheet, nullptr);
  WindowRecord *w = win_register(WINDOW_KIND_DOC_DIALOG, nullptr);
  ASSERT_NE(w, nullptr);
  ControlRecord *box = create_text_box(nullptr, nullptr);
  const int32_t rect[4] = {10, 10, 100, 300};
  ASSERT_EQ(ctl_add(w, box, rect), 1);
  dialog_prepare_controls(w, draw_hook_docdialogs);
  // docdlg_key is given only the window, so the box must already be its focus text for the key to
  // reach this line of script.
  ASSERT_EQ(w->controls.focus_text, box);
  for (const Case &c : cases) {
    app_option_word = c.option_word;
    current_document = doc_;
    // Each case writes to its own cell, so the 7 left in A1 by the first case cannot pass for a
    // result of the later ones.
    const std::string line = std::string("PUT 7 INTO ") + c.cell;
    text_set_text(&box->text, line.c_str(), static_cast<int32_t>(line.size()), nullptr);
    docdlg_key(w, 13, c.modifiers);
    RangeRef ref = at(doc_, 0, c.cell);
    double value = 0;
    cell_number_value(doc_, 0, ref.first_row, ref.first_column, &value);
    EXPECT_EQ(value, c.runs ? 7 : 0) << c.cell << other_messages;
    // The box is emptied exactly when its text was run; with the option off or a plain Return the
    // text stays.
    EXPECT_EQ(box->text.length == 0, c.runs) << c.cell;
  }
  app_option_word = saved;
  // Selecting everything and deleting the selection removes the text box before its window is
  // unregistered.
  ctl_select_all(w);
  ctl_delete_selected(w);
  win_unregister(w);
  win_unregister(sheet);
}

}  // namespace
