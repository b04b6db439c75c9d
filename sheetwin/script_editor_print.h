// Printing a script editor's text: the print statement on an editor
// window and the page painter its print jobs and preview run.
#ifndef VORLA_SHEETWIN_SCRIPT_EDITOR_PRINT_H
#define VORLA_SHEETWIN_SCRIPT_EDITOR_PRINT_H

#include <cstdint>

struct WindowRecord;

// The print statement's sub-command in `block` on an editor: 0 and 1
// print (1 at once), 2 prepares the printer, 3 previews, 12 tells whether
// printing is available, 13 prints a page range (first, last, optional
// name). Other sub-commands are error 400.
int scriptwin_print_command(WindowRecord *window, const uint8_t *block);
// Draws page *page of the editor's text through the current device: a
// header line (date and time, the title, the page number), then the lines
// that fit, numbered when the box numbers them. A page below 1 is page 1
// and one past the last the last (*page is updated); a text without lines
// draws nothing. 1 when more pages follow.
int scriptwin_print_page(WindowRecord *window, int32_t *page);

#endif
