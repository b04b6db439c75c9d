// The dialog that links the selected controls of a worksheet to a cell.
#ifndef VORLA_SHELL_LINK_DIALOG_H
#define VORLA_SHELL_LINK_DIALOG_H

struct WindowRecord;

// Asks for the cell (filled with the window's current cell) and the way
// values go, then links the window's selected controls with the control
// statement, as a script would.
void link_dialog_ask(WindowRecord *window);

#endif
