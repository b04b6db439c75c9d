// The labels of the items that name what is selected (76, 92, 241, 251):
// a drawing object's kind, a control's type, or the document type of the
// front window, put into the item's label template.
#include "script/doctype.h"
#include "script/menu_bar.h"
#include "script/menu_states.h"
#include "sheet/selection.h"

#include "data/messages.h"
#include "foundation/messages.h"

namespace {

enum {
  OBJECT_TYPE_CONTROL = 2,
  OBJECT_TYPE_POLYGON = 9,
  CONTROL_TYPE_NEXT = 1,  // labelled as the type after it
  CONTROL_TYPE_VARIANT_8 = 8,
  KIND_WORKSHEET = 0,
};

// False means no usable text (index out of range, no list, a null or empty entry) and leaves `out`
// untouched, so callers can go on to their fallback.
bool alt_label(const MenuItem *item, int index, LenString *out) {
  if (index < 0 || index >= item->alt_label_count || item->alt_labels == nullptr) return false;
  const LenString *text = item->alt_labels[index];
  if (text == nullptr || text[0] == 0) return false;
  pstr_copy_n(out, text, PSTR_MAX_LEN);
  return true;
}

bool message_text(int number, LenString *out) {
  pstr_copy_n(out, msg_lookup(number), PSTR_MAX_LEN);
  return out[0] != 0;
}

// The text naming the selected object `facts`; false when it has none.
bool object_label(const MenuItem *item, const MenuObjectFacts &facts, LenString *out) {
  const int t = facts.type;
  if (t == OBJECT_TYPE_CONTROL) {
    int control = facts.control_type;
    // Type 1 shares the wording of type 2, in both the alternate label and the message.
    if (control == CONTROL_TYPE_NEXT) control++;
    const bool variant = facts.variant != 0;
    if (item_alt_label_for_control(item, control, variant, out)) return true;
    // Command 76 takes no message for a control; false makes item_label_for_selection use the
    // fallback label and turn the state off.
    return item->command != 76 && message_text(control_label_message(control, variant), out);
  }
  if (t == OBJECT_TYPE_POLYGON && facts.first_flag)
    return alt_label(item, t + 3, out) || message_text(MSG_MENU_OBJECT_CLOSED_SHAPE, out);
  return alt_label(item, t, out) || message_text(MSG_MENU_CELLS + t, out);
}

}  // namespace

// Variant messages lie 20 after the plain ones: type 3 gives base + 3, its variant base + 23.
int control_label_message(int control_type, bool variant) {
  return MSG_MENU_CONTROL_BASE + control_type + (variant ? 20 : 0);
}

// Control entries start at an offset of 13 for command 241 and 2 otherwise; variants lie 5 further
// on, or 8 for type 8. For 241, variant type 3 gives 3 + 13 + 5 = 21; for 76, variant type 8 gives
// 8 + 2 + 8 = 18.
bool item_alt_label_for_control(const MenuItem *item, int control_type, bool variant,
                                LenString *out) {
  int index = control_type + (item->command == 241 ? 13 : 2);
  if (variant) index += control_type == CONTROL_TYPE_VARIANT_8 ? 8 : 5;
  return alt_label(item, index, out);
}

// Tries alternate label 1 filled with the type's name, then the bare name, then alternate label 0,
// then the fallback message. Commands 241 and 251 go straight to the last two.
void item_label_for_type(MenuStates *states, int flag, const MenuItem *item, LenString *out) {
  const int command = item->command;
  if (command == 241 || command == 251) flag = 0;
  const int fallback = command == 76 || command == 241 ? MSG_MENU_CELLS
                                                       : MSG_MENU_DOCUMENT;
  if (flag != 0) {
    const DocTypeEntry *type = doctype_entry(doctype_of_window(states->front.window, nullptr));
    const LenString *name = type != nullptr ? type->display_name : nullptr;
    if (name != nullptr && name[0] != 0) {
      LenString with_name[PSTR_MAX_LEN + 2];
      if (alt_label(item, 1, with_name) && label_fill_template(with_name, name, out)) return;
      pstr_copy_n(out, name, PSTR_MAX_LEN);
      return;
    }
  }
  if (!alt_label(item, 0, out)) message_text(fallback, out);
}

// Besides the label, this writes the command's state: on when an object's name was found,
// otherwise `flag`, whose 1 and 0 equal MSTATE_ON and MSTATE_OFF. With cells as the first item, 76
// is therefore on, and 92, 241 and 251 are off.
void item_label_for_selection(MenuStates *states, MenuItem *item, LenString *out) {
  LenString text[PSTR_MAX_LEN + 2] = {0};
  int flag = 0;
  bool found = false;
  const SelectionItem *first = states->counts.first_item;
  if (states->front.kind == KIND_WORKSHEET && first != nullptr) {
    if (first->kind == SEL_ITEM_CELLS) {
      flag = item->command == 76 ? 1 : 0;
    } else if (first->kind == SEL_ITEM_OBJECT || first->kind == SEL_ITEM_CONTROL_TEXT) {
      // Not initialised here, so the hook has to fill every field that object_label reads.
      MenuObjectFacts facts;
      menu_state_hooks.object(first->object, &facts);
      found = object_label(item, facts, text);
    }
  }
  uint8_t &state = states->state[item->command];
  if (found) {
    state = MSTATE_ON;
  } else {
    item_label_for_type(states, flag, item, text);
    state = static_cast<uint8_t>(flag);
  }
  if (item->label_template == nullptr || !label_fill_template(item->label_template, text, out))
    pstr_copy_n(out, text, PSTR_MAX_LEN);
}
