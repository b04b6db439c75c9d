// Control attribute commands: one sub-command with its arguments changes
// an existing control. The router sends it to the list and link group,
// the group common to every control or the type's own group, then writes
// a changed sheet control back to its linked cell.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_attr_impl.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "objects/listbox.h"
#include "objects/scrollbar.h"
#include "objects/text_commands.h"
#include "script/arg_attributes.h"
#include "script/args.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/repaint.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_part.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

enum : uint16_t {
  FLAG_KEEPS_TAB = 0x40,
  FRAME_KIND_3D = 0x14,
};

// Hidden, no input and the Tab flag follow the control into its attached
// part; a dimmed control's part takes no input.
void propagate_flags(ControlRecord *c) {
  if (c->part == nullptr) return;
  uint16_t dimmed = (c->flags & CONTROL_DIMMED) != 0 ? CONTROL_DISABLED : 0;
  c->part->flags = static_cast<uint16_t>((c->part->flags & 0xff93) | (c->flags & 0x4c) | dimmed);
}

int set_title(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  bool empty = false;
  if (!ctl_set_label_arg(cursor, c, 1, &empty)) return 0;
  attr_set_flag(c, CONTROL_TITLE_SHOWN, !empty, changed);
  if (empty) mem_free_and_null(&c->title);
  return 1;
}

int set_label(const uint8_t **cursor, ControlRecord *c, int16_t *changed, bool show) {
  bool empty = false;
  if (!ctl_set_label_arg(cursor, c, 0, &empty)) return 0;
  if (show)
    attr_set_flag(c, CONTROL_LABEL_SHOWN, !empty, changed);
  else if ((c->flags & CONTROL_LABEL_SHOWN) == 0)
    *changed = 0;
  return 1;
}

// A size picker or picture palette with items and no selection chooses
// its first item.
void choose_first_item(ControlRecord *c) {
  if (c->type != CONTROL_ITEM_PICKER && c->type != CONTROL_TEXT_FIELD) return;
  if (ctl_item_count(c) > 0 && ctl_current_item(c) < 0) ctl_set_current_item(c, 0);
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
    if ((c->flags & CONTROL_MAY_BE_EMPTY) != 0) {
      c->flags &= static_cast<uint16_t>(~CONTROL_MAY_BE_EMPTY);
      choose_first_item(c);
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

int set_title_fill(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  ColorClause colours{};
  colours.first = c->title_fill[0];
  colours.second = c->title_fill[1];
  colours.palette_index = c->title_fill[0].flag;
  if (!arg_as_color(cursor, &colours)) return 0;
  c->title_fill[0] =
      ColorSpec{colours.first.red, colours.first.green, colours.first.blue, colours.palette_index};
  c->title_fill[1] = colours.second;
  if ((c->flags & CONTROL_TITLE_SHOWN) == 0) *changed = 0;
  return 1;
}

int set_title_font(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  FontSpec font = control_font_to_spec(c->title_font);
  const int done = arg_read_font_attr(cursor, &font);
  c->title_font = control_font_from_spec(font);
  if ((c->flags & CONTROL_TITLE_SHOWN) == 0) *changed = 0;
  return done;
}

int set_aux_text(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  *changed = 0;
  if (arg_raw_byte(cursor) != 0) return 0;
  if (!arg_as_heap_string(cursor, &c->aux_text)) return 0;
  if (c->aux_text != nullptr && c->aux_text[0] == 0) mem_free_and_null(&c->aux_text);
  return 1;
}

// A flag that also reaches the attached part; the control is redrawn by
// the caller only when `redrawn` says so.
int set_flag_and_part(ControlRecord *c, uint16_t flag, bool on, int16_t *changed, bool redrawn) {
  attr_set_flag(c, flag, on, changed);
  if (!redrawn) *changed = 0;
  propagate_flags(c);
  return 1;
}

int common_group(int s, const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  switch (s) {
    case 18:
    case 19:
      return set_flag_and_part(c, FLAG_KEEPS_TAB, s == 18, changed, false);
    case 100:
      return set_variant(cursor, c, changed);
    case 101:
      return set_title(cursor, c, changed);
    case 102:
      attr_set_flag(c, CONTROL_TITLE_SHOWN, false, changed);
      mem_free_and_null(&c->title);
      return 1;
    case 103:
      return set_label(cursor, c, changed, true);
    case 104:
      attr_set_flag(c, CONTROL_LABEL_SHOWN, false, changed);
      return 1;
    case 105:
      return set_label(cursor, c, changed, false);
    case 106:
    case 107:
      return set_flag_and_part(c, CONTROL_DISABLED, s == 106, changed, false);
    case 108:
      return set_scroll_bar(cursor, c, changed);
    case 110:
      *changed = 0;
      return 1;
    case 113:
      return set_title_fill(cursor, c, changed);
    case 116:
      return set_title_font(cursor, c, changed);
    case 118:
    case 119:
      return set_flag_and_part(c, CONTROL_HIDDEN, s == 118, changed, true);
    case 122:
    case 123:
      return set_flag_and_part(c, CONTROL_DIMMED, s == 122, changed, true);
    case 124:
      return set_aux_text(cursor, c, changed);
    default:
      return attr_unknown(changed);
  }
}

// Sub-commands 44 and 45 switch the default proportional thumb as well as
// the scroll bar's own.
void switch_proportional_default(int s, int16_t *changed) {
  if (s != 44 && s != 45) return;
  const int16_t want = s == 45 ? 1 : 0;
  if ((scrollbar_proportional_default != 0) == (want != 0))
    *changed = 0;
  else
    scrollbar_proportional_default = want;
}

// A document has output links while one of its sheet controls writes its
// value or text to a cell.
bool has_output_links(const WorksheetDocument *document) {
  for (const DrawObject *o = document->objects; o != nullptr; o = o->next) {
    const auto *c = static_cast<const ControlRecord *>(o->data);
    if (o->type == OBJECT_CONTROL_HOST && c != nullptr && (c->link_flags & CONTROL_LINK_OUTPUT))
      return true;
  }
  return false;
}

// A sheet control that changed writes itself to its linked cell, unless
// it is being edited; the sheet windows are brought up to date.
void write_back(ControlRecord *c) {
  WindowRecord *window = current_sheet_window;
  if (window == nullptr || current_port == nullptr || current_port->owner != window) return;
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || tail->entry.active_text == c || sheetwin_entry_line(window) == c) return;
  WorksheetDocument *document = win_document(window);
  if (document == nullptr) return;
  ControlRecord *saved = sheetctl_in_progress;
  sheetctl_in_progress = c;
  const int stored = ctl_store_to_linked_cell(c);
  sheetctl_in_progress = saved;
  if (stored == 0 && !has_output_links(document)) return;
  doc_mark_changed(document, -1, true);
  update_sheet_windows(1);
}

int route(int s, const uint8_t **cursor, ControlRecord *c, int16_t *changed, ControlDrawHook hook) {
  if (attr_in_list_group(s)) return attr_list_group(s, cursor, c, changed, hook);
  if (s == 18 || s == 19 || s >= 100) return common_group(s, cursor, c, changed);
  return attr_type_group(s, cursor, c, changed, hook);
}

}  // namespace

void attr_set_flag(ControlRecord *c, uint16_t flag, bool on, int16_t *changed) {
  if (((c->flags & flag) != 0) == on) *changed = 0;
  if (on)
    c->flags |= flag;
  else
    c->flags &= static_cast<uint16_t>(~flag);
}

int attr_unknown(int16_t *changed) {
  report_error(ERR_UNKNOWN_COMMAND);
  *changed = 0;
  return 0;
}

int ctl_set_label_arg(const uint8_t **cursor, ControlRecord *control, int title, bool *empty) {
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, text)) return 0;
  *empty = text[0] == 0;
  const int which = title != 0 ? 1 : 0;
  return ctl_parse_label_mnemonic(text, &control->mnemonic_positions[which],
                                  &control->mnemonic_chars[which],
                                  which != 0 ? &control->title : &control->label);
}

int exec_control_attr_command(const uint8_t *command, ControlRecord *control, int16_t *redraw,
                              ControlDrawHook hook) {
  if (control == nullptr) return 1;
  int16_t unused = 1;
  int16_t *changed = redraw != nullptr ? redraw : &unused;
  const uint8_t *cursor = command;
  const int s = arg_raw_byte(&cursor);
  switch_proportional_default(s, changed);
  if ((control->flags & CONTROL_HIDDEN) != 0) hook = nullptr;
  const int result = route(s, &cursor, control, changed, hook);
  if (result != 0 && *changed != 0) write_back(control);
  return result;
}
