// Items whose label or state depends on more than their command's state:
// the undo item, font sizes, zoom levels, window entries, the items that
// name the selection or the document, the page-break item and the palette
// item.
#include <cstdlib>

#include "data/messages.h"
#include "foundation/messages.h"
#include "script/menu_bar.h"
#include "script/menu_states.h"
#include "sheet/document.h"
#include "sheet/oprec.h"

namespace {

enum : uint32_t {
  CHANGE_STYLE = 0x0080,
  STYLE_UNDERLINE = 0x04,  // letter U: the window's document is modified
  STYLE_OUTLINE = 0x08,    // letter O: the size is available for the font
  ITEM_ALTERNATE = 0x40000000,
};

uint32_t set_style(MenuItem *item, uint32_t bit, bool on) {
  if (((item->flags & bit) != 0) == on) return 0;
  item->flags ^= bit;
  return CHANGE_STYLE;
}

// The label read as a number, up to its first character that is not a
// digit.
int label_number(const LenString *label, int drop_last) {
  char text[PSTR_MAX_LEN + 2];
  // A drop_last of 1 leaves out the final character: "150%" has length 4 and is copied as "150". A
  // length of zero or less gives an empty text, which reads as 0.
  const int length = label[0] - drop_last;
  for (int i = 0; i < length && i < PSTR_MAX_LEN; i++) text[i] = static_cast<char>(label[1 + i]);
  text[length > 0 ? length : 0] = 0;
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

uint32_t undo_item(MenuStates *states, MenuItem *item) {
  LenString text[PSTR_MAX_LEN + 2];
  if (!(states->state[8] & MSTATE_ON)) {
    pstr_copy_n(text, msg_lookup(MSG_MENU_CANT_UNDO), PSTR_MAX_LEN);
    return menu_item_relabel(item, text);
  }
  const int kind = operation_record.kind;
  // Apart from the two kinds named here, messages run parallel to the record kinds: OPREC_CUT
  // gives MSG_MENU_OPERATION_CUT, and a kind two above it the message two above.
  const int name = kind == OPREC_TEXT_EDIT  ? states->front.text_undo_label
                   : kind == OPREC_ANALYSIS ? int{MSG_MENU_OPERATION_ANALYSIS}
                                            : int{MSG_MENU_OPERATION_CUT} - int{OPREC_CUT} + kind;
  pstr_copy_n(text, msg_lookup(operation_record.done ? MSG_MENU_REDO : MSG_MENU_UNDO),
              PSTR_MAX_LEN);
  pstr_append(text, msg_lookup(name));
  return menu_item_relabel(item, text);
}

// Size entries share command 51, so its state is rewritten for the entry at hand just before
// menu_states_apply reads it. With a size of 12, the entry 12 is enabled and checked, and a
// following 14 sets 51 back to enabled only. Without a text style, 51 stays as computed.
uint32_t size_item(MenuStates *states, MenuItem *item) {
  uint8_t *s = states->state;
  if (states->front.has_text_style) {
    if (label_number(item->label, 0) == states->front.text_style.size) {
      s[51] = MSTATE_ON_CHECKED;
      // A listed size matches, so 52 gives up the check that text_style_states gave it; items
      // applied earlier have already read the old value.
      s[52] = MSTATE_ON;
    } else {
      s[51] = MSTATE_ON;
    }
  }
  // Every size is available: the screen's fonts scale.
  return set_style(item, STYLE_OUTLINE, true);
}

uint32_t zoom_item(MenuStates *states, MenuItem *item) {
  uint8_t *s = states->state;
  // The zero test keeps a label without leading digits, which also reads as 0, from matching an
  // unset zoom.
  if (label_number(item->label, 1) == states->front.zoom && states->front.zoom != 0) {
    s[93] = MSTATE_ON_CHECKED;
    s[188] = MSTATE_ON;
  } else {
    s[93] = MSTATE_ON;
  }
  return 0;
}

uint32_t window_item(MenuStates *states, MenuItem *item) {
  // Copies the item's present check into the shared state, so applying 185 enables the entry
  // without altering its check mark.
  states->state[185] =
      static_cast<uint8_t>(MSTATE_ON | ((item->flags & MENU_ITEM_CHECKED) ? MSTATE_CHECKED : 0));
  return set_style(item, STYLE_UNDERLINE, menu_state_hooks.window_modified(item->label) == 1);
}

uint32_t selection_item(MenuStates *states, MenuItem *item) {
  LenString text[PSTR_MAX_LEN + 2];
  // Runs first because it also writes state 76 or 241, which the cases below may then override.
  item_label_for_selection(states, item, text);
  uint8_t *s = states->state;
  if (s[203] == MSTATE_ON_CHECKED) {
    s[76] = s[241] = MSTATE_ON;
  } else {
    s[241] = MSTATE_OFF;
    if (states->counts.cell_ranges >= 1 && s[202] != MSTATE_ON_CHECKED) s[76] = MSTATE_ON;
  }
  return menu_item_relabel(item, text);
}

uint32_t document_item(MenuStates *states, MenuItem *item) {
  const MenuSelectionCounts &c = states->counts;
  LenString text[PSTR_MAX_LEN + 2];
  // Selected ranges, or no objects at all, name the document type and leave the command's state
  // alone; the other branch names the object and sets the state as well.
  if (c.cell_ranges > 0 || c.objects == 0) {
    const bool named =
        (states->state[item->command] & MSTATE_ON) && !(item->command == 251 && c.cell_ranges > 0);
    LenString name[PSTR_MAX_LEN + 2];
    item_label_for_type(states, named ? 1 : 0, item, name);
    if (item->label_template == nullptr || !label_fill_template(item->label_template, name, text))
      pstr_copy_n(text, name, PSTR_MAX_LEN);
  } else {
    item_label_for_selection(states, item, text);
  }
  return menu_item_relabel(item, text);
}

// One break sharing either the pointer's row or its column is enough; a missing document or break
// list counts as no break.
bool break_at_pointer(const MenuFront &front) {
  const WorksheetDocument *d = front.document;
  if (d == nullptr || d->manual_breaks == nullptr) return false;
  for (int i = d->manual_break_count - 1; i >= 0; i--) {
    const ManualBreak &b = d->manual_breaks[i];
    if (b.row == front.pointer_row || b.column == front.pointer_column) return true;
  }
  return false;
}

uint32_t break_item(MenuStates *states, MenuItem *item) {
  const bool remove = break_at_pointer(states->front);
  LenString text[PSTR_MAX_LEN + 2];
  pstr_copy_n(text, msg_lookup(remove ? MSG_MENU_REMOVE_BREAK : MSG_MENU_INSERT_BREAK),
              PSTR_MAX_LEN);
  if (remove)
    item->flags |= ITEM_ALTERNATE;
  else
    item->flags &= ~ITEM_ALTERNATE;
  return menu_item_relabel(item, text);
}

uint32_t palette_item(MenuStates *states, MenuItem *) {
  uint8_t &s = states->state[246];
  // Only the plain enabled state is raised, so while 246 is off the hook is not called.
  if (s == MSTATE_ON && menu_state_hooks.palette_shown()) s = MSTATE_ON_CHECKED;
  return 0;
}

}  // namespace

// Has to run before the command's state is read, since the handlers write into states->state;
// entries sharing a command, such as 51, 93 and 185, each get their own value that way.
uint32_t menu_states_special_item(MenuStates *states, MenuItem *item) {
  switch (item->command) {
    case 8:
      return undo_item(states, item);
    case 51:
      return size_item(states, item);
    case 76:
    case 241:
      return selection_item(states, item);
    case 92:
    case 251:
      return document_item(states, item);
    case 93:
      return zoom_item(states, item);
    case 185:
      return window_item(states, item);
    case 240:
      return break_item(states, item);
    case 246:
      return palette_item(states, item);
    default:
      return 0;
  }
}
