// The before-save event of a window's document.
#include "script/script_events.h"
#include "sheet/document.h"
#include "shell/window_commands.h"
#include "shell/window_registry.h"

namespace {

// The code the event's handler reads for a file type: the native versions
// 2, 3 and 10 as 1, 2 and 3, any other type negated less 536.
int32_t save_event_code(int file_type) {
  switch (file_type) {
    case 2:
      return 1;
    case 3:
      return 2;
    case 10:
      return 3;
    default:
      return -file_type - 536;
  }
}

}  // namespace

bool win_notify_save(WindowRecord *window, int file_type) {
  dialog_file_set_type(save_event_code(file_type));  // the handler reads it
  WorksheetDocument *document = win_document(window);
  if (document == nullptr || document->script == nullptr) return true;
  ControlEvent record{};
  record.code = EVENT_BEFORE_SAVE;
  record.extra = static_cast<int16_t>(save_event_code(file_type));
  script_fire_event(document->script, EVENT_BEFORE_SAVE, &record, window);
  return script_event_result() == 0 && is_window_of_type(window, WINDOW_TYPE_MAIN);
}
