// Size lists that come from outside (files, imports): checked and
// repaired as they enter a document, so that every lookup of a row or
// column size finds a run without reading past the list.
#ifndef VORLA_SHEET_SIZE_RUNS_H
#define VORLA_SHEET_SIZE_RUNS_H

#include <cstdint>

struct SizeRun;
struct BreakRun;

// The size in twips a row or column gets where no run of its list says
// otherwise, from the application's default font size w in points:
// columns (w x 1400) / 12 + 80, rows w x 20 + 40.
int32_t size_runs_default(int columns);

// Repairs the size list `*list` of `*count` runs: a run whose last index
// is not above the previous kept run's, lies below -1 (the heading) or
// past 0x7fff is dropped; a list that then does not end at 0x7fff gets a
// last run of the default size. After a success the list is sorted,
// non-empty and ends at 0x7fff, so every index from -1 to 0x7fff lies in
// exactly one run. A null list or a count of 0 or less counts as empty.
// 0 when memory is short (error 21 posted): the list then keeps only its
// good runs and may not reach 0x7fff, and the caller refuses it.
int size_runs_repair(SizeRun **list, int16_t *count, int columns);

// Checks the page-break runs `list` of `count` runs as they enter a
// document: a period below 1 becomes 1; a run whose last index is not
// above the previous kept run's, or lies below 0 (read from a file as
// past 0x7fff), is dropped. The runs kept stay in order at the front; the
// number kept is returned. The list may stop short of the sheet's end:
// page walks count the rest in pages of the last period.
int break_runs_check(BreakRun *list, int count);
// Shifts the runs of a size list for an insertion (the edit record's insert
// flag) or deletion of `amount` indexes (its sign is ignored) from index
// `first`: an insertion moves every run end at or after `first` on,
// capped at 0x7fff; a deletion pulls run ends after the band back and
// drops the runs that end inside it. *count becomes the number of runs up
// to the one ending at 0x7fff.
void size_runs_shift(SizeRun *list, int16_t *count, int first, int amount);

#endif
