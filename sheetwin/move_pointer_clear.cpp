// Dropping selection items by kind, and repainting what a changed cell
// range no longer or newly covers.
#include <algorithm>

#include "foundation/memory.h"
#include "objects/chart_interaction_hooks.h"
#include "objects/control_ops.h"
#include "objects/object_select.h"
#include "sheet/draw_object.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/move_pointer_impl.h"
#include "sheetwin/repaint.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Objects and cells fall by bits of the move code, pointing ranges by a bit of the flag word, so
// one move can drop some kinds and keep the rest. A kind that no set bit names stays selected.
bool dropped(int kind, int code, int flags) {
  if ((code & MOVE_CLEAR_OBJECTS) &&
      (kind == SEL_ITEM_OBJECT || kind == SEL_ITEM_OBJECT_PART || kind == SEL_ITEM_CONTROL_TEXT))
    return true;
  if ((code & MOVE_CLEAR_CELLS) && (kind == SEL_ITEM_CELLS || kind > 5)) return true;
  return (flags & MOVEF_DROP_POINTING) && kind == SEL_ITEM_POINTING;
}

// What a dropped item leaves to do: a chart forgets its selected parts,
// a cell range and the titles are repainted, pointing ranges are counted.
void forget(MoveState *move, const SelectionItem &item) {
  // Reads the item but frees nothing; the caller unlinks and frees, so this has to run while the
  // item is still intact.
  switch (item.kind) {
    case SEL_ITEM_OBJECT: {
      auto *object = static_cast<DrawObject *>(item.object);
      // An object item without an object, or with one that is no chart, has no parts to forget.
      if (object != nullptr && object->type == OBJECT_CHART)
        chart_interaction_hooks.clear_selection(static_cast<VtChart *>(object->data));
      break;
    }
    case SEL_ITEM_CELLS:
      move_invalidate(move->document, item.first_row, item.last_row, item.first_column,
                      item.last_column);
      break;
    case SEL_ITEM_TITLES:
      if (screen_updating[1] != 0 && move->tail->sel.saved == 0)
        sheetwin_invalidate_titles(move->document);
      break;
    case SEL_ITEM_POINTING:
      // Only counted here: move_clear_items calls pointer_update once at its end, however many
      // pointing ranges went.
      move->pointing_changed++;
      break;
    default:
      break;
  }
}

// Points `*ref` at `to` when it pointed at `from`.
void remap(SelectionItem **ref, const SelectionItem *from, SelectionItem *to) {
  if (*ref == from) *ref = to;
}

}  // namespace

void move_invalidate(WorksheetDocument *document, int first_row, int last_row, int first_column,
                     int last_column) {
  sheetwin_invalidate_selection_range(document, first_row, last_row, first_column, last_column);
}

// Rebuilds the list in place. The head is a member of the selection and is never freed, while the
// later nodes are heap blocks. When the head goes, the first kept node is copied into it and that
// node is freed. With cells, object, cells and only the cells bit set, the object moves into the
// head, both nodes are freed and a single item remains.
void move_clear_items(MoveState *move) {
  SheetSelection &sel = move->tail->sel;
  WindowRecord *window = move->window;
  if (move->code & MOVE_CLEAR_OBJECTS) {
    if (window->controls.focus != nullptr)
      ctl_try_set_focus(&window->controls, window->controls.focus, 0);
    // Done while the list is still whole, before any object item is unlinked.
    objsel_draw_handles(0, 1);
  }
  SelectionItem *head = &sel.head;
  SelectionItem *node = head->next;
  // The rest now hangs on `node` alone; kept nodes are linked back one by one through `last`.
  head->next = nullptr;
  // An empty head counts as not kept, so the first survivor moves into it even if nothing is
  // dropped.
  bool head_kept = head->kind != SEL_ITEM_EMPTY;
  if (head_kept && dropped(head->kind, move->code, move->flags)) {
    forget(move, *head);
    // Pointers to the head need no remap: the head stays valid and soon holds either the next kept
    // item or an empty one.
    head_kept = false;
  }
  SelectionItem *last = head;
  while (node != nullptr) {
    // Read first, because the node may be freed below. Clearing its link also makes a kept node a
    // proper end of the list.
    SelectionItem *next = node->next;
    node->next = nullptr;
    if (dropped(node->kind, move->code, move->flags)) {
      forget(move, *node);
      // Neither pointer may keep a freed node: the current item becomes null, while the item to
      // restore falls back to the head.
      remap(&sel.current, node, nullptr);
      remap(&move->restore, node, head);
      mem_free_and_null(&node);
    } else if (!head_kept) {
      *head = *node;
      // The copied link is null, and `last` is still the head, since nothing is appended before
      // the head is filled.
      head_kept = true;
      remap(&sel.current, node, head);
      remap(&move->restore, node, head);
      mem_free_and_null(&node);
    } else {
      last->next = node;
      last = node;
    }
    node = next;
  }
  if (!head_kept) head->kind = SEL_ITEM_EMPTY;
  // The working item is the head's place: what stays there now.
  sel_work_item = *head;
  if (move->pointing_changed > 0) pointer_update(0, 1);
}

// Compares the two ranges edge by edge and invalidates only the bands that differ. Going from rows
// 2-5 to rows 4-8 in the same columns queues rows 2-3 and rows 6-8, leaving 4-5 alone. When rows
// and columns both change, corner cells can be queued twice.
void move_invalidate_change(WorksheetDocument *document, const SelectionItem &old,
                            const SelectionItem &now) {
  const bool was_columns = sel_whole_columns(old), is_columns = sel_whole_columns(now);
  if (was_columns != is_columns) {
    const SelectionItem &r = is_columns ? now : old;
    // Row -1 stands for the column headings, just as column -1 below stands for the row headings.
    // The columns come from whichever range is whole.
    move_invalidate(document, -1, -1, r.first_column, r.last_column);
  }
  const bool was_rows = sel_whole_rows(old), is_rows = sel_whole_rows(now);
  if (was_rows != is_rows) {
    const SelectionItem &r = is_rows ? now : old;
    move_invalidate(document, r.first_row, r.last_row, -1, -1);
  }
  // Rows above and below: a band that left keeps the old columns, one
  // that entered takes the new.
  if (now.first_row > old.first_row)
    move_invalidate(document, old.first_row, std::min(now.first_row - 1, int{old.last_row}),
                    old.first_column, old.last_column);
  if (now.first_row < old.first_row)
    move_invalidate(document, now.first_row, std::min(old.first_row - 1, int{now.last_row}),
                    now.first_column, now.last_column);
  // The min and max limits matter when the ranges do not meet: from rows 10-12 to rows 2-3 this
  // queues 10-12 rather than 4-12, so the gap is not repainted.
  if (now.last_row < old.last_row)
    move_invalidate(document, std::max(now.last_row + 1, int{old.first_row}), old.last_row,
                    old.first_column, old.last_column);
  if (now.last_row > old.last_row)
    move_invalidate(document, std::max(old.last_row + 1, int{now.first_row}), now.last_row,
                    now.first_column, now.last_column);
  // Columns left and right, with the rows of the range they belong to.
  if (now.first_column > old.first_column)
    move_invalidate(document, old.first_row, old.last_row, old.first_column,
                    std::min(now.first_column - 1, int{old.last_column}));
  if (now.first_column < old.first_column)
    move_invalidate(document, now.first_row, now.last_row, now.first_column,
                    std::min(old.first_column - 1, int{now.last_column}));
  if (now.last_column < old.last_column)
    move_invalidate(document, old.first_row, old.last_row,
                    std::max(now.last_column + 1, int{old.first_column}), old.last_column);
  if (now.last_column > old.last_column)
    move_invalidate(document, now.first_row, now.last_row,
                    std::max(old.last_column + 1, int{now.first_column}), now.last_column);
}
