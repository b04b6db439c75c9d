#include "shell/quit.h"

#include "data/messages.h"
#include "db/db_backend.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "script/debugger.h"
#include "script/namedset.h"
#include "script/recorder.h"
#include "script/run_script.h"
#include "script/script_events.h"
#include "script/script_window.h"
#include "sheet/window_helpers.h"
#include "sheetwin/script_editor.h"
#include "shell/app_words.h"
#include "shell/core_init.h"
#include "shell/window_kinds.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"

int16_t quit_done;

namespace {

// The script event a quit request fires; no window may go while its
// handler runs.
constexpr int kQuitEvent = 23;

bool quiet() { return quit_mode != 0; }

// Closes the front window the way its kind closes. Every other registered window
// is on screen, so unless quitting quietly it closes as the user would
// close it (asking about unsaved work).
void close_front(WindowRecord *window) {
  // Closing a palette only hides it: the debugger that owns it goes, and
  // its palettes with it.
  if (window->window_type == WINDOW_TYPE_PALETTE) {
    debugger_shutdown(1);
    return;
  }
  if (!quiet()) {
    run_script_message(MSG_CLOSE_FRONT_COMMAND);
    return;
  }
  switch (win_kind(window)) {
    case WINDOW_KIND_WORKSHEET:
      doc_window_close(window);
      return;
    case WINDOW_KIND_SCRIPT_EDITOR:
      scriptwin_destroy(window);
      return;
    default:
      win_request_close(window);
      return;
  }
}

// 0 as soon as a window stays open.
int close_every_window() {
  for (WindowRecord *window = win_next(nullptr); window != nullptr; window = win_next(nullptr)) {
    close_front(window);
    // A window its close slot kept (in any list) refuses the quit.
    if (is_window_of_type(window, -1)) return 0;
  }
  return 1;
}

void shut_down() {
  quit_done = 1;
  debugger_shutdown(1);
  namedset_delete_all();
  db_close_session();
  core_release_scripts();
}

}  // namespace

int app_quit_all() {
  if (quit_done != 0) return 1;
  const uint16_t saved_options = window_options;
  window_options |= WINOPT_DIALOGS_MAY_CLOSE;
  recorder_target = nullptr;
  int result = 0;
  if (find_window(WINDOW_KIND_WORKSHEET) != nullptr && script_event_kind() == kQuitEvent) {
    report_error(ERR_QUIT_DURING_QUIT_EVENT);
  } else if (close_every_window()) {
    shut_down();
    result = 1;
  }
  window_options = saved_options;
  return result;
}

int is_quitting() { return quit_done != 0 || quit_requested != 0 ? 1 : 0; }
