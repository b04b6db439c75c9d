// The view measures of a worksheet window that page-254 ids 133, 134,
// 149 and 150 read. The worksheet windows install the entry at start-up;
// until then (and in tests that install none) the ids answer 0.
#ifndef VORLA_FORMULA_VIEW_MEASURE_HOOKS_H
#define VORLA_FORMULA_VIEW_MEASURE_HOOKS_H

#include <cstdint>

struct WindowRecord;

struct ViewMeasureHooks {
  // The window's four view measures in twips: the width and height of its
  // sheet area, and where that area starts across and down. 0 when the
  // window has none.
  int (*measures)(WindowRecord *window, int32_t out[4]);
};

extern ViewMeasureHooks view_measure_hooks;

#endif
