// The notice of a text that needs more lines than a text may have. Its
// text is an interface message, read from the message file.
#include "data/messages.h"
#include "foundation/messages.h"
#include "objects/text_edit.h"
#include "shell/notice.h"

void text_notice_line_limit() { win_notice(msgfile_cstr(MSG_TEXT_LINE_LIMIT)); }
