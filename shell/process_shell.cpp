// Start-up's steps that make the application shell: the atoms, the icon
// window, the shell with its window-manager protocol, and the menu bar.
#include <X11/Shell.h>
#include <X11/Xmu/Editres.h>
#include <Xm/MenuShell.h>
#include <Xm/Protocols.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <cstdio>

#include "foundation/memory.h"
#include "graphics/xdisplay.h"
#include "shell/app_words.h"
#include "shell/event_loop.h"
#include "shell/look_args.h"
#include "shell/menu_bar_motif.h"
#include "shell/process_icons.h"
#include "shell/process_start.h"
#include "shell/process_version.h"
#include "shell/quit.h"

Atom startup_atoms[STARTUP_ATOM_COUNT];

namespace {

// Side of the icon window when there is no icon or its size cannot be read.
constexpr int kIconSize = 48;
// create_app_shell sets 11 arguments of its own, within the 16 allowed for here; the rest is for
// add_look_args. Raise the 16 before adding more than five.
constexpr int kShellArgRoom = 16 + LOOK_ARG_COUNT;

// The order must match StartupAtom, because process_intern_atoms stores each atom under its name's
// index: "WM_DELETE_WINDOW" is entry 3, as is ATOM_WM_DELETE_WINDOW.
const char *const kAtomNames[STARTUP_ATOM_COUNT] = {
    "WM_CHANGE_STATE", "_MOTIF_WM_MESSAGES", "WM_STATE", "WM_DELETE_WINDOW", "CLIPBOARD",
    "TARGETS",         "TIMESTAMP",          "MULTIPLE", "_ADOBE_EPS",       "_ADOBE_EPSI",
    "LENGTH",          "UTF8_STRING"};

Window make_icon_window(Display *display, Pixmap icon) {
  unsigned long black = BlackPixel(display, xdisplay.screen);
  Window window =
      XCreateSimpleWindow(display, xdisplay.root, 0, 0, kIconSize, kIconSize, 0, black, black);
  if (icon == 0) return window;
  unsigned width, height;
  drawable_size(display, icon, &width, &height);
  // X refuses a window with a zero side, so an icon of unknown size keeps the default window size.
  if (width > 0 && height > 0) XResizeWindow(display, window, width, height);
  XSetWindowBackgroundPixmap(display, window, icon);
  return window;
}

Widget create_app_shell(Display *display) {
  Arg args[kShellArgRoom];
  int n = 0;
  const char *icon_name =
      version_record.edition ? version_record.program_name : version_record.application_class;
  char title[PSTR_MAX_LEN + 1];
  pstr_to_c_buf(product_display_name, title);
  // Motif must not close the shell by itself: on_wm_delete decides, and it may refuse.
  XtSetArg(args[n], XmNdeleteResponse, XmDO_NOTHING), n++;
  XtSetArg(args[n], XmNallowShellResize, True), n++;
  XtSetArg(args[n], XmNiconName, icon_name), n++;
  XtSetArg(args[n], XmNsaveUnder, True), n++;
  XtSetArg(args[n], XmNx, 10), n++;
  XtSetArg(args[n], XmNy, 10), n++;
  // Managing the shell does not put it on the screen; it has to be mapped explicitly.
  XtSetArg(args[n], XmNmappedWhenManaged, False), n++;
  XtSetArg(args[n], XmNtitle, title), n++;
  XtSetArg(args[n], XmNscreen, ScreenOfDisplay(display, xdisplay.screen)), n++;
  XtSetArg(args[n], XmNargc, shell_argc), n++;
  XtSetArg(args[n], XmNargv, shell_argv), n++;
  n = add_look_args(args, n);
  return XtAppCreateShell(nullptr, version_record.application_class, applicationShellWidgetClass,
                          display, args, n);
}

}  // namespace

void process_intern_atoms(Display *display) {
  for (int i = 0; i < STARTUP_ATOM_COUNT; i++)
    startup_atoms[i] = XInternAtom(display, kAtomNames[i], False);
}

// A close request is dropped while a modal window or native dialog is up. quit_requested is set
// only after app_quit_all succeeds, so a window that refuses to close leaves the main loop
// running.
void on_wm_delete(Widget, XtPointer, XtPointer) {
  if (modal_window != nullptr || native_dialog_busy != 0) return;
  if (app_quit_all()) quit_requested = 1;
}

// Needs process_intern_atoms to have run, since the close protocol uses its atom, and xdisplay to
// be filled, since the icon window and the shell take their root and screen from it.
bool process_create_shell(Display *display, const char *runtime_icon_file) {
  Window icon_window = make_icon_window(display, process_choose_icon(display, runtime_icon_file));
  app_shell = create_app_shell(display);
  if (app_shell == nullptr) {
    std::fprintf(stderr, "Couldn't create application shell\n");
    return false;
  }
  XtVaSetValues(app_shell, XmNiconWindow, icon_window, nullptr);
  mem_free_and_null(&shell_argv);  // the shell keeps a copy
  Atom delete_window = startup_atoms[ATOM_WM_DELETE_WINDOW];
  XmAddWMProtocols(app_shell, &delete_window, 1);
  XmAddWMProtocolCallback(app_shell, delete_window, on_wm_delete, nullptr);
  // Editres requests arrive as client messages, which no event mask selects; hence the mask 0 and
  // the True for nonmaskable events.
  XtAddEventHandler(app_shell, 0, True, _XEditResCheckMessages, nullptr);
  menu_bar_create(app_shell);
  return true;
}
