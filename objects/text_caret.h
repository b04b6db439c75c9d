// Caret movement and mouse selection in a text box: positions from
// points, movement by character, word, line and page, double-click word
// and bracket selection, triple-click line selection, shift-click
// extension and dragging with automatic scrolling.
#ifndef VORLA_OBJECTS_TEXT_CARET_H
#define VORLA_OBJECTS_TEXT_CARET_H

#include <cstdint>

#include "objects/text_edit.h"

// textbox_move_caret codes; 11 and anything outside 1..13 do nothing.
enum : int {
  CARET_LINE_UP = 1,
  CARET_LEFT = 2,
  CARET_LINE_DOWN = 3,
  CARET_RIGHT = 4,
  CARET_PAGE_UP = 5,
  CARET_WORD_LEFT = 6,
  CARET_PAGE_DOWN = 7,
  CARET_WORD_RIGHT = 8,
  CARET_TEXT_START = 9,
  CARET_TEXT_END = 10,
  CARET_LINE_END = 12,
  CARET_LINE_START = 13,
};
// textbox_move_caret option: extend the selection.
constexpr int CARET_EXTEND = 0x2;
// Click bits of the mouse operations.
enum : int { CLICK_SHIFT = 0x2, CLICK_DOUBLE = 0x4, CLICK_TRIPLE = 0x8 };

// Mouse-selection state kept from a press to its release (one for all
// text boxes).
struct TextMouseSelection {
  int32_t first_start, first_end;  // the range the press selected
  uint16_t mode;                   // TEXT_MOUSE_*
  uint8_t open, close;             // the bracket pair found
  int16_t pressed;                 // set by a press until the next full draw
};
enum : uint16_t {
  TEXT_MOUSE_WORD = 0x1,
  TEXT_MOUSE_LINE = 0x2,
  TEXT_MOUSE_BRACKET = 0x4,
  TEXT_MOUSE_QUOTE = 0x8,
  TEXT_MOUSE_CARET_ONLY = 0x0800,  // a draw computes the caret but paints no lines
};
extern TextMouseSelection text_mouse;

// `flags` bit: the press went to the scroll bar.
constexpr uint16_t TEXTF_MOUSE_IN_SCROLLBAR = 0x0080;

void textbox_move_caret(TextEditState *text, int code, int options, TextRedraw redraw);
// y and x in twips from the content rectangle's top-left. *before is 1
// when the point lies in the character before the position, or beyond
// the text.
int32_t textbox_pos_at_point(TextEditState *text, int32_t y, int32_t x, int *before);
// Characters of line `line`.
int32_t textbox_line_length(const TextEditState *text, int32_t line);

// y and x in window pixels; clicks CLICK_*.
void textbox_mouse_press(TextEditState *text, int32_t y, int32_t x, int clicks, TextRedraw redraw);
void textbox_mouse_drag(TextEditState *text, int32_t y, int32_t x, int clicks, TextRedraw redraw);
void textbox_mouse_release(TextEditState *text, int32_t y, int32_t x, int clicks,
                           TextRedraw redraw);

// Word classes a word may still take: 2 blanks, 4 letters and digits, 8
// operators; 14 before the first character, 1 after a failed first one.
constexpr int TEXT_WORD_ANY = 14;
// 0 when the character at `pos` continues the word of class *state
// (narrowing it), 1 at a boundary.
int text_word_step(const char *text, int32_t pos, int *state);
// 1 when the character at `pos` (or, with `before`, the one before it)
// is a bracket or quote; records the pair in text_mouse.
int text_is_bracket(const TextEditState *text, int32_t pos, int before);
// The text between the pair recorded in text_mouse that holds `pos`,
// brackets excluded, nesting counted.
void text_bracket_extent(const TextEditState *text, int32_t pos, int32_t *start, int32_t *end);

// Window pixels to twips at the current port's resolution.
int32_t text_pixels_to_twips(int32_t pixels, bool vertical);
// Twips to window pixels at the current port's resolution.
int32_t text_twips_to_pixels(int32_t twips, bool vertical);

#endif
