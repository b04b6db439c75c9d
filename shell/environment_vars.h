// Variables put into the process environment by scripts (through the
// international settings command), for the child processes started later.
#ifndef VORLA_SHELL_ENVIRONMENT_VARS_H
#define VORLA_SHELL_ENVIRONMENT_VARS_H

#include "foundation/pstring.h"

struct ValueRecord;

// The longest entry "name=value" that is put into the environment.
constexpr int ENV_ENTRY_MAX = 511;

// Sets `name` to the value: a number in fixed notation with six decimals
// (2 gives "2.000000"), otherwise `text`. False, with the environment
// unchanged, for an empty name, a name holding "=" or a NUL, an entry
// longer than ENV_ENTRY_MAX, and when the environment cannot grow.
bool env_set_from_value(const LenString *name, const ValueRecord *value, const LenString *text);

#endif
