// Finding the item an address names: worksheet objects over every sheet of
// the window's document, dialog controls by item number or label, the
// single control of a script or text window, and list items.
#include "formula/arg_fetch.h"
#include "foundation/collate_order.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_list.h"
#include "objects/window_items.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/selection.h"
#include "sheet/sheets.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/selection.h"
#include "shell/window_commands.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

constexpr int kTextWindowKind = 11;
// A length byte of 0 and no characters, handed out so that callers of win_object_name need no null
// test.
const LenString kNoName[1] = {0};

bool is_dialog(int kind) {
  return kind == WINDOW_KIND_MODAL_DIALOG || kind == WINDOW_KIND_MODELESS_DIALOG ||
         kind == WINDOW_KIND_DOC_DIALOG_ALT || kind == WINDOW_KIND_PALETTE;
}

// Reads the data pointer as a ControlRecord only when the type is exactly the control host. Every
// other object gives null, which check_type later takes to mean that the item is not a control.
ControlRecord *hosted(const DrawObject *o) {
  return o->type == OBJECT_CONTROL_HOST ? static_cast<ControlRecord *>(o->data) : nullptr;
}

// Tries the object's own name first, then the label and title of a control it hosts, ignoring
// case. The length test keeps an unnamed object from matching an empty name through its own name.
bool object_named(const DrawObject *o, const LenString *name) {
  const LenString *own = win_object_name(o);
  if (own[0] > 0 && pstr_compare_nocase(own, name) == 0) return true;
  const ControlRecord *c = hosted(o);
  return c != nullptr && ((c->label != nullptr && pstr_compare_nocase(c->label, name) == 0) ||
                          (c->title != nullptr && pstr_compare_nocase(c->title, name) == 0));
}

// Objects cleared for undo are not items.
bool is_item(const DrawObject *o) { return (o->type & OBJECT_DELETED) == 0; }

// The first object of the document's sheets, in sheet order, that `match`
// takes.
template <class Match>
bool find_object(WindowRecord *window, Match match, WindowItem *out) {
  WorksheetDocument *d = window->document;
  // A window without a document answers like one without a matching object, so callers turn it
  // into their usual not-found or nothing-selected error.
  if (d == nullptr) return false;
  for (int p = 0; p < doc_sheet_count(d); p++) {
    const int sheet = sheet_at_position(d, p);
    for (DrawObject *o = d->sheets[p].objects; o != nullptr; o = o->next) {
      // Deleted objects are passed over before the match is asked. The first hit ends the search,
      // so of two objects with the same id or name the one met earlier wins. A search without a
      // hit leaves *out untouched.
      if (!is_item(o) || !match(o)) continue;
      *out = WindowItem{window, o, sheet, nullptr, hosted(o)};
      return true;
    }
  }
  return false;
}

// The first selected object of a worksheet window.
bool selected_object(WindowRecord *window, WindowItem *out) {
  // Selected pointers are only compared with the objects on the sheets, not followed. A selected
  // object that is marked deleted or is in no list is therefore passed over and the next selection
  // item is tried.
  for (SelectionItem *s = sheetwin_selection(window); s != nullptr; s = s->next) {
    if (s->kind != SEL_ITEM_OBJECT && s->kind != SEL_ITEM_CONTROL_TEXT) continue;
    const DrawObject *wanted = static_cast<const DrawObject *>(s->object);
    if (find_object(
            window, [wanted](const DrawObject *o) { return o == wanted; }, out))
      return true;
  }
  return false;
}

// The type check of a worksheet lookup.
int check_type(const WindowItem &item, ItemWant want) {
  // Runs after *out has been filled, so on an error the caller's item already holds the object of
  // the wrong type.
  switch (want) {
    case WANT_CONTROL:
      return item.control != nullptr ? 0 : int{ITEMERR_NOT_CONTROL};
    case WANT_PICTURE:
      return item.object->type == OBJECT_PICTURE ? 0 : int{ITEMERR_NOT_PICTURE};
    case WANT_GROUP:
      return item.object->type == OBJECT_GROUP ? 0 : int{ITEMERR_GROUP_NUMBER};
    default:
      return 0;
  }
}

// A wanted picture has no code of its own here and gets the general object errors.
int not_found(ItemWant want, bool by_name) {
  switch (want) {
    case WANT_CONTROL:
      return by_name ? ITEMERR_CONTROL_NAME : ITEMERR_CONTROL_NUMBER;
    case WANT_GROUP:
      return by_name ? ITEMERR_GROUP_NAME : ITEMERR_GROUP_NUMBER;
    default:
      return by_name ? ITEMERR_OBJECT_NAME : ITEMERR_OBJECT_NUMBER;
  }
}

int no_items(ItemWant want) {
  return want == WANT_PICTURE   ? ITEMERR_NO_PICTURE_ITEMS
         : want == WANT_CONTROL ? ITEMERR_NO_CONTROL
                                : ITEMERR_NO_ITEMS;
}

// Dialog items carry a node but no object, and -1 stands for no sheet. The node's control is
// passed on unchecked; win_control_from_args tests it for null.
int dialog_item(WindowRecord *window, ControlNode *node, WindowItem *out) {
  *out = WindowItem{window, nullptr, -1, node, node->control};
  return 0;
}

// The single control of a script or text window.
int single_item(WindowRecord *window, WindowItem *out) {
  // The window's text box comes first and the first listed control is the fallback. The item gets
  // neither object nor node, so control_property numbers it 1.
  ControlRecord *control = scriptwin_text_box(window);
  if (control == nullptr && window->controls.first != nullptr)
    control = window->controls.first->control;
  if (control == nullptr) return ITEMERR_NO_CONTROL;
  *out = WindowItem{window, nullptr, -1, nullptr, control};
  return 0;
}

}  // namespace

// Turns arguments into keys in order and stops at the first one it can't use, so after an error
// only the keys before it are filled. With n = 0 it succeeds without touching keys.
int args_to_item_keys(const ValueRecord *first, int n, ItemKey *keys) {
  for (int i = 0; i < n; i++) {
    const ValueRecord *v = first + i;
    ItemKey &k = keys[i];
    if (const LenString *text = val_text(v)) {
      k.is_text = true;
      pstr_copy_n(k.text, text, PSTR_MAX_LEN);
    } else if (v->tag == VAL_NUMBER && v->number >= -32768 && v->number <= 32767) {
      k.is_text = false;
      // The range is tested before the cast, since converting a double that does not fit int16_t
      // is undefined. Fractions are cut toward zero: 2.9 gives 2, and 0.5 gives 0, which the
      // lookups read as the selected, focused or current item.
      k.number = static_cast<int16_t>(v->number);
    } else {
      // An error argument passes its own code on; any other unusable value becomes the
      // invalid-value error.
      return v->tag == VAL_ERROR ? v->error : int{VALERR_INVALID};
    }
  }
  return 0;
}

// Number 0 means the current item: the selected object of a worksheet or the focused control of a
// dialog. Other numbers are object ids on a worksheet and control numbers in a dialog.
int win_item_by_number(WindowRecord *window, int number, ItemWant want, WindowItem *out) {
  const int kind = win_kind(window);
  if (kind == WINDOW_KIND_WORKSHEET) {
    if (number == 0) {
      if (!selected_object(window, out)) {
        return want == WANT_PICTURE   ? ITEMERR_NO_PICTURE_SELECTED
               : want == WANT_CONTROL ? ITEMERR_NO_CONTROL
                                      : ITEMERR_NOTHING_SELECTED;
      }
    } else if (!find_object(
                   window, [number](const DrawObject *o) { return o->id == number; }, out)) {
      return not_found(want, false);
    }
    // The type is checked only on the object found, and the search does not go on for a better
    // one. If id 3 is a picture on the first sheet and a control on the second, asking for control
    // 3 gives ITEMERR_NOT_CONTROL.
    return check_type(*out, want);
  }
  if (want == WANT_PICTURE) return ITEMERR_NO_PICTURE_ITEMS;
  if (is_dialog(kind)) {
    if (number == 0) {
      ControlRecord *focus = window->controls.focus;
      // The focus is kept as a control, but a dialog item needs its node too, so the node is
      // looked up again.
      ControlNode *node = focus != nullptr ? ctl_find_by_control(window, focus) : nullptr;
      if (node == nullptr) return ITEMERR_NO_CONTROL;
      return dialog_item(window, node, out);
    }
    ControlNode *node = ctl_node_by_number(window, number);
    if (node == nullptr) return want == WANT_CONTROL ? ITEMERR_CONTROL_NUMBER : ITEMERR_NO_ITEMS;
    return dialog_item(window, node, out);
  }
  if (kind == WINDOW_KIND_SCRIPT_EDITOR || kind == kTextWindowKind) {
    // With only one control in reach, 0 and 1 both name it.
    if (number != 0 && number != 1) return ITEMERR_CONTROL_NUMBER;
    return single_item(window, out);
  }
  return no_items(want);
}

int win_item_by_name(WindowRecord *window, const LenString *name, ItemWant want, WindowItem *out) {
  const int kind = win_kind(window);
  if (kind == WINDOW_KIND_WORKSHEET) {
    if (!find_object(
            window, [name](const DrawObject *o) { return object_named(o, name); }, out))
      return not_found(want, true);
    const int error = check_type(*out, want);
    // check_type knows only the number form of the group error, so a lookup by name swaps it for
    // the name form.
    return error == ITEMERR_GROUP_NUMBER ? int{ITEMERR_GROUP_NAME} : error;
  }
  if (want == WANT_PICTURE) return ITEMERR_NO_PICTURE_ITEMS;
  if (is_dialog(kind)) {
    ControlNode *node = ctl_find_by_name(window, name);
    if (node == nullptr) return ITEMERR_CONTROL_NAME;
    return dialog_item(window, node, out);
  }
  if (kind == WINDOW_KIND_SCRIPT_EDITOR || kind == kTextWindowKind) {
    // Here the name is compared with the window's own name, not with a label of the control.
    if (window->name == nullptr || pstr_compare_nocase(window->name, name) != 0)
      return ITEMERR_CONTROL_NAME;
    return single_item(window, out);
  }
  return no_items(want);
}

// With no keys the item is the current one of the command target window, with one key that key
// names the item, and with two the first names the window. Keys after the second are not read
// here.
int win_item_from_args(const ItemKey *keys, int n, ItemWant want, WindowItem *out) {
  WindowRecord *window = nullptr;
  ValueRecord failed{};
  if (n >= 2) {
    window = keys[0].is_text ? win_by_name_checked(keys[0].text, &failed)
                             : win_by_index(keys[0].number, &failed);
    // An error left by the window lookup takes precedence over the general no-window code.
    if (window == nullptr) return failed.tag == VAL_ERROR ? failed.error : int{ITEMERR_NO_WINDOW};
    // From here keys[0] is the item key, whether or not a window was given.
    keys++;
  } else {
    window = find_window(WIN_SELECT_COMMAND_TARGET);
    if (window == nullptr) return ITEMERR_NO_WINDOW;
  }
  if (n == 0) return win_item_by_number(window, 0, want, out);
  return keys[0].is_text ? win_item_by_name(window, keys[0].text, want, out)
                         : win_item_by_number(window, keys[0].number, want, out);
}

int win_control_from_args(const ItemKey *keys, int n, WindowItem *out) {
  const int error = win_item_from_args(keys, n, WANT_CONTROL, out);
  // The worksheet path has already refused items without a control; this also covers a dialog node
  // whose control is null.
  if (error == 0 && out->control == nullptr) return ITEMERR_NOT_CONTROL;
  return error;
}

int ctl_item_by_number(ControlRecord *control, int number, int *index) {
  const void *items = nullptr;
  int16_t count = 0;
  ctl_get_items(control, &items, &count);
  if (items == nullptr) return ITEMERR_NO_LIST;
  // Numbers count from 1 while current_item and *index count from 0. A current_item of 4 becomes
  // number 5 and then index 4; a current_item of -1 becomes 0 and fails the range test below.
  if (number == 0) number = control->current_item + 1;
  if (number < 1 || number > count) return ITEMERR_LIST_NUMBER;
  *index = number - 1;
  return 0;
}

int ctl_item_by_name(ControlRecord *control, const LenString *name, int *index) {
  const void *items = nullptr;
  int16_t count = 0;
  if (!ctl_get_items(control, &items, &count)) return ITEMERR_NO_LIST;
  const ControlTextItem *list = static_cast<const ControlTextItem *>(items);
  for (int i = 0; i < count; i++) {
    // Items without text are skipped but still counted, so the index stays the position in the
    // whole list. The first of several equal texts wins.
    if (list[i].text != nullptr && collate_compare(list[i].text, name) == 0) {
      *index = i;
      return 0;
    }
  }
  return ITEMERR_LIST_NAME;
}

// The last key is the list item and those before it name the control. Three keys are window,
// control and item; two are control and item in the target window; one is an item of the current
// control.
int ctl_item_from_args(const ItemKey *keys, int n, WindowItem *control, int *index) {
  // Without an item part: the current item of the current control.
  const int error = win_control_from_args(keys, n > 0 ? n - 1 : 0, control);
  if (error != 0) return error;
  // Must come before keys[n - 1], which would read in front of the array when n is 0.
  if (n == 0) return ctl_item_by_number(control->control, 0, index);
  const ItemKey &item = keys[n - 1];
  return item.is_text ? ctl_item_by_name(control->control, item.text, index)
                      : ctl_item_by_number(control->control, item.number, index);
}

// A name of length L takes L + 1 bytes, so the length byte must be below the buffer size; a larger
// one gives the empty name. The result otherwise points into the object and lasts no longer than
// it does.
const LenString *win_object_name(const DrawObject *o) {
  return o->head_bytes[0] < sizeof o->head_bytes ? o->head_bytes : kNoName;
}
