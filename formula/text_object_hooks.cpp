/*
 * Passes calls on through a table of two function pointers, testing each for null first so that
 * either may be missing.
 */
#include "formula/text_object_hooks.h"

#include "sheet/document.h"

TextObjectHooks text_object_hooks = {nullptr, nullptr};

namespace {

// Set while text objects are refreshed: their evaluation may recalculate.
bool refreshing = false;

}  // namespace

void recalc_refresh_text_objects(DrawObject *objects, DependencyTable *table, int sheet, int mode) {
  if (refreshing || text_object_hooks.refresh == nullptr || objects == nullptr) return;
  // Raised before the call, so a nested pass started by the hook returns at the test above.
  refreshing = true;
  text_object_hooks.refresh(current_document, table, objects, sheet, mode);
  refreshing = false;
}

void deps_register_text_objects(WorksheetDocument *document) {
  if (text_object_hooks.register_all != nullptr) text_object_hooks.register_all(document);
}
