// Sorting a range of rows or columns by up to several key ranges.
#ifndef VORLA_SHEET_SORT_COMMAND_H
#define VORLA_SHEET_SORT_COMMAND_H

#include <cstdint>

// The sort statement: sub-command 1 sets the sort range and keys from the
// selection, 2 to 5 set or add ascending or descending keys, 0 sorts.
int sort_command(const uint8_t *block);

#endif
