// Control attribute commands: one sub-command with its arguments changes
// an existing control. Built here: the group common to every type, the
// item lists' replace and append, the push buttons' "not drawn" flag and
// the static text's; the other groups come with their control types.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "objects/listbox.h"
#include "objects/number_field.h"
#include "objects/scrollbar.h"
#include "objects/text_commands.h"
#include "script/args.h"

namespace {

enum : uint16_t {
  FLAG_KEEPS_TAB = 0x40,
  FLAG_OPTIONAL = 0x80,  // per type: empty selection allowed, or not drawn
  FRAME_KIND_3D = 0x14,
};

// Hidden, no input and the Tab flag follow the control into its attached
// part; a dimmed control's part takes no input.
void propagate_flags(ControlRecord *c) {
  if (c->part == nullptr) return;
  uint16_t dimmed = (c->flags & CONTROL_DIMMED) != 0 ? CONTROL_DISABLED : 0;
  c->part->flags = static_cast<uint16_t>((c->part->flags & 0xff93) | (c->flags & 0x4c) | dimmed);
}

// Sets or clears a flag; an unchanged flag clears `changed`.
void set_flag(ControlRecord *c, uint16_t flag, bool on, int16_t *changed) {
  if (((c->flags & flag) != 0) == on) *changed = 0;
  if (on)
    c->flags |= flag;
  else
    c->flags &= static_cast<uint16_t>(~flag);
}

// The text argument with its mnemonic into the label (or the title);
// 0 when it could not be read. *empty tells whether it was empty.
int read_label(const uint8_t **cursor, ControlRecord *c, bool title, bool *empty) {
  LenString text[256];
  if (!arg_as_string(cursor, text)) return 0;
  *empty = text[0] == 0;
  uint8_t position = 0;
  if (title) return ctl_parse_label_mnemonic(text, &position, &c->mnemonic_chars[1], &c->title);
  return ctl_parse_label_mnemonic(text, &c->mnemonic_positions[0], &c->mnemonic_chars[0],
                                  &c->label);
}

int set_title(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  bool empty = false;
  if (!read_label(cursor, c, true, &empty)) return 0;
  set_flag(c, CONTROL_TITLE_SHOWN, !empty, changed);
  if (empty) mem_free_and_null(&c->title);
  return 1;
}

int set_label(const uint8_t **cursor, ControlRecord *c, int16_t *changed, bool show) {
  bool empty = false;
  if (!read_label(cursor, c, false, &empty)) return 0;
  if (show)
    set_flag(c, CONTROL_LABEL_SHOWN, !empty, changed);
  else if ((c->flags & CONTROL_LABEL_SHOWN) == 0)
    *changed = 0;
  return 1;
}

// The variant form of pickers: byte 1 asks for it, any other byte for the
// plain form.
int set_variant(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  uint8_t want = arg_raw_byte(cursor);
  if (ctl_variant(c) == 0) {
    *changed = 0;
    return 0;
  }
  bool variant = (c->flags & CONTROL_VARIANT) != 0;
  if ((want == 1) == variant) {
    *changed = 0;
    return 1;
  }
  if (want == 1) {
    c->flags |= CONTROL_VARIANT;
    if ((c->flags & FLAG_OPTIONAL) != 0) {
      c->flags &= static_cast<uint16_t>(~FLAG_OPTIONAL);
      bool itemised = c->type == CONTROL_ITEM_PICKER || c->type == CONTROL_TEXT_FIELD;
      if (itemised && ctl_item_count(c) > 0 && c->current_item < 0) c->current_item = 0;
    }
    c->frame_style.fill_background.flag = FRAME_KIND_3D;  // the fill background colour's kind byte
  } else {
    c->flags &= static_cast<uint16_t>(~CONTROL_VARIANT);
    c->frame_style.fill_background.flag = 0;
  }
  return 1;
}

// A list box's bar: bytes 2 and 3 switch its proportional thumb on and
// off, any other byte attaches (non-zero) or detaches it.
int set_list_scroll_bar(uint8_t on, ControlRecord *c, int16_t *changed) {
  if (on == 2 || on == 3) {
    if (c->part == nullptr) {
      *changed = 0;
      return 1;
    }
    uint8_t &state = c->part->tail_byte;
    state = on == 2 ? (state | SCROLLBAR_LIST_PAGE) : (state & ~SCROLLBAR_LIST_PAGE);
    return 1;
  }
  return listbox_attach_scroll_bar(c, changed, on != 0);
}

int set_scroll_bar(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  uint8_t on = arg_raw_byte(cursor);
  if (c->type == CONTROL_LIST_BOX) return set_list_scroll_bar(on, c, changed);
  if (c->type != CONTROL_TEXT_BOX) {
    *changed = 0;
    return 1;
  }
  // A scroll bar that cannot be made leaves the box without one; the
  // command itself is done.
  if (on != 0) {
    textbox_attach_scrollbar(&c->text);
  } else {
    textbox_detach_scrollbar(&c->text);
  }
  return 1;
}

int set_aux_text(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  *changed = 0;
  if (arg_raw_byte(cursor) != 0) return 0;
  if (!arg_as_heap_string(cursor, &c->aux_text)) return 0;
  if (c->aux_text != nullptr && c->aux_text[0] == 0) mem_free_and_null(&c->aux_text);
  return 1;
}

int unknown(int16_t *changed) {
  report_error(ERR_UNKNOWN_COMMAND);
  *changed = 0;
  return 0;
}

int common_group(int s, const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  switch (s) {
    case 18:
    case 19:
      set_flag(c, FLAG_KEEPS_TAB, s == 18, changed);
      *changed = 0;
      propagate_flags(c);
      return 1;
    case 100:
      return set_variant(cursor, c, changed);
    case 101:
      return set_title(cursor, c, changed);
    case 102:
      set_flag(c, CONTROL_TITLE_SHOWN, false, changed);
      mem_free_and_null(&c->title);
      return 1;
    case 103:
      return set_label(cursor, c, changed, true);
    case 104:
      set_flag(c, CONTROL_LABEL_SHOWN, false, changed);
      return 1;
    case 105:
      return set_label(cursor, c, changed, false);
    case 106:
    case 107:
      set_flag(c, CONTROL_DISABLED, s == 106, changed);
      *changed = 0;
      propagate_flags(c);
      return 1;
    case 108:
      return set_scroll_bar(cursor, c, changed);
    case 110:
      *changed = 0;
      return 1;
    case 118:
    case 119:
      set_flag(c, CONTROL_HIDDEN, s == 118, changed);
      propagate_flags(c);
      return 1;
    case 122:
    case 123:
      set_flag(c, CONTROL_DIMMED, s == 122, changed);
      propagate_flags(c);
      return 1;
    case 124:
      return set_aux_text(cursor, c, changed);
    default:
      return unknown(changed);
  }
}

void remove_items(ControlRecord *c) {
  int16_t *n = control_item_count(c);
  if (n == nullptr) return;
  for (int i = 0; i < *n; i++) {
    mem_free_and_null(&c->items[i].text);
    mem_free_and_null(&c->items[i].second_text);
    mem_free_and_null(&c->items[i].third_text);
  }
  *n = 0;
  c->current_item = 0;
}

// Appends each item text of the list; the last append's success.
int append_items(const uint8_t **cursor, ControlRecord *c) {
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int done = 1;
  while (done && arg_iter_next(&it)) {
    LenString text[PSTR_MAX_LEN + 2];
    LenString *texts[1] = {text};
    done = arg_iter_text(&it, text) && ctl_add_items(c, texts, 1);
  }
  arg_iter_end(&it);
  return done;
}

int list_group(int s, const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  switch (s) {
    case 31:
    case 37:
    case 74:
    case 80:
    case 150:
      if (control_item_count(c) == nullptr) return unknown(changed);
      remove_items(c);
      return append_items(cursor, c);
    case 32:
    case 38:
    case 75:
    case 81:
    case 151:
      if (control_item_count(c) == nullptr) return unknown(changed);
      return append_items(cursor, c);
    default:
      return unknown(changed);
  }
}

bool in_list_group(int s) {
  return (s >= 30 && s <= 39) || (s >= 74 && s <= 76) || (s >= 80 && s <= 84) || s == 87 ||
         s == 120 || s == 121 || s >= 150;
}

// The sub-command numbers of each type's own group.
bool in_type_group(const ControlRecord *c, int s) {
  switch (c->type) {
    case CONTROL_PUSH_BUTTON:
    case CONTROL_PLAIN_ITEM:
      return s == 17;
    case CONTROL_TEXT_BOX:
      return s >= 20 && s <= 29;
    case CONTROL_SCROLL_BAR:
      return s >= 40 && s <= 48;
    case CONTROL_VALUE_SLIDER:
      return s >= 50 && s <= 54;
    case CONTROL_EMBEDDED_TEXT:
      return (s >= 60 && s <= 63) || (s >= 20 && s <= 29);
    case CONTROL_LIST_BOX:
      return (s >= 70 && s <= 79) || (s >= 46 && s <= 48);
    case CONTROL_CHOICE_PICKER:
      return s == 90;
    case CONTROL_STATIC_TEXT:
      return s == 95;
    case CONTROL_COLOUR_PICKER:
      return s >= 91 && s <= 93;
    case CONTROL_ITEM_PICKER:
      return s >= 96 && s <= 99;
    case CONTROL_STYLE_PICKER:
      return s == 85 || s == 86;
    default:
      return false;
  }
}

int type_group(int s, const uint8_t **cursor, ControlRecord *c, int16_t *changed,
               ControlDrawHook hook) {
  switch (c->type) {
    case CONTROL_RADIO_GROUP:
    case CONTROL_CHECK_GROUP:
    case CONTROL_POPUP_BUTTON:
    case CONTROL_TEXT_FIELD:
      *changed = 0;
      return 0;
    default:
      break;
  }
  if (c->type > CONTROL_LAST_TYPE) {
    *changed = 0;
    return 0;
  }
  if (!in_type_group(c, s)) {
    *changed = 0;  // not this type's: nothing to do
    return 1;
  }
  if (s == 17) {
    set_flag(c, FLAG_OPTIONAL, arg_raw_byte(cursor) != 0, changed);
    return 1;
  }
  if (c->type == CONTROL_STATIC_TEXT) return static_text_command(c, cursor, changed);
  if (c->type == CONTROL_LIST_BOX && s >= 70 && s <= 79) {
    --*cursor;  // the list reads its command byte itself
    return listbox_fill_command(cursor, c, changed, hook);
  }
  if (c->type == CONTROL_EMBEDDED_TEXT && s >= 60 && s <= 63) {
    --*cursor;  // the field reads its sub-command itself
    return numfield_attr_command(cursor, c, changed, hook) != 0;
  }
  return unknown(changed);
}

}  // namespace

int exec_control_attr_command(const uint8_t *command, ControlRecord *control, int16_t *redraw,
                              ControlDrawHook hook) {
  if (control == nullptr) return 1;
  int16_t unused = 1;
  int16_t *changed = redraw != nullptr ? redraw : &unused;
  const uint8_t *cursor = command;
  int s = arg_raw_byte(&cursor);
  if (in_list_group(s)) return list_group(s, &cursor, control, changed);
  if (s == 18 || s == 19 || s >= 100) return common_group(s, &cursor, control, changed);
  return type_group(s, &cursor, control, changed, hook);
}
