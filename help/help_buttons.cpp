// The help window's strip of six picture buttons: made from the message
// file's picture names, laid out in twips of the window, drawn in place,
// and tracked between press and release.
#include "data/messages.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "help/help_impl.h"
#include "help/help_navigation.h"
#include "help/help_window.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "script/script_events.h"
#include "sheetwin/tabs.h"
#include "shell/cursor.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// The picture and mask messages of the buttons, in strip order.
struct ButtonPictures {
  int picture, mask;
};
// A row's position is the button number used for HelpWindow's buttons and the HELP_BUTTON_
// constants, so reordering rows means changing those too.
constexpr ButtonPictures kPictures[HELP_BUTTONS] = {
    {MSG_HELP_CONTENTS_PICTURE, MSG_HELP_CONTENTS_MASK},
    {MSG_HELP_INDEX_PICTURE, MSG_HELP_INDEX_MASK},
    {MSG_HELP_PREVIOUS_PICTURE, MSG_HELP_PREVIOUS_MASK},
    {MSG_HELP_NEXT_PICTURE, MSG_HELP_NEXT_MASK},
    {MSG_HELP_FIND_PICTURE, MSG_HELP_FIND_MASK},
    {MSG_HELP_RELATED_PICTURE, MSG_HELP_RELATED_MASK},
};
// Geometry in twips: the buttons' size and their corner's distance from
// the window's content.
constexpr int32_t BUTTON_HEIGHT = 630, BUTTON_WIDTH = 1170, MARGIN = 90;
// No item stays chosen after a click.
constexpr uint16_t CONTROL_MOMENTARY = 0x0080;
// A control with any of these flag bits set is passed over by the hit test.
constexpr uint16_t NOT_PRESSABLE = 0x002c;
constexpr int16_t CLICK_NOTIFICATION = 4;
// While a pointer move carries any of these flags, the cursor's shape is left alone.
constexpr uint16_t MOUSE_TRACKING = 0x0340;

// -1 when the control is not in the strip. The null test keeps "nothing pressed" from matching a
// slot without a control.
int index_of(const HelpWindow *h, const ControlRecord *control) {
  for (int i = 0; i < HELP_BUTTONS; i++)
    if (h->buttons[i].control == control && control != nullptr) return i;
  return -1;
}

// Looks in the active help window alone; a control of another help window yields null, and is then
// neither drawn nor acted on.
HelpWindow *owner_of(const ControlRecord *control) {
  HelpWindow *h = help_window_of(help_active_window());
  return h != nullptr && index_of(h, control) >= 0 ? h : nullptr;
}

// Installed as the list's draw hook. Clips to the button's own rectangle (top, left, bottom,
// right) while `draw` runs, and must pop that clip again before returning.
int draw_in_place(ControlDrawFn draw, ControlRecord *control) {
  HelpWindow *h = owner_of(control);
  if (h == nullptr || dev_ops == nullptr) return 0;
  const int32_t *r = h->buttons[index_of(h, control)].rect;
  device_set_port(h->window);
  dev_ops->push_clip();
  dev_ops->clip_rect(r[0], r[1], r[2], r[3]);
  draw(control, r);
  dev_ops->pop_clip();
  return 0;
}

// A click: the button shows released again, then acts.
void button_event(ControlEvent *event) {
  if (event->code != CLICK_NOTIFICATION) return;
  HelpWindow *h = owner_of(event->control);
  if (h == nullptr) return;
  const int button = index_of(h, event->control);
  palette_set_selection(event->control, -1);
  help_button_redraw(h, button);
  // Must stay last: the action may close the window, after which h can no longer be used.
  help_button_action(h->window, button);
}

// Without an item the control is disabled and has no callback, yet it still fills its slot, so
// null always means failure.
ControlRecord *make_button(int index, bool with_item) {
  ControlRecord *c = create_picture_palette(0);
  if (c == nullptr) return nullptr;
  c->flags |= CONTROL_MOMENTARY;
  if (!with_item) {
    c->flags |= CONTROL_DISABLED;
    return c;
  }
  LenString text[PSTR_MAX_LEN + 2];
  // The item must exist before its mask can be stored in items[0]. If either step fails, the
  // half-made control is destroyed.
  if (!ctl_add_item(c, msg_copy_pstr(kPictures[index].picture, text), 1) ||
      !pstr_assign(&c->items[0].third_text, msg_copy_pstr(kPictures[index].mask, text))) {
    ctl_destroy(nullptr, &c);
    return nullptr;
  }
  c->callback = button_event;
  palette_set_selection(c, -1);
  return c;
}

// A negative top edge marks a button that has not been laid out.
bool usable(const HelpButton &b) {
  return b.control != nullptr && b.rect[0] >= 0 && (b.control->flags & NOT_PRESSABLE) == 0;
}

// All four edges count as inside, matching the inclusive rectangles of help_buttons_layout.
int button_at(const HelpWindow *h, int v, int x) {
  for (int i = 0; i < HELP_BUTTONS; i++) {
    const HelpButton &b = h->buttons[i];
    if (usable(b) && v >= b.rect[0] && v <= b.rect[2] && x >= b.rect[1] && x <= b.rect[3]) return i;
  }
  return -1;
}

}  // namespace

int help_register_pictures(const char *directory) {
  char name[PSTR_MAX_LEN + 1];
  for (const ButtonPictures &p : kPictures)
    if (!tabs_register_picture(directory, msg_copy_cstr(p.picture, name))) return 0;
  return 1;
}

// On failure returns 0 and leaves the buttons already made in h->buttons. The file must be loaded
// first, since its keyword count decides whether the index button gets a picture.
int help_buttons_create(HelpWindow *h) {
  h->list = ControlList{};
  h->list.draw_hook = draw_in_place;
  for (int i = 0; i < HELP_BUTTONS; i++) {
    const bool present = i != HELP_BUTTON_INDEX || h->file.keyword_count > 0;
    h->buttons[i].control = make_button(i, present);
    if (h->buttons[i].control == nullptr) return 0;
    // Until help_buttons_layout runs, -1 keeps the button from being drawn, invalidated or hit.
    for (int32_t &edge : h->buttons[i].rect) edge = -1;
  }
  return 1;
}

// Positions follow the port's view and resolution, so they hold only until either changes.
void help_buttons_layout(HelpWindow *h) {
  if (h == nullptr) return;
  const Port &port = h->window->port;
  // At 96 pixels to the inch, with 1440 twips to the inch, a button is 42 pixels high and 78 wide,
  // and the margin is 6.
  const int32_t height = twips_to_pixels(port.resolution_y, BUTTON_HEIGHT);
  const int32_t width = twips_to_pixels(port.resolution_x, BUTTON_WIDTH);
  const int32_t top = port.view.top + twips_to_pixels(port.resolution_y, MARGIN);
  int32_t left = port.view.left + twips_to_pixels(port.resolution_x, MARGIN);
  for (int i = 0; i < HELP_BUTTONS; i++) {
    HelpButton &b = h->buttons[i];
    if (i == HELP_BUTTON_INDEX && h->file.keyword_count == 0) continue;  // the others close up
    b.rect[0] = top;
    b.rect[1] = left;
    b.rect[2] = top + height - 1;
    b.rect[3] = left + width - 1;
    ctl_set_bounds(b.control, b.rect[0], b.rect[1], b.rect[2], b.rect[3]);
    // With a width of 78 the first button covers offsets 6 to 83 and the next starts at 86,
    // leaving two free pixels between them.
    left += width + 2;
  }
}

void help_buttons_free(HelpWindow *h) {
  for (HelpButton &b : h->buttons) ctl_destroy(nullptr, &b.control);
}

// `area` is top, left, bottom, right with inclusive edges, so a button that only touches it is
// drawn as well.
void help_buttons_draw(HelpWindow *h, const int32_t area[4]) {
  for (HelpButton &b : h->buttons) {
    const int32_t *r = b.rect;
    if (b.control == nullptr || r[0] < 0) continue;
    if (r[0] <= area[2] && area[0] <= r[2] && r[1] <= area[3] && area[1] <= r[3]) {
      const int32_t rects[2][4] = {{r[0], r[1], r[2], r[3]}, {r[0], r[1], r[2], r[3]}};
      ctl_draw(b.control, rects);
    }
  }
}

bool help_button_enabled(const HelpWindow *h, int button) {
  const ControlRecord *c = h->buttons[button].control;
  return c != nullptr && (c->flags & CONTROL_DISABLED) == 0;
}

// The index button of a file without keywords has no picture and stays disabled whatever is asked.
void help_button_enable(HelpWindow *h, int button, bool on) {
  ControlRecord *c = h->buttons[button].control;
  if (c == nullptr || (button == HELP_BUTTON_INDEX && h->file.keyword_count == 0)) return;
  // Read before the flags change, so that a redraw follows only a real change of state.
  const bool was = help_button_enabled(h, button);
  if (on) {
    c->flags &= uint16_t(~CONTROL_DISABLED);
  } else {
    c->flags |= CONTROL_DISABLED;
  }
  if (was != on) help_button_redraw(h, button);
}

// Only marks the rectangle for updating; nothing is painted here. A button without a place, or a
// window without a drawable, is skipped.
void help_button_redraw(HelpWindow *h, int button) {
  const int32_t *r = h->buttons[button].rect;
  if (r[0] < 0 || h->window == nullptr || h->window->port.drawable == 0 || update_ops == nullptr ||
      update_ops->invalidate == nullptr)
    return;
  device_set_port(h->window);
  update_ops->invalidate(r[0], r[1], r[2], r[3]);
}

// `topic` counts from 0. With three topics, topic 0 enables only next, 1 enables both and 2 only
// previous; a single topic enables neither.
void help_set_topic_buttons(HelpWindow *h, int32_t topic) {
  help_button_enable(h, HELP_BUTTON_PREVIOUS, topic > 0);
  help_button_enable(h, HELP_BUTTON_NEXT, topic < h->file.topic_count - 1);
}

void help_clear_keyword_state(HelpWindow *h) {
  h->current_ref = nullptr;
  h->selected_entry = 0;
}

void help_pointer_pressed(WindowRecord *window, int v, int x, int flags) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr) return;
  device_set_port(window);
  const int i = button_at(h, v, x);
  if (i < 0) return;
  // Later moves and the release find the button through this field, wherever the pointer has gone
  // by then.
  h->list.pressed = h->buttons[i].control;
  ctl_mouse_press(&h->list, h->buttons[i].control, h->buttons[i].rect, v, x, flags);
}

void help_pointer_moved(WindowRecord *window, int v, int x, int flags) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr) return;
  const int pressed = index_of(h, h->list.pressed);
  // The pressed button sees the move first; a nonzero answer ends the handling before the cursor
  // is considered.
  if (pressed >= 0 && ctl_mouse_drag(&h->list, h->buttons[pressed].rect, v, x, flags) != 0) return;
  if ((flags & MOUSE_TRACKING) != 0) return;
  const int i = button_at(h, v, x);
  set_cursor_kind(i >= 0 ? ctl_cursor_at(h->buttons[i].control, v, x, h->buttons[i].rect)
                         : CURSOR_ARROW);
}

void help_pointer_released(WindowRecord *window, int v, int x, int flags) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr) return;
  const int pressed = index_of(h, h->list.pressed);
  // A release without a press recorded in this strip does nothing.
  if (pressed < 0) return;
  device_set_port(window);
  ctl_mouse_release(&h->list, h->buttons[pressed].rect, v, x, flags);
  // The click may have closed the window.
  if (is_window_of_kind(window, WINDOW_KIND_HELP) && help_window_of(window) == h)
    h->list.pressed = nullptr;
}
