// The conversion of formula code from version-1 and version-2 native
// files into the code this program runs: wider variable and call indexes,
// the jumps of the conditional function recomputed, and the real-time
// functions that were page-254 functions turned into external calls.
#ifndef VORLA_DOCFILE_FORMULA_UPGRADE_H
#define VORLA_DOCFILE_FORMULA_UPGRADE_H

#include <cstdint>

struct WorksheetDocument;

// The converted code: a new block the caller owns, its length, and the
// formula flags it needs.
struct UpgradedFormula {
  uint8_t *code;
  uint32_t length;
  uint8_t flags;
  bool rt_link_needed;  // calls name the module "rt" (doc_add_rt_link)
};

enum FormulaUpgradeResult { UPGRADE_OK, UPGRADE_DAMAGED, UPGRADE_NO_MEMORY };

// Converts `length` bytes of old code with formula flags `flags`. Calls of
// real-time functions are entered in the document's external-function
// table. Code that does not convert cleanly (a jump without its opening,
// an operand past the end, no end, a result too long for a record) is
// damaged; out of memory posts error 21. *out is filled only on success.
FormulaUpgradeResult formula_code_upgrade(const uint8_t *code, uint32_t length, uint8_t flags,
                                          WorksheetDocument *document, UpgradedFormula *out);

#endif
