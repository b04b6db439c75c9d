// The current window and the view it shows: the window a cell or drawing
// operation works in and whose entry line is edited, and, when that is a
// worksheet window, its view of the document. The model reads the view;
// the window may be any kind (a script editor, a page window) and is
// opaque here.
#ifndef VORLA_SHEET_CURRENT_WINDOW_H
#define VORLA_SHEET_CURRENT_WINDOW_H

struct SelectionItem;
struct SheetView;
struct WindowRecord;
struct WorksheetDocument;

// The current window, or null when none.
extern WindowRecord *current_sheet_window;
// The view the current window shows; null when it shows no worksheet.
extern SheetView *current_view;

// The window showing the current view: the current window when it is a
// worksheet window, else null.
WindowRecord *sheet_current_view_window();
// The current view's selection list and document; null without a current
// view.
SelectionItem *sheet_current_selection();
WorksheetDocument *sheet_current_view_document();

// The view of the worksheet window activated last, kept by the window
// layer as windows activate and go (sheet_set_front_view); null when none.
extern SheetView *front_view;
void sheet_set_front_view(SheetView *view);
// The view a command on the front worksheet means: the current view, else
// the one activated last; null when there is none.
SheetView *sheet_front_view();
// The window showing the front view, or null.
WindowRecord *sheet_front_view_window();

// Makes `window` current and `view`, the view it shows (null for a window
// that shows no worksheet), the current view: the one way both change.
void sheet_set_current(WindowRecord *window, SheetView *view);

// Saves the current window and view and puts both back when it goes out
// of scope, or earlier through restore. Either way it restores once:
// moves after restore or keep stand.
struct CurrentViewGuard {
  CurrentViewGuard() = default;
  ~CurrentViewGuard() { restore(); }
  CurrentViewGuard(const CurrentViewGuard &) = delete;
  CurrentViewGuard &operator=(const CurrentViewGuard &) = delete;

  void restore() {
    if (done) return;
    done = true;
    sheet_set_current(window, view);
  }
  // Leaves the current window and view as they are when the guard ends.
  void keep() { done = true; }

  WindowRecord *const window = current_sheet_window;
  SheetView *const view = current_view;
  bool done = false;
};

#endif
