// The print preview on the tests' X server with mwm, driven through
// XTest: the sources it serves, the modal depth it refuses at, the paging
// buttons' states page by page, Escape and the buttons' mnemonics.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "print/preview_impl.h"
#include "print/print_config.h"
#include "print/print_job_options.h"
#include "print/print_preview.h"
#include "print/range_picture.h"
#include "sheet/cell_store.h"
#include "sheet/doc_attach_file.h"
#include "sheet/tests/model_fixture.h"
#include "shell/dialog_window.h"
#include "shell/event_loop.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"
#include "testsupport/x_session.h"
#include "testsupport/x_steps.h"

namespace {

constexpr int kPollMs = 20;
constexpr int kStepTimeoutMs = 15000;

// Steps run from a timer while the preview's modal loop runs; a step that
// never gets ready closes the preview.
void drive(std::vector<XStep> steps) {
  x_steps_run(std::move(steps), kPollMs, kStepTimeoutMs, [] { preview.done = 1; });
}

// The test's page painter: `pages` pages, each a black box; remembers the
// pages it drew.
int pages_in_document = 3;
std::vector<int32_t> drawn;

int paint_page(WindowRecord *, int32_t *page) {
  if (*page < 1) *page = 1;
  if (*page > pages_in_document) *page = pages_in_document;
  drawn.push_back(*page);
  gfx_set_fill_color(0x000000);
  dev_ops->rect(100, 100, 299, 299, 1, 0);
  return *page < pages_in_document;
}

bool enabled(int button) {
  const ControlRecord *c = preview.buttons[button].control;
  return c != nullptr && (c->flags & CONTROL_DISABLED) == 0;
}

// Where the button's centre lies in the preview's X window.
void button_centre(int button, int *x, int *y) {
  const int32_t *r = preview.buttons[button].rect;
  *x = (r[1] + r[3]) / 2;
  *y = (r[0] + r[2]) / 2;
}

class PrintPreviewX : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    display_ = event_display();
    if (display_ == nullptr || !screen_device_start() || !xtest_ready(display_) ||
        !await_window_manager(display_))
      display_ = nullptr;
  }
  // The window manager runs for this suite only.
  static void TearDownTestSuite() {
    if (display_ != nullptr) end_window_manager(display_);
  }

  void SetUp() override {
    ASSERT_NE(display_, nullptr) << "no X server with XTest and mwm for the test";
    modal_window = nullptr;
    window_options = WINOPT_DIALOGS_MAY_CLOSE | WINOPT_MNEMONICS;
    pending_error = PendingError{};
    source_.kind = WINDOW_KIND_WORKSHEET;
    config_.resolution_h = config_.resolution_v = 72;
    for (int32_t &m : config_.margins) m = 36;
    pages_in_document = 3;
    drawn.clear();
  }
  void TearDown() override {
    EXPECT_FALSE(x_steps_timed_out()) << "a step never got ready";
    x_steps_stop();
    window_options = 0xb000;
    x_drain(2000);
    print_config_free_printer(&config_);
  }

  // The preview shows `page` with its buttons drawn.
  static bool showing(int32_t page) {
    return preview.window != nullptr && viewable(preview.window->port.drawable) && !drawn.empty() &&
           drawn.back() == page && preview.page == page;
  }
  static void focus() {
    XSetInputFocus(display_, preview.window->port.drawable, RevertToParent, CurrentTime);
    XSync(display_, False);
  }
  static void click(int button) {
    int x = 0, y = 0;
    button_centre(button, &x, &y);
    xtest_click(display_, preview.window->port.drawable, x, y, 1, 0, 300);
  }
  static void key(KeySym keysym) {
    focus();
    xtest_key(display_, keysym);
  }
  int run() { return print_preview_run(&source_, paint_page, &config_); }

  static Display *display_;
  WindowRecord source_{};
  PrintConfig config_{};
};

Display *PrintPreviewX::display_ = nullptr;

TEST_F(PrintPreviewX, SourcesOtherThanSheetsAndScriptsGiveZero) {
  for (int16_t kind : {int16_t(1), int16_t(2), int16_t(4), int16_t(5), int16_t(14)}) {
    source_.kind = kind;
    EXPECT_EQ(run(), 0) << kind;
    EXPECT_EQ(print_preview_window(), nullptr);
    EXPECT_EQ(print_preview_running, 0);
  }
  EXPECT_TRUE(drawn.empty());
}

TEST_F(PrintPreviewX, RefusedAtThirtyNestedModalLevels) {
  window_options = uint16_t((window_options & ~WINOPT_MODAL_DEPTH) | 30);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_DIALOGS_TOO_DEEP);
  // With 29 it runs, as the thirtieth.
  pending_error = PendingError{};
  window_options = uint16_t((window_options & ~WINOPT_MODAL_DEPTH) | 29);
  drive({{[] { return showing(1); }, [] { key(XK_Escape); }}});
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(window_options & WINOPT_MODAL_DEPTH, 29);
}

TEST_F(PrintPreviewX, PagingButtonsFollowThePage) {
  struct States {
    bool next, go_to, previous;
  };
  std::vector<States> seen;
  auto note = [&seen] {
    seen.push_back({enabled(PREVIEW_NEXT), enabled(PREVIEW_GO_TO), enabled(PREVIEW_PREVIOUS)});
  };
  drive({
      {[] { return showing(1); },
       [&] {
         note();
         click(PREVIEW_NEXT);
       }},
      {[] { return showing(2); },
       [&] {
         note();
         click(PREVIEW_NEXT);
       }},
      {[] { return showing(3); },
       [&] {
         note();
         click(PREVIEW_PREVIOUS);
       }},
      {[] { return showing(2); }, [] { click(PREVIEW_CLOSE); }},
  });
  EXPECT_EQ(run(), 1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].next && seen[0].go_to && !seen[0].previous);
  EXPECT_TRUE(seen[1].next && seen[1].go_to && seen[1].previous);
  EXPECT_TRUE(!seen[2].next && seen[2].go_to && seen[2].previous);
  EXPECT_EQ(print_preview_window(), nullptr);
  EXPECT_EQ(print_preview_in_loop, 0);
}

TEST_F(PrintPreviewX, OnePageLeavesOnlyCloseAndSetup) {
  pages_in_document = 1;
  bool states[3] = {true, true, true};
  drive({{[] { return showing(1); },
          [&] {
            states[0] = enabled(PREVIEW_NEXT);
            states[1] = enabled(PREVIEW_GO_TO);
            states[2] = enabled(PREVIEW_PREVIOUS);
            key(XK_Escape);
          }}});
  EXPECT_EQ(run(), 1);
  EXPECT_FALSE(states[0]);
  EXPECT_FALSE(states[1]);
  EXPECT_FALSE(states[2]);
}

TEST_F(PrintPreviewX, MnemonicsClickTheirButtonsAndEscapeCloses) {
  bool running_inside = false;
  drive({
      {[] { return showing(1); }, [] { key(XK_n); }},  // Next Page
      {[] { return showing(2); }, [] { key(XK_n); }},
      {[] { return showing(3); }, [] { key(XK_v); }},  // Previous Page
      {[] { return showing(2); },
       [&] {
         running_inside =
             print_preview_running && print_preview_in_loop && print_preview_page() == 2;
         key(XK_Escape);
       }},
  });
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(running_inside);
  EXPECT_EQ(print_preview_running, 0);
}

TEST_F(PrintPreviewX, APrintJobStartedWhileThePageShowsPrintsThatPage) {
  int16_t proposed[2] = {};
  drive({
      {[] { return showing(1); }, [] { key(XK_n); }},
      {[] { return showing(2); }, [] { key(XK_n); }},
      {[&] { return showing(3); },
       [&] {
         print_set_job_options(1, 0x7fff, nullptr);
         print_job_begin(preview.source, paint_page, 0, preview.config, 0, nullptr);
         proposed[0] = print_job_options.first_page;
         proposed[1] = print_job_options.last_page;
         key(XK_Escape);
       }},
  });
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(proposed[0], 3);
  EXPECT_EQ(proposed[1], 3);
  print_set_job_options(1, 0x7fff, nullptr);
  pending_error = PendingError{};
}

TEST_F(PrintPreviewX, ThePageIsDrawnScaledBesideTheButtons) {
  double scale = 0;
  drive({{[] { return showing(1); },
          [&] {
            scale = print_preview_scale;
            key(XK_Escape);
          }}});
  EXPECT_EQ(run(), 1);
  // Letter at 72 dpi shown in about 80% of the screen's height.
  EXPECT_GT(scale, 0.2);
  EXPECT_LT(scale, 3.0);
}

// A worksheet's preview: its own page painter draws its cells through
// the scaled mapping; paging walks its pages.
class PrintPreviewSheetX : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    Display *display = event_display();
    if (display == nullptr || !screen_device_start() || !xtest_ready(display) ||
        !await_window_manager(display))
      GTEST_SKIP() << "no X server with XTest and mwm";
    window_options = WINOPT_DIALOGS_MAY_CLOSE | WINOPT_MNEMONICS;
    ASSERT_EQ(doc_create_for_file(pstr_temp("Previewed"), 1, &doc_, 0, 0, 1), 1);
  }
  void TearDown() override {
    if (doc_ != nullptr) doc_free(doc_, 1);
    x_steps_stop();
    window_options = 0xb000;
    end_window_manager(event_display());
  }
  void text(int row, const char *s) {
    CellImage blank{};
    LenString buf[PSTR_MAX_LEN + 2];
    ASSERT_EQ(store_cell(doc_, 0, row, 0, to_pstr(s, buf), &blank, STORE_TEXT, 0), 1);
  }
  WorksheetDocument *doc_ = nullptr;

 private:
  DocumentStateGuard state_;
};

bool shown(int32_t page) {
  return preview.window != nullptr && viewable(preview.window->port.drawable) &&
         preview.page == page && print_preview_drawing == 0;
}

TEST_F(PrintPreviewSheetX, PagesOfASheetArePaintedAndPaged) {
  text(0, "first");
  text(200, "later");
  std::vector<int32_t> pages;
  std::vector<bool> more;
  drive({
      {[] { return shown(1); },
       [&] {
         pages.push_back(preview.page);
         more.push_back(preview.more != 0);
         XSetInputFocus(event_display(), preview.window->port.drawable, RevertToParent,
                        CurrentTime);
         xtest_key(event_display(), XK_n);
       }},
      {[] { return shown(2); },
       [&] {
         pages.push_back(preview.page);
         preview.done = 1;
       }},
  });
  ASSERT_EQ(print_document(doc_, PRINT_KIND_PREVIEW), 1);
  EXPECT_FALSE(x_steps_timed_out());
  EXPECT_EQ(pages, (std::vector<int32_t>{1, 2}));
  ASSERT_EQ(more.size(), 1u);
  EXPECT_TRUE(more[0]);
  EXPECT_EQ(print_preview_running, 0);
}

}  // namespace
