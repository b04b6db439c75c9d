// A registered dialog-type window for the handler and key tests: a tail,
// least-form controls added through the control list, the window's
// events recorded through its after-event hook, and the click state and
// shared words reset.
#ifndef VORLA_SHELL_TESTS_DIALOG_TEST_WINDOW_H
#define VORLA_SHELL_TESTS_DIALOG_TEST_WINDOW_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "graphics/device.h"
#include "graphics/output_context.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/debugger.h"
#include "script/script_events.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/dialog_window.h"
#include "shell/event_loop.h"
#include "shell/window_kinds.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "testsupport/control_event_recorder.h"

// One dialog event seen by the after-event hook.
struct SeenEvent {
  int kind;
  ControlRecord *control;
  bool operator==(const SeenEvent &) const = default;
};
inline std::vector<SeenEvent> seen_events;
inline void record_event(ControlEvent *event) {
  seen_events.push_back({event->code, event->control});
}

class DialogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_dpi_[0] = screen_dpi_horizontal;
    saved_dpi_[1] = screen_dpi_vertical;
    // Twips and pixels alike, so rectangles read the same in both.
    screen_dpi_horizontal = screen_dpi_vertical = 1440;
    debugger_state = 0;
    modal_window = nullptr;
    *track_state = 0;
    window_options = 0xb000;
    click_flags = 0;
    simulated_click_target = nullptr;
    last_pressed_control = nullptr;
    control_calls.clear();
    seen_events.clear();
    // These windows have no toolkit window to draw in: no device draws,
    // whatever suites before left installed.
    saved_ops_ = dev_ops;
    saved_port_ = current_port;
    dev_ops = nullptr;
    current_port = nullptr;
  }
  void TearDown() override {
    for (WindowRecord *w : windows_) {
      if (!is_window_of_type(w, -1)) continue;  // closed by the test
      ctl_select_all(w);
      for (ControlNode *n = w->controls.first; n != nullptr; n = n->next)
        n->flags &= static_cast<int16_t>(~NODE_KEPT);
      ctl_delete_selected(w);
      mem_free_and_null(&w->tail);
      win_unregister(w);
    }
    screen_dpi_horizontal = saved_dpi_[0];
    screen_dpi_vertical = saved_dpi_[1];
    window_options = 0xb000;
    dev_ops = saved_ops_;
    current_port = saved_port_;
  }

  // A registered window of the kind, 400 x 300 pixels, with its tail.
  WindowRecord *make_window(int kind) {
    WindowRecord *w = win_register(kind, nullptr);
    EXPECT_NE(w, nullptr);
    if (w == nullptr) return nullptr;
    windows_.push_back(w);
    w->tail =
        mem_alloc_zero(kind == WINDOW_KIND_DOC_DIALOG ? sizeof(DocDialogTail) : sizeof(DialogTail));
    const int32_t rect[4] = {0, 0, 299, 399};
    for (int i = 0; i < 4; i++) w->pixel_rect[i] = w->stored_rect[i] = rect[i];
    w->after_event = record_event;
    return w;
  }
  ControlInputRecorder recorder_;

  // Prepares the controls as opening the window does.
  void prepare(WindowRecord *w) { dialog_prepare_controls(w, draw_hook_dialogs); }

  ControlRecord *add(WindowRecord *w, ControlRecord *control, int32_t top, int32_t left,
                     int32_t bottom, int32_t right) {
    EXPECT_NE(control, nullptr);
    const int32_t rect[4] = {top, left, bottom, right};
    EXPECT_EQ(ctl_add(w, control, rect), 1);
    return control;
  }
  ControlRecord *button(WindowRecord *w, const char *label, int32_t top, int32_t left,
                        int32_t bottom, int32_t right) {
    LenString text[PSTR_MAX_LEN + 2];
    return add(w, create_push_button(c_to_pstr(label, text)), top, left, bottom, right);
  }
  static DialogTail *tail(WindowRecord *w) { return static_cast<DialogTail *>(w->tail); }

  // The controls that saw a mouse down (9), motion (8), release (10), ...
  static std::vector<ControlRecord *> calls(int what) {
    std::vector<ControlRecord *> out;
    for (int i = 0; i < static_cast<int>(control_calls.size()); i++)
      if (control_calls[i].what == what) out.push_back(control_calls[i].control);
    return out;
  }
  static std::vector<int> kinds() {
    std::vector<int> out;
    for (const SeenEvent &e : seen_events) out.push_back(e.kind);
    return out;
  }
  // A click as the mouse makes it: press and release at the point.
  static void click(WindowRecord *w, int32_t v, int32_t h, int flags = POINTER_BUTTON1) {
    dlg_mouse_press(w, v, h, flags);
    if (is_window_of_type(w, -1)) dlg_mouse_release(w, v, h, flags);
  }

  std::vector<WindowRecord *> windows_;
  int16_t saved_dpi_[2] = {};
  DeviceOps *saved_ops_ = nullptr;
  Port *saved_port_ = nullptr;
};

#endif
