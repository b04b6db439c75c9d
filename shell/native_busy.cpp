#include "shell/native_busy.h"

#include <Xm/Xm.h>

#include "shell/window_registry.h"

uint16_t native_dialog_busy;

void main_list_scroll_bars_sensitive(bool sensitive) {
  for (WindowRecord *w = win_list_head(WINDOW_TYPE_MAIN); w != nullptr; w = w->next) {
    for (void *bar : w->shell.scroll_bars)
      if (bar != nullptr) XtSetSensitive(static_cast<Widget>(bar), sensitive ? True : False);
  }
}
