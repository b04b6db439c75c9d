// What the analysis needs of the worksheet window above it: selecting
// the transposition's moved range, and the dialog that asks for an
// operation's ranges. The worksheet window installs the entry at
// start-up (sheetwin_install_analysis_hooks); until then, and in tests that
// install none, the selection is left as it was.
#ifndef VORLA_SCRIPT_ANALYSIS_HOOKS_H
#define VORLA_SCRIPT_ANALYSIS_HOOKS_H

struct AnalysisHooks {
  // Makes rows first_row..last_row, columns first_column..last_column the
  // front worksheet window's only selected range, the cell pointer at its
  // first cell, without scrolling or painting.
  void (*select_range)(int first_row, int first_column, int last_row, int last_column);
  // Asks for the ranges of operation `operation` (ANALYSIS_*) in a dialog
  // and runs the operation on them; null (no interface): nothing is asked.
  void (*ask)(int operation);
};

extern AnalysisHooks analysis_hooks;

#endif
