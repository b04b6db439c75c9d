#include "shell/dialog_window.h"

#include <initializer_list>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/debugger.h"
#include "shell/window_registry.h"

int win_dialog_group(const WindowRecord *window) {
  switch (window->kind) {
    case WINDOW_KIND_MODAL_DIALOG:
    case WINDOW_KIND_MODELESS_DIALOG:
      return WIN_SELECT_DIALOG;
    case WINDOW_KIND_DOC_DIALOG:
    case WINDOW_KIND_DOC_DIALOG_ALT:
      return WIN_SELECT_DOC_DIALOG;
    default:
      return window->kind;
  }
}

int win_command_class(const WindowRecord *window) {
  switch (win_dialog_group(window)) {
    case WIN_SELECT_DIALOG:
      return -2;
    case WIN_SELECT_DOC_DIALOG:
      return WINDOW_TYPE_DOC_DIALOG;
    default:
      return window->window_type;
  }
}

namespace {

// The debugger's break stop keeps the dialogs' marks as they are.
bool in_debugger_break() { return (debugger_state & 0x1002) == 0x1002; }

WindowRecord *first_marked_of(int group) {
  for (WindowRecord *w = first_window_of_kind(group); w != nullptr; w = next_window_of_kind(w))
    if ((w->flags2 & WIN2_MARKED) != 0) return w;
  return nullptr;
}

bool in_group(const WindowRecord *w, int kind) {
  return w->kind == kind || win_dialog_group(w) == kind;
}

}  // namespace

WindowRecord *win_first_marked() {
  WindowRecord *w = nullptr;
  if (!in_debugger_break()) {
    w = first_marked_of(WIN_SELECT_DIALOG);
    if (w == nullptr) w = first_marked_of(WIN_SELECT_DOC_DIALOG);
  }
  return w != nullptr ? w : first_marked_of(WINDOW_KIND_PALETTE);
}

int win_mark_by_name(const LenString *name, int kind) {
  for (WindowRecord *w = first_window_of_kind(kind); w != nullptr; w = next_window_of_kind(w)) {
    if (in_group(w, kind) && w->dialog_name != nullptr &&
        pstr_compare_nocase(w->dialog_name, name) == 0) {
      w->flags2 |= WIN2_MARKED;
      return 1;
    }
  }
  report_error_named(name, ERR_BAD_DOCUMENT_NAME);
  return 0;
}

void win_mark_all_of_kind(int kind) {
  for (WindowRecord *w = first_window_of_kind(kind); w != nullptr; w = next_window_of_kind(w))
    if (in_group(w, kind)) w->flags2 |= WIN2_MARKED;
}

void win_clear_marks() {
  int groups[] = {WIN_SELECT_DIALOG, WIN_SELECT_DOC_DIALOG, WINDOW_KIND_PALETTE};
  for (int group : groups) {
    if (group != WINDOW_KIND_PALETTE && in_debugger_break()) continue;
    for (WindowRecord *w = first_window_of_kind(group); w != nullptr; w = next_window_of_kind(w))
      w->flags2 &= static_cast<uint16_t>(~WIN2_MARKED);
  }
}

int dialog_define(const LenString *name, const int32_t rect[4], int kind) {
  auto *w = static_cast<WindowRecord *>(mem_alloc_zero(sizeof(WindowRecord)));
  if (w == nullptr) return 0;
  w->port.owner = w;
  bool doc = kind == WINDOW_KIND_DOC_DIALOG || kind == WINDOW_KIND_DOC_DIALOG_ALT;
  w->tail = doc ? mem_alloc_zero(sizeof(DocDialogTail)) : mem_alloc_zero(sizeof(DialogTail));
  if (w->tail == nullptr || (name != nullptr && pstr_assign(&w->dialog_name, name) == 0) ||
      !win_begin_define(w, kind)) {
    mem_free_and_null(&w->tail);
    mem_free_and_null(&w);
    return 0;
  }
  win_clear_marks();
  w->flags2 |= WIN2_MARKED;
  dialog_set_rect(w, rect);
  return 1;
}

void dialog_set_rect(WindowRecord *window, const int32_t rect[4]) {
  for (int i = 0; i < 4; i++) window->stored_rect[i] = rect[i];
}

int open_window(WindowRecord *window) {
  if ((window->flags & WIN_REALIZED) != 0) return 1;
  if (win_register(window)) return 1;
  close_window(window, 0);
  return 0;
}

void close_window(WindowRecord *window, int) {
  if (window == defining_window) {
    win_begin_define(nullptr, window->kind);
  } else if (is_window_of_type(window, -1)) {
    win_remove(window);
  }
  if (window->window_type == WINDOW_TYPE_DOC_DIALOG && window->tail != nullptr)
    mem_free_and_null(&static_cast<DocDialogTail *>(window->tail)->set_ids);
  mem_free_and_null(&window->tail);
  for (LenString **text : {&window->name, &window->dialog_name, &window->title})
    mem_free_and_null(text);
  mem_free_and_null(&window);
}

void dialogs_invalidate_all() {}
void win_invalidate_all(WindowRecord *) {}
int color_dialog_run(uint8_t *, const LenString *) { return 0; }
ControlRecord *ctl_first_addressed_push_button(WindowRecord *) { return nullptr; }
