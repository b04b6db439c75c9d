// What the text command files share.
#include <cstring>

#include "data/messages.h"
#include "objects/text_commands_impl.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"
#include "shell/notice.h"

ControlFont *text_commands_font(TextEditState *text) {
  return text->owner != nullptr ? &text_host_font(text->owner) : nullptr;
}

// Fields whose mask bit is clear keep their value, so a mask of 0 leaves the font as it was.
void text_commands_put_style(ControlFont *font, const TextStyle &style, int mask) {
  if (mask & TEXT_STYLE_FONT) font->font_name = style.font_name;
  if (mask & TEXT_STYLE_BITS) font->style_bits = style.style_bits;
  if (mask & TEXT_STYLE_SIZE) font->size = style.size;
  if (mask & TEXT_STYLE_COLOR) std::memcpy(font->color, style.color, sizeof font->color);
}

// Ignores both arguments and paints nothing; the bit is only ever set here, never cleared.
int text_commands_note_redraw(ControlDrawFn, ControlRecord *) {
  text_state_flags |= TEXT_STATE_COMMAND_CHANGED;
  return 0;
}

bool text_commands_lines_fit(TextEditState *probe) {
  // A line holds at least one character: short texts always fit.
  if (probe->length + 1 <= TEXT_LINE_LIMIT) return true;
  // Reached from 32760 characters on: 32759 still pass the test above, since 32759 + 1 equals the
  // limit.
  if (text_count_lines(probe, TEXT_LINE_LIMIT) <= TEXT_LINE_LIMIT) return true;
  // Set only on failure; success leaves an older value standing, so go by the result.
  text_refusal = TEXT_REFUSED_LINES;
  win_notice_msg(MSG_TEXT_LINE_LIMIT);
  return false;
}
