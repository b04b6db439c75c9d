// A view of a document shown in a stand-in for a worksheet window, current
// and in front while it lives: what statements, selections and commands of
// the model act on in the tests that link no window layer. The scripts'
// window hooks and the view hooks that find views answer the stand-in as
// the window layer would answer its one worksheet window; every other hook
// keeps its quiet default, so the stand-in's pointer is never looked into. The view starts where
// the document's own view stands, with a one-cell selection at its pointer on every sheet.
#ifndef VORLA_SCRIPT_TESTS_SHOWN_VIEW_H
#define VORLA_SCRIPT_TESTS_SHOWN_VIEW_H

#include <gtest/gtest.h>

#include <algorithm>

#include "script/event_window_hooks.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "sheet/view_hooks.h"
#include "sheet/window_kind.h"

class ShownView {
 public:
  explicit ShownView(WorksheetDocument *document) {
    view_.window = reinterpret_cast<WindowRecord *>(&view_);  // only compared
    view_.view = document->view;
    view_.shown_sheet = document->current_sheet;
    sheet_view_link(&view_, document);
    EXPECT_EQ(sheet_view_grow(&view_, std::max<int>(document->sheet_count, 1)), 1);
    // The shown sheet's selection is the view's own, as a window's is.
    if (SheetViewState *entry =
            sheet_view_entry(&view_, sheet_position(document, document->current_sheet))) {
      view_.sel.head = entry->selection;
      entry->selection = SelectionItem{};
    }
    view_.sel.current = &view_.sel.head;
    shown = this;
    install_find_hooks();
    sheet_set_current(view_.window, &view_);
    sheet_set_front_view(&view_);
  }
  ~ShownView() {
    guard_.restore();
    sheet_set_front_view(saved_front_);
    event_window_hooks = saved_find_;
    view_hooks = saved_views_;
    shown = nullptr;
    list_free_all(&view_.sel.head);
    sheet_view_free_entries(&view_);
    sheet_view_unlink(&view_);
  }
  ShownView(const ShownView &) = delete;
  ShownView &operator=(const ShownView &) = delete;

  SheetView *view() { return &view_; }

 private:
  static inline ShownView *shown = nullptr;

  static WindowRecord *window() { return shown->view_.window; }
  static bool is_window(const WindowRecord *w) { return w != nullptr && w == window(); }

  static void install_find_hooks() {
    EventWindowHooks &hooks = event_window_hooks;
    // No event went to it; every other selector and the worksheet kind
    // name the stand-in.
    hooks.find = [](int which) {
      const bool event = which == SCRIPT_WINDOW_EVENT_TARGET || which == SCRIPT_WINDOW_EVENT_DIALOG;
      return (which < 0 && !event) || which == WINDOW_KIND_WORKSHEET ? window() : nullptr;
    };
    hooks.next = [](const WindowRecord *w) { return w == nullptr ? window() : nullptr; };
    hooks.facts = [](const WindowRecord *w, ScriptWindowFacts *facts) {
      *facts = ScriptWindowFacts{};
      if (!is_window(w)) return;
      facts->kind = WINDOW_KIND_WORKSHEET;
      facts->document = shown->view_.document;
    };
    view_hooks.front_view_of = [](const WorksheetDocument *d) {
      return d == shown->view_.document ? &shown->view_ : nullptr;
    };
    view_hooks.front_document_view = [] { return &shown->view_; };
  }

  const EventWindowHooks saved_find_ = event_window_hooks;
  const ViewHooks saved_views_ = view_hooks;
  SheetView *const saved_front_ = front_view;
  CurrentViewGuard guard_;
  SheetView view_{};
};

#endif
