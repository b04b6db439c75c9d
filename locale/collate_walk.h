// Walking one level of a wide text for the general comparison and the
// transform: weights and tie-break codes in the level's direction, with
// collating elements, sequences and ignored characters resolved.
#ifndef VORLA_LOCALE_COLLATE_WALK_H
#define VORLA_LOCALE_COLLATE_WALK_H

#include <cstdint>

#include "locale/context.h"

// Where a collating element covers a position: its table entry (-1 for
// none) and the position's offset within it.
struct CollateMark {
  int32_t element;
  int32_t offset;
};

struct CollateWalk {
  LocaleContext *ctx;
  const GlWchar *text;
  int32_t count;
  const CollateMark *marks;  // null when the locale has no elements
  int32_t level;
  bool backward;
  int32_t position;
  const WeightSequence *sequence;  // the sequence being read, or null
  int32_t sequence_at;             // its next value
  int32_t resume;                  // the position after the unit that expanded
  bool ended;
};

// Marks the elements of a text: `marks` has `count` entries.
void collate_mark_elements(const LocaleContext *ctx, const GlWchar *text, int32_t count,
                           CollateMark *marks);
void collate_walk_start(CollateWalk *walk, int32_t level);
// The next weight and tie-break code; false (weight and code 0) when the
// walk has ended.
bool collate_walk_next(CollateWalk *walk, uint16_t *weight, uint32_t *code);

#endif
