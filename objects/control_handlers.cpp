// The per-type handler tables, one entry a line by type. Types built later
// keep null entries until they land.
#include "objects/control_handlers.h"

#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/listbox.h"
#include "objects/number_field.h"
#include "objects/scrollbar.h"
#include "objects/slider.h"
#include "objects/textbox_draw.h"

namespace {

// The table's draw entry for push buttons. It puts a visibility test in front of ctl_draw_button,
// so a caller going through the table need not make that test for this type, while a direct call
// to ctl_draw_button does not pass through it.
void draw_push_button(ControlRecord *button) {
  // Both bits are tested with one mask, and either of them alone is enough to suppress the
  // drawing: flags of 0x80 draw nothing even when CONTROL_HIDDEN is clear.
  if ((button->flags & (CONTROL_HIDDEN | 0x80)) == 0) ctl_draw_button(button);
}

}  // namespace

// An entry's position is the control type, so a slot left out would shift the later ones onto
// wrong types and still compile. The key and scroll lists stop at type 6; the language fills the
// rest with null. Callers must test an entry before calling it, as commit_number_field does: type
// 10 is null in all seven tables and type 11 only draws. Types 12 and 14 share their functions,
// which tell them apart by the control's type. A new type needs its slot in each table, within
// CONTROL_TYPE_COUNT.
ControlTypeHandlers control_type_handlers = {
    .press =
        {
            button_press,      // 0
            textbox_press,     // 1
            radio_press,       // 2
            checkgroup_press,  // 3
            scrollbar_press,   // 4
            slider_press,      // 5
            numfield_press,    // 6
            listbox_press,     // 7
            choice_press,      // 8
            popup_press,       // 9
            nullptr,           // 10
            nullptr,           // 11
            gridpicker_press,  // 12
            sizepicker_press,  // 13
            gridpicker_press,  // 14
            palette_press,     // 15
        },
    .release =
        {
            button_release,      // 0
            textbox_release,     // 1
            radio_release,       // 2
            checkgroup_release,  // 3
            scrollbar_release,   // 4
            slider_release,      // 5
            numfield_release,    // 6
            listbox_release,     // 7
            choice_release,      // 8
            popup_release,       // 9
            nullptr,             // 10
            nullptr,             // 11
            gridpicker_release,  // 12
            sizepicker_release,  // 13
            gridpicker_release,  // 14
            palette_release,     // 15
        },
    .motion =
        {
            button_motion,      // 0
            textbox_motion,     // 1
            radio_motion,       // 2
            checkgroup_motion,  // 3
            scrollbar_motion,   // 4
            slider_motion,      // 5
            numfield_motion,    // 6
            listbox_motion,     // 7
            choice_motion,      // 8
            nullptr,            // 9
            nullptr,            // 10
            nullptr,            // 11
            gridpicker_motion,  // 12
            sizepicker_motion,  // 13
            gridpicker_motion,  // 14
            palette_motion,     // 15
        },
    .key = {nullptr, textbox_key, nullptr, nullptr, nullptr, nullptr, numfield_key},
    .scroll = {nullptr, textbox_scroll, nullptr, nullptr, nullptr, nullptr,
               numfield_scroll_command},
    .free =
        {
            nullptr,               // 0
            textbox_free_control,  // 1
            ctl_clear_items,       // 2
            ctl_clear_items,       // 3
            nullptr,               // 4
            nullptr,               // 5
            numfield_free,         // 6
            listbox_free,          // 7
            nullptr,               // 8
            ctl_clear_items,       // 9
            nullptr,               // 10
            nullptr,               // 11
            nullptr,               // 12
            sizepicker_free,       // 13
            nullptr,               // 14
            ctl_clear_items,       // 15
        },
    .draw =
        {
            draw_push_button,  // 0
            textbox_draw,      // 1
            radio_draw,        // 2
            checkgroup_draw,   // 3
            scrollbar_draw,    // 4
            slider_draw,       // 5
            numfield_draw,     // 6
            listbox_draw,      // 7
            choice_draw,       // 8
            popup_draw,        // 9
            nullptr,           // 10
            static_text_draw,  // 11
            gridpicker_draw,   // 12
            sizepicker_draw,   // 13
            gridpicker_draw,   // 14
            palette_draw,      // 15
        },
};
