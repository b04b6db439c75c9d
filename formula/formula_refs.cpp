#include "formula/formula_refs.h"

#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/token_scan.h"

// Until recalculation keeps dependency blocks, collecting only reads the
// references, so that unreadable code is refused where a block would be
// built.
int formula_collect_refs(WorksheetDocument *document, unsigned index) {
  if (!token_scan_formula(document, index)) return 0;
  while (bytecode_next_token(SCAN_NAMES | SCAN_LOCAL_REFS | SCAN_LINKED_REFS) != TOKEN_CLASS_END) {
    token_scan_skip();
  }
  return token_scan.damaged ? 0 : 1;
}

void formula_free_refs(WorksheetDocument *document, unsigned index) {
  if (document == nullptr || document->formula_deps == nullptr ||
      index >= document->formula_slot_count) {
    return;
  }
  mem_free_and_null(&document->formula_deps[index]);
}
