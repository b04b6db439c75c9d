// Applying a style to the selection: splitting the runs where it starts
// and ends, sharing equal styles, and showing the change; apart from the
// run tables themselves, which the layout and drawing code read.
#include <algorithm>
#include <cstring>

#include "foundation/memory.h"
#include "objects/text_host.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"
#include "objects/textbox_draw.h"

namespace {

// Inserts a run before index i (the sentinel moves up with the rest).
int insert_run(TextEditState *text, int i, StyleRun run) {
  if (!text_reserve_runs(text, text->run_count + 1)) return 0;
  std::memmove(text->runs + i + 1, text->runs + i,
               sizeof(StyleRun) * static_cast<size_t>(text->run_count + 1 - i));
  text->runs[i] = run;
  text->run_count++;
  return 1;
}

// The style `base` with the owner's current style's fields of `mask`, into
// `out` with its own font name.
int build_style(const TextEditState *text, const TextStyle *base, int mask, TextStyle *out) {
  const TextStyle current = text_current_style(text);
  TextStyle made = *base;
  if (mask & TEXT_STYLE_FONT) made.font_name = current.font_name;
  if (mask & TEXT_STYLE_BITS) {
    made.style_bits = static_cast<uint8_t>((base->style_bits & (mask >> 8)) | current.style_bits);
  }
  if (mask & TEXT_STYLE_SIZE) made.size = current.size;
  if (mask & TEXT_STYLE_COLOR) std::memcpy(made.color, current.color, sizeof made.color);
  return text_style_copy(&made, out);
}

// The index of a style equal to `style` (taking it over, or appending it
// to the table); -1 when the table cannot grow.
int16_t share_style(TextEditState *text, TextStyle *style) {
  for (int16_t i = 0; i < text->style_count; i++) {
    if (style_equal(&text->styles[i], style)) {
      mem_free_and_null(&style->font_name);
      return i;
    }
  }
  size_t size = sizeof(TextStyle);
  if (text->style_count >= TEXT_COUNT_LIMIT ||
      !mem_resize(&text->styles, size * static_cast<size_t>(text->style_count),
                  size * static_cast<size_t>(text->style_count + 1))) {
    mem_free_and_null(&style->font_name);
    return -1;
  }
  text->styles[text->style_count] = *style;
  return text->style_count++;
}

// The whole text in one style: style 0 rewritten in place.
int apply_whole(TextEditState *text, int mask) {
  TextStyle made{};
  if (!build_style(text, &text->styles[0], mask, &made)) return 0;
  mem_free_and_null(&text->styles[0].font_name);
  text->styles[0] = made;
  text->run_count = 1;
  text->runs[0] = StyleRun{0, 0};
  text->runs[1] = StyleRun{text->length, -1};
  text_normalise_runs(text);
  return 1;
}

// Splits the runs so that [sel_start, sel_end) (or an empty run at an
// insertion point) is covered by whole runs; the first and the end run's
// indexes go to *first and *end. 0 when the run array cannot grow.
int split_runs(TextEditState *text, int *first, int *end) {
  int32_t a = text->sel_start, b = text->sel_end;
  if (a == text->length) {
    // At the end: an empty run for the new style.
    int last = text->run_count - 1;
    if (!insert_run(text, text->run_count, StyleRun{a, text->runs[last].style})) return 0;
    *first = text->run_count - 1;
    *end = text->run_count;
    return 1;
  }
  int r = text_run_at(text, a);
  if (text->runs[r].start < a) {
    if (!insert_run(text, r + 1, StyleRun{a, text->runs[r].style})) return 0;
    r++;
  }
  *first = r;
  if (a == b) {
    // The insertion point gets an empty run of its own, before the run
    // that starts there.
    if (!insert_run(text, r, StyleRun{a, text->runs[r].style})) return 0;
    *end = r + 1;
    return 1;
  }
  int e = r;
  while (e < text->run_count && text->runs[e].start < b) e++;
  if (text->runs[e].start > b) {
    if (!insert_run(text, e, StyleRun{b, text->runs[e - 1].style})) return 0;
  }
  *end = e;
  return 1;
}

void shrink_runs(TextEditState *text) {
  if (text->run_count + 3 >= text->run_capacity) return;
  int16_t room = static_cast<int16_t>((text->run_count + 2) & ~1);
  size_t size = sizeof(StyleRun);
  if (mem_resize(&text->runs, size * static_cast<size_t>(text->run_capacity),
                 size * static_cast<size_t>(room))) {
    text->run_capacity = room;
  }
}

// A style waiting at the insertion point shows nothing until typing fills
// it, but for the caret's empty last line, which takes the last run's
// style.
void show_pending_style(TextEditState *text, TextRedraw redraw) {
  text->flags |= TEXTF_PENDING_STYLE;
  // A pending style at the end of the text can change the last line's height.
  if (text->sel_start < text->length) return;
  if (redraw == nullptr) {
    text->flags |= TEXTF_STALE;
    return;
  }
  text_layout_all(text);
  text_locate_caret(text);
  textbox_place_caret(text);
  textbox_redraw_range(text, text->length, text->length, redraw);
}

// Lays the text out again and puts the caret and the scroll bar in step.
void relayout(TextEditState *text, TextRedraw redraw) {
  text_layout_all(text);
  text_locate_caret(text);
  textbox_place_caret(text);
  textbox_redraw_scrollbar(text, redraw);
}

// Lines from the earlier caret line on may break differently now; the
// range redraw also clears what a shorter text no longer covers.
void show_selection_change(TextEditState *text, int16_t old_caret_line, TextRedraw redraw) {
  relayout(text, redraw);
  int16_t first = std::min(old_caret_line, text->caret_line);
  first = std::clamp<int16_t>(first, 0, static_cast<int16_t>(std::max(text->line_count - 1, 0)));
  textbox_redraw_range(text, text->lines[first].start, text->length, redraw);
}

}  // namespace

int text_apply_style(TextEditState *text, int mask, TextRedraw redraw) {
  bool whole = (text->flags & TEXTF_SINGLE_STYLE) != 0 || text->length == 0;
  bool insertion = !whole && text->sel_start == text->sel_end;
  int16_t old_caret_line = text->caret_line;
  if (whole) {
    if (!apply_whole(text, mask)) return 0;
  } else {
    int first = 0, end = 0;
    if (!split_runs(text, &first, &end)) return 0;
    for (int r = first; r < end; r++) {
      TextStyle made{};
      if (!build_style(text, &text->styles[text->runs[r].style], mask, &made)) return 0;
      int16_t index = share_style(text, &made);
      if (index < 0) return 0;
      text->runs[r].style = index;
    }
    text->runs[text->run_count] = StyleRun{text->length, -1};
    text_normalise_runs(text, insertion);
  }
  if (!insertion) shrink_runs(text);
  text->flags |= TEXTF_MODIFIED;
  text_locate_caret(text);
  if (insertion) {
    show_pending_style(text, redraw);
  } else if (redraw == nullptr) {
    text->flags |= TEXTF_STALE;
  } else if (whole) {
    relayout(text, redraw);
    textbox_redraw_all(text, redraw);
  } else if (mask == 0) {
    textbox_redraw_range(text, text->sel_start, text->sel_end, redraw);
  } else {
    show_selection_change(text, old_caret_line, redraw);
  }
  return 1;
}

void text_get_style_at_caret(TextEditState *text, const TextStyle **style, const int16_t **align) {
  text_locate_caret(text);
  if (*style == nullptr) *style = &text->styles[text->runs[text->caret_run].style];
  if (*align == nullptr) *align = &text->align_bits;
}
