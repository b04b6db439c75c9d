// Printing, previewing and paginating a document through a page window
// and the page painter.
#include <algorithm>

#include "foundation/precondition.h"
#include "print/page_painter.h"
#include "print/page_window.h"
#include "print/print_config.h"
#include "print/print_job.h"
#include "print/print_preview.h"
#include "print/range_picture.h"
#include "sheet/document.h"
#include "sheet/oprec.h"
#include "sheet/print_job_options.h"
#include "sheet/sheets.h"
#include "sheetwin/page_setup.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"

namespace {

// Takes a worksheet document through preview, printing or a layout pass on one page window.
// print_document notes the values it is about to change, loads the printer and view settings,
// makes the window and fills in the print range; run then picks the path by kind, and restore puts
// values back and frees the window. The painter works from print_state and the document, so both
// must be set up before run.
bool prints(int kind) {
  return kind == PRINT_KIND_DIALOG || kind == PRINT_KIND_AT_ONCE || kind == PRINT_KIND_PAGES ||
         kind == PRINT_KIND_EVERY_SHEET || kind == PRINT_KIND_EVERY_SHEET_PAGES;
}

// Differs from prints by leaving out PRINT_KIND_DIALOG and adding PRINT_KIND_PAGINATE. These kinds
// must not reach print_config_prepare, which runs the printer set-up script.
bool takes_no_dialog(int kind) {
  return kind == PRINT_KIND_AT_ONCE || kind == PRINT_KIND_PAGES || kind == PRINT_KIND_EVERY_SHEET ||
         kind == PRINT_KIND_EVERY_SHEET_PAGES || kind == PRINT_KIND_PAGINATE;
}

// What printing changes in the document for its duration.
struct DocumentSaved {
  uint16_t view_flags;
  int16_t zoom;
  SheetBounds print_area;
  int16_t sheet;
  uint32_t page_counter;
  // restore puts this back only for PRINT_KIND_PAGINATE; the early returns in print_document do so
  // for every kind.
  int job_mode;
};

// The page layout taken from the print configuration when the page setup
// asks for it. False when the printer could not be prepared.
bool take_print_configuration(WorksheetDocument *document, int kind) {
  PageSetup *setup = document->page_setups;
  if (takes_no_dialog(kind) || setup == nullptr || setup->spare_flag == 0) return true;
  if (!print_config_prepare(&document->print_config)) return false;
  // Cleared only once the printer is ready, so a failed set-up leaves the request standing for the
  // next call.
  setup->spare_flag = 0;
  page_setup_from_print_config(&document->print_config, setup);
  return true;
}

// Display flags and zoom of the pages: the front window's with the
// default page setup, else the page setup's; the document takes them.
void take_page_view(WorksheetDocument *document, bool default_setup) {
  WindowRecord *front = first_window_showing(document);
  if (front != nullptr) page_setup_store_document(front);
  const PageSetup *setup = document->page_setups;
  if (default_setup || setup == nullptr) {
    const ViewState *view = front != nullptr ? sheetwin_view(front) : nullptr;
    if (view == nullptr) return;
    document->view.view_flags = view->view_flags;
    document->view.zoom = view->zoom;
  } else {
    document->view.view_flags = setup->view_flags;
    document->view.zoom = setup->zoom;
  }
}

void run(WindowRecord *window, WorksheetDocument *document, int kind) {
  if (kind == PRINT_KIND_PREVIEW) {
    print_preview_run(window, print_page_painter, &document->print_config);
  } else if (prints(kind)) {
    // Only PRINT_KIND_DIALOG passes 0 and so goes through run_interactive; the other kinds render
    // directly. The result is not passed on to print_document's caller.
    print_job_begin(window, print_page_painter, kind != PRINT_KIND_DIALOG, &document->print_config,
                    0, document->page_setups);
  } else {
    print_layout_pass(window);
    const int32_t *p = print_state.printable;
    // The printable bounds are inclusive, hence the 1: a top of 100 and a bottom of 899 give a
    // height of 800.
    document->page_body_height = p[2] - p[0] + 1;
    document->page_body_width = p[3] - p[1] + 1;
    document->page_grid_height = document->page_grid_width = document->grid_width;
    if (kind != PRINT_KIND_PAGINATE) sheetwin_invalidate_areas(document, SHEETWIN_AREA_ALL);
  }
}

void restore(WorksheetDocument *document, WindowRecord *window, const DocumentSaved &saved,
             bool default_setup, int kind) {
  sheetwin_bump_layout_stamp(document);
  // The setup must have been the default at the start and still be so; otherwise the document
  // keeps the flags and zoom from take_page_view.
  if (default_setup && page_setup_is_default(document->page_setups)) {
    document->view.view_flags = saved.view_flags;
    document->view.zoom = saved.zoom;
  }
  print_state.page_counter = saved.page_counter;
  if (kind == PRINT_KIND_PAGINATE) print_set_job_mode(saved.job_mode);
  // The every-sheet mode may have left another sheet current; the first
  // sheet's record took the print range when it was left.
  page_window_show_sheet(window, saved.sheet);
  // Goes back after the sheet switch and before the save, so the sheet's record gets the original
  // area in place of the print range.
  document->print_area = saved.print_area;
  doc_save_sheet_settings(document, sheet_position(document, saved.sheet));
  page_window_free(window);
}

}  // namespace

int16_t print_document(WorksheetDocument *document, int kind) {
  PRECONDITION(document != nullptr, 0);
  doc_save_sheet_settings(document, sheet_position(document, document->current_sheet));
  const bool default_setup = page_setup_is_default(document->page_setups) != 0;
  const DocumentSaved saved{document->view.view_flags, document->view.zoom,
                            document->print_area,      document->current_sheet,
                            print_state.page_counter,  print_get_job_mode()};
  print_set_job_mode(kind == PRINT_KIND_EVERY_SHEET || kind == PRINT_KIND_EVERY_SHEET_PAGES);
  if (!take_print_configuration(document, kind)) {
    print_set_job_mode(saved.job_mode);
    return 0;
  }
  // Must come before page_window_new, which is given the zoom chosen here.
  take_page_view(document, default_setup);
  WindowRecord *window = page_window_new(document, document->view.zoom);
  // restore needs a window, so this path undoes the view flags, zoom and job mode by hand.
  if (window == nullptr) {
    document->view.view_flags = saved.view_flags;
    document->view.zoom = saved.zoom;
    print_set_job_mode(saved.job_mode);
    return 0;
  }
  PrintState &s = print_state;
  page_window_print_range(document, s.range);
  document->print_area = SheetBounds{s.range[0], s.range[1], s.range[2], s.range[3]};
  s.printed_sheet = document->current_sheet;
  s.next_sheet = -1;
  s.page_counter = PRINT_NOT_POSITIONED;
  run(window, document, kind);
  restore(document, window, saved, default_setup, kind);
  return 1;
}
