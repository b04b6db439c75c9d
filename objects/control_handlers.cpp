// The per-type handler tables. Types built later keep null entries until
// their Parts land.
#include "objects/control_handlers.h"

#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/listbox.h"
#include "objects/number_field.h"
#include "objects/scrollbar.h"
#include "objects/slider.h"
#include "objects/textbox_draw.h"

namespace {

void draw_push_button(ControlRecord *button) {
  if ((button->flags & (CONTROL_HIDDEN | 0x80)) == 0) ctl_draw_button(button);
}

}  // namespace

ControlTypeHandlers control_type_handlers = {
    .press = {button_press, textbox_press, radio_press, checkgroup_press, scrollbar_press,
              slider_press, numfield_press, listbox_press, nullptr, popup_press},
    .release = {button_release, textbox_release, radio_release, checkgroup_release,
                scrollbar_release, slider_release, numfield_release, listbox_release, nullptr,
                popup_release},
    .motion = {button_motion, textbox_motion, radio_motion, checkgroup_motion, scrollbar_motion,
               slider_motion, numfield_motion, listbox_motion},
    .key = {nullptr, textbox_key, nullptr, nullptr, nullptr, nullptr, numfield_key},
    .scroll = {nullptr, textbox_scroll, nullptr, nullptr, nullptr, nullptr,
               numfield_scroll_command},
    .free = {nullptr, textbox_free_control, ctl_clear_items, ctl_clear_items, nullptr, nullptr,
             numfield_free, listbox_free, nullptr, ctl_clear_items, nullptr, nullptr, nullptr,
             nullptr, nullptr, ctl_clear_items},
    .draw = {draw_push_button, textbox_draw, radio_draw, checkgroup_draw, scrollbar_draw,
             slider_draw, numfield_draw, listbox_draw, nullptr, popup_draw, nullptr,
             static_text_draw},
};
