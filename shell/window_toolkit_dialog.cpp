// The toolkit side of dialogs: a bulletin-board dialog under the
// application shell.
#include <Xm/BulletinB.h>
#include <Xm/MwmUtil.h>
#include <Xm/Xm.h>

#include "graphics/xdisplay.h"
#include "script/debugger.h"
#include "shell/box_owner.h"
#include "shell/event_window_dispatch.h"
#include "shell/process_start.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_impl.h"

namespace {

// Structure and focus changes are watched on the shell, keys, buttons, motion and exposure on the
// board. Both widgets feed window_event_handler with the same record as client data.
const EventMask kShellMask = StructureNotifyMask | FocusChangeMask;
const EventMask kBoardMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                             PointerMotionMask | Button1MotionMask | ExposureMask;
const int kDialogDecorations = MWM_DECOR_BORDER | MWM_DECOR_MENU;

Widget make_board(const DialogRequest &request, XmString title) {
  win_args_reset();
  win_args_add(XmNx, request.x);
  win_args_add(XmNy, request.y);
  win_args_add(XmNwidth, request.width);
  win_args_add(XmNheight, request.height);
  win_args_add(XmNautoUnmanage, False);
  win_args_add(XmNdefaultPosition, False);
  // While the debugger is armed a modal dialog must not lock its windows.
  bool modal = request.modal && (debugger_state & DEBUG_ARMED) == 0;
  // Only the style gives way to the armed debugger. The other choices here and in
  // dialog_window_build test request.modal itself, so such a dialog is still made transient for
  // its owner, managed unmapped and brought to the front.
  win_args_add(XmNdialogStyle, modal ? XmDIALOG_PRIMARY_APPLICATION_MODAL : XmDIALOG_MODELESS);
  if (request.modal) win_args_add(XmNtransientFor, reinterpret_cast<XtArgVal>(box_owner_shell()));
  win_args_add(XmNdialogTitle, reinterpret_cast<XtArgVal>(title));
  win_args_add(XmNnoResize, True);
  win_args_add(XmNresizePolicy, XmRESIZE_NONE);
  win_args_add(XmNborderWidth, 2);
  win_args_add(XmNminWidth, 0);
  win_args_add(XmNmwmDecorations, kDialogDecorations);
  win_args_add(XmNmappedWhenManaged, request.modal ? False : True);
  win_args_add(XmNinitialResourcesPersistent, False);
  win_args_add_look();
  Widget parent = app_shell != nullptr ? app_shell : init_shell;
  return XmCreateBulletinBoardDialog(parent, const_cast<char *>("dialogWindow"), win_args(),
                                     win_arg_count());
}

}  // namespace

int dialog_window_build(WindowRecord *window, const DialogRequest &request, const int32_t rect[4]) {
  // Tested before anything is created, so this return has nothing to undo. It also assures
  // make_board of a non-null parent.
  if ((app_shell == nullptr && init_shell == nullptr) || xdisplay_ready() == nullptr) return 0;
  XmString title = XmStringCreateLocalized(const_cast<char *>(request.title));
  Widget board = make_board(request, title);
  // Motif returns the bulletin board, not the dialog shell it creates around it; the shell is the
  // board's parent.
  Widget shell = XtParent(board);
  window->shell.widget = shell;
  window->shell.main_widget = board;
  win_make_regions(window);
  window->shell.geometry_guard = 0;
  window->shell.scroll_bars[0] = window->shell.scroll_bars[1] = nullptr;
  // The rectangle holds top before left, so rect[1] goes to x and rect[0] to y. With rect {40,
  // 100, ...} and decorations 6 wide and 20 high, the stored position is x 106, y 60.
  window->shell.x = rect[1] + decoration_width;
  window->shell.y = rect[0] + decoration_height;
  window->shell.width = request.width;
  window->shell.height = request.height;
  XtAddEventHandler(shell, kShellMask, False, window_event_handler, window);
  XtAddEventHandler(board, kBoardMask, False, window_event_handler, window);
  // Motif's own answer to a close request is turned off, leaving the decision to the callback
  // win_watch_delete installs.
  XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, XmNsaveUnder, True, nullptr);
  win_watch_delete(shell, window);
  XtManageChild(board);
  // An unmapped dialog shell is not realised by managing its child.
  if (!XtIsRealized(shell)) XtRealizeWidget(shell);
  // A modal board is managed unmapped, so that managing it does not pop
  // its shell up; its window is mapped here and shows with the shell.
  if (request.modal) XtMapWidget(board);
  // XtWindow gives a window only for a realised widget, so this follows the realising above. The
  // input context made next reads port.drawable.
  window->port.drawable = XtWindow(board);
  window->port.width = static_cast<int16_t>(request.width);
  window->port.height = static_cast<int16_t>(request.height);
  win_make_input_context(window);
  XmStringFree(title);
  // A refused registration has already destroyed the toolkit side, and the title was freed before
  // the test, so neither path leaves anything over.
  if (!win_open_and_register(window)) return 0;
  if (request.modal) {
    win_bring_to_front(window);
  } else if ((window->flags & WIN_HIDDEN) != 0) {
    XtUnmanageChild(board);
  }
  return 1;
}
