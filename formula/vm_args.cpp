/*
 * Storage for the shared string-argument slots, null at program start.
 */
#include "formula/vm_args.h"

const LenString *vm_string_arg[VM_STRING_ARG_SLOTS];
