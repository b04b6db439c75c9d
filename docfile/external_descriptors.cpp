/*
 * Scans a document's external-function table for the first procedure that asks for the calling
 * context; a missing table or an entry without a data block counts as none.
 */
#include "docfile/external_descriptors.h"

#include "sheet/document.h"
#include "sheet/links.h"

bool doc_has_context_procedures(const WorksheetDocument *document) {
  for (int i = 0; document->externals != nullptr && i < document->external_count; i++) {
    const uint8_t *data = document->externals[i].data;
    if (data == nullptr || (data[EXTERNAL_AT_KIND] & 0x7F) == EXTERNAL_GLOBAL) continue;
    // The length byte omits itself and the module byte, so L + 2 is the block's size: L must be at
    // least 3 before byte 4 may be read.
    if (data[EXTERNAL_AT_LENGTH] + 2 > EXTERNAL_AT_ATTRIBUTES &&
        (data[EXTERNAL_AT_ATTRIBUTES] & EXTERNAL_ATTRIBUTE_CONTEXT)) {
      return true;
    }
  }
  return false;
}
