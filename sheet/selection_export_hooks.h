// What saving the selection asks of the foreign-format writers: the HTML
// page of a window's document. The writers install it at start-up
// (shell/document_executors.h); until then HTML is not available.
#ifndef VORLA_SHEET_SELECTION_EXPORT_HOOKS_H
#define VORLA_SHEET_SELECTION_EXPORT_HOOKS_H

#include "foundation/pstring.h"

struct SheetView;

struct SelectionExportHooks {
  // The view's selection as an HTML table into `path`: 1, or 0 with the
  // error posted (html_export, formats/foreign_writers.h).
  int (*write_html)(SheetView *view, const LenString *path);
};

extern SelectionExportHooks selection_export_hooks;
// Posts error 35 (not available) and writes nothing.
extern const SelectionExportHooks selection_export_none;

#endif
