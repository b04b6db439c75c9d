// The reference box of a worksheet window as a go-to box.
#ifndef VORLA_SHELL_GOTO_BOX_H
#define VORLA_SHELL_GOTO_BOX_H

struct WindowRecord;

// Asks, once the press on the window's reference box is over, where the
// cell pointer is to go, and moves it there.
void goto_box_ask(WindowRecord *window);

#endif
