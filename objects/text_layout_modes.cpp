// When a text is laid out again: on activation when the width or the port
// changed, and on a change of layout mode (wrap, numbered lines) or of
// alignment, which needs no new line breaks.
#include "foundation/pstring.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/text_host.h"
#include "objects/text_layout.h"
#include "objects/text_undo.h"
#include "objects/textbox_draw.h"
#include "shell/caret.h"

namespace {

// Five nines and a blank in style 0: room for line numbers.
int32_t number_margin(const TextEditState *text) {
  text_measure_enter();
  text_measure_select(&text->styles[0]);
  int32_t nine =
      dev_ops != nullptr && dev_ops->char_width != nullptr ? dev_ops->char_width('9') : 0;
  int32_t margin = 5 * nine + text_measure_blank();
  text_measure_leave();
  return margin;
}

}  // namespace

void textbox_relayout(TextEditState *text, int activate, TextRedraw redraw) {
  text_free_undo(nullptr, &text->undo);
  int32_t width = text_available_width(text);
  int16_t signature = text_port_signature();
  if (signature != text->port_signature) {
    text->port_signature = signature;
    text->flags |= TEXTF_STALE;
  }
  bool relaid = false;
  if (width != text->layout_width || (text->flags & TEXTF_STALE)) {
    text->layout_width = width;
    text_layout_all(text);
    relaid = true;
  }
  bool active = (text->flags & TEXTF_ACTIVE) != 0;
  if (activate && !active) {
    text->flags |= TEXTF_ACTIVE;
    text_locate_caret(text);
  } else if (!activate) {
    // The caret of a text that gives up the keys goes with it.
    if (active && current_port != nullptr && current_port->owner != nullptr)
      caret_hide(current_port->owner);
    text->flags &= static_cast<uint16_t>(~TEXTF_ACTIVE);
  }
  // A new layout repaints everything; else only the selection (or the
  // caret) changes its look.
  if (redraw != nullptr && relaid) {
    textbox_redraw_all(text, redraw);
  } else if (redraw != nullptr) {
    textbox_place_caret(text);
    textbox_redraw_range(text, text->sel_start, text->sel_end, redraw);
  }
  // Text boxes keep their selection when an entry line, set so, or when
  // the control asks for it (its flag 0x40).
  if (!activate && !(text->flags & TEXTF_ENTRY_LINE) && !(text->flags2 & TEXTF2_NO_UNDO) &&
      !(text_control_flags(text) & 0x40)) {
    text->sel_start = 0;
    text->sel_end = text->length;
  }
  text_state_flags &= static_cast<uint16_t>(~0x000F);
}

int textbox_set_wrap_mode(TextEditState *text, int mode, TextRedraw redraw) {
  if (mode < 0 || mode > 7) return 0;
  Ruler &ruler = text->rulers[text->cur_ruler];
  uint16_t flags = text->flags;
  uint8_t flags2 = text->flags2;
  bool alignment_same = mode <= 3 && ruler.alignment == mode;
  switch (mode) {
    case 4:
      text->flags |= TEXTF_NO_WRAP;
      break;
    case 5:
      text->flags &= static_cast<uint16_t>(~TEXTF_NO_WRAP);
      [[fallthrough]];
    case 7:
      if (text->flags2 & TEXTF2_NUMBERED_MARGIN) text->left_margin = 0;
      text->flags2 &= static_cast<uint8_t>(~(TEXTF2_NUMBERED | TEXTF2_NUMBERED_MARGIN));
      break;
    case 6:
      text->flags2 |= TEXTF2_NUMBERED;
      if (text->left_margin == 0) {
        text->flags2 |= TEXTF2_NUMBERED_MARGIN;
        text->left_margin = number_margin(text);
      }
      text->flags |= TEXTF_NO_WRAP;
      break;
    default:
      ruler.alignment = static_cast<uint8_t>(mode);
      break;
  }
  bool wrap_changed = ((flags ^ text->flags) & TEXTF_NO_WRAP) != 0;
  bool numbering_changed = ((flags2 ^ text->flags2) & 0x81) != 0;
  if (alignment_same && !wrap_changed && !numbering_changed) return 1;
  if (wrap_changed || numbering_changed || (text->flags & TEXTF_STALE)) {
    text->layout_width = text_available_width(text);
    text_layout_all(text);
    text_locate_caret(text);
  } else {
    text_build_view(text, text->top_line, true);  // only the alignment changed
  }
  if (redraw != nullptr) textbox_redraw_all(text, redraw);
  text->flags |= TEXTF_MODIFIED;
  return 1;
}
