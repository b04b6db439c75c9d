// The dialog options word, read by the cursor, the message boxes,
// quitting, the menu shortcuts and the window commands, and the document
// dialogs' visibility.
#ifndef VORLA_SHELL_WINDOW_OPTIONS_H
#define VORLA_SHELL_WINDOW_OPTIONS_H

#include <cstdint>

struct WindowRecord;

// Bits of window_options.
enum : uint16_t {
  WINOPT_MODAL_DEPTH = 0x001f,         // the modal loops running
  WINDOW_OPTION_BOX_UP = 0x0200,       // a message or progress box is shown
  WINOPT_DEBUGGER_HIDDEN = 0x0400,     // the debugger windows are hidden by command
  WINOPT_DOC_DIALOGS_HIDDEN = 0x0800,  // the document dialogs are hidden by command
  WINOPT_DOC_DIALOGS_MAY_HIDE = 0x1000,
  WINOPT_MNEMONICS = 0x2000,
  WINOPT_REPAINT = 0x4000,
  WINOPT_DIALOGS_MAY_CLOSE = 0x8000,  // also set while quitting closes every window
};
// Initially dialogs may close, mnemonic keys are on and document dialogs
// may be hidden.
extern uint16_t window_options;

// Shows the document dialogs of the current named set and hides the
// others after the named set followed `window` (the front window, or
// null); `force` re-evaluates when the set did not change. The first
// visible document dialog afterwards, or null (also when nothing was
// evaluated).
WindowRecord *docdlg_update_visibility(WindowRecord *window, int force);

#endif
