/*
 * Answers script questions about windows through a replaceable table of functions, at first a copy
 * of event_window_none, and gives a null window default facts without calling the hook, so the
 * kind, document and name helpers can be used on null.
 */
#include "script/event_window_hooks.h"

namespace {

WindowRecord *no_window() { return nullptr; }
int no_event_window(WindowRecord *, int) { return 0; }
void no_current(WindowRecord *) {}
WindowRecord *none_found(int) { return nullptr; }
WindowRecord *none_after(const WindowRecord *) { return nullptr; }
void no_facts(const WindowRecord *, ScriptWindowFacts *facts) { *facts = ScriptWindowFacts{}; }

}  // namespace

constexpr EventWindowHooks event_window_none = {
    .event_window = no_window,
    .set_event_window = no_event_window,
    .current = no_window,
    .set_current = no_current,
    .find = none_found,
    .next = none_after,
    .facts = no_facts,
};

EventWindowHooks event_window_hooks = event_window_none;

ScriptWindowFacts script_window_facts(const WindowRecord *window) {
  ScriptWindowFacts facts{};
  if (window != nullptr) event_window_hooks.facts(window, &facts);
  return facts;
}

int script_window_kind(const WindowRecord *window) { return script_window_facts(window).kind; }

WorksheetDocument *script_window_document(const WindowRecord *window) {
  return script_window_facts(window).document;
}

const LenString *script_window_name(const WindowRecord *window) {
  return script_window_facts(window).name;
}

bool script_window_is_open(const WindowRecord *window) {
  // Compares addresses only and does not read through `window`, so the pointer may belong to a
  // window that has already been closed; null gives false.
  for (const WindowRecord *w = event_window_hooks.next(nullptr); w != nullptr;
       w = event_window_hooks.next(w)) {
    if (w == window) return true;
  }
  return false;
}
