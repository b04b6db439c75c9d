// What the selection functions read of selected drawing objects: their
// ids, types, names and shape fields. The objects install the answering
// entry at start-up; until then (and in tests that install none) selected
// objects answer nothing.
#ifndef VORLA_FORMULA_SELECTED_OBJECT_HOOKS_H
#define VORLA_FORMULA_SELECTED_OBJECT_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/value.h"

struct SelectionItem;

// Kinds of an answer.
enum : int16_t {
  SELOBJ_NONE = 0,    // no such object selected: the nothing-selected error
  SELOBJ_NUMBER = 1,  // `number`
  SELOBJ_TEXT = 2,    // `text`, valid until the selection changes
  SELOBJ_ERROR = 3,   // error `number`
  SELOBJ_VALUE = 4,   // `value`, which the answer owns until the caller takes it
};

struct SelectedObjectAnswer {
  int16_t kind;
  double number;
  const LenString *text;
  ValueRecord value;  // an array such as a chart point's {series, point}
};

struct SelectedObjectHooks {
  // Property `id` of the selection: for the item properties that of
  // `item` itself, for the others that of the first fitting object from
  // `item` on. 0 when the id is not an object property.
  int (*answer)(const SelectionItem *item, int id, SelectedObjectAnswer *out);
  // Property `id` (86 to 99) of the front window's text field: a
  // dialog's, a selected text box's or a script window's text. 0 when the
  // window has none.
  int (*text_field)(int id, SelectedObjectAnswer *out);
};

extern SelectedObjectHooks selected_object_hooks;

#endif
