// The dialogs of printing a worksheet: the print dialog of an interactive
// print and the page setup dialog (installed as the model's print hooks,
// sheet/print_hooks.h).
#ifndef VORLA_SHELL_PRINT_DIALOG_H
#define VORLA_SHELL_PRINT_DIALOG_H

struct WorksheetDocument;

// Asks how to print pages first to last of the document and prints them;
// 1 when printed, 0 when cancelled or the printing failed (its error
// pending).
int print_dialog_run(WorksheetDocument *document, int first, int last);
// Shows the document's current page setup and applies the answers; 1 when
// applied or cancelled, 0 when a setting failed (its error pending).
int page_setup_dialog_run(WorksheetDocument *document);
// Makes them the model's print hooks.
void print_dialogs_install();

#endif
