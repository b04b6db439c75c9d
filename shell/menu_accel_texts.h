// The key and modifier names that accelerator texts of menus are built
// from.
#ifndef VORLA_SHELL_MENU_ACCEL_TEXTS_H
#define VORLA_SHELL_MENU_ACCEL_TEXTS_H

// Loads the names; false when memory runs out.
bool load_default_texts();

#endif
