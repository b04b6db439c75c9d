// The blinking caret on windows of the test server, on a fake clock.
// clang-format off
#include <gtest/gtest.h>
// clang-format on
#include "shell/caret.h"

#include "docfile/ui_default_values.h"
#include "shell/tests/screen_window.h"
#include "shell/window_registry.h"

namespace {

// Seconds, moved on by hand, so that no case has to wait for real time or depends on how fast it
// runs.
time_t fake_now;
time_t fake_clock() { return fake_now; }

constexpr unsigned long BLACK = 0x000000, WHITE = 0xffffff, GREY = 0x808080;

// Opens two grey windows for each case and gives the first the keyboard entry. Cases set the
// wanted place, call caret_blink as the idle loop would, and read a pixel back from the server.
class Caret : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen_device_start());
    caret_clock = fake_clock;
    fake_now = 1000;
    caret_no_blink = 0;
    first_ = screen_window_open(80, 60);
    second_ = screen_window_open(80, 60);
    ASSERT_NE(first_, nullptr);
    ASSERT_NE(second_, nullptr);
    // The windows are 80 wide, so at 200 the second can't cover the first and spoil the pixels
    // read from it.
    XMoveWindow(xdisplay.display, win_port(second_)->drawable, 200, 0);
    paint_grey(first_);
    paint_grey(second_);
    keyboard_entry_window = first_;
  }
  void TearDown() override {
    // Erases a caret still drawn while its window exists; the windows are closed after that.
    caret_blink(1);
    keyboard_entry_window = nullptr;
    screen_window_close(second_);
    screen_window_close(first_);
  }

  // Grey under the caret, so that both of its colours show.
  static void paint_grey(WindowRecord *window) {
    device_set_port(window);
    gfx_set_fill_color(GREY);
    dev_ops->rect(0, 0, 59, 79, 1, 0);
  }

  // Writes the place directly, without the font and clip work of caret_set. Rect is top, left,
  // bottom, right.
  static void want_caret(WindowRecord *window, Rect where) {
    window->caret.rect = where;
    caret_update_visibility(window);
  }
  // Column 20, row 15 lies on the one-column caret at rows 10 to 25 that the cases use.
  static unsigned long pixel(WindowRecord *window) {
    return screen_pixel(win_port(window)->drawable, 20, 15);
  }

  WindowRecord *first_ = nullptr;
  WindowRecord *second_ = nullptr;
};

TEST_F(Caret, BlinksOncePerSecondOfTheClock) {
  want_caret(first_, Rect{10, 20, 25, 20});
  ASSERT_EQ(first_->caret.wanted, 1);
  caret_blink(0);
  EXPECT_EQ(pixel(first_), BLACK);  // drawn fresh: black first
  caret_blink(0);                   // the same second: no change
  EXPECT_EQ(pixel(first_), BLACK);
  fake_now++;
  caret_blink(0);
  EXPECT_EQ(pixel(first_), WHITE);
  fake_now++;
  caret_blink(0);
  EXPECT_EQ(pixel(first_), BLACK);
  caret_blink(1);  // erased: the saved pixels come back
  EXPECT_EQ(pixel(first_), GREY);
  EXPECT_EQ(first_->caret.drawn, 0);
}

TEST_F(Caret, WithoutBlinkingItIsDrawnOnceAndStays) {
  caret_no_blink = 1;
  want_caret(first_, Rect{10, 20, 25, 20});
  for (int i = 0; i < 3; i++, fake_now++) {
    caret_blink(0);
    EXPECT_EQ(pixel(first_), BLACK);
  }
}

// The clock moves on so that the next blink is due; it must restore column 20 before it draws at
// column 40.
TEST_F(Caret, MovingItPutsTheOldPixelsBack) {
  want_caret(first_, Rect{10, 20, 25, 20});
  caret_blink(0);
  want_caret(first_, Rect{10, 40, 25, 40});
  fake_now++;
  caret_blink(0);
  EXPECT_EQ(pixel(first_), GREY);
  EXPECT_EQ(screen_pixel(win_port(first_)->drawable, 40, 15), BLACK);
}

// The clock stands still here: a change of window takes effect within the same second.
TEST_F(Caret, MovingToAnotherWindowPutsThePixelsBackFirst) {
  want_caret(first_, Rect{10, 20, 25, 20});
  caret_blink(0);
  ASSERT_EQ(pixel(first_), BLACK);
  keyboard_entry_window = second_;
  want_caret(second_, Rect{10, 20, 25, 20});
  caret_blink(0);
  EXPECT_EQ(pixel(first_), GREY);
  EXPECT_EQ(pixel(second_), BLACK);
}

TEST_F(Caret, SetPlacesItOnTheBaselineInTheCurrentFont) {
  device_set_port(first_);
  const DefaultFont &font = ui_default_fonts[UI_FONT_DOCUMENT];
  FontRequest request{color_spec(0, PATTERN_SOLID), font.size, 0, 0, font.name};
  // The ascent and height are those of the port's current font, so it is set before they are asked
  // for.
  dev_ops->set_font(&request);
  int32_t ascent = dev_ops->font_ascent(), height = dev_ops->font_height();
  ASSERT_GT(height, 0) << ascent;
  Rect clip{0, 0, 59, 79};
  first_->caret.wanted = 1;
  caret_set(first_, 30, 12, &clip);
  EXPECT_EQ(first_->caret.rect.top, 30 - ascent);
  // The bottom row is inclusive, hence the -1: with ascent 10 and height 13 the caret covers rows
  // 20 to 32.
  EXPECT_EQ(first_->caret.rect.bottom, 30 - ascent + height - 1);
  EXPECT_EQ(first_->caret.rect.left, 12);
  EXPECT_EQ(first_->caret.wanted, 1);
  // This clip begins at column 50, so a caret at column 12 falls outside it.
  Rect elsewhere{0, 50, 59, 79};
  caret_set(first_, 30, 12, &elsewhere);
  EXPECT_EQ(first_->caret.wanted, 0);
  // An iconified window wants none.
  first_->caret.wanted = 1;
  first_->flags |= WIN_ICONIFIED;
  caret_set(first_, 30, 12, &clip);
  EXPECT_EQ(first_->caret.wanted, 0);
  first_->flags &= static_cast<uint16_t>(~WIN_ICONIFIED);
}

TEST_F(Caret, HidingErasesAtOnceAndAClosedPortKeepsNoImage) {
  // With no entry window, caret_blink falls back on the first realized one, so the case must draw
  // in that same window.
  keyboard_entry_window = nullptr;  // the first shown window then
  WindowRecord *front = win_first_realized();
  ASSERT_NE(front, nullptr);
  want_caret(front, Rect{10, 20, 25, 20});
  caret_blink(0);
  ASSERT_EQ(pixel(front), BLACK);
  caret_hide(front);
  EXPECT_EQ(pixel(front), GREY);
  caret_update_visibility(front);
  caret_blink(0);
  // Drops the saved grey pixels while the caret is still on screen.
  caret_forget_image(front);
  // Nothing saved is left to write back: the caret's black stays.
  device_set_port(front);
  caret_draw(0, 0, 0, 0, 0);
  EXPECT_EQ(pixel(front), BLACK);
}

}  // namespace
