/*
 * Creates a registered document for a path and, for a nonzero attach mode, attaches the file,
 * freeing the document and leaving *out untouched on failure.
 */
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"

int doc_create_for_file(const LenString *path, int full, WorksheetDocument **out, int attach_mode,
                        int no_page_setup, int sheet_count) {
  WorksheetDocument *document = nullptr;
  if (!doc_new_registered(path, full, &document, attach_mode, no_page_setup, sheet_count)) return 0;
  if (attach_mode != 0 && !doc_attach_file(path, document, attach_mode, ATTACH_MODE_PLAIN)) {
    doc_free(document, 1);
    return 0;
  }
  *out = document;
  return 1;
}
