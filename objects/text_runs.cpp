// Style runs: finding the run at a position, merging runs back and
// dropping styles no run uses, so that the tables stay minimal.
#include "objects/text_runs.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory.h"

namespace {

bool names_equal(const LenString *a, const LenString *b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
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
