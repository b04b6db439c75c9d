// Drawing a text box: painting the visible lines with the selection, line
// numbers and caret, repainting only what an edit or a selection change
// touched, scrolling by whole lines and by pixels (copying what stays
// visible), keeping the caret in view and the scroll bar in step.
// Positions are pixels relative to the control's content rectangle.
#ifndef VORLA_OBJECTS_TEXTBOX_DRAW_H
#define VORLA_OBJECTS_TEXTBOX_DRAW_H

#include <cstdint>

#include "objects/text_edit.h"

// textbox_scroll_to_line codes.
constexpr int32_t TEXT_SCROLL_PAGE_BACK = -32765;
constexpr int32_t TEXT_SCROLL_KEEP_CARET = -32766;
// No position: the caret is not shown, the update rectangle is empty.
constexpr int32_t TEXT_NO_POSITION = -0x8000;

// `flags` bits kept by the drawing code.
enum : uint16_t {
  TEXTF_SCROLLBAR_CHANGED = 0x0400,
  TEXTF_SELECTION_STATE = 0x4000,  // no caret shown: the painter highlights
  TEXTF_CARET_SHOWN = 0x8000,
};
// `flags2`: always show the selection (also no Undo and no select-all on
// deactivation, TEXTF2_NO_UNDO).
constexpr uint8_t TEXTF2_ALWAYS_SELECTED = 0x40;

// State shared by all text boxes while one is drawn (the press flag and
// the mouse-mode bits are text_mouse's, objects/text_caret.h).
struct TextBoxDrawState {
  int32_t update[4];       // what the painter draws; all TEXT_NO_POSITION: nothing
  int32_t scroll_dest[4];  // the pixel copy of a scroll
  int32_t scroll_source[4];
  int32_t exposed2[4];  // a second band a scroll exposed
  int16_t partial;      // a range or scroll redraw: clear to the background first
};
extern TextBoxDrawState textbox_draw_state;

// The text of a text box control (its tail).
TextEditState *textbox_text(ControlRecord *box);
// Whether the box can be drawn now: its frame fills (the fill colour's
// pattern is not 0) and it is not dimmed. Otherwise redraws invalidate.
bool textbox_drawable(const ControlRecord *box);

// The type's draw operation: a full draw of the control in the current
// port at its content rectangle (`bounds`).
void textbox_draw(ControlRecord *box);
// The full draw as a paint operation: `rect` is the content rectangle in
// the current port.
int textbox_draw_at(ControlRecord *box, const int32_t rect[4]);

// Paint operations handed to a redraw function (the control list's
// notifier); `rect` is the control's rectangle in the current port.
int textbox_paint_lines(ControlRecord *box, const int32_t rect[4]);
// Adds the update rectangle (or the whole content) to the window's update
// region instead of painting: for boxes that cannot be drawn now.
int textbox_invalidate_update(ControlRecord *box, const int32_t rect[4]);
// Copies the pixels a scroll keeps.
int textbox_scroll_pixels(ControlRecord *box, const int32_t rect[4]);

// Repaints the characters [from, to) (and, when the range reaches the
// end of the text, everything below the last line).
void textbox_redraw_range(TextEditState *text, int32_t from, int32_t to, TextRedraw redraw);
// Repaints the caret only.
void textbox_redraw_caret(TextEditState *text, TextRedraw redraw);
// Repaints the whole text box.
void textbox_redraw_all(TextEditState *text, TextRedraw redraw);
// Computes caret_v, caret_h and the caret flags; the horizontal overshoot
// (negative left of the view, the text width right of it, else 0).
int32_t textbox_place_caret(TextEditState *text);
// Twips from view line `view_line`'s left edge to `pos`.
int32_t textbox_x_at(TextEditState *text, int view_line, int32_t pos);

// `line` a line index or one of the codes above.
void textbox_scroll_to_line(TextEditState *text, int32_t line, TextRedraw redraw);
// Sets h_scroll to x pixels (clamped to the text's width).
void textbox_scroll_to_x(TextEditState *text, int32_t x, TextRedraw redraw);
// Paints what a scroll exposed after copying what it kept.
void textbox_redraw_after_scroll(TextEditState *text, TextRedraw redraw);
// which 0 brings sel_end into view, non-zero sel_start; 2 when it
// scrolled vertically, else 1.
int textbox_show_caret(TextEditState *text, int which, TextRedraw redraw);
// Rebuilds the view from a line higher while the free `height` (twips)
// allows.
void textbox_fill_view(TextEditState *text, int32_t height);

// Brings the attached scroll bar's values and place up to date; whether
// anything changed.
int textbox_sync_scrollbar(TextEditState *text);
void textbox_redraw_scrollbar(TextEditState *text, TextRedraw redraw);

#endif
