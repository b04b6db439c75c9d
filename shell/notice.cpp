/*
 * Passes a text, given directly or by message number, to the message box unless notices are off.
 */
#include "shell/notice.h"

#include "foundation/messages.h"
#include "shell/message_box.h"

int win_notice(const char *text) {
  if (notices_enabled == 0) return 0;
  return win_message_box(text, nullptr, MSGBOX_NOTICE) != 0;
}

int win_notice_msg(int n) {
  char text[PSTR_MAX_LEN + 1];
  return win_notice(msg_copy_cstr(n, text));
}
