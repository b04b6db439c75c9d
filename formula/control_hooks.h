// What formulas and the multi-target fill ask of the controls: finding a
// control of a window by name or number, setting its value, and reading
// item data of the current control. The controls install their answers
// at start-up (objects/control_hooks_install.h); until then there is no
// control to find (the lookup's error is posted) or read (error 66).
#ifndef VORLA_FORMULA_CONTROL_HOOKS_H
#define VORLA_FORMULA_CONTROL_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"

struct ControlRecord;
struct ValueRecord;
struct WindowRecord;

// The kinds of item data.
enum ControlItemData {
  CONTROL_ITEM_TEXT = 0,   // the item's text
  CONTROL_ITEM_OTHER = 1,  // the item's other data
};

struct ControlHooks {
  // The control of `window` named `name`, or numbered `number`, of kind
  // `kind`; its item number and index into the optional outputs; null
  // with `error` posted when there is none (obj_find_by_name and
  // obj_find_by_number, objects/control_value.h).
  ControlRecord *(*find_by_name)(WindowRecord *window, const LenString *name, int kind,
                                 int16_t *number, int16_t *index, int error);
  ControlRecord *(*find_by_number)(WindowRecord *window, int number, int kind, int16_t *found,
                                   int16_t *index, int error);
  // Sets item `n` (0-based, -1 the whole control) from `value`: 0 or an
  // error code (ctl_set_value).
  int (*set_value)(ControlRecord *control, int n, const ValueRecord *value);
  // Reads data `kind` of item `item` of the current control into
  // `result`: 0, or the error number (control_item_read,
  // objects/control_item_readers.h).
  int (*read_item)(int kind, int item, ValueRecord *result);
  // The 1-based position of the first text item of a list control equal
  // to `text` byte for byte, else of the first equal ignoring case; 0
  // when none is, or the control has no text items.
  int (*item_position)(const ControlRecord *control, const LenString *text);
};

extern ControlHooks control_hooks;
// No control is found or read.
extern const ControlHooks control_hooks_none;

#endif
