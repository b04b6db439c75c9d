// The number field control (type 6): its per-type handlers, stepping and
// attribute sub-commands.
#ifndef VORLA_OBJECTS_NUMBER_FIELD_H
#define VORLA_OBJECTS_NUMBER_FIELD_H

#include <cstdint>

#include "objects/control_list.h"

struct ControlRecord;

// One arrow step, only on a repeat report (modifier bit 0x20): up while
// the field's direction word is set, else down, kept between the limits.
void numfield_step(ControlRecord *field, int modifiers, ControlDrawHook notifier);
// Sub-commands 60 range, 61 step, 62 value and 63 decimals at the cursor
// (its first byte). Clears *changed: the field redisplays itself. 0 when
// an argument is missing, unreadable or refused; 60 answers 1 when
// refused and 2 when accepted.
int numfield_attr_command(const uint8_t **cursor, ControlRecord *field, int16_t *changed,
                          ControlDrawHook notifier);

void numfield_draw(ControlRecord *field);
void numfield_press(ControlRecord *field, int32_t v, int32_t h, int modifiers,
                    ControlDrawHook notifier);
void numfield_motion(ControlRecord *field, int32_t v, int32_t h, int modifiers,
                     ControlDrawHook notifier);
void numfield_release(ControlRecord *field, int32_t v, int32_t h, int modifiers,
                      ControlDrawHook notifier);
int numfield_key(ControlRecord *field, int key, int modifiers, ControlDrawHook notifier);
int numfield_scroll_command(ControlRecord *field, int code, int modifiers,
                            ControlDrawHook notifier);
void numfield_free(ControlRecord *field);

#endif
