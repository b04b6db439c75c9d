/*
 * Gives scripts their access to the shell's windows through a table of functions. The selector
 * numbers of both sides are held equal at compile time because find_window is installed directly
 * and gets a script's number unconverted. Details of a window are handed over as a filled
 * ScriptWindowFacts.
 */
#include "shell/window_find_install.h"

#include "script/event_window_hooks.h"
#include "shell/event_window.h"
#include "shell/window_geometry.h"
#include "shell/window_registry.h"

// Scripts name the registry's selectors by their own numbers.
static_assert(int{SCRIPT_WINDOW_ACTIVE} == int{WIN_SELECT_ACTIVE});
static_assert(int{SCRIPT_WINDOW_CURRENT} == int{WIN_SELECT_CURRENT});
static_assert(int{SCRIPT_WINDOW_EVENT_TARGET} == int{WIN_SELECT_EVENT_TARGET});
static_assert(int{SCRIPT_WINDOW_EVENT_DIALOG} == int{WIN_SELECT_EVENT_DIALOG});
static_assert(int{SCRIPT_WINDOW_COMMAND_TARGET} == int{WIN_SELECT_COMMAND_TARGET});
static_assert(int{SCRIPT_WINDOW_FRONT_DOCUMENT} == int{WIN_SELECT_FRONT_DOCUMENT});

namespace {

void window_facts(const WindowRecord *window, ScriptWindowFacts *facts) {
  facts->kind = window->kind;
  facts->document_window =
      window->window_type == WINDOW_TYPE_MAIN || window->window_type == WINDOW_TYPE_PALETTE;
  facts->document = window->document;
  facts->name = window->name;
  facts->doc_type = window->doc_type;
  // Needed only as a place for win_get_rect_twips to write; the value is not passed on.
  uint16_t flags = 0;
  win_get_rect_twips(window, facts->rect_twips, &flags);
  win_content_rect(window, facts->content_rect);
}

}  // namespace

void shell_install_window_find_hooks() {
  // The two lambdas read their globals when called, so later changes of window are seen.
  event_window_hooks = {
      .event_window = [] { return event_window; },
      .set_event_window = win_set_event_window,
      .current = [] { return current_window; },
      .set_current = win_set_current,
      .find = find_window,
      .next = win_next,
      .facts = window_facts,
  };
}
