// The foreign formats' stand-ins, in one place so that later work finds
// them: the HTML importer replaces them. Until
// then each file of those kinds is refused as not available.
#include "data/messages.h"
#include "formats/foreign_import.h"
#include "foundation/errors.h"

namespace {
int not_available() {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
}  // namespace

int html_import(ImportLineSource, const TextImportOptions *) { return not_available(); }
