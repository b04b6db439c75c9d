// The cell range a list-type control takes its items from: a range
// listener on the cells, and the items filled again, column by column,
// from the texts the worksheet shows whenever the cells change.
#include "objects/control_list_range.h"

#include <algorithm>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/value.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_items_impl.h"
#include "objects/control_sheet_link.h"
#include "objects/control_value.h"
#include "sheet/document.h"
#include "sheet/listeners.h"
#include "sheet/reference.h"

namespace {

// range_listener holds the listener's handle plus one, so that 0 can mean none: handle 0 is stored
// as 1. Clearing it makes a second call do nothing and makes ctl_list_range_changed turn away a
// call for the old handle.
void drop_listener(ControlRecord *c) {
  if (c->range_listener > 0) remove_range_listener(c->range_listener - 1);
  c->range_listener = 0;
}

// The control's number before the refill, to choose the same again.
double number_of(ControlRecord *c) {
  ValueRecord value{};
  return ctl_get_number(c, -1, &value) == 0 && value.tag == VAL_NUMBER ? value.number : 0;
}

// The listener supplies the document and the sheet, since the control itself keeps only the four
// bounds. The number must be read before the items are cleared and is put back after they are
// settled, so that it chooses among the new items in their final order.
void refill(ControlRecord *c, const RangeListener &listener) {
  const int16_t *bounds = ctl_list_range_bounds(c);
  const double number = number_of(c);
  ctl_clear_items(c);
  LenString text[PSTR_MAX_LEN + 3];
  // The items past the limit are left out; sorted once at the end, since
  // sorting in each item would be quadratic.
  bool room = true;
  // Rows run inside columns: rows 2 to 4 of columns 1 and 2 give the three cells of column 1, then
  // the three of column 2. `room` ends both loops as soon as one item is not taken.
  for (int column = bounds[2]; room && column <= bounds[3]; column++) {
    for (int row = bounds[0]; room && row <= bounds[1]; row++) {
      sheetctl_cell_display_text(listener.document, listener.first_sheet, row, column, text);
      room = items_append(c, text, ITEM_GROWTH) != 0;
    }
  }
  ctl_settle_items(c);
  if (c->type == CONTROL_LIST_BOX) {
    const int16_t *count = control_item_count(c);
    // A shorter list can leave the top row past its end: top 8 with 5 items goes back to 0.
    if (c->tail[LISTBOX_TOP] >= *count) c->tail[LISTBOX_TOP] = 0;
  }
  ctl_set_state_from_number(c, number, nullptr);
}

// Moves [*first, *last] for the band [a, b] deleted or inserted; false
// when the range is not touched, with *first -2 when it is deleted whole.
bool move_span(int16_t *first, int16_t *last, int a, int b, bool deleted) {
  const int n = b - a + 1;
  // A band that starts after the range moves nothing in it. Both ends are inclusive, so a band at
  // *last still counts.
  if (a > *last) return false;
  // Range 5 to 9 as an example. Inserting 5 to 6 gives 7 to 11, inserting 7 to 8 gives 5 to 11.
  // Deleting 2 to 3 gives 3 to 7, deleting 4 to 6 gives 4 to 6, deleting 7 to 8 gives 5 to 7, and
  // deleting 8 to 12 also gives 5 to 7, as the end is cut to a - 1.
  if (!deleted) {
    if (a <= *first) *first = static_cast<int16_t>(*first + n);
    *last = static_cast<int16_t>(*last + n);
  } else if (b < *first) {
    *first = static_cast<int16_t>(*first - n);
    *last = static_cast<int16_t>(*last - n);
  } else if (a <= *first && b >= *last) {
    *first = -2;
  } else if (a <= *first) {
    *first = static_cast<int16_t>(a);
    *last = static_cast<int16_t>(*last - n);
  } else {
    *last = static_cast<int16_t>(b < *last ? *last - n : a - 1);
  }
  return true;
}

void move_range(ControlRecord *c, const RangeListener &listener, const ListenerEvent *event) {
  const ListenerCell *corners = listener_event_cells(event);
  const bool rows = event->kind == CHANGE_ROWS_DELETED || event->kind == CHANGE_ROWS_INSERTED;
  const bool deleted = event->kind == CHANGE_ROWS_DELETED || event->kind == CHANGE_COLUMNS_DELETED;
  const int16_t *bounds = ctl_list_range_bounds(c);
  // The new range is built as a full copy, because ctl_set_list_range drops the listener and
  // overwrites the bounds that it is made from.
  RangeRef moved{bounds[0],           bounds[1],         bounds[2],
                 bounds[3],           listener.document, listener.first_sheet,
                 listener.first_sheet};
  const bool touched =
      rows ? move_span(&moved.first_row, &moved.last_row, corners[0].row, corners[1].row, deleted)
           : move_span(&moved.first_column, &moved.last_column, corners[0].column,
                       corners[1].column, deleted);
  // An untouched range keeps its listener and its items; nothing is filled again.
  if (!touched) return;
  if (moved.first_row == -2 || moved.first_column == -2) {
    // With all its cells gone the control is untied, but its present items stay, since untying
    // does not clear them.
    ctl_set_list_range(c, nullptr);
    return;
  }
  // Setting the moved range makes a new listener for it and also fills the items again.
  ctl_set_list_range(c, &moved);
}

}  // namespace

// The pointer leads into the record itself, so writing through it changes the control's range.
int16_t *ctl_list_range_bounds(ControlRecord *control) {
  switch (control->type) {
    case CONTROL_RADIO_GROUP:
    case CONTROL_CHECK_GROUP:
    case CONTROL_POPUP_BUTTON:
    case CONTROL_ITEM_PICKER:
      return control->tail_rect;
    case CONTROL_LIST_BOX:
      return control->list_block.rect;
    default:
      return nullptr;
  }
}

void ctl_list_range_changed(int32_t handle, const ListenerEvent *event, void *data) {
  auto *c = static_cast<ControlRecord *>(data);
  // A call counts only for the handle the control holds now; this also keeps the index into the
  // table within its range.
  if (handle < 0 || handle >= listener_tables.range_count || c->range_listener != handle + 1)
    return;
  if (event != nullptr && event->kind == CHANGE_DOCUMENT_GONE) {
    c->range_listener = 0;  // the table lets the document's listeners go
    return;
  }
  if (event != nullptr && event->kind == CHANGE_RECALC_DONE) return;
  // The test relies on the four row and column kinds having consecutive values, from rows deleted
  // to columns inserted.
  if (event != nullptr && event->kind >= CHANGE_ROWS_DELETED &&
      event->kind <= CHANGE_COLUMNS_INSERTED) {
    move_range(c, listener_tables.ranges[handle], event);
    return;
  }
  refill(c, listener_tables.ranges[handle]);
}

// The link flag is cleared first and set again only when a new listener is in place.
int ctl_set_list_range(ControlRecord *control, const RangeRef *range) {
  control->link_flags &= static_cast<int16_t>(~CONTROL_LINK_ITEMS_RANGE);
  const bool removing = range == nullptr || range->first_row == -2;
  if (!removing && range->first_sheet != range->last_sheet) {
    report_error(ERR_LIST_RANGE_SHEETS);
    return 0;
  }
  int16_t *bounds = ctl_list_range_bounds(control);
  if (bounds == nullptr) {
    // Untying a type that has no range succeeds, as there is nothing to undo.
    if (removing) return 1;
    report_error(ERR_LIST_RANGE_TYPE);
    return 0;
  }
  drop_listener(control);
  if (removing || range->document == nullptr) {
    std::fill(bounds, bounds + 4, int16_t{-2});
    return removing ? 1 : 0;
  }
  // A negative first sheet stands for the document's current sheet at the time of the call.
  const int sheet = range->first_sheet >= 0 ? range->first_sheet : range->document->current_sheet;
  // The corners may come in either order; the loops in refill and the cases in move_span need
  // first <= last.
  bounds[0] = std::min(range->first_row, range->last_row);
  bounds[1] = std::max(range->first_row, range->last_row);
  bounds[2] = std::min(range->first_column, range->last_column);
  bounds[3] = std::max(range->first_column, range->last_column);
  const int32_t handle =
      add_range_listener(range->document, sheet, sheet, bounds[0], bounds[1], bounds[2], bounds[3],
                         LISTEN_VALUES, ctl_list_range_changed, control);
  if (handle < 0) return 0;
  // The handle must be stored before the direct call below, which would otherwise fail the
  // callback's handle check and leave the items unfilled.
  control->range_listener = handle + 1;
  control->link_flags |= CONTROL_LINK_ITEMS_RANGE;
  ctl_list_range_changed(handle, nullptr, control);
  return 1;
}
