// Dialogs closed by the mouse and the keyboard: the release on the default
// or cancel button, the close request and Escape. These need the dialog
// windows' closing (close_window with its close-request event).
#include <gtest/gtest.h>

#include <vector>

#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/output_context.h"
#include "graphics/port.h"
#include "objects/control_ops.h"
#include "script/debugger.h"
#include "script/script_events.h"
#include "script/script_file.h"
#include "script/script_use.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_keys.h"
#include "shell/dialog_window.h"
#include "shell/event_loop.h"
#include "shell/window_create.h"
#include "shell/window_kinds.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"

namespace {

// The kinds of the script events whose handlers ran, in order.
std::vector<int> handled;
int note_kind(const char *, const char *, int) {
  handled.push_back(script_event_kind());
  return 0;
}

// Each handler reports an error, so that its run is seen.
constexpr const char *kScript =
    "ON CLOSE\rPUT 1 INTO \"nowhere at all\"\rEND CLOSE\r"
    "ON RELEASE\rPUT 1 INTO \"nowhere at all\"\rEND RELEASE";

class DialogCloseTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
    saved_dpi_[0] = screen_dpi_horizontal;
    saved_dpi_[1] = screen_dpi_vertical;
    screen_dpi_horizontal = screen_dpi_vertical = 1440;
    debugger_state = 0;
    modal_window = nullptr;
    window_options = 0xb000;
    click_flags = 0;
    handled.clear();
    foundation_hooks.message_box = note_kind;
    // The dialog has no toolkit window to draw in: no device draws,
    // whatever suites before left installed.
    saved_ops_ = dev_ops;
    saved_port_ = current_port;
    dev_ops = nullptr;
    current_port = nullptr;
  }
  void TearDown() override {
    if (window_ != nullptr && is_window_of_type(window_, -1)) {
      window_options |= WINOPT_DIALOGS_MAY_CLOSE;
      close_window(window_, 0);
    }
    screen_dpi_horizontal = saved_dpi_[0];
    screen_dpi_vertical = saved_dpi_[1];
    dev_ops = saved_ops_;
    current_port = saved_port_;
    DepsTest::TearDown();
  }

  // A defined and opened dialog with OK (default) and Cancel buttons,
  // shown as realised so that closing asks its script.
  void open_dialog(int kind) {
    const int32_t rect[4] = {0, 0, 299, 399};
    ASSERT_EQ(dialog_define(nullptr, rect, kind), 1);
    window_ = find_window(WIN_SELECT_DEFINING);
    ASSERT_NE(window_, nullptr);
    LenString text[PSTR_MAX_LEN + 2];
    ok_ = create_push_button(to_pstr("OK", text));
    cancel_ = create_push_button(to_pstr("Cancel", text));
    const int32_t ok_rect[4] = {10, 10, 60, 110};
    const int32_t cancel_rect[4] = {10, 200, 60, 300};
    ASSERT_EQ(ctl_add(window_, ok_, ok_rect), 1);
    ASSERT_EQ(ctl_add(window_, cancel_, cancel_rect), 1);
    auto *tail = static_cast<DialogTail *>(window_->tail);
    tail->default_button = ok_;
    tail->cancel_button = cancel_;
    window_->script =
        script_load(to_pstr("Dialog", text), SCRIPT_LOAD_NO_FILE | SCRIPT_LOAD_TAKE_USE, kScript,
                    nullptr, nullptr, 0, 1, nullptr);
    ASSERT_NE(window_->script, nullptr);
    win_begin_define(nullptr, kind);
    ASSERT_EQ(win_register(window_), 1);
    dialog_prepare_controls(window_, draw_hook_dialogs);
    window_->flags |= WIN_REALIZED;
  }
  bool open() const { return is_window_of_type(window_, -2); }
  // A closed modal dialog's record is its opener's to free: as the opener
  // does, its port is closed first, so that it is no longer current.
  void free_closed_modal() {
    win_destroy_toolkit(window_);
    mem_free_and_null(&window_->tail);
    mem_free_and_null(&window_);
  }
  void click_on(const ControlRecord *button) {
    int32_t rect[4];
    ASSERT_EQ(ctl_node_rect(window_, button, rect), 1);
    const int v = (rect[0] + rect[2]) / 2, h = (rect[1] + rect[3]) / 2;
    dlg_mouse_press(window_, v, h, POINTER_BUTTON1);
    if (open()) dlg_mouse_release(window_, v, h, POINTER_BUTTON1);
  }

  WindowRecord *window_ = nullptr;
  ControlRecord *ok_ = nullptr, *cancel_ = nullptr;
  int16_t saved_dpi_[2] = {};
  DeviceOps *saved_ops_ = nullptr;
  Port *saved_port_ = nullptr;
};

TEST_F(DialogCloseTest, ReleasingOnTheDefaultButtonClosesAModalDialog) {
  open_dialog(WINDOW_KIND_MODAL_DIALOG);
  click_on(ok_);
  EXPECT_EQ(handled, (std::vector<int>{EVENT_RELEASE, EVENT_CLOSE_REQUEST}));
  EXPECT_FALSE(open());
  EXPECT_NE(static_cast<DialogTail *>(window_->tail)->done, 0);
  free_closed_modal();
}

TEST_F(DialogCloseTest, OnlyTheCancelButtonClosesAModelessDialog) {
  open_dialog(WINDOW_KIND_MODELESS_DIALOG);
  click_on(ok_);
  EXPECT_TRUE(open());
  click_on(cancel_);
  EXPECT_EQ(handled, (std::vector<int>{EVENT_RELEASE, EVENT_RELEASE, EVENT_CLOSE_REQUEST}));
  EXPECT_FALSE(open());
  window_ = nullptr;
}

TEST_F(DialogCloseTest, EscapeAndTheCloseBoxClickTheCancelButton) {
  for (int escape : {1, 0}) {
    open_dialog(WINDOW_KIND_MODELESS_DIALOG);
    handled.clear();
    if (escape != 0)
      dlg_key(window_, 27, 0);
    else
      dlg_close_request(window_);
    EXPECT_EQ(handled, (std::vector<int>{EVENT_RELEASE, EVENT_CLOSE_REQUEST})) << escape;
    EXPECT_FALSE(open()) << escape;
    window_ = nullptr;
  }
}

TEST_F(DialogCloseTest, ReturnPressesTheDefaultButtonWithATextBoxFocused) {
  open_dialog(WINDOW_KIND_MODAL_DIALOG);
  ControlRecord *box = create_text_box(nullptr, nullptr);
  const int32_t rect[4] = {100, 10, 200, 300};
  ASSERT_EQ(ctl_add(window_, box, rect), 1);
  dialog_focus_control(window_, box);
  ASSERT_EQ(window_->controls.focus, box);
  dlg_key(window_, 13, 0);
  EXPECT_FALSE(open());
  free_closed_modal();
}

}  // namespace
