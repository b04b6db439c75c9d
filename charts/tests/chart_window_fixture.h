// The grid fixture with real worksheet windows on the tests' X server:
// the sheet charts' tests show charts in them. Every window opened goes
// with the case.
#ifndef VORLA_CHARTS_TESTS_CHART_WINDOW_FIXTURE_H
#define VORLA_CHARTS_TESTS_CHART_WINDOW_FIXTURE_H

#include "sheet/sheet_view.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_geometry.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "testsupport/x_session.h"
#include "vt/tests/grid_fixture.h"

namespace vt_test {

class ChartWindowSheetTest : public GridSheetTest {
 protected:
  void TearDown() override {
    for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
         w = first_window_of_kind(WINDOW_KIND_WORKSHEET)) {
      worksheet_window_forget(w);
    }
    GridSheetTest::TearDown();
  }

  // A worksheet window on the document (by default the test's), shown on
  // the X server (by default 300 by 200 pixels); null when there is none
  // to be had.
  WindowRecord *open_window(WorksheetDocument *document = nullptr,
                            const WindowRect &rect = {1500, 1500, 4500, 3000}) {
    Display *display = event_display();
    if (display == nullptr || !screen_device_start()) return nullptr;
    WindowRecord *w = open_worksheet_window(document != nullptr ? document : doc_, &rect, 0,
                                            SHEETWIN_DEFAULT_TYPE);
    if (w == nullptr || win_shell_widget(w) == nullptr) return nullptr;
    const Window shell = XtWindow(static_cast<Widget>(win_shell_widget(w)));
    return run_until([&] { return viewable(shell); }, 5000) ? w : nullptr;
  }

  // The view the window shows.
  static SheetView *view_of(WindowRecord *window) {
    return sheet_view_of_window(window->document, window);
  }
};

}  // namespace vt_test

#endif
