// A control just read from a document made safe and whole: nothing of the
// record is trusted (indexes are put into the items, links and ranges
// outside the sheet dropped), and the state no file carries is rebuilt (a
// number field's text box, a list box's scroll bar).
#include <algorithm>

#include "foundation/numtext.h"
#include "objects/control.h"
#include "objects/control_list_range.h"
#include "objects/control_ops.h"
#include "objects/listbox.h"
#include "sheet/cell_storage.h"

namespace {

// The last type a document may hold.
constexpr uint8_t LAST_STORED_TYPE = 15;
// Wrap modes of a number field's text by its alignment bits.
constexpr int16_t ALIGN_MASK = 0x3000, ALIGN_CENTRE = 0x2000, ALIGN_RIGHT = 0x3000;

bool inside_sheet(int row, int column) {
  return row >= 0 && row <= SHEET_LAST_ROW && column >= 0 && column <= SHEET_LAST_COLUMN;
}

// The cell link: dropped when its cell lies outside the sheet.
void settle_cell_link(ControlRecord *c) {
  if ((c->link_flags & CONTROL_LINK_CELL) == 0) return;
  if (inside_sheet(c->linked_row, c->linked_column) && c->linked_sheet >= -1) return;
  c->link_flags = static_cast<int16_t>(c->link_flags & ~CONTROL_LINK_CELL);
  c->linked_row = c->linked_column = c->linked_sheet = -2;
}

void settle_source_range(ControlRecord *c) {
  if ((c->link_flags & CONTROL_LINK_ITEMS_RANGE) == 0) return;
  int16_t *range = ctl_list_range_bounds(c);
  if (range != nullptr && range[0] <= range[1] && range[2] <= range[3] &&
      inside_sheet(range[0], range[2]) && inside_sheet(range[1], range[3])) {
    return;
  }
  c->link_flags = static_cast<int16_t>(c->link_flags & ~CONTROL_LINK_ITEMS_RANGE);
  if (range != nullptr) std::fill(range, range + 4, int16_t{-2});
}

// The number of entries the selected index may name: items, or a size
// picker's values and its custom entry after them.
int entry_count(ControlRecord *c) {
  if (int16_t *count = control_item_count(c)) return *count;
  if (int16_t *count = control_width_count(c)) return *count + 1;
  return 0;
}

void settle_indexes(ControlRecord *c) {
  const int count = entry_count(c);
  if (int16_t *selected = ctl_selected_slot(c)) {
    if (*selected < -1 || *selected >= count) *selected = static_cast<int16_t>(count > 0 ? 0 : -1);
    if (count == 0) *selected = -1;
  }
  if (c->type == CONTROL_LIST_BOX) {
    int16_t &top = c->tail[LISTBOX_TOP];
    top = static_cast<int16_t>(std::clamp<int>(top, 0, std::max(count - 1, 0)));
  }
  // A group of one choice marks only its chosen item.
  if (c->type == CONTROL_RADIO_GROUP || c->type == CONTROL_TEXT_FIELD) {
    const int16_t chosen = *ctl_selected_slot(c);
    for (int i = 0; c->items != nullptr && i < count; i++) {
      uint16_t &flags = c->items[i].flags;
      flags = static_cast<uint16_t>(i == chosen ? flags | ITEM_ON : flags & ~ITEM_ON);
    }
  }
}

// A number format word the control formats its value with: the picture
// kind needs a picture no control carries, so it reads as general.
void settle_format(int16_t *code) {
  const auto kind = static_cast<uint16_t>((*code & NUMFMT_KIND_MASK) >> 4);
  if (kind == NUMFMT_PICTURE) *code = static_cast<int16_t>(*code & ~NUMFMT_KIND_MASK);
}

// The attached parts no file carries, made again.
int settle_parts(ControlRecord *c) {
  if (c->type == CONTROL_EMBEDDED_TEXT) {
    const int16_t align = static_cast<int16_t>(c->tail[0] & ALIGN_MASK);
    const int mode = align == ALIGN_RIGHT ? 3 : align == ALIGN_CENTRE ? 2 : 1;
    if (!numfield_attach_text_box(c, &c->text_font, mode)) return 0;
    numfield_show_value(c, nullptr);
  }
  if (c->type == CONTROL_LIST_BOX && (listbox_flags(c) & LISTBOX_HAS_BAR)) {
    listbox_set_flags(c, 0, LISTBOX_HAS_BAR);
    if (!listbox_attach_scroll_bar(c, nullptr, 1)) return 0;
  }
  return 1;
}

}  // namespace

int ctl_read_settle(ControlRecord *control) {
  if (control->type > LAST_STORED_TYPE) return 0;
  control->active_state = 0;
  control->link_listener = -1;
  settle_cell_link(control);
  settle_source_range(control);
  settle_indexes(control);
  if (control->type == CONTROL_EMBEDDED_TEXT) settle_format(&control->tail[0]);
  if (control->type == CONTROL_VALUE_SLIDER) settle_format(&control->tail[2]);
  return settle_parts(control);
}
