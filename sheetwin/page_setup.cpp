/*
 * Manages a window's page setups as a linked list whose head is the current one. page_setup_list
 * finds the list's owner and hands out pointers into it, so changes made through them land in the
 * worksheet document or script editor itself. Storing copies the document's layout into the head,
 * applying copies the head back out; a switch must therefore store before the head changes, or
 * layout edits would be lost.
 */
#include "sheetwin/page_setup.h"

#include "data/messages.h"
#include "foundation/messages.h"
#include "script/script_window.h"
#include "sheetwin/script_editor.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Null both for a window that keeps no setups and for an empty list.
PageSetup *current_setup(WindowRecord *window) {
  PageSetupList list;
  return page_setup_list(window, &list) ? *list.head : nullptr;
}

// The worksheet document of the window, for the layout exchange.
WorksheetDocument *layout_document(WindowRecord *window) {
  return window != nullptr && window->kind == WINDOW_KIND_WORKSHEET ? window->document : nullptr;
}

}  // namespace

int page_setup_list(WindowRecord *window, PageSetupList *out) {
  *out = PageSetupList{};
  if (ScriptWindow *editor = scriptwin_tail(window)) {
    // An editor keeps its setups with its settings, which its script stores.
    ScriptEditorSettings &s = editor->settings;
    *out = PageSetupList{&s.page_setups, &s.page_setup_count, &editor->named_setup,
                         &editor->setups_modified, s.printer};
    return 1;
  }
  WorksheetDocument *d = layout_document(window);
  if (d == nullptr) return 0;
  *out = PageSetupList{&d->page_setups, &d->page_setup_count, &d->named_setup, &d->modified,
                       &d->print_config};
  return 1;
}

int page_setup_add(WindowRecord *window, PageSetup *setup) {
  PageSetupList list;
  if (!page_setup_list(window, &list)) return 0;
  // The setup itself is linked in, not a copy, and it stays linked even when applying it fails and
  // the result is 0.
  setup->next = *list.head;
  *list.head = setup;
  (*list.count)++;
  return page_setup_apply(window, list.config);
}

int page_setup_remove(WindowRecord *window, PageSetup *setup) {
  PageSetupList list;
  if (!page_setup_list(window, &list)) return 0;
  // Walks the links rather than the setups, so taking out the head needs no case of its own.
  for (PageSetup **link = list.head; *link != nullptr; link = &(*link)->next) {
    if (*link != setup) continue;
    const bool was_current = link == list.head;
    *link = setup->next;
    // The setup is only unlinked; freeing it or adding it again is left to the caller.
    setup->next = nullptr;
    (*list.count)--;
    // Removing the only setup leaves nothing to apply.
    if (was_current && *list.head != nullptr) page_setup_apply(window, list.config);
    return 1;
  }
  return 0;
}

void page_setup_free_all(WindowRecord *window) {
  WorksheetDocument *d = layout_document(window);
  if (d != nullptr) page_setup_free_document(d);
}

int page_setup_make_current(WindowRecord *window, PageSetup *setup) {
  if (current_setup(window) == setup) return 1;
  // Must come first: once another setup is at the head, the layout would be stored into the wrong
  // one and then overwritten by the apply.
  page_setup_store_document(window);
  // The setup is not the head here, so the removal applies nothing and the add does it once. A
  // setup from outside the list fails the removal and is not added.
  return page_setup_remove(window, setup) && page_setup_add(window, setup);
}

int page_setup_select(WindowRecord *window, PrintConfig *config, PageSetup *setup) {
  // Read before the switch, after which the answer would be yes in either case.
  const bool was_current = current_setup(window) == setup;
  // The add has applied the setup to the owner's configuration; this applies it to the one given,
  // also when the setup was current already.
  const int ok = page_setup_make_current(window, setup) && page_setup_apply(window, config);
  return ok && !was_current;
}

int page_setup_choose(WindowRecord *window, PrintConfig *config, const LenString *name) {
  PageSetupList list;
  if (!page_setup_list(window, &list)) return 0;
  const LenString *default_name = msg_lookup(MSG_DEFAULT_SETUP);
  PageSetup *setup = page_setup_find(*list.head, *list.count, name ? name : default_name);
  if (setup == nullptr) setup = page_setup_find(*list.head, *list.count, default_name);
  if (setup == nullptr) return 0;
  return page_setup_select(window, config, setup);
}

void page_setup_clear_named(WindowRecord *window) {
  PageSetupList list;
  if (page_setup_list(window, &list)) *list.named_setup = 0;
}

void page_setup_store_document(WindowRecord *window) {
  if (WorksheetDocument *d = layout_document(window)) page_setup_store_layout(d);
}

int page_setup_apply(WindowRecord *window, PrintConfig *config) {
  PageSetup *setup = current_setup(window);
  if (setup == nullptr) return 0;
  WorksheetDocument *d = layout_document(window);
  // The document's layout goes first, and if it fails the print configuration is left as it was.
  if (d != nullptr && !page_setup_apply_layout(d)) return 0;
  return config == nullptr || print_config_from_page_setup(config, setup);
}
