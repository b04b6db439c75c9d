// How drawing objects and controls meet the record serializer: the
// file-shaped heads (the heads' template fields as natural structs, turned
// field by field into the objects' own), and the bindings of the object
// kinds' and control types' templates.
#ifndef VORLA_OBJECTS_OBJECT_BINDINGS_H
#define VORLA_OBJECTS_OBJECT_BINDINGS_H

#include <cstdint>

#include "docfile/serializer.h"

struct DrawObject;
struct ControlRecord;
struct ScriptObject;

// The head of a drawing object as every version stores it (unstored
// fields read as 0).
struct ObjectHeadFile {
  uint8_t bytes[16];
  int32_t id;
  uint8_t fractions[4];
  int16_t rect[4];   // top, left, bottom, right
  int16_t words[4];  // the kind, the word after it, two more (version 10)
  ScriptObject *script;
  uint8_t unstored[10];  // the zero codes of old heads
};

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

// The head template's binding of `version` (1, 2 to 9, 10 and later).
const RecBinding *object_head_binding(int version);
// The full template of an object kind (head first), or null for a kind
// without one (0, 1, 3 and any kind above 11).
const RecBinding *object_kind_binding(int kind);
// The template the object reader reads every object with: it begins with
// the head, and the kind read continues it.
const RecBinding *object_any_binding();
// Copies between an object and its stored head; pointers are shared, not
// copied.
void object_head_to_file(const DrawObject *object, ObjectHeadFile *head);
void object_head_from_file(const ObjectHeadFile *head, DrawObject *object);

const RecBinding *control_head_binding(int version);
void control_head_to_file(const ControlRecord *control, ControlHeadFile *head);
// Also gives the head fields older heads lack their defaults.
void control_head_from_file(const ControlHeadFile *head, ControlRecord *control, int version);

// Every binding of objects and of controls, each list ended by null: the
// tests check each against its template.
extern const RecBinding *const object_all_bindings[];
extern const RecBinding *const control_all_bindings[];

#endif
