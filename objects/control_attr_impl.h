// What the groups of the control attribute commands share: flag changes
// that report whether anything changed, the unknown sub-command, messages
// formatted with the refused value, and the groups themselves.
#ifndef VORLA_OBJECTS_CONTROL_ATTR_IMPL_H
#define VORLA_OBJECTS_CONTROL_ATTR_IMPL_H

#include <cstdint>

#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "objects/control_list.h"

struct ControlRecord;

// Per-type flag 0x80: the selection may be empty (list types) or the
// control is not drawn (push buttons, plain items).
constexpr uint16_t CONTROL_MAY_BE_EMPTY = 0x0080;

// Sets or clears a control flag; an unchanged flag clears *changed.
void attr_set_flag(ControlRecord *c, uint16_t flag, bool on, int16_t *changed);
// Stores `value` into `field`; an equal value clears *changed.
template <typename T>
void attr_store(T *field, T value, int16_t *changed) {
  if (*field == value) *changed = 0;
  *field = value;
}
// Message 319: clears *changed, fails.
int attr_unknown(int16_t *changed);
// Posts core message n formatted with the arguments as error n; 0.
template <typename... Args>
int attr_refuse(int n, const Args &...args) {
  char text[256];
  format_text(text, sizeof text, msg_cstr(n), args...);
  LenString message[256];
  report_error_text(c_to_pstr(text, message), n);
  return 0;
}

// The groups: the list and link group, and each type's own numbers.
bool attr_in_list_group(int s);
int attr_list_group(int s, const uint8_t **cursor, ControlRecord *c, int16_t *changed,
                    ControlDrawHook hook);
int attr_type_group(int s, const uint8_t **cursor, ControlRecord *c, int16_t *changed,
                    ControlDrawHook hook);
// Sub-command 33: the cell link and the item range.
int attr_cell_link(const uint8_t **cursor, ControlRecord *c, int16_t *changed,
                   ControlDrawHook hook);

#endif
