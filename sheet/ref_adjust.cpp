#include "sheet/ref_adjust.h"

#include "sheet/document.h"
#include "sheet/links.h"

// Nothing is cut yet (sheet_cut_references is a stand-in), so any formula
// or name may still name the sheet.
bool sheet_references_may_remain(const WorksheetDocument *document) {
  for (unsigned i = 0; document->formulas != nullptr && i < document->formula_slot_count; i++) {
    if (document->formulas[i] != nullptr) return true;
  }
  for (unsigned i = 0; document->names != nullptr && i < document->name_count; i++) {
    if (document->names[i] != nullptr) return true;
  }
  for (int i = 0; document->referrers != nullptr && i < document->referrer_count; i++) {
    if (document->referrers[i].name != nullptr) return true;
  }
  return false;
}
