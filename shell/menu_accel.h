// Accelerators of menu items: the text shown beside an item and the
// translation that runs it, made from the item's key word.
#ifndef VORLA_SHELL_MENU_ACCEL_H
#define VORLA_SHELL_MENU_ACCEL_H

#include <Xm/Xm.h>

#include <cstdint>

enum { ACCEL_TRANSLATION_SIZE = 64 };

// Names the key word `*key`: the accelerator text (owned by the caller)
// and the translation, written into `translation` (ACCEL_TRANSLATION_SIZE
// bytes). 0 when the key cannot be named: the item gets no accelerator.
int accel_from_key(uint16_t *key, XmString *text, char *translation);
// The keysym name of a character code (8, 9, 10, 13, 27 and 127 are
// BackSpace, Tab, Linefeed, Return, Escape and Delete; any other code is
// taken as a keysym); null when it has none.
const char *keysym_name(int code);

#endif
