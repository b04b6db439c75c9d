// Filling the help window's list dialogs: the topics' titles indented by
// level, the keywords with their sub-keywords indented, or the current
// topic's related names.
#include "help/help_dialogs.h"

#include <cmath>
#include <cstring>

#include "data/messages.h"
#include "formula/value_stack.h"
#include "foundation/value.h"
#include "help/help_window.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_list.h"
#include "objects/listbox.h"
#include "script/run_script.h"
#include "script/script_events.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

struct ListScripts {
  int open, run;
};
constexpr ListScripts kScripts[] = {
    {MSG_HELP_CONTENTS_SCRIPT, MSG_HELP_CHOOSE_SCRIPT},
    {MSG_HELP_INDEX_SCRIPT, MSG_HELP_CHOOSE_SCRIPT},
    {MSG_HELP_RELATED_SCRIPT, MSG_HELP_CHOOSE_SCRIPT},
};

void append_c(LenString *out, const char *text, size_t length) {
  const size_t room = size_t(PSTR_MAX_LEN - out[0]);
  const size_t n = length < room ? length : room;
  std::memcpy(out + 1 + out[0], text, n);
  out[0] = LenString(out[0] + n);
}

// A topic's item: a tab for each level below the first, then its title's
// first line.
void topic_item(const HelpWindow *h, int32_t topic, LenString *out) {
  const HelpTopicRecord &t = h->file.topics[topic];
  out[0] = 0;
  for (int level = 1; level < t.level; level++) append_c(out, "\t", 1);
  const int32_t start = t.title_offset;
  if (start < 0 || start >= h->file.titles_size) return;
  const auto *title = reinterpret_cast<const char *>(h->file.titles + start);
  const void *end = std::memchr(title, 0, size_t(h->file.titles_size - start));
  const size_t length = end != nullptr ? size_t(static_cast<const char *>(end) - title)
                                       : size_t(h->file.titles_size - start);
  append_c(out, title, length);
}

bool is_subkeyword(const HelpWindow *h, const HelpKeywordEntry *e) {
  return h->file.subkeywords != nullptr && e >= h->file.subkeywords &&
         e < h->file.subkeywords + h->file.subkeyword_count;
}

void keyword_item(const HelpWindow *h, int32_t n, LenString *out) {
  const HelpKeywordEntry *e = h->flat_keywords[n];
  out[0] = 0;
  if (is_subkeyword(h, e)) append_c(out, "\t", 1);
  const char *name = help_file_keyword_name(&h->file, e);
  if (name != nullptr) append_c(out, name, std::strlen(name));
}

int32_t item_count(const HelpWindow *h, HelpListKind kind) {
  switch (kind) {
    case HELP_LIST_CONTENTS:
      return h->file.topic_count;
    case HELP_LIST_INDEX:
      return h->flat_count;
    default:
      return h->related.count;
  }
}

void item_text(const HelpWindow *h, HelpListKind kind, int32_t n, LenString *out) {
  switch (kind) {
    case HELP_LIST_CONTENTS:
      topic_item(h, n, out);
      return;
    case HELP_LIST_INDEX:
      keyword_item(h, n, out);
      return;
    default:
      out[0] = 0;
      if (h->related.names[n] != nullptr)
        append_c(out, reinterpret_cast<const char *>(h->related.names[n] + 1),
                 h->related.names[n][0]);
      return;
  }
}

// The list the open script made: the focused control of the front modal
// dialog (or of the dialog it is still defining) when that is a list box,
// else its first list box; null without one.
ControlRecord *dialog_list(WindowRecord **out) {
  WindowRecord *dialog = find_window(WIN_SELECT_DIALOG);
  if (dialog == nullptr) dialog = find_window(WIN_SELECT_DEFINING);
  *out = dialog;
  if (dialog == nullptr || dialog->kind != WINDOW_KIND_MODAL_DIALOG) return nullptr;
  ControlNode *focus = win_focused_control(dialog);
  if (focus != nullptr && focus->control->type == CONTROL_LIST_BOX) return focus->control;
  for (ControlNode *n = dialog->controls.first; n != nullptr; n = n->next)
    if (n->control != nullptr && n->control->type == CONTROL_LIST_BOX) return n->control;
  return nullptr;
}

// What the running list dialog's buttons saw: its default button takes
// the list's selected item (1-based), its cancel button none.
struct ListChoice {
  WindowRecord *dialog;
  ControlRecord *list;
  int32_t item;
};
ListChoice list_choice;

int32_t selected_item(const ControlRecord *list) {
  const int count = list->items != nullptr ? list->tail[0] : 0;
  for (int i = 0; i < count; i++)
    if ((list->items[i].flags & ROW_SELECTED) != 0) return i + 1;
  return 0;
}

void note_choice(ControlEvent *event) {
  const DialogTail *tail = list_choice.dialog != nullptr
                               ? static_cast<const DialogTail *>(list_choice.dialog->tail)
                               : nullptr;
  if (tail == nullptr || event->control == nullptr) return;
  if (event->control == tail->cancel_button) list_choice.item = 0;
  if (event->control == tail->default_button) list_choice.item = selected_item(list_choice.list);
}

bool fill(const HelpWindow *h, HelpListKind kind, ControlRecord *list) {
  ctl_clear_items(list);
  LenString text[PSTR_MAX_LEN + 2];
  const int32_t count = item_count(h, kind);
  for (int32_t n = 0; n < count; n++) {
    item_text(h, kind, n, text);
    if (!ctl_add_item(list, text, count)) return false;
  }
  return true;
}

}  // namespace

int32_t help_list_dialog(HelpWindow *h, HelpListKind kind, int32_t selected) {
  if (!run_script_message(kScripts[kind].open)) return 0;
  WindowRecord *dialog = nullptr;
  ControlRecord *list = dialog_list(&dialog);
  if (list == nullptr) return 0;
  if (!fill(h, kind, list)) {
    close_window(dialog, 0);
    return 0;
  }
  if (selected >= 0) list_select_item(list, selected, nullptr, 2);
  list_choice = ListChoice{dialog, list, 0};
  dialog->after_event = note_choice;
  const bool ran = run_script_message(kScripts[kind].run) != 0;
  const int32_t noted = list_choice.item;
  list_choice = ListChoice{};
  if (!ran) return 0;
  // A number the script leaves is the choice; else what the buttons saw.
  if (vm_result.tag != VAL_NUMBER) return noted;
  const double n = std::trunc(vm_result.number);
  return n >= 1 && n <= INT32_MAX ? int32_t(n) : 0;
}
