// What the files of the multi-target fill share: the target list, the
// dealing cursor and its state machine, and the element operations. The
// command that reads the targets and the values and deals them out is the
// script layer's (script/array_fill_targets.cpp).
#ifndef VORLA_FORMULA_ARRAY_FILL_TARGETS_IMPL_H
#define VORLA_FORMULA_ARRAY_FILL_TARGETS_IMPL_H

#include <cstdint>

#include "formula/array_ops.h"
#include "foundation/value.h"
#include "sheet/reference.h"

struct ControlRecord;
struct WindowRecord;

enum FillTargetKind {
  FILL_VARIABLE = 0,
  FILL_CONTROL = 1,
  FILL_RANGE = 2,
  FILL_RANGE_FILLED = 3,  // a range that has received values
};

struct FillTarget {
  // A variable's operand: reading arguments runs expressions that may move
  // the value stack (and locals with it), so the slot is looked up again
  // at every use.
  const uint8_t *ref;
  ControlRecord *control;
  ValueRecord embedded;  // a range target's values
  RangeRef range;
  SubscriptDescriptor desc;  // 0: the whole variable
  SliceDescriptor slice;
  FillTarget *next;
  int kind;  // FillTargetKind
  // The current 0-based position in each dimension. Kept wider than an
  // extent so that a step past the last one is seen, never wrapped.
  int position[ARRAY_MAX_DIMS];
};

// States of the dealing (see fill_next_element).
enum FillState {
  FILL_START_ONE = 0,
  FILL_REPEAT_REGION = 1,
  FILL_SHAPED_REGION = 2,
  FILL_SINGLE_DONE = 3,
  FILL_SHAPED_WHOLE = 4,
  FILL_START_COUNTED = 5,
  FILL_COUNTED_REGION = 6,
  FILL_COUNTED_WHOLE = 7,
  FILL_START_SEVERAL = 8,
  FILL_REPEAT_SEVERAL = 9,
  FILL_LIST_SEVERAL = 10,
  FILL_COLUMNS = 11,
  FILL_START_NEXT = 12,
  FILL_SERVED = 13,
  FILL_FINISHED = 14,
};

struct FillCursor {
  ValueRecord *element;  // receives the next value (null for a control)
  FillTarget *first;
  FillTarget *current;
  int kind;  // the current target's kind
  int state;
  int dims;                    // of the source: 0 a single value, 1 to 3
  int count[ARRAY_MAX_DIMS];   // the source's extents; 0 an open length
  int source[ARRAY_MAX_DIMS];  // positions within the source shape
  bool several;
  bool by_argument;
  bool by_name;
  bool repeat;           // deliver the same value again
  bool as_values;        // range targets take the values as they are, never as typed
  int first_ranged;      // counted list into a region: the dimension that moves
  int result;            // 0 once a value was not delivered
  WindowRecord *window;  // where controls are looked up
};

// The variable's slot, a range target's embedded value, or null (a
// control, or a variable that cannot be found).
ValueRecord *fill_target_value(FillTarget *t);
// Frees the target list.
void fill_free_targets(FillTarget **list);

// Sets up the cursor for the targets and the source shape already in it:
// the start state by the number of targets and the way the source is taken.
void fill_init_cursor(FillCursor *c, FillTarget *targets);
// Makes the next target current in state 12; state 13 when there is none.
void fill_next_target(FillCursor *c);
// Moves to the element that receives the next value: 1 with c->element
// set (null for a control target), 0 when nothing more is delivered.
int fill_next_element(FillCursor *c);

// Stores `item` (the iterator's value; a text's characters in `text`)
// into the current element or control.
void fill_store(FillCursor *c, ValueRecord *item, const LenString *text);
// The element at the target's position in `array`, growing dimensions and
// making blocks; null when the delivery to it ends (error posted).
ValueRecord *fill_locate(FillCursor *c, ValueRecord *array, const int *position);
// Whether `position` lies in the target's region (a fit dimension has no
// end) in each of the m dimensions.
bool fill_position_ok(int m, const int *position, const int *hi, const bool *fit);
// Frees what a value holds, an array even when held, and makes it 0.
void fill_clear_value(ValueRecord *v);
// Ends the delivery: error `error` posted, state 14.
void fill_fail(FillCursor *c, int error);

// Trims the current target by the state reached.
void fill_finish_target(FillCursor *c);
// Trims the targets left without values, writes range targets into
// their cells and frees the list.
void fill_finish(FillCursor *c);

// The item number after a final ":" of `text` (one to five digits, cut
// off the text), or 0 when there is none.
int text_index_suffix(LenString *text);

#endif
