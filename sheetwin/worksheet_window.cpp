#include "sheetwin/worksheet_window.h"

#include "foundation/memory.h"
#include "sheetwin/entry_window.h"
#include "shell/app_words.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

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
      link = &tail->next;
      continue;
    }
    *link = tail->next;
    mem_free_and_null(&tail);
  }
}

// The first window found on the document (the most recent), or null.
WorksheetWindowTail *first_on(const WorksheetDocument *document) {
  for (WorksheetWindowTail *t = tails; t != nullptr; t = t->next) {
    if (win_document(t->window) == document) return t;
  }
  return nullptr;
}

bool number_taken(const WorksheetDocument *document, int number) {
  for (const WorksheetWindowTail *t = tails; t != nullptr; t = t->next) {
    if (win_document(t->window) == document && t->number == number) return true;
  }
  return false;
}

// Numbers the new window: 0 alone; the first companion of a window
// numbered 0 makes it 1 and takes 2 with that window's scroll position;
// later ones take the lowest free number from 1.
void number_window(WorksheetWindowTail *tail, const WorksheetDocument *document) {
  WorksheetWindowTail *first = first_on(document);
  if (first == nullptr) {
    tail->number = 0;
    return;
  }
  if (first->number == 0) {
    first->number = 1;
    tail->number = 2;
    tail->view.first_row = first->view.first_row;
    tail->view.first_column = first->view.first_column;
    return;
  }
  int16_t n = 1;
  while (number_taken(document, n)) n++;
  tail->number = n;
}

WindowRect default_rect() {
  const int32_t *r = default_window_rect;  // top, left, bottom, right
  return WindowRect{r[1], r[0], r[3] - r[1], r[2] - r[0]};
}

}  // namespace

WindowRecord *open_worksheet_window(WorksheetDocument *document, const WindowRect *rect,
                                    uint32_t flags, int type_code) {
  prune_closed();
  auto *tail = static_cast<WorksheetWindowTail *>(mem_alloc_zero(sizeof(WorksheetWindowTail)));
  if (tail == nullptr) return nullptr;
  tail->rect = rect != nullptr ? *rect : default_rect();
  tail->view = document->view;
  tail->flags = static_cast<uint16_t>(flags & SHEETWIN_FLAG_MASK);
  tail->type_code = static_cast<int16_t>(type_code);
  tail->shown_sheet = document->current_sheet;
  number_window(tail, document);
  tail->window = win_register(WINDOW_KIND_WORKSHEET, document);
  if (tail->window == nullptr) {
    mem_free_and_null(&tail);
    return nullptr;
  }
  tail->window->tail = tail;
  tail->next = tails;
  tails = tail;
  sheetwin_prepare_view(tail->window);
  return tail->window;
}

void sheetwin_prepare_view(WindowRecord *window) {
  WorksheetDocument *document = win_document(window);
  current_sheet_window = window;
  current_document = document;
  if (document != nullptr) current_sheet = document->current_sheet;
}

WorksheetWindowTail *sheetwin_tail(const WindowRecord *window) {
  if (window == nullptr || window->kind != WINDOW_KIND_WORKSHEET) return nullptr;
  return static_cast<WorksheetWindowTail *>(window->tail);
}

void worksheet_window_forget(WindowRecord *window) {
  for (WorksheetWindowTail **link = &tails; *link != nullptr; link = &(*link)->next) {
    if ((*link)->window != window) continue;
    WorksheetWindowTail *tail = *link;
    *link = tail->next;
    window->tail = nullptr;
    mem_free_and_null(&tail);
    break;
  }
  win_unregister(window);
  if (current_sheet_window == window) current_sheet_window = nullptr;
  WindowRecord *front = first_window_of_kind(WINDOW_KIND_WORKSHEET);
  if (front != nullptr) sheetwin_prepare_view(front);
}

int sheetwin_count_for(const WorksheetDocument *document) {
  int n = 0;
  for (const WorksheetWindowTail *t = tails; t != nullptr; t = t->next) {
    if (win_document(t->window) == document && registered(t->window)) n++;
  }
  return n;
}
