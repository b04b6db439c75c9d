// The per-type handler tables. Types built later keep null entries until
// their Parts land; the push button, check-box group, list box, colour
// choice and size picker have their least handlers with their types.
#include "objects/control_handlers.h"

#include "objects/control.h"
#include "objects/control_ops.h"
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
    .press = {button_press, textbox_press, nullptr, nullptr, scrollbar_press, slider_press,
              numfield_press},
    .release = {button_release, textbox_release, nullptr, nullptr, scrollbar_release,
                slider_release, numfield_release},
    .motion = {button_motion, textbox_motion, nullptr, nullptr, scrollbar_motion, slider_motion,
               numfield_motion},
    .key = {nullptr, textbox_key, nullptr, nullptr, nullptr, nullptr, numfield_key},
    .scroll = {nullptr, textbox_scroll, nullptr, nullptr, nullptr, nullptr,
               numfield_scroll_command},
    .free = {nullptr, textbox_free_control, nullptr, nullptr, nullptr, nullptr, numfield_free},
    .draw = {draw_push_button, textbox_draw, nullptr, nullptr, scrollbar_draw, slider_draw,
             numfield_draw, nullptr, nullptr, nullptr, nullptr, static_text_draw},
};
