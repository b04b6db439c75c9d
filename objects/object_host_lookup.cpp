// Where a sheet control lies in a worksheet window: the on-screen item of
// the object hosting it (a group's member gets an item of its own
// frame), the window's own area for its edit line; and scrolling the
// window to a host that is not shown.
#include <algorithm>

#include "objects/frames/anchor.h"
#include "objects/object_mouse.h"
#include "objects/object_tree.h"
#include "sheet/draw_object.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout.h"
#include "sheetwin/selection.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// The item answered for an edit line or a group's member: overwritten by
// the next search.
ObjectItem found_item;

// The worksheet window whose edit line is `control`, or null.
WindowRecord *edit_line_window(const ControlRecord *control) {
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w)) {
    const WorksheetWindowTail *tail = sheetwin_tail(w);
    if (tail != nullptr && tail->entry.edit_line == control) return w;
  }
  return nullptr;
}

bool hosts(const DrawObject *object, const ControlRecord *control) {
  return object->type == OBJECT_CONTROL_HOST && object->data == control;
}

// The member of `group`, shown at `frame`, that hosts the control (depth
// first), with its frame in `out`; null when none does.
DrawObject *member_host(const DrawObject *group, const int32_t frame[4],
                        const ControlRecord *control, int32_t out[4]) {
  for (auto *m = static_cast<DrawObject *>(group->data); m != nullptr; m = m->next) {
    int32_t member[4];
    group_object_frame(frame, m, member);
    if (hosts(m, control)) {
      std::copy(member, member + 4, out);
      return m;
    }
    if (m->type != OBJECT_GROUP) continue;
    DrawObject *found = member_host(m, member, control, out);
    if (found != nullptr) return found;
  }
  return nullptr;
}

bool holds_host(const DrawObject *object, const ControlRecord *control) {
  if (hosts(object, control)) return true;
  if (object->type != OBJECT_GROUP) return false;
  for (auto *m = static_cast<const DrawObject *>(object->data); m != nullptr; m = m->next) {
    if (holds_host(m, control)) return true;
  }
  return false;
}

ObjectItem *edit_line_item(WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  found_item = ObjectItem{};
  std::copy(tail->layout.edit_text, tail->layout.edit_text + 4, found_item.frame);
  std::copy(tail->layout.edit_text, tail->layout.edit_text + 4, found_item.extent);
  return &found_item;
}

}  // namespace

ObjectItem *objlist_find_control_host(ControlRecord *control) {
  if (control == nullptr) return nullptr;
  WindowRecord *line_window = edit_line_window(control);
  if (line_window != nullptr) return edit_line_item(line_window);
  WorksheetWindowTail *tail =
      current_sheet_window != nullptr ? sheetwin_tail(current_sheet_window) : nullptr;
  if (tail == nullptr) return nullptr;
  for (ObjectItem *item = tail->object_items; item != nullptr; item = item->next) {
    if (hosts(item->object, control)) return item;
    if (item->object->type != OBJECT_GROUP) continue;
    int32_t frame[4];
    DrawObject *member = member_host(item->object, item->frame, control, frame);
    if (member == nullptr) continue;
    found_item = *item;
    std::copy(frame, frame + 4, found_item.frame);
    found_item.object = member;
    found_item.selection = nullptr;
    found_item.next = nullptr;
    return &found_item;
  }
  return nullptr;
}

int sheetwin_scroll_to_control_object(ControlRecord *control) {
  WindowRecord *window = current_sheet_window;
  WorksheetWindowTail *tail = window != nullptr ? sheetwin_tail(window) : nullptr;
  WorksheetDocument *document = window != nullptr ? win_document(window) : nullptr;
  if (tail == nullptr || document == nullptr || control == nullptr) return 0;
  const DrawObject *host = *doc_object_list(document);
  while (host != nullptr && !holds_host(host, control)) host = host->next;
  if (host == nullptr) return 0;
  SheetLayout &layout = tail->layout;
  layout.rows.scroll_index = std::max(host->first_row, layout.first_scrollable_row);
  layout.columns.scroll_index = std::max(host->first_column, layout.first_scrollable_column);
  sheetwin_apply_view_change(window, LAYOUT_ROWS | LAYOUT_COLS);
  sheetwin_invalidate_window(window);
  return 1;
}
