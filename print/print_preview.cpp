// The print preview's run: the window built from the source, the modal
// loop, and the clean-up on every way out.
#include "print/print_preview.h"

#include <X11/Intrinsic.h>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/device.h"
#include "graphics/xdisplay.h"
#include "graphics/zoom.h"
#include "print/page_layout.h"
#include "print/preview_impl.h"
#include "print/print_config.h"
#include "script/menu_bar_state.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"
#include "sheet/print_job_options.h"
#include "shell/dialog_window.h"
#include "shell/event_loop.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"

// Runs the print preview as a modal window over a source window. print_preview_run fills the
// shared preview state and calls run, which creates the buttons, applies the printer settings,
// builds the window and enters the event loop. The handlers work on that same state, and setting
// preview.done asks the loop to end. clean_up follows whatever run returned, so the steps inside
// run can simply return on failure.
int16_t print_preview_running;
// Set only around event_loop, while print_preview_running also covers the building and the
// clean-up.
int16_t print_preview_in_loop;

PreviewState preview;

namespace {

enum { MSG_PREVIEW_TITLE = 318 };
// The window kind whose pages the preview shows beside worksheets and
// script editors.
constexpr int16_t SOURCE_KIND_OTHER = 11;

// Only asks the loop to end; the window must outlive this handler, and clean_up destroys it after
// event_loop has returned.
int preview_close_request(WindowRecord *) {
  preview.done = 1;
  return 0;
}

const WindowHandlers preview_handlers = [] {
  WindowHandlers h{};
  h.paint = preview_paint;
  h.close = preview_close_request;
  h.pointer_moved = preview_pointer_moved;
  h.pointer_pressed = preview_pointer_pressed;
  h.pointer_released = preview_pointer_released;
  h.char_key = preview_char_key;
  return h;
}();

bool source_kind_served(int16_t kind) {
  return kind == WINDOW_KIND_WORKSHEET || kind == WINDOW_KIND_SCRIPT_EDITOR ||
         kind == SOURCE_KIND_OTHER;
}

void set_modal_depth(int depth) {
  // Masking the depth keeps it from spilling into the other option bits, which stay as they were.
  window_options =
      static_cast<uint16_t>((window_options & ~WINOPT_MODAL_DEPTH) | (depth & WINOPT_MODAL_DEPTH));
}

// The printer settings applied to the source, and the printer prepared
// when the page setup asks for it. False when either failed.
bool prepare_source() {
  print_preview_drawing = 1;
  const int applied = printer_apply_settings(preview.source, preview.paper, preview.config, 0);
  // Cleared before the result is tested, so a failure does not leave the drawing flag set.
  print_preview_drawing = 0;
  if (!applied) return false;
  WorksheetDocument *document = win_document(preview.source);
  PageSetup *setup = document != nullptr ? document->page_setups : nullptr;
  if (setup == nullptr || setup->spare_flag == 0) return true;
  if (preview.config == nullptr || !print_config_prepare(preview.config)) return false;
  setup->spare_flag = 0;
  return true;
}

// Centred on the screen: 0.8 of its height high, an inch wider than that.
void window_rect(int32_t rect[4]) {
  const int32_t bottom_edge = xdisplay.screen_height - 1;
  // The rectangle is top, left, bottom, right. A 1280 by 1024 screen at 100 dpi gives h 818 and w
  // 918, so top 103, left 181, bottom 103 + 818 + 20 = 941 and right 1099.
  const int32_t h = int32_t(0.8 * bottom_edge);
  const int32_t w = int32_t(0.8 * bottom_edge + xdisplay.dpi_x);
  rect[0] = (xdisplay.screen_height - h) / 2;
  rect[1] = (xdisplay.screen_width - w) / 2;
  rect[2] = rect[0] + h + xdisplay.dpi_y / 5;
  rect[3] = rect[1] + w;
}

bool build_window() {
  auto *w = static_cast<WindowRecord *>(mem_alloc_zero(sizeof(WindowRecord)));
  if (w == nullptr) return false;
  w->kind = WINDOW_KIND_MODAL_DIALOG;
  w->window_type = WINDOW_TYPE_MODAL;
  // Stored before the toolkit window is made, so clean_up finds and frees the record if
  // create_dialog fails.
  preview.window = w;
  int32_t rect[4];
  window_rect(rect);
  if (!window_toolkit_hooks.create_dialog(w, rect, msgfile_pstr(MSG_PREVIEW_TITLE),
                                          &preview_handlers, 0, 1))
    return false;
  // A modal board is made unmapped; the preview shows itself at once.
  XtMapWidget(static_cast<Widget>(w->shell.main_widget));
  return true;
}

void run_loop() {
  WindowRecord *w = preview.window;
  preview.page = 0;
  preview.done = 0;
  set_modal_depth(dialog_modal_depth() + 1);
  if (dev_ops != nullptr && dev_ops->open_port != nullptr) dev_ops->open_port(&w->port);
  menu_bar_disable();
  print_preview_in_loop = 1;
  event_loop(w, &preview.done, LOOP_ORDINARY);
  print_preview_in_loop = 0;
  if (dialog_modal_depth() > 0) set_modal_depth(dialog_modal_depth() - 1);
  // A preview opened from a dialog at depth 1 runs at 2 and returns to 1, so the menu bar stays
  // disabled until the outer dialog ends.
  if (dialog_modal_depth() == 0) menu_bar_enable();
}

int run() {
  if (preview.source == nullptr || !source_kind_served(preview.source->kind)) return 0;
  preview.page_options = preview.source->port.page_options;
  if (!preview_buttons_create(preview.source->kind == WINDOW_KIND_WORKSHEET)) return 0;
  if (!prepare_source() || !build_window()) return 0;
  preview_buttons_layout();
  preview.window->flags2 |= WIN2_CONTROLS_ACTIVE;
  run_loop();
  return 1;
}

void clean_up() {
  WindowRecord *w = preview.window;
  if (w != nullptr) {
    // The window may already have left the registry while the loop ran; its record is still freed
    // here.
    if (preview_window_alive()) win_remove(w);
    w->flags |= WIN_REALIZED;
    win_destroy_toolkit(w);
    zoom_free_mappings(&w->port);
    mem_free_and_null(&w);
  }
  preview_buttons_free();
  // Comes last, because the button entries that preview_buttons_free releases are held in preview.
  preview = PreviewState{};
}

}  // namespace

bool preview_window_alive() {
  return preview.window != nullptr && is_window_of_type(preview.window, WINDOW_TYPE_MODAL);
}

// Setting done lets the event loop end once the window has gone; callers must stop using the
// window on false.
bool preview_check_window() {
  if (preview_window_alive()) return true;
  preview.done = 1;
  return false;
}

int print_preview_run(WindowRecord *source, PagePainterFn painter, PrintConfig *config) {
  // The preview would be the thirtieth modal level, or deeper.
  if (dialog_modal_depth() >= DIALOG_MAX_DEPTH) {
    report_error(ERR_DIALOGS_TOO_DEEP);
    return 0;
  }
  // Stays set through clean_up. Meanwhile run_interactive in print/print_job.cpp prints the page
  // on show instead of the chosen range.
  print_preview_running = 1;
  preview = PreviewState{};
  preview.source = source;
  preview.painter = painter;
  preview.config = config;
  const int result = run();
  clean_up();
  print_preview_running = 0;
  return result;
}

void print_preview_redraw() {
  if (!preview_check_window()) return;
  WindowRecord *w = preview.window;
  Port *previous = current_port;
  // The view is invalidated with the page's zoom mappings popped; the same number of levels is
  // pushed again at the end.
  const int levels = preview_mappings_off();
  device_set_port(w);
  if (update_ops != nullptr && update_ops->invalidate != nullptr)
    update_ops->invalidate(w->port.view.top, w->port.view.left, w->port.view.bottom,
                           w->port.view.right);
  if (dev_ops != nullptr && dev_ops->set_port != nullptr) dev_ops->set_port(previous);
  preview_mappings_on(levels);
}

WindowRecord *print_preview_window() { return preview.window; }

WindowRecord *print_preview_source() { return preview.source; }

// Zero outside a run, since clean_up empties preview.
int32_t print_preview_page() { return preview.page; }
