#include "shell/document_executors.h"

#include "docfile/open_command.h"
#include "docfile/save_document.h"
#include "docfile/script_file_command.h"
#include "formats/foreign_writers.h"
#include "script/dispatch_impl.h"
#include "sheet/selection_export_hooks.h"
#include "sheet/sheet_view.h"

namespace {

// Saving the selection as HTML writes the table alone, not a whole page.
int write_html_table(SheetView *view, const LenString *path) {
  return html_export(view->window, 0, path);
}

}  // namespace

void document_executors_install() {
  PendingExecutors &e = pending_executors;
  e.open_command = open_command;
  e.save_document = save_document;
  e.script_command = script_file_command;
  selection_export_hooks.write_html = write_html_table;
}
