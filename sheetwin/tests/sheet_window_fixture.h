// A worksheet window for device-independent tests: a new document
// "Book" (the defaults of a new document, one sheet) shown in a window
// without a toolkit side, whose port is 800 x 600 pixels at 96 dpi and
// counts as open and visible, with the recording device and update
// region current. Axes can be laid out by hand (uniform rows and
// columns), so a test does not depend on the layout code. Everything is
// put back when the test ends.
#ifndef VORLA_SHEETWIN_TESTS_SHEET_WINDOW_FIXTURE_H
#define VORLA_SHEETWIN_TESTS_SHEET_WINDOW_FIXTURE_H

#include <gtest/gtest.h>

#include <optional>

#include "graphics/device.h"
#include "graphics/xdisplay.h"
#include "sheet/document.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/tests/hidden_display.h"
#include "sheetwin/worksheet_window.h"
#include "testsupport/recording_device.h"

struct WindowRecord;

class SheetWindowTest : public BuiltCommandsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Lays out `axis` by hand: entry 0 the heading (size `heading` pixels)
  // when `heading` > 0, then indexes first.. of `size` pixels each
  // (including a grid band of `gap` pixels) from pixel `start` until
  // `end`. Device units equal pixels. Scroll index `first`, title count
  // 1 with a heading (0 without); last built, last full, partial and
  // limit as the axis code sets them.
  static void lay_out_axis(SheetAxis *axis, int start, int end, int heading, int first, int size,
                           int gap);
  // Both axes of the window: rows of 20 and columns of 80 pixels with a
  // 1-pixel grid band, headings of 20 x 40, over the port; panes 0 and 1
  // cover the scrolling cells (no titles).
  void lay_out_window();
  // Runs the window's real layout. The recording device first moves to
  // the screen slot (for the rest of the test), because the scaled
  // mapping pushed for the objects overwrites the scaled slot and then
  // forwards to the table current before it.
  void run_layout(int flags);
  // Reads the printer description the product ships, as start-up does,
  // unless printers are known already; they stay for the process.
  static void load_printers();
  // Forgets the window before the test ends (window_ and tail_ become
  // null). The devices current before the test close its port: with the
  // test X server up the window has a real port, which they free.
  void forget_window();
  // Enters a number, or with `text` a text, into a cell of the current
  // sheet, as cell entry does.
  void enter_value(int row, int column, double number, const char *text = nullptr);

  WorksheetDocument *doc_ = nullptr;
  WindowRecord *window_ = nullptr;
  WorksheetWindowTail *tail_ = nullptr;
  // Set by a case's set-up that started the X server before this one:
  // the window then gets its toolkit side.
  bool on_x_server_ = false;

 private:
  DocumentStateGuard state_;
  DeviceOps *saved_ops_ = nullptr;
  UpdateRegionOps *saved_update_ = nullptr;
  std::optional<HiddenDisplay> hidden_display_;
  UpdateRegionOps update_{};
  int16_t saved_updating_[2] = {1, 1};
  DeviceOps saved_screen_{};
  bool screen_replaced_ = false;
};

#endif
