#include "sheetwin/worksheet_window.h"

#include <algorithm>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/output_context.h"
#include "graphics/units.h"
#include "objects/text_undo.h"
#include "script/window_default.h"
#include "sheet/window_helpers.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_views.h"
#include "sheetwin/show_current_cell.h"
#include "sheetwin/view_command.h"
#include "sheetwin/window_upkeep.h"
#include "shell/namedset_windows.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"

namespace {

WorksheetWindowTail *tails;  // the model side of every worksheet window

bool registered(const WindowRecord *window) {
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w)) {
    if (w == window) return true;
  }
  return false;
}

// Drops the model side of windows closed without it, before a new window
// may take a closed one's address.
void prune_closed() {
  for (WorksheetWindowTail **link = &tails; *link != nullptr;) {
    WorksheetWindowTail *tail = *link;
    if (registered(tail->window)) {
      link = &tail->next_tail;
      continue;
    }
    *link = tail->next_tail;
    sheet_view_unlink(tail);
    mem_free_and_null(&tail);
  }
}

bool number_taken(const WorksheetDocument *document, int number) {
  for (const SheetView *v = document->views; v != nullptr; v = v->next) {
    if (v->number == number) return true;
  }
  return false;
}

// Numbers the new window: 0 alone; the first companion of a window
// numbered 0 makes it 1 and takes 2 with that window's scroll position;
// later ones take the lowest free number from 1.
void number_window(WorksheetWindowTail *tail, const WorksheetDocument *document) {
  // The most recent view of the document, or null.
  const SheetView *first = document->views;
  if (first == nullptr) {
    tail->number = 0;
    return;
  }
  if (first->number == 0) {
    sheetwin_set_number(first->window, 1);
    tail->number = 2;
    tail->view.first_row = first->view.first_row;
    tail->view.first_column = first->view.first_column;
    return;
  }
  int16_t n = 1;
  while (number_taken(document, n)) n++;
  tail->number = n;
}

// Whether WINDOW DEFAULT has set a rectangle for new windows.
bool default_rect_set() {
  const int32_t *r = default_window_rect;  // top, left, bottom, right
  return r[2] > r[0] && r[3] > r[1];
}

// Where the window goes {top, left, bottom, right} in pixels, its outer
// frame included: the rectangle asked for, placed in the usable screen
// area; else the WINDOW DEFAULT rectangle; else the usable screen area,
// stepped past the windows already standing there.
void place_window(const WindowRect *rect, int32_t place[4]) {
  int32_t area[4];
  if (rect != nullptr) {
    const int32_t given[4] = {rect->top, rect->left, rect->height, rect->width};
    win_default_rect(given, place, area);
  } else if (default_rect_set()) {
    const int32_t *r = default_window_rect;  // its bottom and right lie beyond the window
    const int32_t kept[4] = {r[0], r[1], r[2] - 1, r[3] - 1};
    std::copy(kept, kept + 4, place);
  } else {
    win_default_rect(nullptr, place, area);
  }
}

// The place in pixels as the tail's twips.
WindowRect twips_rect(const int32_t place[4]) {
  return WindowRect{pixels_to_twips(screen_dpi_horizontal, place[1]),
                    pixels_to_twips(screen_dpi_vertical, place[0]),
                    pixels_to_twips(screen_dpi_horizontal, place[3] - place[1] + 1),
                    pixels_to_twips(screen_dpi_vertical, place[2] - place[0] + 1)};
}

// The toolkit window of the tail on `document` at `place` (pixels): a
// record attached to the tail before it is created, since creation opens
// it (the opened slot reads the tail). Null when it could not be made;
// nothing is left then.
WindowRecord *create_toolkit_window(WorksheetWindowTail *tail, WorksheetDocument *document,
                                    const int32_t place[4]) {
  auto *window = static_cast<WindowRecord *>(mem_alloc_zero(sizeof(WindowRecord)));
  if (window == nullptr) return nullptr;
  window->document = document;
  window->kind = WINDOW_KIND_WORKSHEET;
  window->port.owner = window;
  window->tail = tail;
  tail->window = window;
  if (window_toolkit_hooks.create(window, place, document->stream.base_name, nullptr,
                                  &sheetwin_handlers, WINDOW_KIND_WORKSHEET, 0))
    return window;
  win_destroy_toolkit(window);
  mem_free_and_null(&window);
  return nullptr;
}

}  // namespace

WindowRecord *open_worksheet_window(WorksheetDocument *document, const WindowRect *rect,
                                    uint32_t flags, int type_code) {
  prune_closed();
  auto *tail = static_cast<WorksheetWindowTail *>(mem_alloc_zero(sizeof(WorksheetWindowTail)));
  if (tail == nullptr) return nullptr;
  int32_t place[4];
  place_window(rect, place);
  tail->rect = rect != nullptr ? *rect : twips_rect(place);
  tail->view = document->view;
  tail->flags = static_cast<uint16_t>(flags & SHEETWIN_FLAG_MASK);
  tail->type_code = static_cast<int16_t>(type_code);
  tail->shown_sheet = document->current_sheet;
  number_window(tail, document);
  sheet_view_link(tail, document);
  // A screen window is shown continuously and opens where its view was.
  tail->layout.continuous = 1;
  tail->layout.rows.scroll_index = tail->view.first_row;
  tail->layout.columns.scroll_index = tail->view.first_column;
  // Linked first: the window's opening already asks for its tail.
  tail->next_tail = tails;
  tails = tail;
  if (window_toolkit_hooks.display_open()) {
    tail->window = create_toolkit_window(tail, document, place);
  } else {
    tail->window = win_register(WINDOW_KIND_WORKSHEET, document);
    if (tail->window != nullptr) tail->window->tail = tail;
    // Registering activated the window before it had its view.
    if (tail->window != nullptr && win_last_of_kind(WINDOW_KIND_WORKSHEET) == tail->window)
      sheetwin_make_front(tail->window);
  }
  if (tail->window == nullptr) {
    tails = tail->next_tail;
    sheet_view_unlink(tail);
    mem_free_and_null(&tail);
    return nullptr;
  }
  // Without its sheet views and its edit line the window cannot work.
  if (!sheetwin_alloc_sheet_views(tail->window, std::max<int>(document->sheet_count, 1)) ||
      !entry_create_edit_line(tail->window)) {
    worksheet_window_forget(tail->window);
    report_error(ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  if (tail->number != 0) sheetwin_set_number(tail->window, tail->number);
  if (tail->view.doc_type < 0) win_set_doc_type(tail->window, tail->view.doc_type);
  sheetwin_prepare_view(tail->window);
  // The edit line is made after the window's first layout: it shows the
  // current cell from the start.
  sheetwin_show_current_cell(tail->window, 1, sheetwin_entry_line(tail->window));
  return tail->window;
}

void worksheet_window_forget(WindowRecord *window) {
  for (WorksheetWindowTail **link = &tails; *link != nullptr; link = &(*link)->next_tail) {
    if ((*link)->window != window) continue;
    WorksheetWindowTail *tail = *link;
    *link = tail->next_tail;
    sheet_view_unlink(tail);
    TextUndoSlot slot{&tail->undo_owner, &tail->undo_record, &tail->undo_pending};
    text_undo_release_slot(&slot);
    sheetwin_free(window);
    window->tail = nullptr;
    mem_free_and_null(&tail);
    break;
  }
  win_destroy_toolkit(window);
  win_unregister(window);
  if (current_sheet_window == window) sheetwin_make_current(nullptr);
  WindowRecord *front = first_window_of_kind(WINDOW_KIND_WORKSHEET);
  if (front != nullptr) sheetwin_prepare_view(front);
}

int sheetwin_count_for(const WorksheetDocument *document) {
  int n = 0;
  for (const SheetView *v = document->views; v != nullptr; v = v->next) {
    if (registered(v->window)) n++;
  }
  return n;
}
