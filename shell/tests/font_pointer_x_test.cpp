// The text-width, screen-font, pointer and window-rectangle functions on
// a window of the test server, the pointer moved through XTest.
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "graphics/units.h"
#include "script/tests/eval_util.h"
#include "shell/tests/screen_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"

namespace {

// Evaluates worksheet formulas against a real window on the test server and compares the answers
// with what the window and its port hold. Setup opens a 120 by 100 window, makes it the current
// one and keeps its port, so a test can change the port's font or move the pointer directly and
// then read the effect through a formula. The helpers turn a formula's answer into plain numbers
// to compare.
class FontPointerX : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
    ASSERT_TRUE(screen_device_start());
    upd_install_screen_table();
    window_ = screen_window_open(120, 100);
    ASSERT_NE(window_, nullptr);
    // A dialog answers in twips; a worksheet would answer in cells.
    window_->kind = WINDOW_KIND_MODELESS_DIALOG;
    current_window = window_;
    port_ = win_port(window_);
  }
  // Undoes the setup in reverse order: the global pointer is cleared before the window it names is
  // closed.
  void TearDown() override {
    current_window = nullptr;
    window_->kind = WINDOW_KIND_WORKSHEET;
    screen_window_close(window_);
    DepsTest::TearDown();
  }
  // The text and font are pasted between quotes, so neither may contain a quote itself.
  static double width(const std::string &text, const std::string &font, int size) {
    return Evaluated("textwidth(\"" + text + "\", \"" + font + "\", " + std::to_string(size) +
                     ", \"\")")
        .number();
  }
  // std::stod throws on an element that does not start with a number, which fails the test.
  static std::vector<double> numbers(const std::string &formula) {
    std::vector<double> out;
    for (const std::string &e : Evaluated(formula).elements()) out.push_back(std::stod(e));
    return out;
  }

  WindowRecord *window_ = nullptr;
  Port *port_ = nullptr;
};

TEST_F(FontPointerX, TheWidthOfATextInAFont) {
  // Differs from the Courier 12 measured below, so a font left behind by textwidth would show in
  // the last two checks.
  const FontRequest own{port_->text_color, 10, 0, 0, pstr_temp("Helvetica")};
  ASSERT_EQ(dev_ops->set_font(&own), 1);
  const double four = width("iiii", "Courier", 12);
  EXPECT_GT(four, 0);
  EXPECT_EQ(width("WWWW", "Courier", 12), four);  // fixed pitch
  EXPECT_EQ(width("ii", "Courier", 12) * 2, four);
  EXPECT_GT(width("iiii", "Courier", 24), four);
  EXPECT_EQ(Evaluated("textwidth(\"a\", \"Courier\", -1, \"\")").error(), 12);
  // The port's own font is selected again.
  EXPECT_EQ(port_->font_size, 10);
  EXPECT_EQ(from_pstr(port_->font_name), "Helvetica");
}

TEST_F(FontPointerX, TheSizesTheDisplayOffersAFontIn) {
  const Evaluated sizes("fontinfo(\"Courier\", 2)");
  // The answer depends on the server's fonts; testing the tag first keeps number() from being
  // asked of an array.
  EXPECT_TRUE(sizes.value.tag == VAL_ARRAY || sizes.number() == 0);
  EXPECT_EQ(Evaluated("fontinfo(\"No Such Font\", 2)").error(), ERR_NO_FONT_ANSWER);
}

TEST_F(FontPointerX, PointerAndRectangleInTwips) {
  Display *display = xdisplay.display;
  ASSERT_TRUE(xtest_ready(display));
  xtest_move(display, port_->drawable, 30, 20);
  // Waits until the server has handled the move, so mousepos() cannot read the earlier position.
  XSync(display, False);
  const int32_t dpi_x = port_->zoomed_resolution_x;
  const int32_t dpi_y = port_->zoomed_resolution_y;
  EXPECT_EQ(numbers("mousepos()"),
            (std::vector<double>{static_cast<double>(pixels_to_twips(dpi_x, 30)),
                                 static_cast<double>(pixels_to_twips(dpi_y, 20))}));
  // The far corner is the last pixel inside the window, 120 - 1 = 119 and 100 - 1 = 99, not its
  // size.
  EXPECT_EQ(numbers("windowrect()"),
            (std::vector<double>{0, 0, static_cast<double>(pixels_to_twips(dpi_x, 119)),
                                 static_cast<double>(pixels_to_twips(dpi_y, 99))}));
}

}  // namespace
