#include "shell/notice.h"

#include "shell/message_box.h"

void win_notice(const char *text) { win_message_box(text, nullptr, MSGBOX_OK); }
