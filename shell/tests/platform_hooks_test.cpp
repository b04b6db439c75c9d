// The platform hooks: the printer's font names and the beep.
#include "shell/platform_hooks.h"

#include <gtest/gtest.h>

#include "print/tests/printer_description_fixture.h"

namespace {

TEST(PlatformHooks, PrinterFontNamesLoseTheirFinalStar) {
  PrinterDescriptionScope scope;
  const char *const faces[] = {"Helvetica*", "Times"};
  PrinterDescriptionScope::use_faces(faces, 2);
  char **names = nullptr;
  int count = 0;
  ASSERT_EQ(printer_font_names(&names, &count), 1);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(names[0], "Helvetica");
  EXPECT_STREQ(names[1], "Times");
  // The next call frees the last one's array.
  PrinterDescriptionScope::use_faces(faces + 1, 1);
  ASSERT_EQ(printer_font_names(&names, &count), 1);
  EXPECT_EQ(count, 1);
  PrinterDescriptionScope::use_faces(nullptr, 0);
  ASSERT_EQ(printer_font_names(&names, &count), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(beep_ok(), 1);
  EXPECT_EQ(beep_ok_short(0, 0, 0), 1);
}

}  // namespace
