// The style table and the style runs of a text: style equality, applying
// the host's current style to the selection (or to the insertion point,
// for the next typing) and keeping runs and styles minimal.
#ifndef VORLA_OBJECTS_TEXT_RUNS_H
#define VORLA_OBJECTS_TEXT_RUNS_H

#include "objects/text_edit.h"

// Colour bytes, size, style bits and font name equal (the colour's kind
// byte and the unused byte are not compared).
bool style_equal(const TextStyle *a, const TextStyle *b);
// Same size, style bits and font name, or the same record: the same
// measures (colour ignored).
bool style_metrics_equal(const TextStyle *a, const TextStyle *b);
// A copy of `source` with its own font name in `*out`; 0 when out of memory.
int text_style_copy(const TextStyle *source, TextStyle *out);

// Mask bits of text_apply_style; the high byte holds the style bits kept
// when TEXT_STYLE_BITS is applied.
enum {
  TEXT_STYLE_FONT = 1,
  TEXT_STYLE_BITS = 2,
  TEXT_STYLE_SIZE = 4,
  TEXT_STYLE_COLOR = 8,
  TEXT_STYLE_ALL = 15,
};
// Applies the host's current style's fields chosen by `mask` to the
// selection, or at an insertion point to the next typed characters.
// 0 when memory ran out (runs already split keep their old styles).
int text_apply_style(TextEditState *text, int mask, TextRedraw redraw);
// Merges runs of one style, drops empty runs (unless keep_empty, for a
// pending style at the insertion point) and styles no run uses.
void text_normalise_runs(TextEditState *text, bool keep_empty = false);
// The run holding `pos`: the last run starting at or before it, the one
// before when both start there (an empty pending run).
int16_t text_run_at(const TextEditState *text, int32_t pos);
// The run whose characters hold `pos` (empty runs skipped); the last run
// at the end of the text.
int16_t text_run_holding(const TextEditState *text, int32_t pos);
// Locates the caret; null pointers get the style of the caret's run and
// the alignment word.
void text_get_style_at_caret(TextEditState *text, const TextStyle **style, const int16_t **align);

// Room for `count` runs and the sentinel; 0 when the array cannot grow or
// the count would pass the 16-bit limit.
int text_reserve_runs(TextEditState *text, int32_t count);

#endif
