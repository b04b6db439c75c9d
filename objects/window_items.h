// The items of windows as the page-239 item and control functions reach
// them: the drawing objects of a worksheet window's document, the
// controls of a dialog, the single control of a script or text window;
// and the items of list-type controls. An address is the first arguments
// of a call, each a number or a text.
#ifndef VORLA_OBJECTS_WINDOW_ITEMS_H
#define VORLA_OBJECTS_WINDOW_ITEMS_H

#include <cstdint>

#include "formula/function_table.h"
#include "foundation/pstring.h"
#include "foundation/value.h"

struct ControlNode;
struct ControlRecord;
struct ControlTextItem;
struct DrawObject;
struct WindowRecord;

// Errors of the lookups (core messages: do not renumber).
enum : int16_t {
  ITEMERR_GROUP_NAME = 38,
  ITEMERR_GROUP_NUMBER = 39,
  ITEMERR_NO_CONTROL = 66,
  ITEMERR_NO_WINDOW = 67,
  ITEMERR_NOTHING_SELECTED = 70,
  ITEMERR_OBJECT_NAME = 71,
  ITEMERR_OBJECT_NUMBER = 72,
  ITEMERR_NO_PICTURE_SELECTED = 73,
  ITEMERR_CONTROL_NAME = 74,
  ITEMERR_CONTROL_NUMBER = 75,
  ITEMERR_NOT_CONTROL = 76,
  ITEMERR_LIST_NUMBER = 77,
  ITEMERR_LIST_NAME = 78,
  ITEMERR_NO_LIST = 79,
  ITEMERR_NO_ITEMS = 80,
  ITEMERR_NO_PICTURE_ITEMS = 83,
  ITEMERR_WRONG_TYPE = 88,
  ITEMERR_NOT_PICTURE = 36,
};

// One address part: a number or a text.
struct ItemKey {
  bool is_text;
  int16_t number;
  LenString text[PSTR_MAX_LEN + 1];
};

// What a lookup found: a worksheet object (with its control when it hosts
// one) or a dialog's control node or a window's single control.
struct WindowItem {
  WindowRecord *window;
  DrawObject *object;
  int sheet;  // the object's sheet id
  ControlNode *node;
  ControlRecord *control;
};

// The kind of item a lookup wants.
enum ItemWant { WANT_ANY, WANT_CONTROL, WANT_PICTURE, WANT_GROUP };

// The address parts at `first` (n of them) into keys; 0 or error 12.
int args_to_item_keys(const ValueRecord *first, int n, ItemKey *keys);
// An item from 0, 1 or 2 keys (none: the current item of the current
// window; one: an item of it; two: a window by position or name, then an
// item). 0 or an error code.
int win_item_from_args(const ItemKey *keys, int n, ItemWant want, WindowItem *out);
int win_item_by_number(WindowRecord *window, int number, ItemWant want, WindowItem *out);
int win_item_by_name(WindowRecord *window, const LenString *name, ItemWant want, WindowItem *out);
int win_control_from_args(const ItemKey *keys, int n, WindowItem *out);
// An item of a list-type control from up to three keys (window, control,
// item); its 0-based index in *index.
int ctl_item_from_args(const ItemKey *keys, int n, WindowItem *control, int *index);
int ctl_item_by_number(ControlRecord *control, int number, int *index);
int ctl_item_by_name(ControlRecord *control, const LenString *name, int *index);
// A worksheet object's own name: the empty text when it has none, or when
// its stored length runs past the object's head (a damaged file).
const LenString *win_object_name(const DrawObject *o);

// The rows of the item and control functions; the shell installs them.
extern const FunctionList window_item_function_list;

#endif
