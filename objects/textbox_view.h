// Keeping a text box's view in step with its caret: vertical scrolling by
// whole lines, horizontal scrolling by pixels, and bringing a selection
// end into view.
#ifndef VORLA_OBJECTS_TEXTBOX_VIEW_H
#define VORLA_OBJECTS_TEXTBOX_VIEW_H

#include <cstdint>

#include "objects/text_edit.h"

// textbox_scroll_to_line codes.
constexpr int32_t TEXT_SCROLL_PAGE_BACK = -32765;
constexpr int32_t TEXT_SCROLL_KEEP_CARET = -32766;

// `line` a line index or one of the codes above.
void textbox_scroll_to_line(TextEditState *text, int32_t line, TextRedraw redraw);
// Sets h_scroll to x pixels (clamped to the text's width).
void textbox_scroll_to_x(TextEditState *text, int32_t x, TextRedraw redraw);
// which 0 brings sel_end into view, non-zero sel_start; 2 when it
// scrolled vertically, else 1.
int textbox_show_caret(TextEditState *text, int which, TextRedraw redraw);

#endif
