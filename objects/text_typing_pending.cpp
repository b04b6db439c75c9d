// Pending: the text box's key entry and the styled copy, which need whole
// text box controls.
#include "objects/control_handlers.h"
#include "objects/text_typing.h"

ControlRecord *text_styled_copy;

int textbox_key(ControlRecord *, int, int, ControlDrawHook) { return 0; }
ControlRecord *text_make_styled_copy(TextEditState *) { return nullptr; }
int text_paste_styled(ControlRecord *, TextEditState *, TextRedraw) { return 0; }
void text_discard_styled_copy() {}
