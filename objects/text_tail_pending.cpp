// Pending: the text box's free entry.
#include "objects/control_handlers.h"

void textbox_free_control(ControlRecord *) {}
