// The selection of a text and what is read back from it: selecting a
// range or a line, locating the caret's line and run, masking, and the
// substrings and numbers scripts ask for.
#include <algorithm>
#include <cstring>

#include "foundation/memory.h"
#include "foundation/value.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"
#include "objects/text_undo.h"
#include "objects/textbox_draw.h"

namespace {

// Breaks again the view line holding `pos`, unless done already: pieces
// end at the selection's ends.
void rebreak_view_line(TextEditState *text, int32_t pos, int done[4], int *count) {
  // A stale layout is skipped because its line table no longer matches the text, so the slot found
  // here could be the wrong one.
  if (text->view_lines == nullptr || text->top_line < 0 || (text->flags & TEXTF_STALE)) return;
  int32_t line = text_line_at(text, pos);
  int32_t slot = line - text->top_line;
  if (slot < 0 || slot >= text->view_last || line >= text->line_count) return;
  // Several of the four positions often share a line. Each slot is recorded once, so four calls at
  // most fill `done` exactly.
  for (int i = 0; i < *count; i++) {
    if (done[i] == slot) return;
  }
  done[(*count)++] = slot;
  text_break_line(text, &text->lines[line], &text->view_lines[slot], true);
}

// Repaints what a selection change touched: the caret between two
// carets; the characters whose selection state changed otherwise.
void redraw_changed(TextEditState *text, const int32_t old[2], TextRedraw redraw) {
  int32_t a = text->sel_start, b = text->sel_end;
  textbox_place_caret(text);
  bool was_caret = old[0] == old[1], is_caret = a == b;
  if (was_caret && is_caret) {
    // Two carets leave no characters to repaint.
    textbox_redraw_caret(text, redraw);
  } else if (was_caret || is_caret || old[1] <= a || b <= old[0]) {
    textbox_redraw_range(text, old[0], old[1], redraw);
    textbox_redraw_range(text, a, b, redraw);
  } else {
    // Overlapping selections differ only between their old and new starts and their old and new
    // ends. Going from 3..8 to 3..12 repaints 3..3 and 8..12, leaving the shared part alone.
    textbox_redraw_range(text, std::min(old[0], a), std::max(old[0], a), redraw);
    textbox_redraw_range(text, std::min(old[1], b), std::max(old[1], b), redraw);
  }
}

}  // namespace

// The last line whose start is at or before `pos`.
int16_t text_line_at(const TextEditState *text, int32_t pos) {
  if (text->line_count < 1) return 0;
  const LineRecord *begin = text->lines, *end = text->lines + text->line_count;
  const LineRecord *after = std::upper_bound(
      begin, end, pos, [](int32_t p, const LineRecord &line) { return p < line.start; });
  return static_cast<int16_t>(std::max<ptrdiff_t>(after - begin - 1, 0));
}

// Takes the ends in either order and returns 1 only when the selection changed. With length 10,
// (15, 20) becomes the caret 10..10 and (-5, 4) becomes 0..4. The anchor is left to the caller.
int text_set_selection(TextEditState *text, int32_t a, int32_t b, TextRedraw redraw) {
  if (b < a) std::swap(a, b);
  if (a > text->length) {
    a = b = text->length;
  } else if (b < 0) {
    a = b = 0;
  } else {
    a = std::max(a, 0);
    b = std::min(b, text->length);
  }
  // Leaving before the undo record is closed lets typing go on in the same record, and keeps an
  // empty run that holds a pending style.
  if (a == text->sel_start && b == text->sel_end) return 0;
  text_close_undo(text, nullptr);
  int32_t old[2] = {text->sel_start, text->sel_end};
  text->sel_start = a;
  text->sel_end = b;
  int16_t last_style = text->runs[text->run_count - 1].style;
  text_normalise_runs(text);
  // A pending style dropped at the end changes the empty last line.
  if (text->runs[text->run_count - 1].style != last_style) text->flags |= TEXTF_STALE;
  text->caret_line = text_line_at(text, a);
  int done[4], count = 0;
  // The old ends need it so that pieces split there can join again, the new ends so that pieces
  // split there.
  for (int32_t pos : {old[0], a, old[1], b}) rebreak_view_line(text, pos, done, &count);
  if (redraw != nullptr && (text->flags & TEXTF_ACTIVE)) redraw_changed(text, old, redraw);
  return 1;
}

void text_redraw_selection(TextEditState *text, TextRedraw redraw) {
  bool shown = (text->flags & TEXTF_ACTIVE) || (text->flags2 & TEXTF2_NO_UNDO);
  if (redraw == nullptr || !shown) return;
  text_locate_caret(text);
  textbox_place_caret(text);
  textbox_redraw_range(text, text->sel_start, text->sel_end, redraw);
}

void text_select_line(TextEditState *text, int32_t line, TextRedraw redraw) {
  text_close_undo(text, nullptr);
  // A negative line puts the caret at the start of the text; a line past the last puts it at the
  // end.
  if (line < 0) {
    text_set_selection(text, 0, 0, redraw);
    text->anchor = 0;
    return;
  }
  if ((text->flags & TEXTF_NO_WRAP) && ((text->flags & TEXTF_STALE) || text->line_count < 2)) {
    text->layout_width = 32767;
    text_layout_all(text);
    text_locate_caret(text);
  }
  if (line >= text->line_count) {
    text_set_selection(text, text->length, text->length, redraw);
  } else {
    // For the last line this reads the entry at `line_count`, so the table must hold one more
    // start than there are lines.
    text_set_selection(text, text->lines[line].start, text->lines[line + 1].start, redraw);
  }
  text->anchor = text->sel_end;
}

void text_locate_caret(TextEditState *text) {
  text->cur_ruler = 0;
  if (text->length == 0) {
    text->caret_line = text->caret_run = 0;
  } else {
    text->caret_run = text_run_at(text, text->sel_start);
    text->caret_line = text_line_at(text, text->sel_start);
  }
  static const int16_t bits[4] = {0, 0x1000, 0x2000, 0x3000};
  // Without rulers the alignment counts as 1, and values above 3 also give 0x1000.
  uint8_t alignment = text->rulers != nullptr ? text->rulers[0].alignment : 1;
  text->align_bits = alignment <= 3 ? bits[alignment] : 0x1000;
}

int text_set_mask(TextEditState *text, uint8_t mask) {
  text->mask_char = mask;
  text->flags |= TEXTF_STALE;
  bool masked = text->masked_text != nullptr;
  if (mask == 0) {
    if (masked) {
      mem_free_and_null(&text->text);
      // The real text becomes the shown buffer again, so ownership moves back and only the fill
      // buffer is freed.
      text->text = text->masked_text;
      text->masked_text = nullptr;
      text->flags &= static_cast<uint16_t>(~TEXTF_MASKED);
    }
    return 1;
  }
  if (!masked) {
    // Same capacity as the real buffer, which must exceed `length` to leave room for the closing
    // zero.
    auto *shown = static_cast<char *>(mem_alloc_zero(static_cast<size_t>(text->capacity)));
    if (shown == nullptr) {
      text->mask_char = 0;
      return 0;
    }
    text->masked_text = text->text;
    text->text = shown;
    text->flags |= TEXTF_MASKED;
  }
  std::memset(text->text, mask, static_cast<size_t>(text->length));
  text->text[text->length] = 0;
  return 1;
}

// `out` needs room for 256 bytes: the length byte and up to 255 characters. -1 reads the
// selection, 0 the text from its start, and a positive number one character counted from 1. A
// number past the end gives an empty string and still returns 1.
int text_get_substring(const TextEditState *text, LenString *out, int32_t which) {
  const char *real = text_real_chars(text);
  int32_t from = 0, count = 0;
  out[0] = 0;
  if (which == -1) {
    from = text->sel_start;
    count = std::min(text->sel_end - text->sel_start, 255);
  } else if (which == 0) {
    count = std::min(text->length, 255);
  } else if (which > 0) {
    from = which - 1;
    count = from < text->length ? 1 : 0;
  } else {
    return 0;
  }
  int n = 0;
  while (n < count && real[from + n] != 0) {
    out[n + 1] = static_cast<LenString>(real[from + n]);
    n++;
  }
  out[0] = static_cast<LenString>(n);
  return 1;
}

int text_value(const TextEditState *text, ValueRecord *out, int which) {
  *out = ValueRecord{};
  out->tag = VAL_NUMBER;
  switch (which) {
    case 0:
      out->number = text->length;
      return 1;
    case 1:
      out->number = text->sel_start;
      return 1;
    case 2:
      out->number = text->sel_end;
      return 1;
    case 3:
    case 4: {
      int32_t pos = which == 3 ? text->sel_start : text->sel_end;
      // A selection ending at a line's start has not entered that line. With lines starting at 0
      // and 10, the selection 0..10 looks up position 9 and answers 1, not 2.
      if (which == 4 && text->sel_end > text->sel_start) pos--;
      out->number = pos <= 0 ? 1 : text_line_at(text, pos) + 1;
      return 1;
    }
    default:
      out->tag = VAL_ERROR;
      out->error = 16;
      return 0;
  }
}
