// How controls meet the record serializer: the file-shaped head (the
// head's template fields as a natural struct, turned field by field into
// the control's own), and the bindings of the control types' templates.
#ifndef VORLA_OBJECTS_CONTROL_HEAD_H
#define VORLA_OBJECTS_CONTROL_HEAD_H

#include <cstdint>

#include "docfile/serializer.h"

struct ControlRecord;
struct ScriptObject;

// The head of a control as every version stores it.
struct ControlHeadFile {
  LenString *texts[2];  // label, name
  ScriptObject *script;
  RecStyle style;
  uint8_t color[8];
  FontSpec fonts[2];
  uint8_t raw4[4];
  int16_t active_state;
  uint8_t bytes[6];  // type, flags, two mnemonics, extra flags, spare
  LenString *help_text;
  uint8_t color2[8];
  int16_t words[6];
  uint8_t unstored[24];
};

// The head template's binding of `version`.
const RecBinding *control_head_binding(int version);
void control_head_to_file(const ControlRecord *control, ControlHeadFile *head);
// Also gives the head fields older heads lack their defaults.
void control_head_from_file(const ControlHeadFile *head, ControlRecord *control, int version);

// Every binding of controls, ended by null: the tests check each against
// its template.
extern const RecBinding *const control_all_bindings[];

#endif
