// Handing the keyboard to the menu bar: Alt with a menu's mnemonic, F10.
#include <Xm/PrimitiveP.h>

#include "foundation/pstring.h"
#include "graphics/port.h"
#include "script/menu_bar.h"
#include "shell/event_loop.h"
#include "shell/key_translate.h"
#include "shell/key_translate_impl.h"
#include "shell/menu_bar_motif_impl.h"
#include "shell/window_registry.h"

int16_t menu_focus_pending;
unsigned long menu_return_window;

namespace {

// The key whose press posted a menu: its release is not the bar's.
unsigned posting_keycode;

// The character after the first "~" of a title, or 0.
unsigned char mnemonic_of(const LenString *title) {
  for (int i = 1; i < title[0]; i++)
    if (title[i] == '~') return title[i + 1];
  return 0;
}

// The application shell holds the menu bar: the top-level window at the
// top of the screen.
Widget application_shell() {
  Widget widget = menu_bar_widget;
  while (widget != nullptr && !XtIsShell(widget)) widget = XtParent(widget);
  return widget;
}

// The bar's cascade whose mnemonic is on `keycode`, or null.
Widget cascade_of_key(Display *display, unsigned keycode) {
  if (menu_current_cache == nullptr) return nullptr;
  for (const MenuEntry &cascade : menu_current_cache->cascades)
    if (cascade.id != ENTRY_UNUSED && cascade.mnemonic != NoSymbol && XtIsManaged(cascade.widget) &&
        XKeysymToKeycode(display, cascade.mnemonic) == keycode)
      return cascade.widget;
  return nullptr;
}

// Posts the cascade's menu as the bar's own mnemonic handling does: the
// bar grabs the keyboard, takes the focus and gives it back when the menu
// goes.
void post_cascade(Widget cascade, XKeyEvent *event) {
  auto *primitive = reinterpret_cast<XmPrimitiveWidgetClass>(XtClass(cascade));
  primitive->primitive_class.arm_and_activate(cascade, reinterpret_cast<XEvent *>(event), nullptr,
                                              nullptr);
  posting_keycode = event->keycode;
}

}  // namespace

bool menu_posting_key_release(const XEvent *event) {
  if (event->type != KeyRelease || posting_keycode == 0) return false;
  if (event->xkey.keycode != posting_keycode) return false;
  posting_keycode = 0;
  return true;
}

bool menu_mnemonic_key(Display *display, unsigned keycode) {
  const MenuBar *bar = menu_active_bar;
  if (bar == nullptr || display == nullptr) return false;
  for (int m = 0; m < bar->count; m++) {
    const Menu *menu = &bar->menus[m];
    if ((menu->flags & MENU_SUBMENU) || menu->title == nullptr) continue;
    unsigned char mnemonic = mnemonic_of(menu->title);
    if (mnemonic != 0 && XKeysymToKeycode(display, mnemonic) == keycode) return true;
  }
  return false;
}

bool menu_bar_holds_window(Display *display, Window window) {
  Widget shell = application_shell();
  if (shell == nullptr || display == nullptr) return false;
  Widget widget = XtWindowToWidget(display, window);
  while (widget != nullptr && !XtIsShell(widget)) widget = XtParent(widget);
  return widget != nullptr && widget == shell;
}

void menu_bar_take_focus(WindowRecord *window, XKeyEvent *event) {
  menu_focus_pending = 1;
  menu_return_window = win_port(window)->drawable;
  Widget shell = application_shell();
  if (shell == nullptr || !XtIsRealized(menu_bar_widget)) return;
  Display *display = XtDisplay(shell);
  XMapRaised(display, XtWindow(shell));
  if (Widget cascade = cascade_of_key(display, event->keycode)) {
    post_cascade(cascade, event);
    return;
  }
  Window bar = XtWindow(menu_bar_widget);
  XSetInputFocus(display, bar, RevertToParent, CurrentTime);
  event->window = bar;
  XSendEvent(display, bar, False, KeyReleaseMask, reinterpret_cast<XEvent *>(event));
}
