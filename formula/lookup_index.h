// Number lookups by halving. A number lookup scans the searched line of
// its table for the last number not above the value before the first one
// above it. Within an evaluation pass, once the walk has found every cell
// of the table finished (formula/walk_summary.h), the line's numbers stay
// as they are until the summaries stop holding: the line's numbers are
// then read once, and while they ascend, every lookup of that line in the
// pass halves its way to the same match the scan would find.
#ifndef VORLA_FORMULA_LOOKUP_INDEX_H
#define VORLA_FORMULA_LOOKUP_INDEX_H

#include <cstdint>

struct RangeRef;

// The match of a number lookup of `wanted` down the first column
// (`vertical`) or across the first row of a table on one sheet: true with
// *along the row or column of the match (-1 for none), or false when the
// table must be scanned (it is not known finished, its numbers do not
// ascend, or memory is short).
bool lookup_index_number(const RangeRef *table, bool vertical, double wanted, int *along);
// Lookups answered by halving since start-up (for tests and the benchmarks).
extern uint64_t lookup_index_halvings;
// Frees the lines kept (at exit and in tests).
void lookup_index_free();

#endif
