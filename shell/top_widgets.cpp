// The program's top widgets, made by start-up: the application shell, the
// menu bar in it and the bar's widgets shown. They are defined apart from
// the code that makes and fills them, so that code which only asks
// whether they exist (the event loop, the boxes) takes in no toolkit menus.
#include "shell/event_loop.h"
#include "shell/menu_bar_motif_impl.h"
#include "shell/process_start.h"

Widget app_shell;
Widget menu_bar_widget;
MenuBarCache *menu_current_cache;
