// The per-type behaviour of controls: seven tables indexed by control
// type (mouse press, release, motion, key, scroll command, free, draw).
// A null entry: the type has no such behaviour.
#ifndef VORLA_OBJECTS_CONTROL_HANDLERS_H
#define VORLA_OBJECTS_CONTROL_HANDLERS_H

#include <cstdint>

#include "objects/control_list.h"

struct ControlRecord;

// The point is in pixels of the current port; `notifier` is the control
// list's, through which a handler has a drawing operation run wherever the
// control is visible (null: draw nothing).
using CtlPointerFn = void (*)(ControlRecord *control, int32_t v, int32_t h, int modifiers,
                              ControlDrawHook notifier);
// A key or scroll command; 0 when refused.
using CtlInputFn = int (*)(ControlRecord *control, int word, int modifiers,
                           ControlDrawHook notifier);
using CtlControlFn = void (*)(ControlRecord *control);

constexpr int CONTROL_TYPE_COUNT = 16;

struct ControlTypeHandlers {
  CtlPointerFn press[CONTROL_TYPE_COUNT];
  CtlPointerFn release[CONTROL_TYPE_COUNT];
  CtlPointerFn motion[CONTROL_TYPE_COUNT];
  CtlInputFn key[CONTROL_TYPE_COUNT];
  CtlInputFn scroll[CONTROL_TYPE_COUNT];
  CtlControlFn free[CONTROL_TYPE_COUNT];
  CtlControlFn draw[CONTROL_TYPE_COUNT];
};
// Not const: tests install recording entries in front of the real ones.
extern ControlTypeHandlers control_type_handlers;

// The push button's entries.
void button_press(ControlRecord *button, int32_t v, int32_t h, int modifiers,
                  ControlDrawHook notifier);
void button_release(ControlRecord *button, int32_t v, int32_t h, int modifiers,
                    ControlDrawHook notifier);
void button_motion(ControlRecord *button, int32_t v, int32_t h, int modifiers,
                   ControlDrawHook notifier);

// The entries of check-box groups, radio-button groups and popup
// buttons, declared by their function types.
using CtlPointerEntry = void(ControlRecord *control, int32_t v, int32_t h, int modifiers,
                             ControlDrawHook notifier);
using CtlControlEntry = void(ControlRecord *control);
CtlPointerEntry checkgroup_press, checkgroup_motion, checkgroup_release;
CtlPointerEntry radio_press, radio_motion, radio_release;
CtlPointerEntry popup_press, popup_release;
CtlControlEntry checkgroup_draw, radio_draw, popup_draw;
// A new radio group's selection, fallback and changing words (-1).
ControlRecord *radio_group_defaults(ControlRecord *group);

// The text box's entries.
void textbox_press(ControlRecord *box, int32_t v, int32_t h, int modifiers,
                   ControlDrawHook notifier);
void textbox_release(ControlRecord *box, int32_t v, int32_t h, int modifiers,
                     ControlDrawHook notifier);
void textbox_motion(ControlRecord *box, int32_t v, int32_t h, int modifiers,
                    ControlDrawHook notifier);
int textbox_key(ControlRecord *box, int key, int modifiers, ControlDrawHook notifier);
int textbox_scroll(ControlRecord *box, int command, int modifiers, ControlDrawHook notifier);
void textbox_free_control(ControlRecord *box);
// textbox_draw is in objects/textbox_draw.h.

// The static text's drawing, and its attribute sub-command (a byte: 0 a
// new text, 1 turned, 2 upright; `changed` cleared when nothing changes).
void static_text_draw(ControlRecord *text);
int static_text_command(ControlRecord *text, const uint8_t **cursor, int16_t *changed);

#endif
