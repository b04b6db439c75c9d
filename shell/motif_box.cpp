// The modal run both native boxes share: making the one widget set,
// centring the box, the keys it takes and the nested event loop.
#include <X11/keysym.h>
#include <Xm/MessageB.h>

#include <cstring>

#include "foundation/chartables.h"
#include "foundation/messages.h"
#include "graphics/colormap_plan.h"
#include "graphics/port.h"
#include "graphics/xdev_port.h"
#include "script/debugger.h"
#include "shell/app_shell.h"
#include "shell/box_owner.h"
#include "shell/event_loop.h"
#include "shell/interrupt_keys.h"
#include "shell/motif_box_impl.h"
#include "shell/motif_look.h"
#include "shell/native_busy.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

MotifBoxState motif_box;

namespace {

enum { DEFAULT_TITLE_MESSAGE = 529 };

const char kBoxTranslations[] =
    "#override \n\t\tCtrl<Key>.\t\t\t\t:__mb_ctrl_dot(0)\n\t\tCtrl<Key>KP_Decimal\t:__mb_ctrl_"
    "dot(0)\n\t\t<Key>Cancel\t\t\t\t:__mb_ctrl_dot(0)\n\t\tCtrl<Key>slash\t\t\t:__mb_ctrl_dot(1)"
    "\n\t\tCtrl<Key>KP_Divide\t:__mb_ctrl_dot(1)\n";

// Takes the box down as its buttons do, keeping the answer it has.
void close_box() {
  if (motif_box.box == nullptr) return;
  XtPopdown(XtParent(motif_box.box));
  XtCallCallbacks(motif_box.box, XmNunmapCallback, nullptr);
}

bool is_escape(const XEvent *event) {
  if (event == nullptr || (event->type != KeyPress && event->type != KeyRelease)) return false;
  XKeyEvent key = event->xkey;
  return XLookupKeysym(&key, 0) == XK_Escape;
}

void box_button(Widget, XtPointer client, XtPointer call) {
  auto *answer = static_cast<BoxResult *>(client);
  auto *info = static_cast<XmAnyCallbackStruct *>(call);
  motif_box.answered = true;
  switch (info->reason) {
    case XmCR_OK:
      answer->result = answer->values[0];
      break;
    case XmCR_CANCEL:
      answer->result = is_escape(info->event) ? 2 : answer->values[1];
      break;
    case XmCR_HELP:
      // The Motif box does not take itself down for Help.
      answer->result = answer->values[2];
      close_box();
      break;
    default:
      break;
  }
}

void box_unmapped(Widget, XtPointer, XtPointer) { motif_box.done = 1; }

// Control-period and Cancel interrupt what runs and close the box;
// Control-slash asks the debugger to pause and leaves the box up.
void ctrl_dot_action(Widget, XEvent *, String *params, Cardinal *count) {
  if (*count != 1) return;
  if (std::strcmp(params[0], "1") == 0) {
    if (debugger_active()) debugger_state |= DEBUG_USER_BREAK | DEBUG_STEP;
    return;
  }
  if (std::strcmp(params[0], "0") == 0 && interrupt_polling &&
      (app_option_word & OPTION_INTERRUPT_KEYS))
    interrupt_flag = 1;
  close_box();
}

XtCallbackRec button_callbacks[] = {{box_button, &motif_box.result}, {nullptr, nullptr}};
XtCallbackRec unmap_callbacks[] = {{box_unmapped, nullptr}, {nullptr, nullptr}};

// The arguments every box is made with.
Cardinal box_args(Arg *args, Screen *screen, XmString message, XmString title) {
  Cardinal n = 0;
  XtSetArg(args[n], XmNokCallback, button_callbacks), n++;
  XtSetArg(args[n], XmNcancelCallback, button_callbacks), n++;
  XtSetArg(args[n], XmNhelpCallback, button_callbacks), n++;
  XtSetArg(args[n], XmNunmapCallback, unmap_callbacks), n++;
  XtSetArg(args[n], XmNdefaultPosition, False), n++;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_PRIMARY_APPLICATION_MODAL), n++;
  XtSetArg(args[n], XmNnoResize, True), n++;
  if (app_font_list != nullptr) {
    XtSetArg(args[n], XmNtextFontList, app_font_list), n++;
    XtSetArg(args[n], XmNbuttonFontList, app_font_list), n++;
    XtSetArg(args[n], XmNlabelFontList, app_font_list), n++;
  }
  XtSetArg(args[n], XmNarmColor, ui_colors.arm.pixel), n++;
  // Off the screen until it is measured and centred.
  XtSetArg(args[n], XmNx, WidthOfScreen(screen) + 1), n++;
  XtSetArg(args[n], XmNy, HeightOfScreen(screen) + 1), n++;
  XtSetArg(args[n], XmNmessageString, message), n++;
  XtSetArg(args[n], XmNdialogTitle, title), n++;
  n = add_look_args(args, n);
  return n;
}

void destroy_box() {
  if (motif_box.box == nullptr) return;
  XtDestroyWidget(XtParent(motif_box.box));
  motif_box.box = nullptr;
  motif_box.bar = nullptr;
}

Widget create_box(MotifBoxKind kind, XmString message, XmString title) {
  static XtActionsRec actions[] = {{const_cast<char *>("__mb_ctrl_dot"), ctrl_dot_action}};
  XtAppAddActions(app_context, actions, XtNumber(actions));
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = box_args(args, XtScreen(menu_bar_widget), message, title);
  Widget box = kind == MOTIF_BOX_MESSAGE
                   ? XmCreateMessageDialog(menu_bar_widget, const_cast<char *>("msg"), args, n)
                   : XmCreateWorkingDialog(menu_bar_widget, const_cast<char *>("prg"), args, n);
  if (box == nullptr) return nullptr;
  XtOverrideTranslations(box, XtParseTranslationTable(kBoxTranslations));
  static const unsigned char children[3] = {XmDIALOG_OK_BUTTON, XmDIALOG_CANCEL_BUTTON,
                                            XmDIALOG_HELP_BUTTON};
  for (int i = 0; i < 3; i++) {
    motif_box.buttons[i] = XmMessageBoxGetChild(box, children[i]);
    Cardinal m = 0;
    XtSetArg(args[m], XmNarmColor, ui_colors.arm.pixel), m++;
    m = add_look_args(args, m);
    XtSetValues(motif_box.buttons[i], args, m);
  }
  motif_box.box = box;
  motif_box.kind = kind;
  return box;
}

// On the first map or exposure the focus goes to the box's focus button.
void focus_on_first_show(Widget widget, XtPointer mask, XEvent *event, Boolean *) {
  if (event->type != MapNotify && event->type != Expose) return;
  XtRemoveEventHandler(widget, static_cast<EventMask>(reinterpret_cast<uintptr_t>(mask)), False,
                       focus_on_first_show, mask);
  XmProcessTraversal(motif_box.buttons[motif_box.focus_index], XmTRAVERSE_CURRENT);
}

void add_focus_handler(Widget box, EventMask mask) {
  XtPointer data = reinterpret_cast<XtPointer>(static_cast<uintptr_t>(mask));
  XtAddEventHandler(box, mask, False, focus_on_first_show, data);
}

// Shows the box with the rest of the interface insensitive; true when the
// menu bar was made insensitive (no Motif window manager keeps the box
// in front).
bool desensitise(Widget box, uint16_t busy_bit) {
  XUngrabPointer(XtDisplay(box), CurrentTime);
  box_follow_owner(XtParent(box));
  XtManageChild(box);
  return native_dialog_desensitise(busy_bit, box);
}

// The box runs with a stand-in modal record in this frame, which the idle
// tick makes the drawing port: the caller's port is made current again on
// the way out (the screen's when the caller's window went away meanwhile),
// so that no port outlives the frame.
class CallerPort {
 public:
  CallerPort() : caller_(current_port) {}
  ~CallerPort() {
    if (current_port == caller_ || dev_ops == nullptr || dev_ops->set_port == nullptr) return;
    dev_ops->set_port(still_open(caller_) ? caller_ : nullptr);
  }
  CallerPort(const CallerPort &) = delete;
  CallerPort &operator=(const CallerPort &) = delete;

 private:
  static bool still_open(const Port *port) {
    if (port == &xdev_screen_port) return true;
    for (WindowRecord *w = next_window(nullptr); w != nullptr; w = next_window(w))
      if (win_port(w) == port) return true;
    return false;
  }
  Port *caller_;
};

}  // namespace

// A box made a moment ago has no size until it is first managed: its
// preferred size is what it will take.
void motif_box_centre(Widget box) {
  XtWidgetGeometry preferred{};
  XtQueryGeometry(box, nullptr, &preferred);
  const int width = preferred.width, height = preferred.height;
  Screen *screen = XtScreen(box);
  const int x = (WidthOfScreen(screen) - width) / 2 - decoration_width;
  const int y = (HeightOfScreen(screen) - height - decoration_height - decoration_width) / 2;
  XtVaSetValues(box, XmNx, x, XmNy, y, nullptr);
}

XmString motif_box_title(const char *title) {
  if (title == nullptr) title = msg_cstr(DEFAULT_TITLE_MESSAGE);
  char text[PSTR_MAX_LEN + 1];
  std::strncpy(text, title, sizeof text - 1);
  text[sizeof text - 1] = '\0';
  xlat_to_system(text, static_cast<long>(std::strlen(text)), 1);
  return XmStringCreateLocalized(text);
}

Widget motif_box_prepare(MotifBoxKind kind, XmString message, XmString title) {
  if (menu_bar_widget == nullptr || app_context == nullptr) return nullptr;
  if (motif_box.box != nullptr && motif_box.kind != kind) destroy_box();
  motif_box.answered = false;
  if (motif_box.box != nullptr) {
    XtVaSetValues(motif_box.box, XmNmessageString, message, XmNdialogTitle, title, nullptr);
    return motif_box.box;
  }
  return create_box(kind, message, title);
}

void motif_box_label_button(int index, int message) {
  Widget button = motif_box.buttons[index];
  if (message == 0) {
    XtUnmanageChild(button);
    return;
  }
  char text[PSTR_MAX_LEN + 1];
  std::strncpy(text, msgfile_cstr(message), sizeof text - 1);
  text[sizeof text - 1] = '\0';
  xlat_to_system(text, static_cast<long>(std::strlen(text)), 1);
  XmString label = XmStringCreateLocalized(text);
  XtVaSetValues(button, XmNlabelString, label, nullptr);
  XmStringFree(label);
  XtManageChild(button);
}

int motif_box_run() {
  Widget box = motif_box.box;
  motif_box_centre(box);
  add_focus_handler(box, StructureNotifyMask);
  add_focus_handler(box, ExposureMask);
  motif_box_run_modal(box, &motif_box.done, NATIVE_BUSY_MESSAGE_BOX);
  return motif_box.result.result;
}

void motif_box_run_modal(Widget box, int16_t *done, uint16_t busy_bit) {
  const bool menu_bar_was_disabled = desensitise(box, busy_bit);
  *done = 0;
  const CallerPort caller_port;
  WindowRecord modal{};
  modal.window_type = WINDOW_TYPE_CONTEXT;
  modal.shell.widget = box;
  modal.port.drawable = XtWindow(box);
  event_loop(&modal, done, LOOP_PLAIN_MODAL);
  native_dialog_resensitise(busy_bit, menu_bar_was_disabled);
  XtUnmanageChild(box);
  box_release_owner(XtParent(box));
}
