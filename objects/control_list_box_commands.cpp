// The list box's fill and mode commands: its scroll bar, items from a
// range of core messages, the number formats or the command stream,
// single and multiple selection, reordering and the outline.
#include <utility>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/listbox.h"
#include "script/args.h"
#include "script/menu_hooks.h"
#include "sheet/cell_text.h"
#include "sheet/document.h"
#include "sheet/names.h"

namespace {

constexpr int16_t ALL_LEVELS = 0xFF;

bool read_int16(const uint8_t **cursor, int16_t *out) { return arg_as_int16(cursor, out) != 0; }

// Core messages a to b as items; the list is cleared first unless the two
// came the wrong way round.
int add_messages(const uint8_t **cursor, ControlRecord *l) {
  int16_t a = 0, b = 0;
  if (!read_int16(cursor, &a) || !read_int16(cursor, &b)) return 0;
  if (b >= a)
    ctl_clear_items(l);
  else
    std::swap(a, b);
  listbox_set_flags(l, 0, LISTBOX_NO_DUPLICATES);
  int step = ((b - a + 10) / 10) * 10;
  for (int n = a; n <= b; n++) {
    LenString text[256];
    if (!ctl_add_item(l, c_to_pstr(msg_cstr(n), text), step)) return 0;
  }
  return 1;
}

// The document's names in place of the items.
int take_names(ControlRecord *l, WorksheetDocument *document) {
  ctl_clear_items(l);
  listbox_set_flags(l, 0, LISTBOX_NO_DUPLICATES);
  for (int i = 0; document != nullptr && i < document->name_count; i++) {
    const NameRecord *name = document->names[i];
    if (name != nullptr && !ctl_add_item(l, name_record_text(name), ITEM_GROWTH)) return 0;
  }
  return 1;
}

// The array grows by the count rounded up to a multiple of ten.
int growth_for(int count) {
  int step = (count + ITEM_GROWTH - 1) / ITEM_GROWTH * ITEM_GROWTH;
  return step > 0 ? step : ITEM_GROWTH;
}

// The document's number formats in place of the items.
int take_formats(ControlRecord *l) {
  int32_t count = 0;
  LenString **formats = format_list(&count);
  if (count < 0) return 0;
  ctl_clear_items(l);
  listbox_set_flags(l, 0, LISTBOX_NO_DUPLICATES);
  int done = 1;
  for (int32_t i = 0; i < count; i++) {
    if (done) done = ctl_add_item(l, formats[i], growth_for(count));
    mem_free_and_null(&formats[i]);
  }
  mem_free_and_null(&formats);
  return done;
}

// Texts from the stream inserted before the item it names; the list then
// scrolls to them.
int take_stream_items(const uint8_t **cursor, ControlRecord *l, ControlDrawHook hook) {
  int position = -1;
  int result = ctl_insert_items_arg(l, cursor, 0, &position);
  if (result <= ITEMREF_NONE) return 0;
  listbox_scroll_to(l, position, hook);
  return 1;
}

// The printer's font names (through the menus' hook) in place of the items;
// duplicates refused.
int take_printer_fonts(ControlRecord *l) {
  char **names = nullptr;
  int count = 0;
  if (!menu_hooks.printer_fonts(&names, &count)) return 0;
  ctl_clear_items(l);
  for (int i = 0; i < count; i++) {
    LenString text[256];
    if (!ctl_add_item(l, c_to_pstr(names[i], text), growth_for(count))) return 0;
  }
  listbox_set_flags(l, LISTBOX_NO_DUPLICATES, 0);
  return 1;
}

int set_mode(const uint8_t **cursor, ControlRecord *l, ControlDrawHook hook) {
  int mode = arg_raw_byte(cursor);
  bool variant = (l->flags & CONTROL_VARIANT) != 0;
  switch (mode) {
    case 0: {
      int first = -1;
      for (int i = 0; i < l->tail[0] && first < 0; i++)
        if (l->items[i].flags & ROW_SELECTED) first = i;
      listbox_deselect_all(l, hook);
      listbox_set_flags(l, 0, LISTBOX_MULTIPLE);
      listbox_ensure_selection(l, first >= 0 ? first : 0, hook);
      return 1;
    }
    case 1:
      if (l->link_flags & CONTROL_LINK_WRITES_TEXT) {
        report_error(ERR_LIST_LINKED_TEXT);
        return 0;
      }
      listbox_set_flags(l, LISTBOX_MULTIPLE, 0);
      return 1;
    case 2:
      return take_printer_fonts(l);
    case 3:
      return current_document != nullptr ? take_names(l, current_document) : 1;
    case 4:
      if (variant) {
        report_error(ERR_LIST_VARIANT_REORDER);
        return 0;
      }
      listbox_set_flags(l, LISTBOX_REORDER, LISTBOX_NO_DUPLICATES);
      return 1;
    case 5:
      if (variant) {
        report_error(ERR_LIST_VARIANT_OUTLINE);
        return 0;
      }
      listbox_set_flags(l, LISTBOX_COLUMNS, LISTBOX_LEVELS | LISTBOX_NO_DUPLICATES);
      l->tail[LISTBOX_LEVEL_MASK] = ALL_LEVELS;
      return 1;
    default:
      return 0;
  }
}

}  // namespace

int listbox_fill_command(const uint8_t **cursor, ControlRecord *l, int16_t *out,
                         ControlDrawHook hook) {
  int command = arg_raw_byte(cursor);
  switch (command) {
    case 70:
      listbox_attach_scroll_bar(l, out, 1);
      return l->part != nullptr;
    case 71:
      return listbox_attach_scroll_bar(l, out, 0);
    case 72:
      return take_formats(l);
    case 73:
      return take_stream_items(cursor, l, hook);
    case 77:
      return take_names(l, current_document);
    case 78:
      return add_messages(cursor, l);
    case 79:
      return set_mode(cursor, l, hook);
    default:
      return 0;
  }
}
