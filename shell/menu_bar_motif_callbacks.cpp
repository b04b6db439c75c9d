// What the bar's widgets do: an item chosen runs its model item's
// command; a menu about to open brings the item states up to date.
#include <Xm/ToggleB.h>

#include <cstdio>

#include "foundation/script_quote.h"
#include "script/run_script.h"
#include "shell/event_window_dispatch.h"
#include "shell/key_translate.h"
#include "shell/key_translate_impl.h"
#include "shell/menu_bar_motif.h"
#include "shell/menu_bar_motif_impl.h"
#include "shell/window_registry.h"

namespace {

const MenuEntry *find_in(const std::vector<MenuEntry> &entries, int16_t callback_id) {
  for (const MenuEntry &e : entries) {
    if (e.id == ENTRY_UNUSED) continue;
    if ((e.kind & ENTRY_ITEM) && !(e.kind & ENTRY_CASCADE) && e.callback_id == callback_id)
      return &e;
    if (e.kind & ENTRY_CASCADE)
      if (const MenuEntry *found = find_in(e.children, callback_id)) return found;
  }
  return nullptr;
}

// The keyboard goes back to the window the menu bar took it from: the
// window whose key opened the menu, else, when a click on the bar gave
// the bar the focus (a click-to-focus manager does), the front window,
// brought to the front at once: a window left to take the focus later
// would come over a dialog the item opens.
void return_focus(Widget widget) {
  Display *display = XtDisplay(widget);
  const Window target = menu_focus_pending ? static_cast<Window>(menu_return_window) : 0;
  menu_focus_pending = 0;
  menu_return_window = 0;
  if (!explicit_focus) return;
  if (target != 0) {
    XSetInputFocus(display, target, RevertToParent, CurrentTime);
    return;
  }
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  WindowRecord *front = win_first_realized();
  if (front == nullptr || !menu_bar_holds_window(display, focus)) return;
  win_bring_to_front(front);
  XWindowAttributes attributes;
  const Window content = front->port.drawable;
  if (XGetWindowAttributes(display, content, &attributes) != 0 &&
      attributes.map_state == IsViewable)
    XSetInputFocus(display, content, RevertToParent, CurrentTime);
}

// Runs the item once the menu is down: a dialog the item opens runs its
// own loop, which the menu's pointer grab would otherwise keep from every
// click.
void run_chosen_item(XtPointer client, XtIntervalId *) {
  if (menu_current_cache == nullptr || menu_current_model == nullptr) return;
  const auto callback_id = static_cast<int16_t>(reinterpret_cast<intptr_t>(client));
  const MenuEntry *entry = find_in(menu_current_cache->cascades, callback_id);
  if (entry == nullptr) return;
  const int menu_index = static_cast<int>(static_cast<uint32_t>(entry->id) >> 24);
  const int item_index = entry->id & 0xFF;
  MenuBar *model = menu_current_model;
  if (menu_index >= model->count || item_index >= model->menus[menu_index].count) return;
  Menu *menu = &model->menus[menu_index];
  menu_item_run(menu, &menu->items[item_index]);
}

}  // namespace

void menu_item_toggled(Widget widget, XtPointer client, XtPointer call) {
  // The check mark follows the model only.
  auto *info = static_cast<XmToggleButtonCallbackStruct *>(call);
  XmToggleButtonSetState(widget, info->set ? False : True, False);
  return_focus(widget);
  XtAppAddTimeOut(XtWidgetToApplicationContext(widget), 0, run_chosen_item, client);
}

void menu_item_help(Widget widget, XtPointer, XtPointer) {
  XmString label = nullptr;
  XtVaGetValues(widget, XmNlabelString, &label, nullptr);
  char *text = label != nullptr
                   ? static_cast<char *>(XmStringUnparse(label, nullptr, XmCHARSET_TEXT,
                                                         XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL))
                   : nullptr;
  if (label != nullptr) XmStringFree(label);
  char name[PSTR_MAX_LEN + 1], literal[PSTR_MAX_LEN + 1], statement[2 * PSTR_MAX_LEN];
  std::snprintf(name, sizeof name, "Menu %s", text != nullptr ? text : "");
  XtFree(text);
  if (!script_quote_cstr(name, literal, sizeof literal)) return;
  std::snprintf(statement, sizeof statement, "HELP CONTEXT FOR %s", literal);
  run_script_text_ex(statement, 1);
}

void menu_cascading(Widget, XtPointer, XtPointer) {
  if (win_first_modal() != nullptr || menu_current_model == nullptr) return;
  menu_update_states();
  if (menu_current_model->flags & MENU_CHANGE_BITS) menu_bar_update(menu_current_model);
}
