// What only the value files share: record arguments in compact mode and
// the full-record forms of operations that add-ins reach.
#ifndef VORLA_FOUNDATION_VALUE_IMPL_H
#define VORLA_FOUNDATION_VALUE_IMPL_H

#include "foundation/value.h"

// The record an operation works on for the caller's argument `arg`: `arg`
// itself, or in compact mode a full copy of it made in `scratch`. Null
// stays null.
ValueRecord *value_arg_in(const ValueRecord *arg, ValueRecord *scratch);
// In compact mode writes `full` back into the caller's compact record.
void value_arg_out(ValueRecord *arg, const ValueRecord *full);

// val_clear of a full record.
void val_clear_full(ValueRecord *v);
// Frees the text of an owned-text value and leaves its handle field 0; the
// tag is left to the caller.
void val_drop_text(ValueRecord *v);

#endif
