#include "sheetwin/debugger_palette_text.h"

#include <algorithm>

#include "graphics/screen_font.h"
#include "objects/control.h"
#include "objects/text_runs.h"
#include "script/debugger_palette_hooks.h"
#include "sheetwin/text_window.h"

namespace {

// Applies or takes away the underline over the range through the pane's
// own text style, which is given back afterwards with the selection.
void mark_text(ControlRecord *pane, uint32_t position, uint32_t length, int on) {
  TextEditState &text = pane->text;
  const int64_t size = text.length;
  const auto start = static_cast<int32_t>(std::min<int64_t>(position, size));
  const auto end = static_cast<int32_t>(std::min<int64_t>(int64_t{position} + length, size));
  // A single-styled text would take the mark over all of it.
  if (end <= start || (text.flags & TEXTF_SINGLE_STYLE) != 0) return;
  const int32_t kept_start = text.sel_start, kept_end = text.sel_end;
  const uint8_t kept_bits = pane->text_font.style_bits;
  text_set_selection(&text, start, end, nullptr);
  pane->text_font.style_bits = on != 0 ? FONT_STYLE_UNDERLINE : 0;
  const int keep_others = (0xff & ~FONT_STYLE_UNDERLINE) << 8;
  text_apply_style(&text, TEXT_STYLE_BITS | keep_others, nullptr);
  pane->text_font.style_bits = kept_bits;
  text_set_selection(&text, kept_start, kept_end, nullptr);
}

}  // namespace

void debugger_palette_text_install() {
  debugger_palette_hooks.fit_text_controls = win_fit_text_controls;
  debugger_palette_hooks.mark_text = mark_text;
}
