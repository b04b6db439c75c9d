#include "sheet/size_runs.h"

#include <algorithm>

#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/insert_delete.h"
#include "sheet/sheets.h"

namespace {

constexpr int16_t HEADING_INDEX = -1;

// Keeps, in place and in order, the runs whose last index rises within
// the heading and 0x7fff; gives how many are kept.
int keep_rising_runs(SizeRun *runs, int count) {
  int kept = 0;
  int previous = HEADING_INDEX - 1;
  for (int i = 0; i < count; i++) {
    const int last = runs[i].last;
    if (last <= previous || last > SHEET_LAST_INDEX) continue;
    runs[kept++] = runs[i];
    previous = last;
  }
  return kept;
}

}  // namespace

int32_t size_runs_default(int columns) {
  const int32_t w = app_default_font_points;
  return columns ? (w * 1400) / 12 + 80 : w * 20 + 40;
}

int size_runs_repair(SizeRun **list, int16_t *count, int columns) {
  const int had = *list != nullptr && *count > 0 ? *count : 0;
  if (had == 0) mem_free_and_null(list);
  int kept = keep_rising_runs(*list, had);
  *count = static_cast<int16_t>(kept);
  if (kept > 0 && (*list)[kept - 1].last == SHEET_LAST_INDEX) return 1;
  // The closing run replaces the last kept one where the count would
  // overflow.
  if (kept == INT16_MAX) kept--;
  if (kept == had && !mem_resize(list, had * sizeof(SizeRun), (kept + 1) * sizeof(SizeRun))) {
    return 0;
  }
  (*list)[kept] = SizeRun{SHEET_LAST_INDEX, size_runs_default(columns)};
  *count = static_cast<int16_t>(kept + 1);
  return 1;
}

int break_runs_check(BreakRun *list, int count) {
  int kept = 0;
  for (int i = 0; list != nullptr && i < count; i++) {
    BreakRun run = list[i];
    if (run.last < 0 || (kept > 0 && run.last <= list[kept - 1].last)) continue;
    if (run.per_page < 1) run.per_page = 1;
    list[kept++] = run;
  }
  return kept;
}

void size_runs_shift(SizeRun *list, int16_t *count, int first, int amount) {
  const int n = amount < 0 ? -amount : amount;
  int kept = 0;
  if (insdel_edit.insert) {
    // Runs from the one holding `first` on end n later; the inserted
    // indexes take the size of the run they were inserted into.
    while (kept < *count) {
      SizeRun &run = list[kept++];
      if (run.last >= first)
        run.last = static_cast<int16_t>(std::min(run.last + n, SHEET_LAST_INDEX));
      if (run.last == SHEET_LAST_INDEX) break;
    }
  } else {
    // A run ending inside the band ends where the band began: the indexes
    // before the band keep their size.
    for (int i = 0; i < *count; i++) {
      SizeRun run = list[i];
      if (run.last != SHEET_LAST_INDEX && run.last >= first) {
        run.last = static_cast<int16_t>(std::max(run.last - n, first - 1));
        if (kept > 0 && run.last <= list[kept - 1].last) continue;
      }
      list[kept++] = run;
      if (run.last == SHEET_LAST_INDEX) break;
    }
  }
  *count = static_cast<int16_t>(kept);
}
