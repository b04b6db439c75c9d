/*
 * Makes a fresh document current for an object's lifetime, then puts the earlier one back, and
 * runs script text from a cleared error record.
 */
#include "bench/script_document.h"

#include "bench/workload_entry.h"
#include "formula/keyword_index.h"
#include "foundation/errors.h"
#include "script/run_script.h"
#include "sheet/document.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

ScriptDocument::ScriptDocument() : saved(current_document) {
  keyword_index_build();
  doc = workload_new_document("SqlBench");
  // On failure window stays null and current_document is unchanged; the destructor's null checks
  // cover this.
  if (doc == nullptr) return;
  current_document = doc;
  current_sheet = doc->current_sheet;
  window = win_register(WINDOW_KIND_WORKSHEET, doc);
}

ScriptDocument::~ScriptDocument() {
  if (current_sheet_window == window) sheetwin_make_current(nullptr);
  if (window != nullptr) win_unregister(window);
  // Comes before doc_free so that current_document is not left pointing at the freed document.
  current_document = saved;
  if (doc != nullptr) doc_free(doc, 1);
}

bool script_document_run(const std::string &text) {
  pending_error = PendingError{};
  return run_script_text_ex(text.c_str(), 1) != 0;
}
