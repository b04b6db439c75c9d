// Style runs: splitting them where a style is applied, merging them back
// and dropping styles no run uses, so that the tables stay minimal.
#include "objects/text_runs.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory.h"
#include "objects/text_host.h"
#include "objects/text_layout.h"
#include "objects/textbox_draw.h"

namespace {

bool names_equal(const LenString *a, const LenString *b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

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

// Removes style s: its name freed, the later ones moved down, and every
// index above it lowered.
void remove_style(TextEditState *text, int16_t s) {
  mem_free_and_null(&text->styles[s].font_name);
  std::memmove(text->styles + s, text->styles + s + 1,
               sizeof(TextStyle) * static_cast<size_t>(text->style_count - s - 1));
  text->style_count--;
  for (int i = 0; i < text->run_count; i++) {
    if (text->runs[i].style > s) text->runs[i].style--;
  }
  for (int v = 0; text->view_lines != nullptr && v < text->view_capacity; v++) {
    ViewLine &line = text->view_lines[v];
    for (int k = 0; line.pieces != nullptr && k < line.piece_count; k++) {
      if (line.pieces[k].style > s) line.pieces[k].style--;
    }
  }
}

void drop_unused_styles(TextEditState *text) {
  if (text->style_count < 2) return;
  int16_t before = text->style_count;
  for (int16_t s = static_cast<int16_t>(text->style_count - 1); s >= 0; s--) {
    bool used = false;
    for (int i = 0; i <= text->run_count && !used; i++) used = text->runs[i].style == s;
    if (!used && text->style_count > 1) remove_style(text, s);
  }
  if (text->style_count != before) {
    // Shrinking never fails for want of memory; a refused shrink keeps
    // the larger block.
    mem_resize(&text->styles, sizeof(TextStyle) * static_cast<size_t>(before),
               sizeof(TextStyle) * static_cast<size_t>(text->style_count));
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

bool style_equal(const TextStyle *a, const TextStyle *b) {
  return std::memcmp(a->color, b->color, 3) == 0 && a->size == b->size &&
         a->style_bits == b->style_bits && names_equal(a->font_name, b->font_name);
}

bool style_metrics_equal(const TextStyle *a, const TextStyle *b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  return a->size == b->size && a->style_bits == b->style_bits &&
         names_equal(a->font_name, b->font_name);
}

int text_style_copy(const TextStyle *source, TextStyle *out) {
  TextStyle copy = *source;
  copy.font_name = nullptr;
  if (source->font_name != nullptr) {
    copy.font_name = pstr_dup(source->font_name);
    if (copy.font_name == nullptr) return 0;
  }
  *out = copy;
  return 1;
}

int text_reserve_runs(TextEditState *text, int32_t count) {
  // The capacity, even and 16-bit, holds the runs and the sentinel.
  constexpr int32_t ROOM_MAX = TEXT_COUNT_LIMIT - 1;
  if (count + 1 > ROOM_MAX) return 0;
  if (count + 1 <= text->run_capacity) return 1;
  int32_t room = std::min((count + 2) & ~1, ROOM_MAX);
  size_t size = sizeof(StyleRun);
  if (!mem_resize(&text->runs, size * static_cast<size_t>(text->run_capacity),
                  size * static_cast<size_t>(room))) {
    return 0;
  }
  text->run_capacity = static_cast<int16_t>(room);
  return 1;
}

int16_t text_run_holding(const TextEditState *text, int32_t pos) {
  const StyleRun *begin = text->runs + 1, *end = text->runs + text->run_count;
  const StyleRun *after = std::upper_bound(
      begin, end, pos, [](int32_t p, const StyleRun &run) { return p < run.start; });
  return static_cast<int16_t>(after - text->runs - 1);
}

int16_t text_run_at(const TextEditState *text, int32_t pos) {
  int16_t r = text_run_holding(text, pos);
  // An empty run waiting at `pos` is the pending style of typing there.
  if (r > 0 && text->runs[r].start == pos && text->runs[r - 1].start == pos) r--;
  return r;
}

void text_normalise_runs(TextEditState *text, bool keep_empty) {
  int kept = 0;
  for (int i = 0; i < text->run_count; i++) {
    const StyleRun &run = text->runs[i];
    bool empty = run.start == text->runs[i + 1].start;
    if (empty && !keep_empty) continue;
    if (kept > 0 && text->runs[kept - 1].style == run.style) continue;
    text->runs[kept++] = run;
  }
  if (kept == 0) kept = 1;  // the text's one run stays, empty or not
  text->runs[0].start = 0;
  text->runs[kept] = StyleRun{text->length, -1};
  text->run_count = static_cast<int16_t>(kept);
  text->caret_run = text_run_at(text, text->sel_start);
  drop_unused_styles(text);
}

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
