// The active state of a control (pressed, or showing the keyboard focus)
// and the redraw of the part that shows it.
#include "objects/control.h"
#include "objects/control_draw_impl.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"

namespace {

// Any one of these flags makes ctl_store_active_state refuse the change.
constexpr uint16_t NO_ACTIVE_LOOK = 0x80 | CONTROL_DIMMED | CONTROL_DISABLED | CONTROL_HIDDEN;
constexpr uint8_t DOTTED = 4;

void redraw_radio(ControlRecord *c, int) {
  // The layout runs first so that the item is drawn at its current place. A negative tail[0] means
  // no item is chosen, and nothing is drawn.
  ctl_layout_button_items(c);
  if (c->tail[0] >= 0) radio_draw_item(c, c->tail[0]);
}

// The old state is passed in because a control whose state was just cleared holds 0 and no longer
// tells what it showed.
void redraw_check(ControlRecord *c, int old) {
  ctl_layout_button_items(c);
  int index = (c->active_state != 0 ? (c->active_state & 1) : old) - 1;
  if (index >= 0) checkgroup_draw_item(c, index);
}

// The chosen width is outlined, dotted while the state's low bit is set.
void redraw_size_picker(ControlRecord *c, int) {
  ctl13_layout_items(c);
  int selected = c->tail[0];
  // The selection is checked against the count before it indexes the widths, which may also be
  // null.
  if (c->widths == nullptr || selected < 0 || selected >= *control_width_count(c)) return;
  ColorSpec text = ctl_font_colour(c->text_font);
  // White text takes black as the frame's second colour, so that the two colours always differ.
  bool white = text.red == 0xff && text.green == 0xff && text.blue == 0xff;
  if ((c->active_state & 1) != 0) text.flag = DOTTED;
  ctl_frame_rect(c->widths[selected].rect, text, white ? COLOR_BLACK : COLOR_WHITE, 20);
}

// Pickers mark their selected cell.
void redraw_picker_cell(ControlRecord *c, int) {
  if (c->type == CONTROL_CHOICE_PICKER) choice_picker_layout(c);
  int32_t cell[4];
  // A current item without a rectangle gets no mark.
  if (ctl_item_rect(c, ctl_current_item(c), cell))
    ctl_draw_selection_mark(c, cell[0], cell[1], cell[2], cell[3]);
}

// Bars and lists lay themselves out; their own drawing shows the state.
void relayout(ControlRecord *c, int) {
  if (c->type == CONTROL_SCROLL_BAR) scrollbar_layout(c);
  if (c->type == CONTROL_VALUE_SLIDER) slider_layout(c);
  if (c->type == CONTROL_LIST_BOX) listbox_layout(c);
}

void redraw_whole(ControlRecord *c, int) {
  CtlControlFn draw = control_type_handlers.draw[c->type];
  if (draw != nullptr) draw(c);
}

void redraw_button(ControlRecord *c, int) { ctl_draw_button(c); }

using ActiveRedraw = void (*)(ControlRecord *control, int old_state);

// Null means that the state is kept but this code redraws nothing for the type.
ActiveRedraw redraw_of(int type) {
  switch (type) {
    case CONTROL_PUSH_BUTTON:
      return redraw_button;
    case CONTROL_RADIO_GROUP:
      return redraw_radio;
    case CONTROL_CHECK_GROUP:
      return redraw_check;
    case CONTROL_POPUP_BUTTON:
    case CONTROL_STATIC_TEXT:
      return redraw_whole;
    case CONTROL_ITEM_PICKER:
      return redraw_size_picker;
    case CONTROL_CHOICE_PICKER:
    case CONTROL_COLOUR_PICKER:
    case CONTROL_STYLE_PICKER:
      return redraw_picker_cell;
    case CONTROL_SCROLL_BAR:
    case CONTROL_VALUE_SLIDER:
    case CONTROL_LIST_BOX:
      return relayout;
    default:
      return nullptr;
  }
}

}  // namespace

// Stores the state and returns 1 only when a redraw should follow; a plain item stores it but
// still returns 0.
int ctl_store_active_state(ControlRecord *control, int state) {
  int old = control->active_state;
  // A state changes only between zero and nonzero: 0 to 2 and 2 to 0 are taken, but 1 to 2 is
  // refused, so a caller must clear the state before setting another.
  if ((state != 0 && old != 0) || state == old || (control->flags & NO_ACTIVE_LOOK) != 0 ||
      ctl_variant(control) < 0)
    return 0;
  control->active_state = static_cast<int16_t>(state);
  return control->type != CONTROL_PLAIN_ITEM;
}

void ctl_set_active_state(ControlRecord *control, const int32_t rect[4], int state) {
  // Read before the store overwrites it, since the redraw needs it.
  int old = control->active_state;
  if (!ctl_store_active_state(control, state)) return;
  // Bounds are set only after the state was accepted, and before the redraw, which works from the
  // control's own geometry.
  ctl_set_bounds(control, rect[0], rect[1], rect[2], rect[3]);
  if (ActiveRedraw redraw = redraw_of(control->type)) redraw(control, old);
}
