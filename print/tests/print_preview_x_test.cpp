// The print preview on the tests' X server with mwm, driven through
// XTest: the sources it serves, the modal depth it refuses at, the paging
// buttons' states page by page, Escape and the buttons' mnemonics, and
// the go-to-page button's script.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/xdisplay.h"
#include "objects/control.h"
#include "objects/tests/dialog_x_fixture.h"
#include "print/preview_impl.h"
#include "print/print_config.h"
#include "print/print_preview.h"
#include "print/range_picture.h"
#include "script/run_script.h"
#include "sheet/cell_store.h"
#include "sheet/doc_attach_file.h"
#include "sheet/page_setup.h"
#include "sheet/print_hooks.h"
#include "sheet/print_job_options.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/worksheet_window.h"
#include "shell/box_ops.h"
#include "shell/dialog_window.h"
#include "shell/event_loop.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"
#include "testsupport/x_pixels.h"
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

// The scripts' question boxes, answered without showing them: the texts
// asked, and the button each answer picks (1 yes, 2 no).
std::vector<std::string> asked;
int box_answer = 1;

int answer_box(const char *text, const char *, int) {
  asked.push_back(text != nullptr ? text : "");
  return box_answer;
}

class AnsweredBoxes {
 public:
  AnsweredBoxes() : saved_(box_ops) {
    asked.clear();
    box_answer = 1;
    box_ops.message_box = answer_box;
  }
  ~AnsweredBoxes() { box_ops = saved_; }
  AnsweredBoxes(const AnsweredBoxes &) = delete;
  AnsweredBoxes &operator=(const AnsweredBoxes &) = delete;

 private:
  BoxOps saved_;
};

class PrintPreviewX : public DialogXSuite {
 protected:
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

  WindowRecord source_{};
  PrintConfig config_{};
};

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

// While the painter draws, the preview lends it the source's page options
// and keyboard-control flag as they were when the preview was built; at
// all other times its own options are 0 and the flag is set.
struct Lent {
  uint16_t options;
  bool controls_active;
};
std::vector<Lent> lent;

int paint_noting_options(WindowRecord *window, int32_t *page) {
  lent.push_back({window->port.page_options, (window->flags2 & WIN2_CONTROLS_ACTIVE) != 0});
  return paint_page(window, page);
}

TEST_F(PrintPreviewX, ThePainterSeesTheSourcesPageOptions) {
  const struct Case {
    uint16_t flags2, options;
  } cases[] = {{0, 0x000b}, {WIN2_CONTROLS_ACTIVE, 0x0102}};
  for (const Case &c : cases) {
    source_.flags2 = c.flags2;
    source_.port.page_options = c.options;
    lent.clear();
    Lent outside{0xffff, false};
    drive({{[] { return showing(1); },
            [&] {
              outside = {preview.window->port.page_options,
                         (preview.window->flags2 & WIN2_CONTROLS_ACTIVE) != 0};
              key(XK_Escape);
            }}});
    EXPECT_EQ(print_preview_run(&source_, paint_noting_options, &config_), 1);
    ASSERT_FALSE(lent.empty());
    EXPECT_EQ(lent[0].options, c.options);
    EXPECT_EQ(lent[0].controls_active, c.flags2 != 0);
    EXPECT_EQ(outside.options, 0);
    EXPECT_TRUE(outside.controls_active);
    // Put in force for the source, the configuration (not in colour) gave
    // its port the monochrome bit.
    EXPECT_NE(source_.port.page_options & PORT_PAGE_MONOCHROME, 0);
  }
}

// A script window's Page Setup button only tells how such a window
// prints; the buttons for worksheets take no keys.
TEST_F(PrintPreviewX, AScriptWindowsSetupButtonOnlyTells) {
  ASSERT_EQ(load_built_commands(), 1);
  source_.kind = WINDOW_KIND_SCRIPT_EDITOR;
  AnsweredBoxes boxes;
  drive({
      {[] { return showing(1); },
       [] {
         key(XK_h);
         key(XK_s);
       }},
      {[] { return asked.size() == 1 && showing(1); }, [] { key(XK_Escape); }},
  });
  EXPECT_EQ(run(), 1);
  cmdfile_unload();
  EXPECT_EQ(asked,
            (std::vector<std::string>{"A script window prints with the margins of its printer."}));
}

// Share of black pixels in a rectangle of the preview's window, or -1.
double black_share(const Rect &r) {
  XPixels px;
  if (r.bottom < r.top || r.right < r.left ||
      !x_read_pixels(event_display(), preview.window->port.drawable, r.left, r.top,
                     r.right - r.left + 1, r.bottom - r.top + 1, &px))
    return -1;
  int black = 0;
  for (uint32_t rgb : px.rgb) black += (rgb & 0xffffff) == 0;
  return double(black) / double(px.rgb.size());
}

// Whether every pixel of the rectangle is `rgb`.
bool all_of_colour(const Rect &r, uint32_t rgb) {
  XPixels px;
  if (!x_read_pixels(event_display(), preview.window->port.drawable, r.left, r.top,
                     r.right - r.left + 1, r.bottom - r.top + 1, &px))
    return false;
  for (uint32_t p : px.rgb)
    if ((p & 0xffffff) != rgb) return false;
  return true;
}

// The desk beside the page and the paper above the printable area (clear
// of the edge line), in the preview's pixels.
Rect desk_patch() {
  const Rect &page = preview.page_px;
  return Rect{page.top + 8, preview.button_width + 4, page.top + 39, page.left - 4};
}
Rect paper_patch() {
  const Rect &page = preview.page_px, &in = preview.printable_px;
  return Rect{page.top + 2, page.left + 2, in.top - 4, in.left - 4};
}

// On colour displays the desk is grey and the paper light grey; on
// monochrome ones a half-tone checker and sparse dots.
TEST_F(PrintPreviewX, DeskAndPaperAreGreyOrPatterned) {
  const bool saved_mono = xdisplay.mono;
  for (bool mono : {false, true}) {
    xdisplay.mono = mono;
    double desk = -1, paper = -1;
    bool greys = false;
    drive({{[] { return showing(1); },
            [&] {
              desk = black_share(desk_patch());
              paper = black_share(paper_patch());
              greys =
                  all_of_colour(desk_patch(), 0x808080) && all_of_colour(paper_patch(), 0xe8e8e8);
              key(XK_Escape);
            }}});
    EXPECT_EQ(run(), 1);
    if (mono) {
      EXPECT_NEAR(desk, 0.5, 0.05);
      EXPECT_NEAR(paper, 0.125, 0.04);
    } else {
      EXPECT_TRUE(greys);
    }
  }
  xdisplay.mono = saved_mono;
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
  void number(int row, int column, double value) {
    CellImage tmpl{};
    tmpl.value.number = value;
    ASSERT_EQ(store_cell(doc_, 0, row, column, nullptr, &tmpl, STORE_NUMBER, 0), 1);
  }
  WorksheetDocument *doc_ = nullptr;

 private:
  DocumentStateGuard state_;
};

bool shown(int32_t page) {
  return preview.window != nullptr && viewable(preview.window->port.drawable) &&
         preview.page == page && print_preview_drawing == 0;
}

void press(KeySym keysym) {
  XSetInputFocus(event_display(), preview.window->port.drawable, RevertToParent, CurrentTime);
  xtest_key(event_display(), keysym);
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
         press(XK_n);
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

// Go to page asks through its script: no leaves the page shown, yes goes
// back to the first page.
TEST_F(PrintPreviewSheetX, GoToPageRunsItsScript) {
  text(0, "first");
  text(200, "later");
  AnsweredBoxes boxes;
  drive({
      {[] { return shown(1); }, [] { press(XK_n); }},
      {[] { return shown(2); },
       [] {
         box_answer = 2;
         press(XK_g);
       }},
      {[] { return asked.size() == 1 && shown(2); },
       [] {
         box_answer = 1;
         press(XK_g);
       }},
      {[] { return asked.size() == 2 && shown(1); }, [] { preview.done = 1; }},
  });
  ASSERT_EQ(print_document(doc_, PRINT_KIND_PREVIEW), 1);
  EXPECT_FALSE(x_steps_timed_out());
  EXPECT_EQ(asked, (std::vector<std::string>{"Page 2 is shown. Go back to the first page?",
                                             "Page 2 is shown. Go back to the first page?"}));
}

// Margins that leave no printable area show the whole page, and say so
// once, not at every page.
TEST_F(PrintPreviewSheetX, AnEmptyPrintableAreaIsToldOnce) {
  text(0, "first");
  text(200, "later");
  for (int32_t &margin : doc_->page_setups->margins) margin = 8000;
  print_config_from_page_setup(&doc_->print_config, doc_->page_setups);
  AnsweredBoxes boxes;
  bool empty = false;
  drive({
      {[] { return shown(1); },
       [&] {
         empty = preview.empty_area != 0;
         press(XK_n);
       }},
      {[] { return shown(2); }, [] { preview.done = 1; }},
  });
  ASSERT_EQ(print_document(doc_, PRINT_KIND_PREVIEW), 1);
  EXPECT_FALSE(x_steps_timed_out());
  EXPECT_TRUE(empty);
  EXPECT_EQ(asked, std::vector<std::string>{msg_cstr(1353)});
}

// The page setup buttons (Printer, Page Setup, Header) open the page
// setup dialog on the previewed sheet's document, which no window shows,
// and ask no question; what the dialog changes is in its page setup.
int setup_dialogs = 0;
int setup_dialog_widening_the_left_margin(WorksheetDocument *) {
  setup_dialogs++;
  return run_script_text_ex("PAGE SETUP MARGIN LEFT 1440", 1);
}

TEST_F(PrintPreviewSheetX, SetupButtonsOpenThePageSetupDialog) {
  text(0, "first");
  AnsweredBoxes boxes;
  setup_dialogs = 0;
  print_hooks.page_setup_dialog = setup_dialog_widening_the_left_margin;
  auto opened_then_shown = [](int n) { return [n] { return setup_dialogs == n && shown(1); }; };
  drive({
      {opened_then_shown(0), [] { press(XK_r); }},  // Printer...
      {opened_then_shown(1), [] { press(XK_s); }},  // Page Setup...
      {opened_then_shown(2), [] { press(XK_h); }},  // Header...
      {opened_then_shown(3), [] { preview.done = 1; }},
  });
  ASSERT_EQ(print_document(doc_, PRINT_KIND_PREVIEW), 1);
  print_hooks.page_setup_dialog = nullptr;
  EXPECT_FALSE(x_steps_timed_out());
  EXPECT_TRUE(asked.empty()) << asked.front();
  const PageSetup *setup = doc_->page_setups;
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->margins[1], 1440);
  EXPECT_EQ(print_preview_running, 0);
}

// The entry of `index` in the scrolling part of an axis of the page shown.
const AxisEntry *page_entry(const SheetAxis &axis, int index) {
  for (int i = axis.title_count; i < axis.count; i++)
    if (axis.entries[i].index == index) return &axis.entries[i];
  return nullptr;
}

// The preview's picture of a cell, its grid lines included: the page's
// dots mapped onto the printable area as the preview maps them. False
// when the page shown has no such cell.
bool cell_in_preview(int row, int column, Rect *cell) {
  const SheetLayout &layout = sheetwin_tail(preview.source)->layout;
  const AxisEntry *r = page_entry(layout.rows, row), *c = page_entry(layout.columns, column);
  if (r == nullptr || c == nullptr) return false;
  const Rect &in = preview.printable_px;
  const int32_t *p = preview.paper;
  const double sx = double(in.right - in.left + 1) / (p[3] - p[1] + 1);
  const double sy = double(in.bottom - in.top + 1) / (p[2] - p[0] + 1);
  *cell = Rect{in.top + int(r->first_pixel * sy), in.left + int(c->first_pixel * sx),
               in.top + int(r->last_pixel * sy), in.left + int(c->last_pixel * sx)};
  return true;
}

bool dark(uint32_t rgb) {
  return (rgb & 0xff) < 0x80 && ((rgb >> 8) & 0xff) < 0x80 && (rgb >> 16) < 0x80;
}

// The dark pixels inside a cell, a pixel in from its edges, by column
// from the cell's left edge; rows and columns dark nearly all along (the
// grid lines, which mapping may move a pixel inwards) are left out. Empty
// when the cell cannot be read.
std::vector<int> dark_columns_in_cell(int row, int column) {
  Rect c{};
  if (!cell_in_preview(row, column, &c)) return {};
  const int x0 = c.left + 1, x1 = c.right - 1, y0 = c.top + 1, y1 = c.bottom - 1;
  XPixels px;
  if (x1 < x0 || y1 < y0 ||
      !x_read_pixels(event_display(), preview.window->port.drawable, x0, y0, x1 - x0 + 1,
                     y1 - y0 + 1, &px))
    return {};
  const size_t width = size_t(x1 - x0 + 1), height = px.rgb.size() / width;
  auto at = [&](size_t x, size_t y) { return dark(px.rgb[y * width + x]) ? 1 : 0; };
  std::vector<int> columns(width);
  for (size_t y = 0; y < height; y++) {
    int along = 0;
    for (size_t x = 0; x < width; x++) along += at(x, y);
    if (along * 10 > int(width) * 9) continue;
    for (size_t x = 0; x < width; x++) columns[x] += at(x, y);
  }
  for (int &n : columns)
    if (n * 10 > int(height) * 9) n = 0;
  return columns;
}

int dark_pixels_in_cell(int row, int column) {
  const std::vector<int> columns = dark_columns_in_cell(row, column);
  if (columns.empty()) return -1;
  int sum = 0;
  for (int n : columns) sum += n;
  return sum;
}

TEST_F(PrintPreviewSheetX, NumbersShowInTheirCellsBesideTexts) {
  text(0, "words");
  number(0, 1, 8888);
  number(1, 1, 4.5);
  int dark[3] = {-1, -1, -1};
  drive({{[] { return shown(1); },
          [&] {
            dark[0] = dark_pixels_in_cell(0, 0);
            dark[1] = dark_pixels_in_cell(0, 1);
            dark[2] = dark_pixels_in_cell(1, 1);
            preview.done = 1;
          }}});
  ASSERT_EQ(print_document(doc_, PRINT_KIND_PREVIEW), 1);
  EXPECT_FALSE(x_steps_timed_out());
  EXPECT_GT(dark[0], 0) << "the text cell";
  EXPECT_GT(dark[1], 0) << "a whole number";
  EXPECT_GT(dark[2], 0) << "a number with decimals";
}

// Numbers as wide as their cell at the printer's resolution keep inside
// it in the preview, and one too wide for it (shown as asterisks) too:
// the text is laid out and fitted in the printer's dots and drawn at the
// preview's scale, so its ink ends before the cell's right edge and
// nothing is clipped there.
TEST_F(PrintPreviewSheetX, NumbersThatFillTheirCellsStayInside) {
  const double values[] = {1234567891, 12345678912, 1234567.891, 99999999999, 888888888.8};
  const int count = int(std::size(values));
  for (int i = 0; i < count; i++) number(i, 1, values[i]);
  std::vector<std::vector<int>> cells;
  drive({{[] { return shown(1); },
          [&] {
            for (int i = 0; i < count; i++) cells.push_back(dark_columns_in_cell(i, 1));
            preview.done = 1;
          }}});
  ASSERT_EQ(print_document(doc_, PRINT_KIND_PREVIEW), 1);
  EXPECT_FALSE(x_steps_timed_out());
  ASSERT_EQ(cells.size(), size_t(count));
  for (int i = 0; i < count; i++) {
    const std::vector<int> &columns = cells[size_t(i)];
    ASSERT_GT(columns.size(), 4u) << values[i];
    size_t first = 0, last = columns.size() - 1;
    while (first < columns.size() && columns[first] == 0) first++;
    while (last > 0 && columns[last] == 0) last--;
    ASSERT_LT(first, columns.size()) << values[i] << ": no ink";
    // Right-aligned: the ink reaches near the right edge, starts inside the
    // left one and leaves the pixel next to the right grid line blank.
    EXPECT_GT(first, 0u) << values[i];
    EXPECT_EQ(columns.back(), 0) << values[i];
    EXPECT_GE(last + 6, columns.size()) << values[i];
  }
}

}  // namespace
