// The interpreter's argument slots that other subsystems read and fill.
#ifndef VORLA_FORMULA_VM_ARGS_H
#define VORLA_FORMULA_VM_ARGS_H

#include "foundation/pstring.h"

enum { VM_STRING_ARG_SLOTS = 4 };

// String-argument slots: slot k names the text of the k-th coerced string
// argument (borrowed: a heap text, an owned text, or a formatted scratch
// text), valid until its owner frees or rewrites it.
extern const LenString *vm_string_arg[VM_STRING_ARG_SLOTS];

#endif
