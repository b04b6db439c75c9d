// Least form until the Motif menu bar exists: the bar's sensitivity is a
// flag.
#include "script/menu_bar.h"

int16_t menu_bar_disabled;

void menu_bar_disable() { menu_bar_disabled = 1; }
void menu_bar_enable() { menu_bar_disabled = 0; }
