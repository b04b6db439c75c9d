// The control lists of windows: item numbers, lookups, the selection and
// its deletion, tab stops, the active control and the draw hooks, on
// registry windows with least-form controls.
#include "objects/control_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/errors.h"
#include "graphics/device.h"
#include "graphics/output_context.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/debugger.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// The converted text lies in the caller's buffer, so texts held at the same time need a buffer
// each.
LenString *text(const char *s, LenString buffer[256]) { return c_to_pstr(s, buffer); }

// Windows opened through the helpers are recorded in windows_ and taken down with their controls
// after each case. Resolution and pending error are process-wide, so they are set before a case
// and put back or cleared after it.
class ControlListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    debugger_state = 0;
    pending_error.pending_code = 0;
    saved_dpi_[0] = screen_dpi_vertical;
    saved_dpi_[1] = screen_dpi_horizontal;
    // Twips and pixels coincide, so rectangles read the same in both.
    screen_dpi_vertical = screen_dpi_horizontal = 1440;
    show_focus_marks = 1;
  }
  void TearDown() override {
    for (WindowRecord *w : windows_) {
      // The loop ends only because destroying a control also takes its node off the list. The
      // pointer is copied first, as the node it came from goes away.
      while (w->controls.first != nullptr) {
        ControlRecord *c = w->controls.first->control;
        ctl_destroy(&w->controls, &c);
      }
      win_unregister(w);
    }
    screen_dpi_vertical = saved_dpi_[0];
    screen_dpi_horizontal = saved_dpi_[1];
    pending_error.pending_code = 0;
  }

  // Controls take part in activation only with this flag set; without it dialog_set_active leaves
  // the focus alone.
  WindowRecord *open(int kind) {
    WindowRecord *w = win_register(kind, nullptr);
    EXPECT_NE(w, nullptr);
    w->flags2 |= WIN2_CONTROLS_ACTIVE;
    windows_.push_back(w);
    return w;
  }
  // A dialog with a tail, so that its default button is read.
  WindowRecord *open_dialog() {
    WindowRecord *w = open(WINDOW_KIND_MODAL_DIALOG);
    // The tail is a member of the fixture, so it lasts as long as the window, but a case can have
    // just one dialog with a tail of its own.
    w->tail = &tail_;
    return w;
  }
  // Adds a button 20 high and 60 wide; rectangles run top, left, bottom, right. The window's list
  // keeps the control, so a case does not destroy it.
  ControlRecord *button(WindowRecord *w, const char *label, int32_t top = 0, int32_t left = 0) {
    LenString buffer[256];
    ControlRecord *c = create_push_button(text(label, buffer));
    const int32_t rect[4] = {top, left, top + 20, left + 60};
    EXPECT_EQ(ctl_add(w, c, rect), 1);
    return c;
  }
  ControlRecord *text_box(WindowRecord *w, int32_t top, int32_t left) {
    ControlRecord *c = create_text_box(nullptr, nullptr);
    const int32_t rect[4] = {top, left, top + 20, left + 100};
    EXPECT_EQ(ctl_add(w, c, rect), 1);
    return c;
  }
  // Reads the item numbers in list order, which shows gaps and order at once.
  std::vector<int> numbers(WindowRecord *w) {
    std::vector<int> result;
    for (ControlNode *n = w->controls.first; n != nullptr; n = n->next) result.push_back(n->number);
    return result;
  }

  std::vector<WindowRecord *> windows_;
  DialogTail tail_{};
  int16_t saved_dpi_[2] = {};
};

TEST_F(ControlListTest, AddingNumbersAfterTheLastNode) {
  WindowRecord *w = open(WINDOW_KIND_MODELESS_DIALOG);
  button(w, "One");
  button(w, "Two");
  // At top 40 and left 10 its rectangle is {40, 10, 60, 70}, which the checks on items 0 and 3
  // read.
  ControlRecord *third = button(w, "Three", 40, 10);
  EXPECT_EQ(numbers(w), (std::vector<int>{1, 2, 3}));
  ControlNode *node = ctl_find_by_control(w, third);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->flags, NODE_SELECTED);  // only the newest is selected
  EXPECT_EQ(third->content_rect[0], 40);
  EXPECT_EQ(third->content_rect[3], 70);
  // The third button is still selected from being added and would be deleted along with number 2.
  ctl_deselect_all(w);
  ASSERT_EQ(ctl_select_by_number(w, 2), 1);
  ctl_delete_selected(w);
  button(w, "Four");
  // A new number is one more than that of the last node, so the gap left by 2 is not filled.
  EXPECT_EQ(numbers(w), (std::vector<int>{1, 3, 4}));
}

TEST_F(ControlListTest, FindControlByNumberOrNeighbour) {
  WindowRecord *w = open(WINDOW_KIND_MODELESS_DIALOG);
  button(w, "A");
  button(w, "B");
  button(w, "C");
  ControlNode *first = w->controls.first, *last = first->next->next;
  // A number other than 0 is looked up as such; with 0 the direction decides, and the search steps
  // to the neighbour.
  EXPECT_EQ(win_find_control(w, first, 3, 1), last);
  EXPECT_EQ(win_find_control(w, last, 0, 1), first);   // wraps forward
  EXPECT_EQ(win_find_control(w, first, 0, -1), last);  // wraps backward
  EXPECT_EQ(win_find_control(w, first, 9, 0), first);  // absent: the node itself
  // Without a node to start from, going backward begins at the end of the list.
  EXPECT_EQ(win_find_control(w, nullptr, 0, -1), last);
}

TEST_F(ControlListTest, TabFromTheLastControlWraps) {
  WindowRecord *w = open(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *a = button(w, "A");
  ControlRecord *b = button(w, "B");
  button(w, "C");
  ControlNode *last = w->controls.first->next->next;
  // The link was not set, so it is 0 and the search steps forward from the last node round to the
  // first.
  ControlNode *after = win_find_control(w, last, last->next_tab, 1);
  EXPECT_EQ(ctl_next_tab_stop(w, after, 0)->control, a);
  // The node handed in is itself a candidate; only when its control is disabled does the search
  // move on to B.
  a->flags |= CONTROL_DISABLED;
  EXPECT_EQ(ctl_next_tab_stop(w, after, 0)->control, b);
}

TEST_F(ControlListTest, TabLinksEndingOnDisabledControlsFallBackToPlainOrder) {
  WindowRecord *w = open(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *c[4];
  for (auto &control : c) control = button(w, "X");
  ControlNode *n[4];
  n[0] = w->controls.first;
  for (int i = 1; i < 4; i++) n[i] = n[i - 1]->next;
  c[1]->flags |= CONTROL_DISABLED;
  c[2]->flags |= CONTROL_HIDDEN;
  // 1 -> 3 -> 2 -> 3: the links end in a loop of disabled controls.
  n[0]->next_tab = 3;
  n[2]->next_tab = 2;
  n[1]->next_tab = 3;
  // From 3 the links go to 2 and back to 3, both unusable. Item 4 comes next after 3, yet item 1
  // is expected: the plain order is searched from the head of the list, not onward from the start.
  EXPECT_EQ(ctl_next_tab_stop(w, n[2], 0)->control, c[0]);
  // A loop that leaves the start out ends the walk as well.
  c[0]->flags |= CONTROL_DISABLED;
  n[0]->next_tab = 2;
  // The links run 1, 2, 3, 2 and so on without coming back to 1, so a walk that waited only for
  // its start would not end. Item 4, which no link reaches, is found by the plain order.
  EXPECT_EQ(ctl_next_tab_stop(w, n[0], 0)->control, c[3]);
  c[3]->flags |= CONTROL_DISABLED;
  // With every control disabled or hidden there is no stop to give, and the answer is null.
  EXPECT_EQ(ctl_next_tab_stop(w, n[0], 0), nullptr);
}

TEST_F(ControlListTest, DeletingInsideAControlEventDeletesOnlyThatControl) {
  WindowRecord *w = open(WINDOW_KIND_MODELESS_DIALOG);
  button(w, "A");
  ControlRecord *b = button(w, "B");
  button(w, "C");
  ctl_select_all(w);
  // As while the control's own event runs.
  w->controls.event_node = ctl_find_by_control(w, b);
  // The mark is what narrows the commands to this one control; all three are selected here, but
  // the selection is passed over while it is set.
  w->controls.event_node->flags |= NODE_EVENT_MARK;
  EXPECT_EQ(win_focused_control(w)->control, b);
  // C is enabled and selected, but within the control's event there is nothing after the one
  // addressed.
  EXPECT_EQ(win_next_enabled_control(win_focused_control(w)), nullptr);
  ctl_delete_selected(w);
  EXPECT_EQ(numbers(w), (std::vector<int>{1, 3}));
  // The node it pointed to has been deleted, so the pointer must not remain.
  EXPECT_EQ(w->controls.event_node, nullptr);
}

TEST_F(ControlListTest, DeletingInsideAWindowEventDeletesTheSelection) {
  WindowRecord *w = open(WINDOW_KIND_MODELESS_DIALOG);
  button(w, "A");
  ControlRecord *b = button(w, "B");
  button(w, "C");
  ctl_select_all(w);
  // A kept node outlasts the deletion even though it is selected like the others.
  ctl_find_by_control(w, w->controls.first->control)->flags |= NODE_KEPT;
  w->controls.event_node = ctl_find_by_control(w, b);  // the window's event: no mark
  ctl_delete_selected(w);
  EXPECT_EQ(numbers(w), (std::vector<int>{1}));  // the kept node stays
}

// Labels are compared with the marks removed and without regard to case, so Sa@ve and SAVE both
// find Sa@ve. A title is compared with its marks as they stand, so Save does not find sa@ve.
TEST_F(ControlListTest, FindByNameStripsMnemonicMarksForLabelsOnly) {
  LenString buffer[256], query[256];
  WindowRecord *labelled = open(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *save = button(labelled, "Sa@ve");
  WindowRecord *named = open(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *other = button(named, "Other");
  // The title needs storage of its own, because buffer belongs to this case and ends before
  // TearDown destroys the control.
  other->title = pstr_dup(text("sa@ve", buffer));
  EXPECT_EQ(ctl_find_by_name(labelled, text("Sa@ve", query))->control, save);
  EXPECT_EQ(ctl_find_by_name(labelled, text("SAVE", query))->control, save);
  EXPECT_EQ(ctl_find_by_name(named, text("Sa@ve", query))->control, other);
  EXPECT_EQ(ctl_find_by_name(named, text("Save", query)), nullptr);
  // An empty name finds nothing, even though there is a control in the window.
  EXPECT_EQ(ctl_find_by_name(labelled, text("", query)), nullptr);
}

TEST_F(ControlListTest, SelectionLookupsPostTheirErrors) {
  LenString query[256];
  WindowRecord *w = open(WINDOW_KIND_MODELESS_DIALOG);
  button(w, "A");
  EXPECT_EQ(ctl_select_by_number(w, 7), 0);
  // A missing number and a missing name post different codes, 75 and 74, besides returning 0.
  EXPECT_EQ(pending_error.pending_code, 75);
  // Cleared between the lookups, so that each check sees the code of its own call.
  pending_error.pending_code = 0;
  EXPECT_EQ(ctl_select_by_name(w, text("Nothing", query)), 0);
  EXPECT_EQ(pending_error.pending_code, 74);
  pending_error.pending_code = 0;
  EXPECT_EQ(ctl_select_by_name(w, text("a", query)), 1);
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(ControlListTest, ButtonGridFillsColumnByColumn) {
  WindowRecord *w = open(WINDOW_KIND_MODELESS_DIALOG);
  // All four labels are alive at once when the grid is made, hence a buffer for each.
  LenString b[4][256];
  LenString *labels[4] = {text("One", b[0]), text("T@wo", b[1]), text("Three", b[2]),
                          text("Four", b[3])};
  const int32_t rect[4] = {0, 0, 800, 1000};
  ASSERT_EQ(ctl_add_button_grid(w, labels, 4, rect), 1);
  ControlNode *n[4];
  n[0] = w->controls.first;
  for (int i = 1; i < 4; i++) n[i] = n[i - 1]->next;
  ASSERT_NE(n[3], nullptr);
  // Four labels make two columns of two: equal left edges mean one column, and a smaller top means
  // higher up in it.
  EXPECT_EQ(n[0]->twips[1], n[1]->twips[1]);  // labels 1 and 2 share column 1
  EXPECT_LT(n[0]->twips[0], n[1]->twips[0]);
  EXPECT_LT(n[1]->twips[1], n[2]->twips[1]);
  EXPECT_EQ(n[2]->twips[1], n[3]->twips[1]);
  // The mark stands before the w, and the mnemonic is kept as a capital.
  EXPECT_EQ(n[1]->control->mnemonic_chars[0], 'W');
}

TEST_F(ControlListTest, OneLabelTakesTheWholeRectangle) {
  WindowRecord *w = open(WINDOW_KIND_MODELESS_DIALOG);
  LenString b[256];
  LenString *labels[1] = {text("OK", b)};
  const int32_t rect[4] = {10, 20, 50, 120};
  ASSERT_EQ(ctl_add_button_grid(w, labels, 1, rect), 1);
  // With a single label there is nothing to divide, so the rectangle is taken over without change.
  for (int i = 0; i < 4; i++) EXPECT_EQ(w->controls.first->twips[i], rect[i]);
  // No labels is a failure, reported as 0.
  EXPECT_EQ(ctl_add_button_grid(w, labels, 0, rect), 0);
}

TEST_F(ControlListTest, PrepareChoosesTheControlNearestTheOrigin) {
  WindowRecord *w = open_dialog();
  button(w, "Far", 200, 200);
  // At (10, 30) it is nearer than Far at (200, 200). The palette at (0, 0) is nearer still but is
  // passed over.
  ControlRecord *near = button(w, "Near", 10, 30);
  ControlRecord *field = create_picture_palette(0);
  const int32_t at_origin[4] = {0, 0, 10, 10};
  ctl_add(w, field, at_origin);  // text fields never become active
  dialog_prepare_controls(w, draw_hook_dialogs);
  EXPECT_EQ(w->controls.active, near);
  EXPECT_EQ(near->active_state, 1);
  EXPECT_EQ(w->controls.draw_hook, draw_hook_dialogs);
  EXPECT_EQ(w->text_fit_limit, 0x7fff);
  EXPECT_EQ(w->flags2 & 0x7, 0x7);
}

TEST_F(ControlListTest, PrepareSwapsAPushButtonForTheDefaultButton) {
  WindowRecord *w = open_dialog();
  button(w, "Near", 0, 0);
  // The default button lies further from the origin than Near, and still wins, because the control
  // chosen by distance is a plain push button.
  tail_.default_button = button(w, "Default", 100, 100);
  dialog_prepare_controls(w, draw_hook_dialogs);
  EXPECT_EQ(w->controls.active, tail_.default_button);
}

TEST_F(ControlListTest, PrepareGivesTheFocusToATextBox) {
  WindowRecord *w = open_dialog();
  button(w, "Near", 0, 0);
  ControlRecord *box = text_box(w, 100, 100);
  dialog_prepare_controls(w, draw_hook_dialogs);
  // A text box wins over a push button however near that is, and becomes the focus, the text focus
  // and the active control together.
  EXPECT_EQ(w->controls.focus, box);
  EXPECT_EQ(w->controls.focus_text, box);
  EXPECT_EQ(w->controls.active, box);
}

TEST_F(ControlListTest, MoveActiveCarriesTheDefaultLook) {
  WindowRecord *w = open_dialog();
  ControlRecord *box = text_box(w, 0, 0);
  ControlRecord *other = button(w, "Other", 100, 0);
  tail_.default_button = button(w, "OK", 200, 0);
  // The default button starts out with the default look, as it would in a dialog whose active
  // control is not a button.
  ctl_copy_button_style(tail_.default_button, 1);
  dialog_prepare_controls(w, nullptr);
  ASSERT_EQ(w->controls.active, box);
  // Without a target the active control moves to the next stop, from the box to Other.
  dialog_move_active(w, nullptr, nullptr, 0);
  EXPECT_EQ(w->controls.active, other);
  // An active push button borrows the default look, so the real default button loses it for as
  // long as that lasts.
  EXPECT_TRUE(ctl_has_default_style(other));
  EXPECT_FALSE(ctl_has_default_style(tail_.default_button));
  // The focus belongs to text entry, so moving to a button leaves it empty.
  EXPECT_EQ(w->controls.focus, nullptr);
  dialog_move_active(w, nullptr, box, 0);
  EXPECT_EQ(w->controls.active, box);
  EXPECT_FALSE(ctl_has_default_style(other));
  // A text box does not take the look, so it goes back to the dialog's default button.
  EXPECT_TRUE(ctl_has_default_style(tail_.default_button));
  EXPECT_EQ(other->active_state, 0);
  EXPECT_EQ(w->controls.focus, box);
}

TEST_F(ControlListTest, SetActiveMovesTheFocusWithoutEvents) {
  WindowRecord *w = open_dialog();
  ControlRecord *first = text_box(w, 0, 0);
  ControlRecord *second = text_box(w, 100, 0);
  dialog_prepare_controls(w, nullptr);
  // The change must reach both controls: the old box gives up its active state as the new one
  // takes it.
  dialog_focus_control(w, second);
  EXPECT_EQ(w->controls.focus, second);
  EXPECT_EQ(w->controls.active, second);
  EXPECT_EQ(first->active_state, 0);
  EXPECT_EQ(second->active_state, 1);
}

TEST_F(ControlListTest, InactiveListsIgnoreTheActiveControl) {
  WindowRecord *w = open_dialog();
  ControlRecord *box = text_box(w, 0, 0);
  // Cleared after the box was added, so the box is in the list and only the flag stops the call.
  w->flags2 &= static_cast<uint16_t>(~WIN2_CONTROLS_ACTIVE);
  dialog_set_active(w, nullptr, box);
  EXPECT_EQ(w->controls.focus, nullptr);
}

// The hooks take a plain function without a context argument, so what was drawn is noted in
// globals. Each case sets the count to 0 first.
int drawn_count;
ControlRecord *drawn_control;
int record_draw(ControlRecord *control, const int32_t *) {
  drawn_count++;
  drawn_control = control;
  return 0;
}

TEST_F(ControlListTest, DrawHooksRunOnlyInRealisedVisibleWindows) {
  WindowRecord *w = open(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *c = button(w, "A");
  // The flag is set and cleared by hand, as no real window stands behind the record.
  w->flags &= static_cast<uint16_t>(~WIN_REALIZED);
  drawn_count = 0;
  EXPECT_EQ(draw_hook_modeless(record_draw, c), 0);
  EXPECT_EQ(drawn_count, 0);  // not realised
  w->flags |= WIN_REALIZED;
  draw_hook_modeless(record_draw, c);
  EXPECT_EQ(drawn_count, 1);
  EXPECT_EQ(drawn_control, c);
  draw_hook_dialogs(record_draw, c);
  EXPECT_EQ(drawn_count, 2);
  w->flags |= WIN_HIDDEN;
  draw_hook_modeless(record_draw, c);
  // The count stays at 2: a hidden window is not drawn in, even when it is realised.
  EXPECT_EQ(drawn_count, 2);
  // Taken back before TearDown, so that the record is not unregistered as a realised window.
  w->flags &= static_cast<uint16_t>(~(WIN_HIDDEN | WIN_REALIZED));
}

TEST_F(ControlListTest, DrawHookReachesAnAttachedPart) {
  WindowRecord *w = open(WINDOW_KIND_MODELESS_DIALOG);
  int32_t rect[4] = {0, 0, 50, 50};
  ControlRecord *field = create_number_field(rect);
  ctl_add(w, field, rect);
  w->flags |= WIN_REALIZED;
  drawn_count = 0;
  // The inner text box has no node of its own in the window's list; the hook must find the window
  // through the number field it is part of, and then draw the box, not the field.
  draw_hook_modeless(record_draw, numfield_text_box(field));
  EXPECT_EQ(drawn_count, 1);
  EXPECT_EQ(drawn_control, numfield_text_box(field));
  w->flags &= static_cast<uint16_t>(~WIN_REALIZED);
}

TEST_F(ControlListTest, NodeRectNeedsADrawHook) {
  WindowRecord *w = open(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *c = button(w, "A", 5, 6);
  int32_t rect[4] = {};
  // The control is in the list all along; what is missing at first is the hook, and the answer is
  // 0 until it is set.
  EXPECT_EQ(ctl_node_rect(w, c, rect), 0);
  w->controls.draw_hook = draw_hook_modeless;
  EXPECT_EQ(ctl_node_rect(w, c, rect), 1);
  EXPECT_EQ(rect[0], 5);
  EXPECT_EQ(rect[1], 6);
  EXPECT_TRUE(ctl_in_list(w, c));
}

TEST_F(ControlListTest, CallbackIsStoredByItemNumber) {
  WindowRecord *w = open(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *c = button(w, "A");
  // A lambda without captures converts to a plain function pointer, and to the same one each time,
  // so the pointers can be compared.
  auto callback = [](ControlEvent *) {};
  ctl_set_callback(w, 1, callback);
  EXPECT_EQ(c->callback, static_cast<ControlCallback>(callback));
}

// A device whose frame insets grow with the style's pen width, and an
// update region that records what is queued.
std::vector<std::vector<int32_t>> queued;
// Only the insets are filled in and the other operations stay null, so a case with this device
// must not reach code that calls them.
DeviceOps inset_device() {
  DeviceOps ops{};
  ops.border_insets = [](const BorderStyle *style, Rect *insets) {
    // A whole-number division: a pen 5 units wide gives an inset of 1, and one of 15 an inset of
    // 3.
    int32_t pen = style->line_width / 5;
    *insets = Rect{pen, pen, pen, pen};
    return 1;
  };
  return ops;
}
UpdateRegionOps recording_region() {
  UpdateRegionOps ops{};
  ops.invalidate = [](int32_t top, int32_t left, int32_t bottom, int32_t right) {
    queued.push_back({top, left, bottom, right});
    return 1;
  };
  return ops;
}

TEST_F(ControlListTest, DefaultLookGrowsAndShrinksTheButton) {
  DeviceOps device = inset_device();
  UpdateRegionOps region = recording_region();
  // The globals are pointed at locals of this case and must be put back before it returns, since
  // TearDown still destroys controls.
  DeviceOps *saved_device = dev_ops;
  UpdateRegionOps *saved_region = update_ops;
  dev_ops = &device;
  update_ops = &region;
  WindowRecord *w = open_dialog();
  ControlRecord *b = button(w, "B", 100, 100);  // {100, 100, 120, 160}
  ControlNode *node = ctl_find_by_control(w, b);
  // Each edge moves out by 3 - 1 = 2, so {100, 100, 120, 160} becomes {98, 98, 122, 162}, in the
  // node and in the control alike.
  ctl_set_default_look(w, b, 1);  // the insets grow from 1 to 3
  EXPECT_TRUE(ctl_has_default_style(b));
  EXPECT_EQ(std::vector<int32_t>(node->rect, node->rect + 4),
            (std::vector<int32_t>{98, 98, 122, 162}));
  EXPECT_EQ(std::vector<int32_t>(b->content_rect, b->content_rect + 4),
            (std::vector<int32_t>{98, 98, 122, 162}));
  ctl_set_default_look(w, b, 1);  // already so
  // Growing again would give 96, so asking for a look the button already has must change nothing.
  EXPECT_EQ(node->rect[0], 98);
  queued.clear();
  // The hook is set only now, so what is queued comes from taking the look away.
  w->controls.draw_hook = draw_hook_dialogs;
  ctl_set_default_look(w, b, 0);
  // The larger rectangle from before the shrinking is queued, so that the outer border is wiped
  // from the window.
  EXPECT_EQ(queued, (std::vector<std::vector<int32_t>>{{98, 98, 122, 162}}));
  EXPECT_EQ(std::vector<int32_t>(node->rect, node->rect + 4),
            (std::vector<int32_t>{100, 100, 120, 160}));
  EXPECT_FALSE(ctl_has_default_style(b));
  dev_ops = saved_device;
  update_ops = saved_region;
}

TEST_F(ControlListTest, InvalidateSelectedQueuesTheAddressedControls) {
  UpdateRegionOps region = recording_region();
  UpdateRegionOps *saved_region = update_ops;
  update_ops = &region;
  WindowRecord *w = open(WINDOW_KIND_MODELESS_DIALOG);
  button(w, "A", 0, 0);
  button(w, "B", 50, 0);
  ControlRecord *c = button(w, "C", 100, 0);
  ctl_select_all(w);
  // Adding and selecting may have queued rectangles of their own, which are not what is counted
  // here.
  queued.clear();
  ctl_invalidate_selected(w);
  EXPECT_EQ(queued.size(), 3u);
  EXPECT_NE(w->flags2 & WIN2_REPAINT_CONTROLS, 0);
  w->controls.event_node = ctl_find_by_control(w, c);
  // With the mark set only C is addressed, although all three are still selected.
  w->controls.event_node->flags |= NODE_EVENT_MARK;
  queued.clear();
  ctl_invalidate_selected(w);
  EXPECT_EQ(queued, (std::vector<std::vector<int32_t>>{{100, 0, 120, 60}}));
  w->flags |= WIN_HIDDEN;
  queued.clear();
  ctl_invalidate_selected(w);
  // A hidden window queues nothing, since there is nothing on the screen to bring up to date.
  EXPECT_TRUE(queued.empty());
  w->flags &= static_cast<uint16_t>(~WIN_HIDDEN);
  // region ends with this case, while the controls are destroyed only afterwards in TearDown.
  update_ops = saved_region;
}

}  // namespace
