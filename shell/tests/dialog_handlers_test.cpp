// The dialog window handlers: which control a press reaches, the click
// events and flags, closing on release, the paint walk, resizing, and the
// write-back of the dialog event record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/device.h"
#include "shell/tests/dialog_test_window.h"

namespace {

// Adds nothing to its base. The helpers used below, such as make_window, button, prepare and
// click, come from the shared dialog test header.
class DialogHandlersTest : public DialogWindowTest {};

// A drawing device that records the labels drawn; drawing the label named
// by `delete_when` deletes the controls in `delete_these` first, as a
// script run by a control's drawing may.
struct PaintRecorder {
  std::vector<std::string> drawn;
  std::string delete_when;
  WindowRecord *window = nullptr;
  std::vector<ControlRecord *> delete_these;
};
// Global because the device entries are plain function pointers, with no argument through which a
// recorder could be passed.
PaintRecorder paint_recorder;

// The text carries its length in the first element and its characters after it, so the string is
// built from that count and not from a terminator.
int record_label(int32_t, int32_t, const LenString *text) {
  std::string label(reinterpret_cast<const char *>(text + 1), text[0]);
  // Recorded before anything is deleted, so the label that triggers the deletion always counts as
  // drawn.
  paint_recorder.drawn.push_back(label);
  if (label == paint_recorder.delete_when) {
    for (ControlRecord *&c : paint_recorder.delete_these)
      ctl_destroy(&paint_recorder.window->controls, &c);
    // Emptied so that drawing the same label again does not destroy the controls a second time.
    paint_recorder.delete_these.clear();
  }
  return 1;
}
// The device starts out zeroed, so the rectangle entry needs a function too; it draws nothing and
// reports success.
int ignore_rect(int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) { return 1; }

TEST_F(DialogHandlersTest, AClickInTheOverlapGoesToTheButtonAddedLater) {
  WindowRecord *w = make_window(WINDOW_KIND_MODAL_DIALOG);
  // Rectangles are top, left, bottom, right. The point (50, 100) lies in both buttons, while (20,
  // 20) lies only in the first, which shows that the lower button still gets presses outside the
  // overlap.
  ControlRecord *under = button(w, "Under", 10, 10, 60, 110);
  ControlRecord *over = button(w, "Over", 40, 80, 90, 180);
  prepare(w);
  click(w, 50, 100);
  EXPECT_EQ(calls(9), std::vector<ControlRecord *>{over});
  EXPECT_EQ(calls(10), std::vector<ControlRecord *>{over});
  control_calls.clear();
  click(w, 20, 20);
  EXPECT_EQ(calls(9), std::vector<ControlRecord *>{under});
}

TEST_F(DialogHandlersTest, DisabledOrHiddenControlsLetThePressThrough) {
  // The bits are tried one at a time, each in a new window, so every one of them is shown to be
  // enough by itself. The two buttons share one rectangle, leaving the flag as the only difference
  // besides their order.
  for (int flag : {0x04, 0x08, 0x20}) {
    WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
    ControlRecord *under = button(w, "Under", 10, 10, 60, 110);
    ControlRecord *over = button(w, "Over", 10, 10, 60, 110);
    prepare(w);
    over->flags |= flag;
    // Drops the calls of the previous pass and of prepare, so the list below holds this press
    // alone.
    control_calls.clear();
    dlg_mouse_press(w, 30, 30, POINTER_BUTTON1);
    EXPECT_EQ(calls(9), std::vector<ControlRecord *>{under}) << flag;
    // Ends the press before the next pass starts with another window.
    dlg_mouse_release(w, 30, 30, POINTER_BUTTON1);
  }
}

TEST_F(DialogHandlersTest, ADoubleClickOnAnotherControlLosesTheMultiClickBit) {
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *first = button(w, "First", 10, 10, 60, 110);
  ControlRecord *second = button(w, "Second", 100, 10, 150, 110);
  prepare(w);
  // Makes the first button the one clicked last, so the double press that follows lands on a
  // different control.
  click(w, 20, 20);
  seen_events.clear();
  *track_state = POINTER_MULTI_SECOND | POINTER_BUTTON1;
  dlg_mouse_press(w, 120, 20, POINTER_BUTTON1 | POINTER_MULTI_SECOND);
  // The bit must go from both places: the flags of this click and the tracked pointer state. The
  // press is then reported as DLGEV_PRESS, not as a double one.
  EXPECT_EQ(click_flags & POINTER_MULTI_SECOND, 0);
  EXPECT_EQ(*track_state & POINTER_MULTI_SECOND, 0);
  ASSERT_FALSE(seen_events.empty());
  EXPECT_EQ(seen_events.back(), (SeenEvent{DLGEV_PRESS, second}));
  dlg_mouse_release(w, 120, 20, POINTER_BUTTON1);
  // On the same control the double click stays one.
  seen_events.clear();
  dlg_mouse_press(w, 120, 20, POINTER_BUTTON1 | POINTER_MULTI_SECOND);
  EXPECT_EQ(seen_events.back(), (SeenEvent{DLGEV_PRESS_DOUBLE, second}));
  dlg_mouse_release(w, 120, 20, POINTER_BUTTON1 | POINTER_MULTI_SECOND);
  // The events were last cleared before the second press, so this is the full order for one double
  // click, press and release together.
  EXPECT_EQ(kinds(), (std::vector<int>{DLGEV_BEFORE_PRESS, DLGEV_PRESS_DOUBLE, DLGEV_MULTI_RELEASE,
                                       DLGEV_CLICK, DLGEV_RELEASE, DLGEV_AFTER_RELEASE}));
  (void)first;
}

TEST_F(DialogHandlersTest, ASimulatedClickSkipsTheObjectEventsAndHitsItsTarget) {
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *target = button(w, "Target", 10, 10, 60, 110);
  button(w, "Elsewhere", 100, 10, 150, 110);
  prepare(w);
  EXPECT_NE(dialog_press_button(w, target), 0);
  // A double click with the pointer, in the test above, also reports events before the press and
  // after the release. Here just the press, the click and the release appear.
  EXPECT_EQ(kinds(), (std::vector<int>{DLGEV_PRESS, DLGEV_CLICK, DLGEV_RELEASE}));
  EXPECT_EQ(seen_events.front().control, target);
  EXPECT_EQ(click_flags, 0);
  // The target is global and applies to one simulated click. It must be null again afterwards, as
  // must the flags, so that nothing carries over into the next click.
  EXPECT_EQ(simulated_click_target, nullptr);
}

TEST_F(DialogHandlersTest, ReleasingOnTheDefaultButtonOfAModelessDialogKeepsItOpen) {
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  tail(w)->default_button = button(w, "OK", 10, 10, 60, 110);
  prepare(w);
  click(w, 20, 20);
  // The window is looked up again after the release, since closing would have removed it. The
  // pressed control and the click flags must be reset as well.
  EXPECT_TRUE(is_window_of_type(w, WINDOW_TYPE_MODELESS));
  EXPECT_EQ(w->controls.pressed, nullptr);
  EXPECT_EQ(click_flags, 0);
}

TEST_F(DialogHandlersTest, WidthsAndHeightsAreBoundedOnResize) {
  struct Case {
    int height, width;
    int32_t bottom, right;
  } cases[] = {
      {40000, 40000, 32766, 32766},  // from 0x8000 on: 0x7fff
      {32768, 0x7fff, 32766, 32766},
      {10, 20, 59, 59},  // below the minimum: 60
      {200, 300, 199, 299},
  };
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  for (const Case &c : cases) {
    // Height comes before width. The far edges are inclusive and start from 0, so a height of 200
    // gives a bottom of 199, 40000 is cut to 32767 and gives 32766, and 10 is raised to 60 and
    // gives 59.
    dlg_resize(w, c.height, c.width);
    EXPECT_EQ(w->pixel_rect[2], c.bottom) << c.height;
    EXPECT_EQ(w->pixel_rect[3], c.right) << c.width;
    // Twips follow at 1440 dpi.
    EXPECT_EQ(w->stored_rect[2], c.bottom) << c.height;
    EXPECT_EQ(w->stored_rect[3], c.right) << c.width;
  }
}

TEST_F(DialogHandlersTest, MovingKeepsTheSizeOfBothRectangles) {
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  // Top becomes 50 and left 70. The window is 300 high and 400 wide, so the inclusive edges are 50
  // + 299 = 349 and 70 + 399 = 469.
  dlg_move(w, 50, 70);
  EXPECT_EQ(std::vector<int32_t>(w->pixel_rect, w->pixel_rect + 4),
            (std::vector<int32_t>{50, 70, 349, 469}));
  EXPECT_EQ(std::vector<int32_t>(w->stored_rect, w->stored_rect + 4),
            (std::vector<int32_t>{50, 70, 349, 469}));
}

TEST_F(DialogHandlersTest, DocumentDialogsHideOnACloseRequest) {
  WindowRecord *w = make_window(WINDOW_KIND_DOC_DIALOG);
  // The request is answered by hiding: the result is 1, the hidden flag is set, and the window is
  // still a registered document dialog.
  EXPECT_EQ(docdlg_close_request(w), 1);
  EXPECT_NE(w->flags2 & WIN2_HIDDEN_BY_COMMAND, 0);
  EXPECT_TRUE(is_window_of_type(w, WINDOW_TYPE_DOC_DIALOG));
  // Already hidden: nothing more.
  EXPECT_EQ(docdlg_close_request(w), 0);
}

TEST_F(DialogHandlersTest, SelectingMarksTheWindowAndFiresItsEvents) {
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  // The second argument turns the mark on or off. Both calls are made before the events are
  // checked, so the single entry expected there covers the pair.
  dlg_select(w, 1, 0);
  EXPECT_NE(w->flags2 & WIN2_MARKED, 0);
  dlg_select(w, 0, 0);
  EXPECT_EQ(w->flags2 & WIN2_MARKED, 0);
  // Without a script only the selection event is fired.
  EXPECT_EQ(kinds(), std::vector<int>{DLGEV_SELECT});
}

// The walk must survive a list that changes under it. In the first case drawing C deletes B, which
// moves D from fourth place to third; a walk that merely went on to the fourth place would skip D
// and draw E.
TEST_F(DialogHandlersTest, DeletingControlsWhilePaintingNeitherSkipsNorRepeats) {
  struct Case {
    const char *when;
    std::vector<int> deleted;  // indexes of A..E
    std::vector<std::string> drawn;
  } cases[] = {
      {"C", {1}, {"A", "B", "C", "D", "E"}},   // one drawn before
      {"C", {3}, {"A", "B", "C", "E"}},        // one not drawn yet
      {"A", {1, 2, 3}, {"A", "E"}},            // a run after it
      {"C", {0, 1, 3}, {"A", "B", "C", "E"}},  // on both sides
      {"E", {0, 1, 2, 3}, {"A", "B", "C", "D", "E"}},
  };
  DeviceOps device{};
  device.rect = ignore_rect;
  device.pstring_at = record_label;
  DeviceOps *saved = dev_ops;
  // The device is a local variable, so the saved pointer has to be put back before the test
  // returns. The loop uses no check that could leave early.
  dev_ops = &device;
  for (const Case &c : cases) {
    WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
    std::vector<ControlRecord *> controls;
    for (int i = 0; i < 5; i++) {
      const char label[2] = {static_cast<char>('A' + i), 0};
      // Each button is 15 high and starts 20 below the one before, so none overlap and all five
      // lie inside the painted area.
      controls.push_back(button(w, label, 10 + 20 * i, 10, 25 + 20 * i, 110));
    }
    prepare(w);
    // Replaced after prepare, so labels drawn before the paint under test are not counted.
    paint_recorder = PaintRecorder{{}, c.when, w, {}};
    // The indexes are turned into pointers up front, because positions in the list shift as
    // controls are deleted.
    for (int i : c.deleted) paint_recorder.delete_these.push_back(controls[static_cast<size_t>(i)]);
    dlg_paint(w, 0, 0, 299, 399);
    EXPECT_EQ(paint_recorder.drawn, c.drawn) << c.when;
  }
  dev_ops = saved;
}

TEST_F(DialogHandlersTest, ThePaintEventClearsTheRepaintFlag) {
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  button(w, "One", 10, 10, 60, 110);
  prepare(w);
  // Set after prepare, so that it is the paint call that has to clear it.
  w->flags2 |= WIN2_REPAINT_CONTROLS;
  dlg_paint(w, 0, 0, 299, 399);
  EXPECT_EQ(w->flags2 & WIN2_REPAINT_CONTROLS, 0);
  EXPECT_EQ(kinds(), std::vector<int>{DLGEV_PAINT});
}

TEST_F(DialogHandlersTest, TheHandlerTablesFillTheirSlots) {
  EXPECT_EQ(modal_dialog_handlers.pointer_pressed, dlg_mouse_press);
  EXPECT_EQ(modal_dialog_handlers.idle, dlg_idle);
  // Null slots are checked as well as filled ones: a modal dialog has no entry for setting a
  // title, and document dialogs have none for selecting, special keys or the focus mark.
  EXPECT_EQ(modal_dialog_handlers.set_title, nullptr);
  EXPECT_EQ(doc_dialog_handlers.select, nullptr);
  EXPECT_EQ(doc_dialog_handlers.close, docdlg_close_request);
  EXPECT_EQ(doc_dialog_handlers.special_key, nullptr);
  EXPECT_EQ(doc_dialog_handlers.focus_mark, nullptr);
  EXPECT_EQ(debugger_window_handlers.idle, debugger_idle);
  EXPECT_NE(debugger_window_handlers.close, nullptr);
}

}  // namespace
