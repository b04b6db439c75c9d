// The start-up values documents and drawing start from.
#include "docfile/ui_default_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Puts back the values a case found.
class DefaultValues : public ::testing::Test {
 protected:
  // ui_set_default_values overwrites two global tables in place, so both are copied whole before
  // each case and put back after it. The font entries are saved as pointer and size; the letters
  // of the names are not copied.
  void SetUp() override {
    std::memcpy(saved_colors_, ui_named_colors, sizeof saved_colors_);
    std::memcpy(saved_fonts_, ui_default_fonts, sizeof saved_fonts_);
  }
  void TearDown() override {
    std::memcpy(ui_named_colors, saved_colors_, sizeof saved_colors_);
    std::memcpy(ui_default_fonts, saved_fonts_, sizeof saved_fonts_);
  }

 private:
  ColorSpec saved_colors_[UI_NAMED_COLOR_COUNT];
  DefaultFont saved_fonts_[UI_FONT_COUNT];
};

TEST_F(DefaultValues, FontSizesFollowTheScreenHeight) {
  // A height of 768 is above the 600 limit, so the larger sizes apply and the dialog font keeps
  // the 14 asked for.
  ui_set_default_values(768, nullptr, 14);
  EXPECT_EQ(ui_default_fonts[UI_FONT_DOCUMENT].size, 12);
  EXPECT_EQ(ui_default_fonts[UI_FONT_SMALL].size, 10);
  EXPECT_EQ(ui_default_fonts[UI_FONT_DIALOG].size, 14);
  EXPECT_EQ(ui_default_fonts[UI_FONT_FIXED].size, 12);
  // The first element is the length and the letters follow it, so the text starts at name + 1.
  const LenString *name = ui_default_fonts[UI_FONT_FIXED].name;
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(name + 1), name[0]), "Courier");
  // Exactly 600 still counts as a small screen.
  ui_set_default_values(600, "Times", 14);
  EXPECT_EQ(ui_default_fonts[UI_FONT_DOCUMENT].size, 10);
  EXPECT_EQ(ui_default_fonts[UI_FONT_SMALL].size, 8);
  EXPECT_EQ(ui_default_fonts[UI_FONT_DIALOG].size, 10);  // the resource is ignored
  name = ui_default_fonts[UI_FONT_DIALOG].name;
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(name + 1), name[0]), "Times");
  // The top byte is the solid pattern, and the lower three are the colour with red lowest: cyan,
  // 0xffff00, is blue and green.
  EXPECT_EQ(color_spec_word(ui_named_colors[UI_RED]), 0x010000ffu);
  EXPECT_EQ(color_spec_word(ui_named_colors[UI_GREY]), 0x01808080u);
  EXPECT_EQ(color_spec_word(ui_named_colors[UI_CYAN]), 0x01ffff00u);
}

}  // namespace
