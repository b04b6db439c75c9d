// Dealing one list of values out to several targets: whole script
// variables (which take the shape of the source), subscripted regions of
// array variables (growing as needed), cell ranges (written when the
// statement ends) and the controls of a dialog.
#ifndef VORLA_SCRIPT_ARRAY_FILL_TARGETS_H
#define VORLA_SCRIPT_ARRAY_FILL_TARGETS_H

#include <cstdint>

struct FillTarget;

// Sub-command 4 of the array command, at the arguments after its byte:
//   a byte, non-zero when the targets are controls: then a list argument
//     of control names and numbers;
//   else a list of targets: a count byte, then per target a 0 byte, a
//     variable operand and its subscript part (a 0 byte, or a descriptor
//     and its index values), or a range argument; a byte 1 before every
//     further target and a byte 0 at the end;
//   a byte, non-zero when each value also names a control to set;
//   the values: a list argument.
// Errors are posted. 1 when every value was delivered, 0 when a target
// could not be set up or a value could not be delivered (or was an error
// value).
int array_fill_targets(const uint8_t *p);

// The targets: a control list, or a list of variables and ranges. 0 with
// the error posted; the caller frees what was read (fill_free_targets,
// formula/array_fill_targets_impl.h).
int fill_parse_targets(const uint8_t **p, bool controls, FillTarget **list);
// Range targets from a list argument of texts naming cells or ranges of
// the current document. 0 with the error posted; the caller frees what
// was read.
int fill_parse_range_texts(const uint8_t **p, FillTarget **list);

#endif
