// Sub-command 33 of the control attribute commands and the links it makes:
// a sheet control tied to one cell of the current document in a mode its
// type allows, or its items tied to a range of cells.
#include "objects/control_cell_link.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "objects/control.h"
#include "objects/control_attr_impl.h"
#include "objects/control_list_range.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "script/args.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/control_marks.h"
#include "sheet/document.h"
#include "sheet/listeners.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_part.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Marks all three linked coordinates of a control without a cell. A row of -1 still counts as a
// link in ctl_link_cell, which is why this is -2.
constexpr int16_t NO_CELL = -2;
constexpr int32_t NO_LISTENER = -1;
enum : uint8_t { LINK_NONE = 0, LINK_CELL = 1, LINK_UNTIE_ITEMS = 2, LINK_TIE_ITEMS = 3 };

bool multiple_list(const ControlRecord *c) {
  return c->type == CONTROL_LIST_BOX && (c->tail[LISTBOX_FLAGS] & LISTBOX_MULTIPLE) != 0;
}

// The control being edited in the current worksheet window (or its entry
// line) cannot change its link.
bool being_edited(const ControlRecord *c) {
  // With no current worksheet window there is no tail to look at, and the answer is false.
  WindowRecord *window = current_sheet_window;
  const WorksheetWindowTail *tail = window != nullptr ? sheetwin_tail(window) : nullptr;
  return tail != nullptr && (tail->entry.active_text == c || window->controls.focus == c);
}

// The mode the type allows: 0 after a message when it refuses the mode.
int allowed_mode(const ControlRecord *c, int mode) {
  const int writes_text = CONTROL_LINK_WRITES_TEXT;
  switch (c->type) {
    case CONTROL_PUSH_BUTTON:
    case CONTROL_STATIC_TEXT:
      // All three accepted modes come back as 1.
      if (mode == 1 || mode == 3 || mode == 5) return 1;
      report_error(ERR_LINK_MODE_BUTTON);
      return 0;
    case CONTROL_TEXT_BOX:
      // Clears the bits 0x06 and then sets the text bit, so a text link never keeps other bits of
      // that pair: 7 & 0xF9 leaves 1 before the text bit is added.
      return (mode & writes_text) != 0 ? (mode & 0xF9) | writes_text : mode;
    case CONTROL_SCROLL_BAR:
    case CONTROL_VALUE_SLIDER:
    case CONTROL_EMBEDDED_TEXT:
    case CONTROL_COLOUR_PICKER:
    case CONTROL_ITEM_PICKER:
    case CONTROL_STYLE_PICKER:
      // Mode 5 is refused here with its own message; other modes go on to the text check after the
      // switch.
      if (mode == 5) {
        report_error(ERR_LINK_MODE_BOTH);
        return 0;
      }
      break;
    case CONTROL_CHOICE_PICKER:
    case CONTROL_TEXT_FIELD:
    case CONTROL_CHECK_GROUP:
      break;
    case CONTROL_LIST_BOX:
      // A list with a single selection may use any mode, while a multiple one still has to pass
      // the text check.
      if (!multiple_list(c)) return mode;
      break;
    case CONTROL_PLAIN_ITEM:
      report_error(ERR_LINK_NOT_ALLOWED);
      return 0;
    default:
      return mode;
  }
  // Reached by the types that break out of the switch: they may use any remaining mode without the
  // text bit.
  if ((mode & writes_text) == 0) return mode;
  report_error(ERR_LINK_MODE_TEXT);
  return 0;
}

bool protected_cell(WorksheetDocument *document, LinkedCell cell) {
  // The lookup leaves its result in the shared cell_lookup_state, so it must come before the test
  // of the locked bit.
  cell_lookup(document, cell.sheet, cell.row, cell.column);
  return document->protection != 0 && (cell_lookup_state.image.state & CELL_LOCKED) != 0;
}

void mark_document_changed(WorksheetDocument *document) {
  if (document != nullptr) doc_mark_changed(document, -1, true);
}

// Reads the range and then the mode byte, checks everything, and only then touches the old link. A
// refusal therefore leaves the control linked as before.
int link_to_cell(const uint8_t **cursor, ControlRecord *c, int16_t *changed, ControlDrawHook hook) {
  RangeRef range{};
  if (!arg_as_range(cursor, &range)) return 0;
  const int asked = arg_raw_byte(cursor);
  const bool one_cell = range.first_row == range.last_row &&
                        range.first_column == range.last_column &&
                        range.first_sheet == range.last_sheet;
  if (!one_cell) return attr_refuse(ERR_LINK_NOT_ONE_CELL);
  WorksheetDocument *document = current_document;
  if (document == nullptr || range.document != document) return attr_refuse(ERR_RANGE_NOT_CURRENT);
  if (c->type == CONTROL_TEXT_BOX && (c->text.flags & TEXTF_ACTIVE) != 0)
    return attr_refuse(ERR_CONTROL_BEING_EDITED);
  const int mode = allowed_mode(c, asked);
  // A zero for a mode that was not zero means allowed_mode refused it and has already reported
  // why.
  if (mode == 0 && asked != 0) {
    *changed = 0;
    return 0;
  }
  const LinkedCell cell{range.first_sheet, range.first_row, range.first_column};
  const bool same_cell =
      c->linked_row == cell.row && c->linked_column == cell.column && c->linked_sheet == cell.sheet;
  // Nothing is done when the cell is the same and the mode is either 0 or already in force. Asking
  // for mode 0 on the same cell thus succeeds and keeps the present mode.
  if (!((mode != 0 && mode != (c->link_flags & CONTROL_LINK_CELL)) || !same_cell)) {
    *changed = 0;
    return 1;
  }
  // Only a link that writes to its cell cares about protection.
  if ((mode & CONTROL_LINK_OUTPUT) != 0 && protected_cell(document, cell))
    return attr_refuse(ERR_LINK_PROTECTED);
  const int done = ctl_link_cell(cell, c, changed, mode, hook);
  mark_document_changed(document);
  return done;
}

int tie_items(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  RangeRef range{};
  if (!arg_as_range(cursor, &range)) return 0;
  if (range.document != current_document) return attr_refuse(ERR_RANGE_NOT_CURRENT);
  // The flag is set only after the range has been accepted; on failure the changed mark is cleared
  // instead.
  const int done = ctl_set_list_range(c, &range);
  if (done)
    c->link_flags |= CONTROL_LINK_ITEMS_RANGE;
  else
    *changed = 0;
  mark_document_changed(current_document);
  return done;
}

int untie_items(ControlRecord *c, int16_t *changed) {
  // The flag must be read before it is cleared below, as it decides whether the document counts as
  // changed.
  if ((c->link_flags & CONTROL_LINK_ITEMS_RANGE) != 0)
    mark_document_changed(current_document);
  else
    *changed = 0;
  c->link_flags &= static_cast<int16_t>(~CONTROL_LINK_ITEMS_RANGE);
  return ctl_set_list_range(c, nullptr);
}

// Drops the listener and the coordinates but leaves link_flags to the caller. The old cell is
// copied first because it is marked only after the control has let go of it. Rows below 0 are not
// marked.
void forget_cell(WorksheetDocument *document, ControlRecord *c) {
  remove_range_listener(c->link_listener);
  c->link_listener = NO_LISTENER;
  const LinkedCell old{c->linked_sheet, c->linked_row, c->linked_column};
  c->linked_row = c->linked_column = c->linked_sheet = NO_CELL;
  if (document != nullptr && old.row >= 0)
    sheet_mark_control_cells(document, old.sheet, old.row, old.column);
}

// The listener of the linked cell: told of the kinds of `mask`, and of
// rows and columns inserted or deleted whatever the mask.
void listen_to_cell(WorksheetDocument *document, ControlRecord *c, LinkedCell cell, int32_t mask) {
  // A control holds one listener at a time, so the old one goes before the new one is added. The
  // listener keeps the control's address as its data, so it must be removed before the control is
  // freed.
  remove_range_listener(c->link_listener);
  c->link_listener = add_range_listener(document, cell.sheet, cell.sheet, cell.row, cell.row,
                                        cell.column, cell.column, mask, ctl_linked_cell_event, c);
}

// Where the linked cell goes when rows or columns are inserted or deleted
// (the event's two corners give the band and the span it crosses): false
// when it stays, else the moved cell, or row -2 when the edit deleted it
// or pushed it off the sheet.
bool moved_cell(const ControlRecord *c, const ListenerEvent *event, LinkedCell *out) {
  const ListenerCell *corners = listener_event_cells(event);
  // Two corners are needed to describe the block, and an edit on another sheet cannot move this
  // cell.
  if (event->count < 2 || corners[0].sheet != c->linked_sheet) return false;
  const bool rows = event->kind == CHANGE_ROWS_DELETED || event->kind == CHANGE_ROWS_INSERTED;
  const bool deleted = event->kind == CHANGE_ROWS_DELETED || event->kind == CHANGE_COLUMNS_DELETED;
  // A block moves only the cells across from it.
  const int across = rows ? c->linked_column : c->linked_row;
  const int across_first = rows ? corners[0].column : corners[0].row;
  const int across_last = rows ? corners[1].column : corners[1].row;
  if (across < across_first || across > across_last) return false;
  const int along = rows ? c->linked_row : c->linked_column;
  const int first = rows ? corners[0].row : corners[0].column;
  const int last = rows ? corners[1].row : corners[1].column;
  // With rows 3 to 5 inserted, a cell in row 4 moves to 7. With the same rows deleted, row 8
  // becomes 5, row 4 is gone and row 2 stays.
  int moved = along;
  if (!deleted && along >= first)
    moved = along + (last - first + 1);
  else if (deleted && along > last)
    moved = along - (last - first + 1);
  else if (deleted && along >= first)
    moved = NO_CELL;
  if (moved > SHEET_LAST_ROW) moved = NO_CELL;
  if (moved == along) return false;
  *out = {c->linked_sheet, c->linked_row, c->linked_column};
  // Only the row carries the mark for a lost cell, so callers must test the row even after a
  // column edit.
  if (moved == NO_CELL)
    out->row = NO_CELL;
  else
    (rows ? out->row : out->column) = static_cast<int16_t>(moved);
  return true;
}

// The link follows its cell; a deleted cell ends it. The moved link
// watches its cell again, which refreshes the control.
void follow_structure(ControlRecord *c, const ListenerEvent *event) {
  LinkedCell cell{};
  if (!moved_cell(c, event, &cell)) return;
  if (cell.row == NO_CELL) {
    ctl_unlink_cell(event->document, c);
    return;
  }
  // ctl_link_cell works on current_document, which need not be the document that was edited, so it
  // is switched for the call and put back afterwards.
  WorksheetDocument *saved = current_document;
  current_document = event->document;
  int16_t changed = 0;
  // The present mode is passed by value, so it survives the clearing of the flags inside the call.
  // The changed result is not used.
  ctl_link_cell(cell, c, &changed, c->link_flags & CONTROL_LINK_CELL, sheetctl_run_in_windows);
  current_document = saved;
}

}  // namespace

// The first byte picks the sub-command and each branch reads its own arguments after it. The
// result is 1 when the command was carried out.
int attr_cell_link(const uint8_t **cursor, ControlRecord *c, int16_t *changed,
                   ControlDrawHook hook) {
  switch (arg_raw_byte(cursor)) {
    case LINK_NONE:
      // The check comes before the unlinking, so a refused command leaves the link whole.
      if (being_edited(c)) return attr_refuse(ERR_CONTROL_BEING_EDITED);
      ctl_unlink_cell(current_document, c);
      *changed = 0;
      return 1;
    case LINK_CELL:
      return link_to_cell(cursor, c, changed, hook);
    case LINK_UNTIE_ITEMS:
      return untie_items(c, changed);
    case LINK_TIE_ITEMS:
      return tie_items(cursor, c, changed);
    default:
      return attr_unknown(changed);
  }
}

// Replaces any old link: clears the mode, forgets the old cell, stores the new one, marks it and
// starts listening. The new coordinates are stored before the cell is marked.
int ctl_link_cell(LinkedCell cell, ControlRecord *control, int16_t *changed, int mode,
                  ControlDrawHook redraw) {
  WorksheetDocument *document = current_document;
  control->link_flags &= static_cast<int16_t>(~CONTROL_LINK_CELL);
  if (control->linked_row >= -1) forget_cell(document, control);
  control->link_flags |= static_cast<int16_t>(mode & CONTROL_LINK_CELL);
  control->linked_row = cell.row;
  control->linked_column = cell.column;
  control->linked_sheet = cell.sheet;
  // If the new cell cannot be marked, the control ends with no link at all; the old one is already
  // gone and is not restored.
  if (document == nullptr ||
      !sheet_mark_control_cells(document, cell.sheet, cell.row, cell.column)) {
    *changed = 0;
    control->link_flags &= static_cast<int16_t>(~CONTROL_LINK_CELL);
    control->linked_row = control->linked_column = control->linked_sheet = NO_CELL;
    return 0;
  }
  // A driven link takes the cell's value at once if its document is showing, and leaves the
  // changed mark as the caller set it.
  if ((mode & CONTROL_LINK_DRIVEN) != 0) {
    ctl_watch_linked_cell(control, cell, redraw);
  } else {
    // A control that only writes its cell hears no values, but still
    // follows its cell when rows or columns move.
    listen_to_cell(document, control, cell, 0);
    *changed = 0;
  }
  return 1;
}

void ctl_unlink_cell(WorksheetDocument *document, ControlRecord *control) {
  // The document counts as changed only if a link mode was set, so this test must come before the
  // flags are cleared. Calling this on an unlinked control is allowed.
  if (document != nullptr && (control->link_flags & CONTROL_LINK_CELL) != 0)
    mark_document_changed(document);
  control->link_flags &= static_cast<int16_t>(~CONTROL_LINK_CELL);
  forget_cell(document, control);
}

void ctl_watch_linked_cell(ControlRecord *control, LinkedCell cell, ControlDrawHook redraw) {
  WorksheetDocument *document = current_document;
  // Listening starts even when the update below is skipped, so later changes to the cell still
  // arrive.
  listen_to_cell(document, control, cell, LISTEN_VALUES);
  WindowRecord *window = current_sheet_window;
  if (window == nullptr || win_document(window) != document) return;
  // The previous value is put back after the update, so a nested update does not lose the control
  // that was in progress outside it.
  ControlRecord *saved = sheetctl_in_progress;
  sheetctl_in_progress = control;
  ctl_update_from_linked_cell(control, redraw);
  sheetctl_in_progress = saved;
}

void ctl_linked_cell_event(int32_t, const ListenerEvent *event, void *data) {
  auto *control = static_cast<ControlRecord *>(data);
  // The listener is only forgotten here, not removed, and nothing below may touch the document.
  if (event->kind == CHANGE_DOCUMENT_GONE) {
    control->link_listener = NO_LISTENER;  // the table lets the document's listeners go
    return;
  }
  if (event->kind == CHANGE_RECALC_DONE) return;
  WindowRecord *window = first_window_showing(event->document);
  // The window is made current before the tests below, because being_edited looks at the current
  // worksheet window.
  if (window != nullptr) sheetwin_make_current(window);
  // The comparison relies on the four row and column kinds having consecutive values. These events
  // are handled before the test below, so a link follows its cell even with no window showing the
  // document or while the control is being edited.
  if (event->kind >= CHANGE_ROWS_DELETED && event->kind <= CHANGE_COLUMNS_INSERTED) {
    follow_structure(control, event);
    return;
  }
  // A control that is itself writing the cell skips the update, so its own change does not come
  // back to it.
  if (window == nullptr || sheetctl_cell_write == control || being_edited(control)) return;
  ctl_update_from_linked_cell(control, sheetctl_run_in_windows);
}
