#include "objects/object_mouse.h"

// No object is remembered as clicked until objects take the mouse.
void objmouse_forget_clicked() {}
