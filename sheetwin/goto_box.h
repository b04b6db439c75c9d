// The reference box of a worksheet window as a go-to box.
#ifndef VORLA_SHEETWIN_GOTO_BOX_H
#define VORLA_SHEETWIN_GOTO_BOX_H

struct WindowRecord;

// A press at (vertical, horizontal) in the window: when it is on the
// reference box, asks (once the press is over) where the cell pointer is
// to go and moves it there; whether it was on the box.
bool goto_box_press(WindowRecord *window, int vertical, int horizontal);

#endif
