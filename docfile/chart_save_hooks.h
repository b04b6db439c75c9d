// What writing an old chart record needs of the charts above: the series
// arrangement a version-1 or version-2 document stores. The charts
// install the entry at start-up; until then the record goes out as the
// conversion left it.
#ifndef VORLA_DOCFILE_CHART_SAVE_HOOKS_H
#define VORLA_DOCFILE_CHART_SAVE_HOOKS_H

struct ChartRecord;

struct ChartSaveHooks {
  // Sets the values per series and the by-rows arrangement bit.
  void (*prepare_old_save)(ChartRecord *record);
};

extern ChartSaveHooks chart_save_hooks;

#endif
