// The mouse on drawing objects and sheet controls in worksheet windows.
#ifndef VORLA_OBJECTS_OBJECT_MOUSE_H
#define VORLA_OBJECTS_OBJECT_MOUSE_H

// Forgets the object last clicked.
void objmouse_forget_clicked();

#endif
