/*
 * Shows a modal box with a page number and one stop button while the caller goes on working,
 * without running an event loop of its own. print_box_show makes the box on first use and reuses
 * it later; each print_box_update sets the page text and then dispatches the queued events that
 * belong to the box. A press of the button is therefore noticed only during these calls, and
 * reaches the caller as a return value of 0. Events of other windows stay queued in their order.
 */
#include "shell/motif_box_print.h"

#include <Xm/MessageB.h>

#include <algorithm>
#include <vector>

#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "shell/event_loop.h"
#include "shell/motif_look.h"

namespace {

enum { TITLE_MESSAGE = 700, BUTTON_MESSAGE = 701, PAGE_MESSAGE = 702, BOX_POSITION = 500 };

struct PrintBox {
  Widget box;
  XmString message;
  // Set by the button and cleared only by print_box_show, so after a press each later update of
  // the same showing also returns 0.
  bool cancelled;
  // Windows found to belong to the box, and windows found not to.
  std::vector<Window> inside, outside;
};
PrintBox print_box;

void stop_pressed(Widget, XtPointer, XtPointer) { print_box.cancelled = true; }

XmString message_text(int message) {
  return XmStringCreateLocalized(const_cast<char *>(msgfile_cstr(message)));
}

bool create_print_box() {
  if (menu_bar_widget == nullptr) return false;
  Widget shell = XtParent(menu_bar_widget);
  XmString title = message_text(TITLE_MESSAGE);
  XmString stop = message_text(BUTTON_MESSAGE);
  XmString blank = XmStringCreateLocalized(const_cast<char *>(" "));
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  XtSetArg(args[n], XmNdialogTitle, title), n++;
  XtSetArg(args[n], XmNmessageString, blank), n++;
  XtSetArg(args[n], XmNx, BOX_POSITION), n++;
  XtSetArg(args[n], XmNy, BOX_POSITION), n++;
  XtSetArg(args[n], XmNwidth, 250), n++;
  XtSetArg(args[n], XmNheight, 150), n++;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_PRIMARY_APPLICATION_MODAL), n++;
  XtSetArg(args[n], XmNokLabelString, stop), n++;
  print_box.box = XmCreateInformationDialog(shell, const_cast<char *>("Message Box"), args, n);
  XmStringFree(title);
  XmStringFree(stop);
  XmStringFree(blank);
  if (print_box.box == nullptr) return false;
  XtUnmanageChild(XmMessageBoxGetChild(print_box.box, XmDIALOG_CANCEL_BUTTON));
  XtUnmanageChild(XmMessageBoxGetChild(print_box.box, XmDIALOG_HELP_BUTTON));
  XtAddCallback(print_box.box, XmNokCallback, stop_pressed, nullptr);
  return true;
}

// The classification lasts for one showing: both lists are emptied on show and on hide.
void forget_windows() {
  print_box.inside.clear();
  print_box.outside.clear();
}

bool known(const std::vector<Window> &list, Window w) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

// Whether `w` or one of its ancestors below the root is the box's own
// window; the answer is remembered.
bool window_in_box(Display *display, Window w) {
  Window box = XtWindow(XtParent(print_box.box));
  bool inside = false;
  // Climbs from w towards the root: a button inside the box reaches the shell's window and stops
  // there, while another window's climb ends at 0 below the root. A failed query counts as
  // outside, so w is still recorded and the caller's loop can end.
  for (Window at = w; at != 0 && !inside;) {
    inside = at == box;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, at, &root, &parent, &children, &count)) break;
    if (children != nullptr) XFree(children);
    at = parent == root ? 0 : parent;
  }
  (inside ? print_box.inside : print_box.outside).push_back(w);
  return inside;
}

struct Scan {
  std::vector<Window> unknown;
};

// Called by Xlib for each queued event: no requests may be made here, so
// windows not yet classified are only noted.
Bool belongs_to_box(Display *, XEvent *event, XPointer data) {
  const Window w = event->xany.window;
  if (known(print_box.inside, w)) return True;
  if (!known(print_box.outside, w)) reinterpret_cast<Scan *>(data)->unknown.push_back(w);
  return False;
}

// Dispatches the queued events of the box; the others stay queued.
void dispatch_box_events(Display *display) {
  for (;;) {
    Scan scan;
    XEvent event;
    while (XCheckIfEvent(display, &event, belongs_to_box, reinterpret_cast<XPointer>(&scan)))
      XtDispatchEvent(&event);
    if (scan.unknown.empty()) return;
    // Windows can be noted more than once in a scan, hence the second check. After classifying
    // them the queue is scanned again, since events already passed over may belong to the box.
    for (Window w : scan.unknown)
      if (!known(print_box.inside, w) && !known(print_box.outside, w)) window_in_box(display, w);
  }
}

}  // namespace

int print_box_show(int page) {
  if (print_box.box == nullptr && !create_print_box()) return 0;
  XtManageChild(print_box.box);
  // Managing a Motif dialog centres it by default, so the position is set again afterwards.
  XtVaSetValues(print_box.box, XmNx, BOX_POSITION, XmNy, BOX_POSITION, nullptr);
  forget_windows();
  print_box.cancelled = false;
  return print_box_update(page);
}

int print_box_update(int page) {
  if (print_box.box == nullptr) return 0;
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msgfile_cstr(PAGE_MESSAGE), page);
  // The previous page's string is kept until the next update, which frees it here.
  if (print_box.message != nullptr) XmStringFree(print_box.message);
  print_box.message = XmStringCreateLocalized(text);
  XtVaSetValues(print_box.box, XmNmessageString, print_box.message, nullptr);
  dispatch_box_events(XtDisplay(print_box.box));
  return print_box.cancelled ? 0 : 1;
}

void print_box_hide() {
  if (print_box.box == nullptr) return;
  forget_windows();
  XtUnmanageChild(print_box.box);
}
