// What the window manager asks of a worksheet window: resizing, moving,
// changing its state and closing. While the user's actions in the window
// are recorded, each becomes the command text that does the same, run as
// a script, so the recorder keeps it and a replay repeats it.
#include <algorithm>

#include "data/messages.h"
#include "docfile/save_document.h"
#include "foundation/format_text.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "graphics/output_context.h"
#include "graphics/units.h"
#include "objects/object_mouse.h"
#include "script/run_script.h"
#include "script/script_events.h"
#include "sheet/document.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/handlers.h"
#include "sheetwin/relayout.h"
#include "sheetwin/sheet_close.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_geometry.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

constexpr int kLargestSide = 0x7fff;

// Whether (a, b) is what `known` remembers in `pair`.
bool reported_back(int16_t *known, int32_t pair[2], int a, int b) {
  // Before anything has been remembered nothing matches, so a first report counts as the user's
  // action.
  return *known != 0 && pair[0] == a && pair[1] == b;
}

void remember(int16_t *known, int32_t pair[2], int a, int b) {
  *known = 1;
  pair[0] = a;
  pair[1] = b;
}

// A window without a document has no script to tell, so the event is dropped.
void fire_state_event(WindowRecord *window) {
  WorksheetDocument *document = win_document(window);
  if (document != nullptr) script_fire_event(document->script, EVENT_WINDOW_STATE, nullptr, window);
}

// Null for a window without a tail; callers then neither compare nor remember anything.
SheetEventPart *event_part(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail != nullptr ? &tail->events : nullptr;
}

}  // namespace

// Takes the horizontal length first, the reverse of the handlers' order, because each length is
// converted with the resolution of its own axis. At 96 dots per inch, 96 pixels become 1440 twips.
// The list separator comes from the user's settings.
void win_run_size_command(int message, int first_px, int second_px) {
  char text[256];
  format_text(text, sizeof text, msg_cstr(message), scale_to_twips(first_px, screen_dpi_horizontal),
              static_cast<int>(intl.list_separator),
              scale_to_twips(second_px, screen_dpi_vertical));
  run_script_text(text);
}

// True means the command has taken the place of the change, so the caller must not carry it out as
// well.
bool win_run_state_command(WindowRecord *window, int mode) {
  if (!win_records_actions(window)) return false;
  run_script_message(mode == 0   ? MSG_WINDOW_RESTORE_COMMAND
                     : mode == 2 ? MSG_WINDOW_ICONIFY_COMMAND
                                 : MSG_WINDOW_MAXIMIZE_COMMAND);
  return true;
}

// The layout is rebuilt after the new size is set and before the event, so the document's script
// finds the window already laid out.
void sheetwin_resize_px(WindowRecord *window, int height, int width) {
  win_set_size_px(window, height, width);
  sheetwin_relayout_full(window);
  if ((window->flags & WIN_REALIZED) != 0) fire_state_event(window);
}

// Either records or resizes, never both in one call. The remembered size is written only when not
// recording and compared only when recording.
void sheetwin_resize(WindowRecord *window, int height, int width) {
  objmouse_forget_clicked();
  // Limiting comes before the comparison, since the remembered size was limited too; otherwise a
  // report below the minimum would never match it.
  width = std::clamp(width, win_min_width(), kLargestSide);
  height = std::clamp(height, win_min_height(), kLargestSide);
  SheetEventPart *events = event_part(window);
  if (win_records_actions(window)) {
    // A size the window was already given is dropped here, so it does not enter the recording as a
    // command.
    if (events != nullptr && reported_back(&events->sized_known, events->sized, height, width))
      return;
    win_run_size_command(MSG_WINDOW_SIZE_COMMAND, width, height);
    return;
  }
  sheetwin_make_current(window);
  // Stored before the window changes, so the size is already known if the manager reports it back
  // during the call.
  if (events != nullptr) remember(&events->sized_known, events->sized, height, width);
  sheetwin_resize_px(window, height, width);
}

// Follows the same pattern as sheetwin_resize, but a position is not limited, and moving needs no
// new layout and fires no event here.
void sheetwin_move(WindowRecord *window, int vertical, int horizontal) {
  objmouse_forget_clicked();
  SheetEventPart *events = event_part(window);
  if (win_records_actions(window)) {
    if (events != nullptr &&
        reported_back(&events->placed_known, events->placed, vertical, horizontal))
      return;
    win_run_size_command(MSG_WINDOW_MOVE_COMMAND, horizontal, vertical);
    return;
  }
  if (events != nullptr) remember(&events->placed_known, events->placed, vertical, horizontal);
  win_set_position_px(window, vertical, horizontal);
}

// The new state is set before the layout, which depends on the window's size, and the script event
// comes last, once the window is current and active.
void sheetwin_set_state(WindowRecord *window, int mode) {
  objmouse_forget_clicked();
  if (win_run_state_command(window, mode)) return;
  win_set_state(window, mode);
  sheetwin_make_current(window);
  sheetwin_relayout_full(window);
  active_sheet_window = window;
  fire_state_event(window);
}

int sheetwin_close_request(WindowRecord *window) {
  objmouse_forget_clicked();
  // While recording, the command's own result is the answer to the close request.
  if (win_records_actions(window)) return run_script_message(MSG_CLOSE_FRONT_COMMAND);
  sheetwin_make_current(window);
  return sheetwin_close(window, 0);
}
