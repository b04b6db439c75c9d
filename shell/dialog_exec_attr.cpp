// Control attribute commands on the addressed controls of a dialog: the
// focus moves away from a control being disabled, hidden or dimmed, and
// what the attribute changed is redrawn.
#include <cstring>

#include "graphics/device.h"
#include "graphics/fill_highlight.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "script/script_window.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_exec.h"
#include "shell/dialog_window.h"
#include "shell/window_registry.h"

namespace {

// Applies one attribute command to each addressed control while keeping the focus, the active
// control and the screen in step. dialog_control_attributes decides once whether drawing is
// wanted, then walks the addressed nodes and hands each control to apply_to. There the focus mark
// comes off and the focus moves away before the command runs; afterwards a control that has become
// usable may receive the focus, and redrawing comes last.
enum : int {
  OP_LABEL = 103,
  OP_NAME = 105,
  OP_DISABLE = 106,
  OP_ENABLE = 107,
  OP_HIDE = 118,
  OP_SHOW = 119,
  OP_DIM = 122,
  OP_UNDIM = 123,
  OP_TITLE = 124,
  OP_TEXT_STYLE = 22,
};

// Context of one attribute command in one window.
struct AttrCall {
  WindowRecord *window;
  const uint8_t *command;
  int opcode;
  int16_t redraw;  // the window's: each control starts from it
  ControlDrawHook hook;
};

// The flag the command is about to set on a control that loses the focus.
uint16_t leaving_flag(int opcode) {
  // Zero doubles as the answer that this command does not drive the focus away, and apply_to tests
  // for it.
  switch (opcode) {
    case OP_DISABLE:
      return CONTROL_DISABLED;
    case OP_HIDE:
      return CONTROL_HIDDEN;
    case OP_DIM:
      return CONTROL_DIMMED;
    default:
      return 0;
  }
}

void move_focus_away(WindowRecord *w, ControlRecord *control, uint16_t flag) {
  // The flag is set just for the call, so that dialog_set_active already sees the control as
  // disabled, hidden or dimmed. The old flags then return, which leaves the real change to the
  // command itself.
  uint16_t saved = control->flags;
  control->flags |= flag;
  dialog_set_active(w, control, nullptr);
  control->flags = saved;
}

uint8_t style_byte(const ControlRecord *c) { return c->frame_style.fill.flag; }

void invalidate(const int32_t r[4]) {
  if (update_ops != nullptr) update_ops->invalidate(r[0], r[1], r[2], r[3]);
}

// A text box drawn at once inside its node: clipped to it, with the
// origin at its top-left, on the window's background.
void draw_text_box_in_node(WindowRecord *w, ControlRecord *box, const int32_t r[4]) {
  if (dev_ops == nullptr) return;
  dev_ops->push_clip();
  dev_ops->clip_rect(r[0], r[1], r[2], r[3]);
  // The clip is set in window coordinates, so it must come before the origin moves. From here the
  // node's top-left is 0, 0 for both the background and the text.
  dev_ops->offset_origin(r[0], r[1]);
  dev_ops->set_fill(w->background[0], w->background[1]);
  dev_ops->rect(0, 0, r[2] - r[0], r[3] - r[1], 1, 0);
  textbox_draw(box);
  dev_ops->offset_origin(-r[0], -r[1]);
  dev_ops->pop_clip();
}

bool drawn_at_once_on_undim(const ControlRecord *c) {
  // A push button counts as plain even with a label; other types do so only when no label shows.
  bool plain = c->type == CONTROL_PUSH_BUTTON || c->label == nullptr || c->label[0] == 0 ||
               (c->flags & CONTROL_LABEL_SHOWN) == 0;
  return plain && style_byte(c) != 0 && c->title_fill[0].flag != 0;
}

void redraw_after(const AttrCall &call, ControlRecord *c, const int32_t r[4]) {
  // A hidden control is left undrawn, except just after OP_HIDE, when its area must be invalidated
  // so that what lies beneath is painted.
  if ((c->flags & CONTROL_HIDDEN) != 0 && call.opcode != OP_HIDE) return;
  // Dimming is laid over the pixels already there; a push button is invalidated and drawn anew
  // instead.
  if (call.opcode == OP_DIM && c->type != CONTROL_PUSH_BUTTON) {
    gfx_fill_rect_highlight(r[0], r[1], r[2], r[3]);
    return;
  }
  if (call.opcode == OP_UNDIM && drawn_at_once_on_undim(c)) {
    const int32_t rects[2][4] = {{r[0], r[1], r[2], r[3]}, {r[0], r[1], r[2], r[3]}};
    ctl_draw(c, rects);
    return;
  }
  if (c->type == CONTROL_TEXT_BOX && call.opcode == OP_TEXT_STYLE &&
      (call.command[1] == 0 || call.command[1] == 3)) {
    // The bounds start at 0, 0 to match the shifted origin in draw_text_box_in_node.
    ctl_set_bounds(c, 0, 0, r[2] - r[0], r[3] - r[1]);
    uint8_t look = style_byte(c);
    if (look == 1 || look == 20) {
      draw_text_box_in_node(call.window, c, r);
      return;
    }
  }
  invalidate(r);
}

int apply_to(const AttrCall &call, ControlRecord *control) {
  WindowRecord *w = call.window;
  ControlList &list = w->controls;
  int16_t redraw = call.redraw;
  uint16_t leaving = leaving_flag(call.opcode);
  if (control == list.focus) {
    // The mark is removed while the control still has its old look and place.
    if (redraw != 0) dialog_show_focus(w, control, 0);
    if (leaving != 0) move_focus_away(w, control, leaving);
  }
  // Read afresh, because the call above may have changed the active control. It also covers a
  // control that is active without having the focus.
  if (control == list.active && leaving != 0) move_focus_away(w, control, leaving);
  int result = exec_control_attr_command(call.command, control, &redraw, call.hook);
  if (result == 0) return 0;
  int op = call.opcode;
  if ((op == OP_LABEL || op == OP_NAME || op == OP_TITLE) && control->script != nullptr)
    scriptwin_update_title(control->script, w->name);
  // Only fills a gap: a focus that another control holds is never taken away here.
  if ((op == OP_ENABLE || op == OP_SHOW || op == OP_UNDIM) && list.focus == nullptr &&
      ctl_can_take_focus(control))
    dialog_set_active(w, nullptr, control);
  if (redraw != 0) {
    int32_t r[4];
    if (ctl_node_rect(w, control, r)) redraw_after(call, control, r);
    // Tested again since dialog_set_active may just have given this control the focus. The mark
    // goes on after the redraw, which could otherwise cover it.
    if (control == list.focus) dialog_show_focus(w, control, 1);
  }
  return result;
}

}  // namespace

int dialog_control_attributes(WindowRecord *window, const uint8_t *command) {
  bool realised = (window->flags & WIN_REALIZED) != 0;
  bool shown = realised && (window->flags & WIN_HIDDEN) == 0;
  // Redrawing needs a shown window and screen updating switched on; the draw hook needs only the
  // shown window.
  AttrCall call = {window, command, command[0],
                   static_cast<int16_t>(shown && dialog_screen_updating() ? 1 : 0),
                   shown ? window->controls.draw_hook : nullptr};
  ControlNode *node = win_focused_control(window);
  if (node == nullptr) {
    // Text attributes with nothing addressed reach the focus control.
    bool text_attr = call.opcode >= 20 && call.opcode <= 29;
    if (realised && text_attr && window->controls.focus != nullptr)
      return apply_to(call, window->controls.focus);
    // Having nothing addressed is a success that changes nothing.
    return 1;
  }
  int result = 1;
  // A failing control does not stop the walk, and the last control's result is the one returned:
  // 1, 0, 1 gives 1.
  for (; node != nullptr; node = win_next_enabled_control(node))
    result = apply_to(call, node->control);
  return result;
}
