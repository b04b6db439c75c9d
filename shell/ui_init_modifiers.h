// The keyboard modifier that carries Alt. When Alt_L is on no modifier
// the program puts it on Mod3 for its lifetime and takes it off again at
// every exit (process_exit.h), so the server's map is left as it was found.
#ifndef VORLA_SHELL_UI_INIT_MODIFIERS_H
#define VORLA_SHELL_UI_INIT_MODIFIERS_H

#include <X11/Xlib.h>

// Set while the program's Alt_L entry is on Mod3.
extern bool modifier_map_changed;

// Sets alt_mask to the modifier that holds Alt_L, adding Alt_L to Mod3
// when none does.
void alt_modifier_setup(Display *display);
// Takes the entry alt_modifier_setup added off Mod3 again; nothing when
// it added none.
void restore_modifier_map(Display *display);

#endif
