// How drawing objects meet the record serializer: the file-shaped head
// (the head's template fields as a natural struct, turned field by field
// into the object's own), and the bindings of the object kinds'
// templates.
#ifndef VORLA_DOCFILE_OBJECT_BINDINGS_H
#define VORLA_DOCFILE_OBJECT_BINDINGS_H

#include <cstdint>

#include "docfile/serializer.h"

struct DrawObject;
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

// Every binding of objects, ended by null: the tests check each against
// its template.
extern const RecBinding *const object_all_bindings[];

#endif
