// Name lists cut out of core messages at start-up: the month and weekday
// names, the AM/PM texts, the date-picture tokens and the like. A message
// holds its entries separated by single blanks; its first character only
// makes room for the first entry's length byte and belongs to no entry.
// An underscore inside an entry stands for a blank.
#ifndef VORLA_SHELL_NAME_LIST_H
#define VORLA_SHELL_NAME_LIST_H

#include "foundation/pstring.h"

// Fills `entries` (room for `capacity` pointers) with the entries of core
// message `message`, as LenStrings cut in place out of one copy of the
// text; with `duplicate` set each entry gets a block of its own (with a
// NUL after it) and the copy is freed. Entries beyond `capacity` are
// dropped; slots without an entry are null. 1, or 0 with error 21 when
// memory runs out (then nothing is held). Free with free_name_list.
int load_name_list(LenString **entries, int capacity, int message, int duplicate);
// Frees what load_name_list put into `entries` (given the same capacity and
// duplicate flag) and nulls every slot.
void free_name_list(LenString **entries, int capacity, int duplicate);

#endif
