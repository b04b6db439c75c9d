// Pending: typing, the clipboard commands and the styled copy.
#include "objects/control_handlers.h"
#include "objects/text_typing.h"
#include "objects/text_undo.h"

ControlRecord *text_styled_copy;

int textbox_key(ControlRecord *, int, int, ControlDrawHook) { return 0; }
int text_clear_selection(TextEditState *, TextRedraw) { return 0; }
int text_clipboard_command(TextEditState *, int, TextRedraw) { return 0; }
ControlRecord *text_make_styled_copy(TextEditState *) { return nullptr; }
int text_paste_styled(ControlRecord *, TextEditState *, TextRedraw) { return 0; }
int text_undo_prepare(TextEditState *, int) { return 1; }
