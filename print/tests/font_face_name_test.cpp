/*
 * Checks how a family name and style bits become a printer face name, and how names match the
 * printer's list. Each test first installs its own face list through use_faces, since the lookups
 * that follow depend on it. The face helper then passes a family through the conversion and
 * returns the result for comparison.
 */
#include "print/font_face_name.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/screen_font.h"
#include "print/tests/printer_description_fixture.h"
#include "print/tests/ps_capture.h"

namespace {

class FontFaceNameTest : public ::testing::Test {
 protected:
  static void use_faces(const char *const *faces, size_t count) {
    PrinterDescriptionScope::use_faces(faces, count);
  }
  std::string face(const char *family, int style) {
    // The name is rewritten in place as a counted string: name[0] holds the length and the text
    // starts at name + 1.
    LenString name[PSTR_MAX_LEN + 2];
    c_to_pstr(family, name);
    printer_font_face_name(name, style);
    return std::string(reinterpret_cast<char *>(name + 1), name[0]);
  }
  PrinterDescriptionScope scope_;
};

TEST_F(FontFaceNameTest, StandardFaces) {
  use_faces(standard_faces, std::size(standard_faces));
  // Bit 1 asks for bold and bit 2 for oblique or italic, added to what the family name already
  // says: Helvetica-Bold with 2 gives Helvetica-BoldOblique. Bits 4, 8 and 16 leave the face
  // unchanged.
  struct Case {
    const char *family;
    int style;
    const char *face;
  } cases[] = {
      {"Helvetica", 0, "Helvetica"},
      {"helvetica", 0, "Helvetica"},
      {"Helvetica", 1, "Helvetica-Bold"},
      {"Helvetica", 2, "Helvetica-Oblique"},
      {"Helvetica", 3, "Helvetica-BoldOblique"},
      {"Helvetica", 3 | 4 | 8 | 16, "Helvetica-BoldOblique"},
      {"Helvetica-Bold", 2, "Helvetica-BoldOblique"},
      {"Times-Roman", 1, "Times-Bold"},
      {"Times-Roman", 2, "Times-Italic"},
      {"Times-Roman", 3, "Times-BoldItalic"},
      {"Courier", 3, "Courier-BoldOblique"},
      {"Symbol", 1, "Symbol"},
      {"NoSuchFamily", 0, "Helvetica"},
      {"NoSuchFamily", 1, "Helvetica-Bold"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(face(c.family, c.style), c.face) << c.family << " " << c.style;
}

TEST_F(FontFaceNameTest, WithoutHelveticaTheFirstFaceServes) {
  const char *const faces[] = {"Times-Roman", "Times-Bold"};
  use_faces(faces, std::size(faces));
  EXPECT_EQ(face("Unknown", 0), "Times-Roman");
  EXPECT_EQ(face("Unknown", 1), "Times-Bold");
}

TEST_F(FontFaceNameTest, PrinterFontMatchTakesTheFirstEntryThatBeginsTheName) {
  const char *const names[] = {"Helvetica", "Times*", "*"};
  use_faces(names, 2);
  auto match = [](const char *name) {
    LenString text[PSTR_MAX_LEN + 2];
    return printer_font_match(c_to_pstr(name, text));
  };
  EXPECT_EQ(match("helvetica"), 3);
  EXPECT_EQ(match("Helvetica-Bold"), 3);
  EXPECT_EQ(match("Times-Roman"), 2);
  // The name must hold the whole text before the star, so Time falls short of Times*.
  EXPECT_EQ(match("Time"), -1);
  EXPECT_EQ(match("Courier"), -1);
  // A count of 3 brings the bare star into the list, which takes Courier.
  use_faces(names, 3);
  EXPECT_EQ(match("Courier"), 2);
}

TEST_F(FontFaceNameTest, WithoutAnyFaceHelveticaStays) {
  use_faces(nullptr, 0);
  // With an empty list the style is dropped too: 3 adds no BoldOblique.
  EXPECT_EQ(face("Times-Roman", 3), "Helvetica");
  EXPECT_EQ(printer_font_name(0), nullptr);
}

}  // namespace
