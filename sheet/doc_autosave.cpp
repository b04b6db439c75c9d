#include "sheet/doc_autosave.h"

#include "foundation/date_entry.h"
#include "sheet/document.h"

DocAutosaveHooks doc_autosave_hooks = {.save_due = [](int) {}};

void doc_arm_autosave(WorksheetDocument *document) {
  document->autosave_armed = 0;
  const LenString *file = document->autosave_file;
  // Written so that an interval that is not a number arms nothing.
  const bool interval_positive = document->autosave_interval > 0;
  if (!document->autosave_on || file == nullptr || file[0] == 0 || !interval_positive) return;
  double now = 0;
  now_as_serial(&now);
  document->next_autosave = now + document->autosave_interval;
  document->autosave_armed = 1;
}
