// What the registry's files share: the list heads and the list work.
#ifndef VORLA_SHELL_WINDOW_REGISTRY_IMPL_H
#define VORLA_SHELL_WINDOW_REGISTRY_IMPL_H

#include "shell/window_registry.h"

struct RegistryLists {
  WindowRecord *main;         // worksheets, documents, modeless dialogs
  WindowRecord *doc_dialogs;  // document dialogs
  WindowRecord *modal;        // modal dialogs, the top one first
  WindowRecord *palettes;
};
extern RegistryLists registry_lists;

// The head slot of a WindowType's list.
WindowRecord **reg_head_slot(int type);
// The front list's head: palettes when they are in front, else the main list.
WindowRecord *reg_front_head();
// The top modal dialog, else the front list's head.
WindowRecord *reg_default_window();
bool reg_in_list(const WindowRecord *window, int type);
void reg_link_head(WindowRecord *window);
// Links the window behind its list's head (at the head of an empty list).
void reg_link_second(WindowRecord *window);
void reg_unlink(WindowRecord *window);
// A modeless dialog under definition stays linked ahead of the main head.
void reg_relink_defined_modeless();
// The kinds that keep one last-window slot each, and the slot of a kind
// (null for the others).
WindowRecord **reg_last_slot(int kind);
// Remembers `window` (or none) as the last of `kind` when the kind keeps a
// slot; the last worksheet window's view becomes the model's front view.
void reg_set_last(int kind, WindowRecord *window);

#endif
