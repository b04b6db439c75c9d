/*
 * Looks up the front worksheet view and its document and, in two of the three functions, makes
 * them current through the shared current_document and current_sheet.
 */
#include "sheet/window_helpers.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/sheet_view.h"

// A view without a document still comes back in *view, along with the null result and the error.
WorksheetDocument *front_sheet_document(SheetView **view) {
  *view = sheet_front_view();
  WorksheetDocument *document = *view != nullptr ? (*view)->document : nullptr;
  if (document == nullptr) report_error(ERR_NO_DOCUMENT);
  return document;
}

SheetView *front_view_make_current() {
  SheetView *view = sheet_front_view();
  if (view == nullptr) return nullptr;
  sheet_set_current(view->window, view);
  current_document = view->document;
  // Without a document, current_document is now null and current_sheet keeps its old number.
  if (current_document != nullptr) current_sheet = current_document->current_sheet;
  return view;
}

WorksheetDocument *front_sheet_make_current(SheetView **view) {
  WorksheetDocument *document = front_sheet_document(view);
  if (document == nullptr) return nullptr;
  current_document = document;
  current_sheet = document->current_sheet;
  return document;
}
