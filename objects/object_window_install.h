// The drawing objects' side of the model's object window hooks
// (sheet/object_window_hooks.h).
#ifndef VORLA_OBJECTS_OBJECT_WINDOW_INSTALL_H
#define VORLA_OBJECTS_OBJECT_WINDOW_INSTALL_H

// Points the model's object window hooks at the selected objects'
// handles, repaint and attribute statement, the windows' object items and
// the text undo of the operation record.
void objects_install_window_hooks();

#endif
