// A text box's vertical scroll bar: attached by the text box command and
// by the document reader, removed by the command.
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_commands.h"
#include "objects/textbox_draw.h"

namespace {

// A text box's own scroll bar: it scrolls the text a line per arrow step
// from line 0; the box keeps its limits, page and place up to date.
ControlRecord *new_text_scroll_bar(TextEditState *) {
  ControlRecord *bar = create_scroll_bar(nullptr);
  if (bar != nullptr) bar->reals[3] = 1.0;  // the line step
  return bar;
}

}  // namespace

int textbox_attach_scrollbar(TextEditState *text) {
  if (text->scroll_bar != nullptr) return 1;
  text->scroll_bar = new_text_scroll_bar(text);
  if (text->scroll_bar == nullptr) {
    if (text->flags & TEXTF_SCROLLBAR) {
      text->flags &= static_cast<uint16_t>(~TEXTF_SCROLLBAR);
      text->flags |= TEXTF_MODIFIED;
    }
    return 0;
  }
  text->flags |= TEXTF_SCROLLBAR | TEXTF_MODIFIED;
  textbox_sync_scrollbar(text);
  return 1;
}

void textbox_detach_scrollbar(TextEditState *text) {
  ctl_destroy(nullptr, &text->scroll_bar);
  if (text->flags & TEXTF_SCROLLBAR) {
    text->flags &= static_cast<uint16_t>(~TEXTF_SCROLLBAR);
    text->flags |= TEXTF_MODIFIED;
  }
  text->scrollbar_width = 0;
}
