// The analysis command: runs one operation on the ranges selected in the
// front worksheet window, then marks the current document changed
// whatever the outcome.
#include "formula/recalc.h"
#include "script/analysis_hooks.h"
#include "script/analysis_impl.h"
#include "script/args.h"
#include "sheet/document.h"
#include "sheet/sheets.h"

namespace {

void run_operation(uint8_t code, uint8_t option) {
  switch (code) {
    case ANALYSIS_DETERMINANT:
      analysis_determinant();
      break;
    case ANALYSIS_INVERSE:
      analysis_inverse();
      break;
    case ANALYSIS_PRODUCT:
      analysis_product();
      break;
    case ANALYSIS_SOLVE:
      analysis_solve();
      break;
    case ANALYSIS_REGRESSION:
      analysis_regression();
      break;
    case ANALYSIS_FREQUENCY:
      analysis_frequency(option);
      break;
    case ANALYSIS_TRANSPOSE:
      analysis_transpose();
      break;
    default:
      break;  // an unknown operation does nothing
  }
}

}  // namespace

int analysis_command(const uint8_t *block) {
  if (block[1] == ANALYSIS_ASK) {
    if (analysis_hooks.ask != nullptr) analysis_hooks.ask(block[0]);
    return 1;
  }
  sel_collect_ranges();
  // Formula results must be current before cells are read as numbers.
  if (recalc_switches.pending) recalculate(1);
  run_operation(block[0], block[1]);
  if (current_document != nullptr) doc_mark_changed(current_document, -1, true);
  return 1;
}
