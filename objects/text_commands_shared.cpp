// What the text command files share.
#include "data/messages.h"
#include "objects/text_commands_impl.h"
#include "objects/text_layout.h"
#include "shell/notice.h"

TextStyle *text_commands_style(TextEditState *text) { return &text->host.current_style; }

int text_commands_note_redraw(ControlDrawFn, ControlRecord *) {
  text_state_flags |= TEXT_STATE_COMMAND_CHANGED;
  return 0;
}

bool text_commands_lines_fit(TextEditState *probe) {
  // A line holds at least one character: short texts always fit.
  if (probe->length + 1 <= TEXT_LINE_LIMIT) return true;
  if (text_count_lines(probe, TEXT_LINE_LIMIT) <= TEXT_LINE_LIMIT) return true;
  text_refusal = TEXT_REFUSED_LINES;
  win_notice_msg(MSG_TEXT_LINE_LIMIT);
  return false;
}
