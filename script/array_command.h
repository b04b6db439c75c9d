// The array command of scripts (command 48) and the reading of its
// variables' subscripts, which the multi-target fill shares.
#ifndef VORLA_SCRIPT_ARRAY_COMMAND_H
#define VORLA_SCRIPT_ARRAY_COMMAND_H

#include <cstdint>

#include "formula/array_ops.h"
#include "foundation/value.h"

// Reads the subscript part of an array command's variable at *p: a 0 byte
// (no subscripts: *desc 0), or a descriptor and its index values
// (`values`, ARRAY_MAX_INDEX_VALUES entries) as arguments, `extents`
// counting one value per subscript, else the values its kinds take. 0, 12
// for an index that is no number, 30 for a malformed descriptor,
// ARRAY_ERROR_POSTED.
int array_read_subscript_args(const uint8_t **p, bool extents, SubscriptDescriptor *desc,
                              ValueRecord *values);

// The array command (command 48): the sub-command byte, then for fill (0),
// dimension (1) and sort (3) the variable operand, a 0 byte or a subscript
// descriptor, the index values and, for fill, the list, for sort the sort
// arguments: for one dimension a 0 byte and the direction byte (0
// ascending); else the sort dimension byte, the first key position, a byte
// equal to the dimension count, for three dimensions the second key
// position, and the direction byte (the subscripts select nothing). Fill
// makes every block of the variable's array (or of the subscripted region)
// and then fills it from the list, repeating it as needed; dimension gives
// the variable an array of the extents, keeping the elements of one it
// holds; sort sorts the array (array_sort). Errors are posted; 1 when none
// is pending afterwards.
int array_command(const uint8_t *block);

#endif
