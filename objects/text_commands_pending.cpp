// Pending: the text and text box commands.
#include "objects/text_commands.h"

int exec_text_command(TextEditState *, const uint8_t **, TextRedraw) { return 0; }
int textbox_command(TextEditState *, const uint8_t **, int16_t *) { return 0; }
int textbox_attach_scrollbar(TextEditState *) { return 0; }
void textbox_detach_scrollbar(TextEditState *) {}
