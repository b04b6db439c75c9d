// Number fields: a value shown in the text box attached to the field.
// Least form: the value is the field's first real, shown as plain digits.
#include <cstdio>
#include <cstring>

#include "objects/control.h"
#include "objects/control_ops.h"

ControlRecord *numfield_text_box(ControlRecord *field) {
  if (field == nullptr || field->type != CONTROL_EMBEDDED_TEXT) return nullptr;
  return field->part;
}

void numfield_show_value(ControlRecord *field, ControlDrawHook hook) {
  ControlRecord *box = numfield_text_box(field);
  if (box == nullptr) return;
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.15g", field->reals[0]);
  text_set_text(&box->text, digits, static_cast<int32_t>(std::strlen(digits)), hook);
}
