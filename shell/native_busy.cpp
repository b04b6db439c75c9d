/*
 * Marks a native dialog as up and holds back the scroll bars and perhaps the menu bar, then
 * reverses this; the first call's result must be passed to the second.
 */
#include "shell/native_busy.h"

#include <Xm/Xm.h>

#include "script/menu_bar_state.h"
#include "shell/event_loop.h"
#include "shell/window_registry.h"

uint16_t native_dialog_busy;

void main_list_scroll_bars_sensitive(bool sensitive) {
  for (WindowRecord *w = win_list_head(WINDOW_TYPE_MAIN); w != nullptr; w = w->next) {
    for (void *bar : w->shell.scroll_bars)
      if (bar != nullptr) XtSetSensitive(static_cast<Widget>(bar), sensitive ? True : False);
  }
}

bool native_dialog_desensitise(uint16_t bit, Widget dialog) {
  native_dialog_busy |= bit;
  main_list_scroll_bars_sensitive(false);
  if (XmIsMotifWMRunning(dialog)) return false;
  menu_bar_disable();
  return true;
}

void native_dialog_resensitise(uint16_t bit, bool menu_bar_was_disabled) {
  if (menu_bar_was_disabled) menu_bar_enable();
  main_list_scroll_bars_sensitive(true);
  // Other kinds of dialog keep their bits: 0x14 with bit 0x4 cleared leaves 0x10.
  native_dialog_busy &= static_cast<uint16_t>(~bit);
  if (*track_state & TRACK_ACTIVE_BITS) *track_state |= TRACK_DISTURBED;
}
