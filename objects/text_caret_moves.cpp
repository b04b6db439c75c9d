// The caret's movement by character, word, line and page, apart from
// finding positions: moving scrolls and selects, which the layout and
// drawing code that find positions do not need.
#include <algorithm>

#include "objects/text_caret.h"
#include "objects/text_edit.h"
#include "objects/text_layout.h"
#include "objects/textbox_draw.h"

namespace {

// The length test comes first because an empty line has no last character to read.
bool ends_in_cr(const TextEditState *text, int32_t line) {
  int32_t len = textbox_line_length(text, line);
  return len > 0 && text->text[text->lines[line].start + len - 1] == '\r';
}

// The line holding p (starting from the caret line) and p's column in it;
// a column at a line's end counts as the next line's start.
int32_t locate(const TextEditState *text, int32_t p, int32_t *column) {
  *column = p;
  if (text->line_count < 1) return 0;
  // The cached caret line is only a starting guess, so it is clamped first; the loops then step
  // back or forward to the line that holds p.
  int32_t i = std::clamp<int32_t>(text->caret_line, 0, text->line_count - 1);
  while (i > 0 && text->lines[i].start > p) i--;
  int32_t a = p - text->lines[i].start;
  while (i + 1 < text->line_count && a >= textbox_line_length(text, i)) {
    a -= textbox_line_length(text, i);
    i++;
  }
  *column = a;
  return i;
}

// Column a of `line`, or one before the line's end where it is shorter
// (`or_equal`: not longer).
int32_t column_up(const TextEditState *text, int32_t line, int32_t a, bool or_equal) {
  int32_t len = textbox_line_length(text, line);
  // On a line of 4 characters, a = 4 gives column 3 with `or_equal` and 4 without. Line up needs
  // the former, since column 4 would be the start of the line it came from.
  bool short_line = or_equal ? a >= len : a > len;
  return text->lines[line].start + (short_line ? std::max(len - 1, 0) : a);
}

// Column a of `line`, kept before a carriage return that ends it.
int32_t column_down(const TextEditState *text, int32_t line, int32_t a) {
  int32_t len = textbox_line_length(text, line);
  int32_t col = std::min(a, len);
  // For "abc\r" and a = 10, col is cut to 4 and then to 3, so the caret stays before the return.
  if (col == len && ends_in_cr(text, line)) col--;
  return text->lines[line].start + std::max(col, 0);
}

bool in_first_view_line(const TextEditState *text, int32_t line) {
  return text->view_last <= 1 || line <= text->top_line;
}

bool in_last_view_line(const TextEditState *text, int32_t line) {
  return line >= text->top_line + text->view_last - 1;
}

// Scrolling comes before the target is computed, because the page cases read top_line afterwards.
int32_t vertical_target(TextEditState *text, int code, int32_t i, int32_t a, TextRedraw redraw) {
  switch (code) {
    case CARET_PAGE_UP:
      if (in_first_view_line(text, i)) textbox_scroll_to_line(text, TEXT_SCROLL_PAGE_BACK, redraw);
      return column_up(text, text->top_line, a, false);
    case CARET_LINE_UP:
      if (i == 0) {
        text->goal_h = -1;
        return 0;
      }
      if (in_first_view_line(text, i)) textbox_scroll_to_line(text, text->top_line - 1, redraw);
      return column_up(text, i - 1, a, true);
    case CARET_LINE_DOWN:
      if (i + 1 >= text->line_count) return text->length;
      if (in_last_view_line(text, i)) textbox_scroll_to_line(text, text->top_line + 1, redraw);
      return column_down(text, i + 1, a);
    default: {  // page down
      if (in_last_view_line(text, i)) textbox_scroll_to_line(text, i, redraw);
      int32_t last = std::max<int32_t>(text->top_line + text->view_last - 1, text->top_line);
      return column_down(text, std::min(last, text->line_count - 1), a);
    }
  }
}

bool word_char(const TextEditState *text, int32_t pos) {
  return static_cast<unsigned char>(text->text[pos]) > 32;
}

int32_t horizontal_target(TextEditState *text, int code, int32_t p, int32_t i, int32_t a) {
  int32_t q = p;
  switch (code) {
    case CARET_RIGHT:
      q = p + 1;
      break;
    case CARET_WORD_RIGHT:
      // Moves at least one character and stops just past the next blank: in "ab cd", 0 goes to 3.
      for (q = p + 1; q < text->length && word_char(text, q - 1);) q++;
      break;
    case CARET_LINE_END:
      if (text->line_count < 1) break;
      q = i + 1 < text->line_count ? text->lines[i + 1].start : text->length;
      // With "abc\r" at 0, p = 1 goes to 3, before the return, while p = 3 goes on to 4.
      if (ends_in_cr(text, i) && p < q - 1) q--;
      break;
    case CARET_LEFT:
      q = p - 1;
      break;
    case CARET_WORD_LEFT:
      for (q = p - 1; q > 0 && word_char(text, q - 1);) q--;
      break;
    default: {  // start of line
      if (text->line_count < 1) break;
      int32_t len = textbox_line_length(text, i);
      bool at_end = len > 0 && a >= len;
      // After a final carriage return the caret already stands at the start of an empty line, so
      // it stays there.
      bool stays = at_end && (p != text->length || text->text[p - 1] == '\r');
      q = stays ? p : text->lines[i].start;
    }
  }
  text->goal_h = -1;
  // The steps above may give -1 or length + 1; the clamp brings them back into the text.
  return std::clamp(q, 0, text->length);
}

}  // namespace

void textbox_move_caret(TextEditState *text, int code, int options, TextRedraw redraw) {
  if (code < CARET_LINE_UP || code > CARET_LINE_START || code == 11) return;
  // The anchor holds the end that moves, as stored by the previous move; the other end stays fixed
  // while extending.
  bool at_start = text->anchor == text->sel_start;
  textbox_show_caret(text, at_start ? 1 : 0, redraw);
  int32_t p = at_start ? text->sel_start : text->sel_end;
  int32_t other = at_start ? text->sel_end : text->sel_start;
  int32_t a = 0;
  int32_t i = locate(text, p, &a);
  int32_t q;
  switch (code) {
    case CARET_LINE_UP:
    case CARET_PAGE_UP:
    case CARET_LINE_DOWN:
    case CARET_PAGE_DOWN:
      q = text->line_count > 0 ? vertical_target(text, code, i, a, redraw) : p;
      break;
    case CARET_TEXT_START:
      q = 0;
      break;
    case CARET_TEXT_END:
      q = text->length;
      break;
    default:
      q = horizontal_target(text, code, p, i, a);
  }
  // Without CARET_EXTEND both ends become q, which collapses the selection.
  if (!(options & CARET_EXTEND)) other = q;
  text->anchor = q;
  // The moving end may cross the fixed one, so the ends are put in order again.
  text_set_selection(text, std::min(q, other), std::max(q, other), redraw);
  textbox_show_caret(text, q == text->sel_start ? 1 : 0, redraw);
}
