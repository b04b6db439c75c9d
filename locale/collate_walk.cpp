// Walking one level of a wide text: the weights the general comparison
// compares and the transform writes.
#include "locale/collate_walk.h"

#include <cstring>

#include "locale/collate.h"

namespace {

// Turns a wide text into a stream of weights for one level at a time. The caller fills in the
// walk's ctx, text, count and marks, calls collate_walk_start for a level, then collate_walk_next
// until it returns false; the same marks serve every level. Inside, the cursor reads whole units
// from the text, and a unit that expands diverts reading to its sequence until that runs out.
bool element_matches(const CollatingElement &e, const GlWchar *text, int32_t rest) {
  if (e.count > rest) return false;
  for (int32_t i = 0; i < e.count; i++)
    if (e.codes[i] != text[i]) return false;
  return true;
}

// The element index of a character, or -1 when the trie does not know it.
int32_t char_index(LocaleContext *ctx, GlWchar c) {
  const void *found = gl_trie_lookup_wc(ctx, c, ctx->collate_trie);
  if (!found) return -1;
  uint16_t index;
  memcpy(&index, found, sizeof index);
  return index;
}

int32_t step(const CollateWalk *w) { return w->backward ? -1 : 1; }

// The unit at the cursor: its weight, code and the position after it.
bool read_unit(CollateWalk *w, uint16_t *weight, uint32_t *code, int32_t *next) {
  const CollateMark *mark = w->marks ? &w->marks[w->position] : nullptr;
  if (mark && mark->element >= 0) {
    // The mark covers every position of the element, so a backward walk recognises it from its
    // last code. With two codes at positions 3 and 4, forward goes from 3 to 5 and backward from 4
    // to 2.
    const CollatingElement &e = w->ctx->elements[mark->element];
    *weight = w->ctx->level_weights[w->level][e.weight_index];
    *code = 1;
    *next = w->backward ? w->position - e.count : w->position + e.count;
    return true;
  }
  GlWchar c = w->text[w->position];
  int32_t index = char_index(w->ctx, c);
  if (index < 0) return false;
  *weight = w->ctx->level_weights[w->level][index];
  *code = c;
  *next = w->position + step(w);
  return true;
}

// The next value of the active sequence.
bool read_sequence(CollateWalk *w, uint16_t *weight, uint32_t *code) {
  const WeightSequence *s = w->sequence;
  GlWchar c = s->codes[w->backward ? s->count - 1 - w->sequence_at : w->sequence_at];
  // On the last value the walk is already pointed back at the text, past the unit that expanded,
  // so the next call reads from there.
  if (++w->sequence_at == s->count) {
    w->sequence = nullptr;
    w->position = w->resume;
  }
  int32_t index = char_index(w->ctx, c);
  if (index < 0) return false;
  *weight = w->ctx->level_weights[w->level][index];
  *code = c;
  // a sequence names characters: one that expands again is not followed
  if (*weight != GL_WEIGHT_IGNORE && (*weight & GL_WEIGHT_EXPANDS)) *weight = GL_WEIGHT_IGNORE;
  return true;
}

bool end_walk(CollateWalk *w, uint16_t *weight, uint32_t *code) {
  w->ended = true;
  *weight = 0;
  *code = 0;
  return false;
}

}  // namespace

void collate_mark_elements(const LocaleContext *ctx, const GlWchar *text, int32_t count,
                           CollateMark *marks) {
  for (int32_t at = 0; at < count;) {
    int32_t found = -1;
    // The first matching table entry wins, so an earlier short element hides a later, longer one.
    // Matches never overlap, as the scan resumes after the whole element.
    for (int32_t i = 0; i < ctx->element_count && found < 0; i++)
      if (element_matches(ctx->elements[i], text + at, count - at)) found = i;
    int32_t length = found < 0 ? 1 : ctx->elements[found].count;
    for (int32_t i = 0; i < length; i++) marks[at + i] = {found, i};
    at += length;
  }
}

void collate_walk_start(CollateWalk *walk, int32_t level) {
  walk->level = level;
  walk->backward = walk->ctx->level_order[level] != 1;
  // An empty text starts at -1 backward or 0 forward; both fail the range test in
  // collate_walk_next.
  walk->position = walk->backward ? walk->count - 1 : 0;
  walk->sequence = nullptr;
  walk->sequence_at = 0;
  walk->ended = false;
}

bool collate_walk_next(CollateWalk *w, uint16_t *weight, uint32_t *code) {
  while (!w->ended) {
    if (w->sequence) {
      if (!read_sequence(w, weight, code)) return end_walk(w, weight, code);
    } else {
      if (w->position < 0 || w->position >= w->count) return end_walk(w, weight, code);
      int32_t next;
      // A character the trie does not know ends the walk just as the end of the text does.
      if (!read_unit(w, weight, code, &next)) return end_walk(w, weight, code);
      if (*weight != GL_WEIGHT_IGNORE && (*weight & GL_WEIGHT_EXPANDS)) {
        w->sequence = &w->ctx->expansions[*weight & GL_WEIGHT_VALUE];
        w->sequence_at = 0;
        w->resume = next;
        continue;
      }
      w->position = next;
    }
    if (*weight != GL_WEIGHT_IGNORE) return true;
  }
  // Reached only by calls after the end, which keep yielding weight and code 0.
  return end_walk(w, weight, code);
}
