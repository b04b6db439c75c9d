// Worksheet windows on a real X server: a second window on a document
// numbers both in their titles, closing one of two keeps the document and
// takes the number from the other, closing the last frees the document;
// a window event handler that closes its window stops the default action.
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.
#include <X11/Xutil.h>

#include <algorithm>
#include <string>

#include "formula/tests/script_text_fixture.h"
#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/output_context.h"
#include "graphics/xdisplay.h"
#include "script/run_script.h"
#include "script/script_events.h"
#include "script/window_default.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/row_table.h"
#include "sheet/tests/model_fixture.h"
#include "sheet/window_helpers.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/handlers.h"
#include "sheetwin/view_command.h"
#include "sheetwin/window_events.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_geometry.h"
#include "shell/window_kinds.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "testsupport/x_session.h"

namespace {

class WindowCloseX : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    Display *display = event_display();
    if (display == nullptr || !screen_device_start()) GTEST_SKIP() << "no X server";
    xdisplay.screen_width = DisplayWidth(display, DefaultScreen(display));
    xdisplay.screen_height = DisplayHeight(display, DefaultScreen(display));
    desktop_rect_start();
    pending_error = PendingError{};
    ASSERT_EQ(doc_create_for_file(pstr_temp("Budget"), 1, &doc_, 0, 0, 1), 1);
    first_ = open_window();
    ASSERT_NE(first_, nullptr);
  }

  void TearDown() override {
    for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(nullptr))
      worksheet_window_forget(w);
    if (doc_is_open(doc_)) doc_free(doc_, 1);
    if (report_ != nullptr) doc_free(report_, 1);
    active_sheet_window = nullptr;
    sheetwin_make_current(nullptr);
    current_document = nullptr;
    pending_error = PendingError{};
  }

  WindowRecord *open_window() {
    const WindowRect rect{1500, 1500, 4500, 3000};
    WindowRecord *w = open_worksheet_window(doc_, &rect, 0, SHEETWIN_DEFAULT_TYPE);
    if (w == nullptr || win_shell_widget(w) == nullptr) return nullptr;
    const Window shell = XtWindow(static_cast<Widget>(win_shell_widget(w)));
    return run_until([&] { return viewable(shell); }, kXWaitMs) ? w : nullptr;
  }

  // The title the program keeps and the one the server shows.
  static std::string title(WindowRecord *w) { return from_pstr(w->title); }
  static std::string server_title(WindowRecord *w) {
    char *name = nullptr;
    XFetchName(xdisplay.display, XtWindow(static_cast<Widget>(win_shell_widget(w))), &name);
    std::string text = name != nullptr ? name : "";
    if (name != nullptr) XFree(name);
    return text;
  }

  WorksheetDocument *doc_ = nullptr;
  WindowRecord *first_ = nullptr;
  WorksheetDocument *report_ = nullptr;
};

TEST_F(WindowCloseX, ASecondWindowNumbersBothAndClosingOneKeepsTheDocument) {
  EXPECT_EQ(server_title(first_), "Budget");
  WindowRecord *second = open_window();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(title(first_), "Budget:1");
  EXPECT_EQ(server_title(first_), "Budget:1");
  EXPECT_EQ(title(second), "Budget:2");
  EXPECT_EQ(server_title(second), "Budget:2");

  EXPECT_EQ(doc_window_close(second), 1);
  EXPECT_FALSE(is_window_of_kind(second, WINDOW_KIND_WORKSHEET));
  ASSERT_TRUE(doc_is_open(doc_));
  EXPECT_EQ(title(first_), "Budget") << "the one window left loses its number";
  EXPECT_EQ(server_title(first_), "Budget");
  EXPECT_EQ(current_document, doc_);

  EXPECT_EQ(doc_window_close(first_), 1);
  EXPECT_FALSE(doc_is_open(doc_)) << "the last window takes the document along";
  EXPECT_EQ(current_document, nullptr);
}

// A document linking to the closed one keeps its values in its shadow.
TEST_F(WindowCloseX, ClosingTheLastWindowCopiesLinkedValuesToTheShadows) {
  CellImage value{};
  value.value.number = 42;
  ASSERT_EQ(store_cell(doc_, doc_->current_sheet, 0, 0, nullptr, &value, STORE_NUMBER, 0), 1);
  cell_slot_find(doc_, doc_->current_sheet, 0, 0)->link_flags |= CELL_LINK_RECALC;
  ASSERT_EQ(doc_create_for_file(pstr_temp("Report"), 1, &report_, 0, 0, 1), 1);
  report_->shadow_links = 1;
  ASSERT_EQ(doc_find_or_add_link(report_, pstr_temp("Budget")), 1);
  WorksheetDocument *shadow = report_->links[0].shadow;
  ASSERT_NE(shadow, nullptr);
  ASSERT_EQ(cell_slot_find(shadow, 0, 0, 0), nullptr);

  EXPECT_EQ(doc_window_close(first_), 1);
  EXPECT_FALSE(doc_is_open(doc_));
  EXPECT_EQ(report_->links[0].document, nullptr) << "the link is unbound";
  ASSERT_EQ(report_->links[0].shadow, shadow);
  ASSERT_NE(cell_slot_find(shadow, 0, 0, 0), nullptr);
  cell_lookup(shadow, 0, 0, 0);
  EXPECT_EQ(cell_lookup_state.image.value.number, 42);
}

// The view command on a real window: the zoom reaches its port and the
// size the window on the server.
TEST_F(WindowCloseX, TheViewCommandZoomsAndSizesTheFrontWindow) {
  pending_error = PendingError{};
  run_script_text_ex("VIEW ZOOM 0.1", 1);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(sheetwin_tail(first_)->view.zoom, 24);
  EXPECT_EQ(first_->port.zoom_percent, 24);

  run_script_text_ex("VIEW SIZE (4500, 3000)", 1);  // horizontal first, twips
  EXPECT_EQ(pending_error.pending_code, 0);
  const int width = scale_by_dpi(4500, screen_dpi_horizontal);
  const int height = scale_by_dpi(3000, screen_dpi_vertical);
  const Window shell = XtWindow(static_cast<Widget>(win_shell_widget(first_)));
  EXPECT_TRUE(run_until(
      [&] {
        const Box b = root_box(shell);
        return b.width == width && b.height == height;
      },
      kXWaitMs))
      << root_box(shell) << " for " << width << " x " << height;
}

// WINDOW DEFAULT keeps pixels; a window opened without a place of its
// own gets that many pixels, not that many twips.
TEST_F(WindowCloseX, AWindowWithoutAPlaceTakesTheDefaultRectangle) {
  int32_t saved[4];
  std::copy(default_window_rect, default_window_rect + 4, saved);
  ASSERT_EQ(run_script_text_ex("WINDOW DEFAULT (0, 0) (7200, 4320)", 1), 1);
  const int width = scale_by_dpi(7200, screen_dpi_horizontal);
  const int height = scale_by_dpi(4320, screen_dpi_vertical);
  WindowRecord *w = open_worksheet_window(doc_, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  std::copy(saved, saved + 4, default_window_rect);
  ASSERT_NE(w, nullptr);
  const Window shell = XtWindow(static_cast<Widget>(win_shell_widget(w)));
  EXPECT_TRUE(run_until(
      [&] {
        const Box b = root_box(shell);
        return viewable(shell) && b.width == width && b.height == height;
      },
      kXWaitMs))
      << root_box(shell) << " for " << width << " x " << height;
}

TEST_F(WindowCloseX, OfThreeWindowsTheOthersKeepTheirNumbers) {
  WindowRecord *second = open_window();
  WindowRecord *third = open_window();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(title(third), "Budget:3");
  EXPECT_EQ(doc_window_close(second), 1);
  EXPECT_EQ(title(first_), "Budget:1");
  EXPECT_EQ(title(third), "Budget:3");
}

TEST_F(WindowCloseX, AHandlerThatClosesItsWindowStopsTheDefaultAction) {
  ScriptObject *script = compile_script_text("ON KEY\rSAVE CLOSE QUIETLY\rEND KEY");
  ASSERT_NE(script, nullptr);
  doc_->script = script;  // the document's to release
  WindowRecord *second = open_window();
  ASSERT_NE(second, nullptr);
  int16_t key = 'a';
  EXPECT_EQ(script_fire_window_event(EVENT_KEY, second, nullptr, nullptr, nullptr, &key), 0);
  EXPECT_FALSE(is_window_of_kind(second, WINDOW_KIND_WORKSHEET));
  EXPECT_EQ(current_sheet_window, first_) << "the front window is current again";
  EXPECT_EQ(title(first_), "Budget");
}

// A new window goes one step down and right of a shown window standing
// where it would go.
TEST_F(WindowCloseX, TheDefaultPlaceStepsPastAShownWindow) {
  const int32_t saved_area[4] = {desktop_rect[0], desktop_rect[1], desktop_rect[2],
                                 desktop_rect[3]};
  const int16_t saved[3] = {decorations_known, decoration_height, decoration_width};
  decorations_known = 1;  // the steps: the title height, the frame width and 6
  decoration_height = 20;
  decoration_width = 4;
  // The area starts where the window's outer corner stands.
  int32_t twips[4];
  uint16_t flags = 0;
  win_get_rect_twips(first_, twips, &flags);
  desktop_rect[0] = twips_to_pixels(screen_dpi_vertical, twips[1]);
  desktop_rect[1] = twips_to_pixels(screen_dpi_horizontal, twips[0]);
  int32_t out[4], area[4];
  win_default_rect(nullptr, out, area);
  EXPECT_EQ(out[0], area[0] + 20);
  EXPECT_EQ(out[1], area[1] + 10);
  EXPECT_EQ(out[2], area[2]);
  EXPECT_EQ(out[3], area[3]);
  for (int i = 0; i < 4; i++) desktop_rect[i] = saved_area[i];
  decorations_known = saved[0];
  decoration_height = saved[1];
  decoration_width = saved[2];
}

TEST_F(WindowCloseX, AHandlerThatClosesTheLastWindowTakesTheDocumentAlong) {
  ScriptObject *script = compile_script_text("ON KEY\rSAVE CLOSE QUIETLY\rEND KEY");
  ASSERT_NE(script, nullptr);
  doc_->script = script;
  int16_t key = 'a';
  EXPECT_EQ(script_fire_window_event(EVENT_KEY, first_, nullptr, nullptr, nullptr, &key), 0);
  EXPECT_EQ(win_next(nullptr), nullptr);
  EXPECT_FALSE(doc_is_open(doc_));
  EXPECT_EQ(current_sheet_window, nullptr);
  EXPECT_EQ(key, 'a');
}

TEST(WindowDefaultRect, WithoutWindowsItFillsTheAreaAndAGivenPlaceIsKept) {
  // A screen's working area, whether or not a server was ever met.
  int32_t saved[4];
  std::copy(desktop_rect, desktop_rect + 4, saved);
  const int32_t screen[4] = {24, 0, 899, 1279};
  std::copy(screen, screen + 4, desktop_rect);
  int32_t out[4], area[4];
  win_default_rect(nullptr, out, area);
  for (int i = 0; i < 4; i++) EXPECT_EQ(out[i], area[i]) << i;
  const int32_t given[4] = {1440, 2880, 2880, 1440};  // twips: top, left, height, width
  win_default_rect(given, out, area);
  EXPECT_EQ(out[0] - area[0], scale_by_dpi(1440, screen_dpi_vertical));
  EXPECT_EQ(out[1] - area[1], scale_by_dpi(2880, screen_dpi_horizontal));
  EXPECT_EQ(out[2], out[0] + scale_by_dpi(2880, screen_dpi_vertical) - 1);
  EXPECT_EQ(out[3], out[1] + scale_by_dpi(1440, screen_dpi_horizontal) - 1);
  std::copy(saved, saved + 4, desktop_rect);
}

}  // namespace
