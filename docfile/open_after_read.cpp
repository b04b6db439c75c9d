#include "docfile/open_after_read.h"

#include "docfile/object_file_hooks.h"
#include "docfile/save_document.h"
#include "sheet/doc_autosave.h"
#include "sheet/document.h"

void open_after_native_read(WorksheetDocument *document) {
  document->file_backed = 1;
  doc_retitle_scripts(document);
  object_file_hooks.settle_controls(document);
  doc_arm_autosave(document);
}
