// Document dialogs belong to named sets: when the current set changes with
// the front window, the dialogs of other sets are hidden and those of the
// current set shown, except those a command hid.
#include <vector>

#include "script/namedset.h"
#include "script/namedset_list.h"
#include "shell/dialog_window.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"

namespace {

bool shown(const WindowRecord *w) {
  return (w->flags & WIN_REALIZED) != 0 && (w->flags & WIN_HIDDEN) == 0;
}

bool belongs_shown(const WindowRecord *w) {
  const auto *tail = static_cast<const DocDialogTail *>(w->tail);
  bool in_set = tail == nullptr || namedset_contains_current(tail->set_ids, tail->set_count);
  return in_set && (w->flags2 & WIN2_HIDDEN_BY_COMMAND) == 0;
}

// Showing and hiding relink the list: the dialogs are collected first.
std::vector<WindowRecord *> doc_dialogs() {
  std::vector<WindowRecord *> all;
  for (WindowRecord *w = win_list_head(WINDOW_TYPE_DOC_DIALOG); w != nullptr; w = w->next)
    all.push_back(w);
  return all;
}

void hide_strangers(const std::vector<WindowRecord *> &all) {
  WindowRecord *first = nullptr;
  for (WindowRecord *w : all) {
    if (!shown(w) || belongs_shown(w)) continue;
    if (first == nullptr) {
      first = w;
      continue;
    }
    win_show(w, 0);
  }
  if (first != nullptr) win_show(first, 0);
}

}  // namespace

WindowRecord *docdlg_update_visibility(WindowRecord *window, int force) {
  if ((script_run_state_word() & 0x2000) != 0) return nullptr;
  if (!namedset_sync_type(window) && force == 0) return nullptr;
  std::vector<WindowRecord *> all = doc_dialogs();
  hide_strangers(all);
  WindowRecord *candidate = nullptr;
  for (WindowRecord *w = win_list_head(WINDOW_TYPE_DOC_DIALOG); w != nullptr; w = w->next) {
    if (shown(w)) {
      candidate = w;
      break;
    }
  }
  for (WindowRecord *w : all) {
    if ((w->flags & WIN_REALIZED) == 0 || (w->flags & WIN_HIDDEN) == 0 || !belongs_shown(w))
      continue;
    win_show(w, 1);
    if (candidate == nullptr) candidate = w;
  }
  return candidate;
}
