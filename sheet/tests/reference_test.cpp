/*
 * Checks how cell and range references are written as text, read back and put in order. The
 * writers turn zero-based rows, columns and sheets plus a flag byte into length-prefixed text; the
 * parser goes the other way, returns 1 or 0 and leaves its flags in the global ref_flags. Sheet
 * names, tab positions and the default style come from current_document, so tests that change it
 * or book_ partway depend on the order of their steps. A RefSpec also keeps the sheet names and
 * positions as written.
 */
#include "sheet/reference.h"

#include <gtest/gtest.h>

#include <string>

#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/reference_text.h"
#include "sheet/tests/reference_fixture.h"

namespace {

using ReferenceTest = ReferenceDocumentTest;

// Sheet ids of the fixture's Book.
enum { SHEET1 = 0, MY_SHEET = 1, ITS = 2, DATA = 3 };

// Checks on each call that the length byte equals the return value and that a zero byte follows,
// so the tables need only compare strings. In flags, 0x01, 0x02, 0x04 and 0x08 make the first row,
// first column, last row and last column absolute; 0x10 and 0x20 make the first sheet absolute and
// named, 0x40 and 0x80 the last.
std::string print_range(int s1, int s2, int r1, int r2, int c1, int c2, unsigned flags, int style) {
  LenString out[REF_TEXT_SIZE];
  int n = range_ref_text(out, s1, s2, r1, r2, c1, c2, flags, style);
  EXPECT_EQ(n, out[0]);
  EXPECT_EQ(0, out[n + 1]) << "a NUL follows the text";
  return text_of(out);
}

// Letters have no zero digit, so Z is followed by AA: index 701 = 26 + 26 * 26 - 1 is ZZ, the last
// two-letter column. Numbers are just index + 1.
TEST(ReferenceIndexText, ColumnLettersAndNumbers) {
  struct Case {
    int index;
    const char *letters, *digits;
  } cases[] = {
      {0, "A", "1"},       {25, "Z", "26"},           {26, "AA", "27"},   {701, "ZZ", "702"},
      {702, "AAA", "703"}, {0x7fff, "AVLH", "32768"}, {0x8000, "A", "1"},  // masked to 15 bits
  };
  for (const Case &c : cases) {
    char buffer[REF_INDEX_TEXT_SIZE];
    EXPECT_EQ(static_cast<int>(std::string(c.letters).size()), ref_index_text(buffer, c.index, 1));
    EXPECT_STREQ(c.letters, buffer) << c.index;
    ref_index_text(buffer, c.index, 0);
    EXPECT_STREQ(c.digits, buffer) << c.index;
  }
}

// Reference texts of Book (current sheet Sheet1) in both styles.
TEST_F(ReferenceTest, PrintsInBothStyles) {
  // Sheet -2 prints no sheet part. In 0x05 both row bits are set and the column bits clear, so row
  // 4, column 27 prints as AB$5. With 0x03 both ends are B2, but their flags differ, so both are
  // written.
  struct Case {
    int s1, s2, r1, r2, c1, c2;
    unsigned flags;
    const char *a1, *r1c1;
  } cases[] = {
      {-2, -2, 0, 0, 0, 0, 0x00, "A1", "R1C1"},
      {-2, -2, 4, 4, 27, 27, 0x0F, "$AB$5", "$R5$C28"},
      {-2, -2, 4, 4, 27, 27, 0x05, "AB$5", "$R5C28"},
      {-2, -2, 0x7fff, 0x7fff, 0x7fff, 0x7fff, 0x0F, "$AVLH$32768", "$R32768$C32768"},
      {-2, -2, 0, 9, 0, 1, 0x05, "A$1..B$10", "$R1C1..$R10C2"},
      // Equal ends and flags: one cell.
      {-2, -2, 1, 1, 1, 1, 0x0F, "$B$2", "$R2$C2"},
      {-2, -2, 1, 1, 1, 1, 0x03, "$B$2..B2", "$R2$C2..R2C2"},
      // Named sheets, quoted where needed; one sheet part for one sheet.
      {SHEET1, SHEET1, 2, 2, 2, 2, 0xF0, "Sheet1!C3", "Sheet1!R3C3"},
      {MY_SHEET, MY_SHEET, 0, 1, 0, 1, 0xF0, "'My Sheet'!A1..B2", "'My Sheet'!R1C1..R2C2"},
      {ITS, ITS, 0, 0, 0, 0, 0xA0, "'It''s'!A1", "'It''s'!R1C1"},
      {SHEET1, DATA, 0, 1, 0, 1, 0xF0, "Sheet1!A1..Data!B2", "Sheet1!R1C1..Data!R2C2"},
      // Sheets by position (My Sheet is the third tab, It's the second).
      {MY_SHEET, MY_SHEET, 1, 1, 1, 1, 0x50, "$S3B2", "$S3R2C2"},
      {ITS, ITS, 1, 1, 1, 1, 0x00, "S2B2", "S2R2C2"},
      {ITS, DATA, 0, 1, 0, 1, 0x40, "S2A1..$S4B2", "S2R1C1..$S4R2C2"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.a1, print_range(c.s1, c.s2, c.r1, c.r2, c.c1, c.c2, c.flags, REF_STYLE_A1));
    EXPECT_EQ(c.r1c1, print_range(c.s1, c.s2, c.r1, c.r2, c.c1, c.c2, c.flags, REF_STYLE_R1C1));
  }
  // The document's own style by default; A1 without a document.
  book_.reference_style = REF_STYLE_R1C1;
  EXPECT_EQ("R1C1..R2C2", print_range(-2, -2, 0, 1, 0, 1, 0, REF_TEXT_DOCUMENT_STYLE));
  current_document = nullptr;
  // Without a document the ids cannot be turned into names or tab positions, so even 0xF0 prints
  // no sheet part.
  EXPECT_EQ("A1..B2", print_range(SHEET1, SHEET1, 0, 1, 0, 1, 0xF0, REF_TEXT_DOCUMENT_STYLE));
}

TEST_F(ReferenceTest, PrintsOneCellWithAGivenSheet) {
  // The sheet comes as a name, a position or both, and 0x20 selects the name. Position 4 prints as
  // S5; -1 leaves no position to fall back on.
  struct Case {
    const char *name;
    int position;
    unsigned flags;
    const char *a1;
  } cases[] = {
      {"Sheet1", 0, 0x23, "Sheet1!$B$3"},
      {"a.b_c9", -1, 0x20, "a.b_c9!B3"},
      {"1st", -1, 0x20, "'1st'!B3"},
      {"a-b", -1, 0x20, "'a-b'!B3"},
      {"It's", -1, 0x20, "'It''s'!B3"},
      {"a..b", -1, 0x20, "'a..b'!B3"},  // ".." would end a bare name
      {"''", -1, 0x20, "''''''!B3"},
      {"", 4, 0x20, "S5B3"},         // an empty name: the position
      {"Sheet1", 4, 0x10, "$S5B3"},  // not named: the position
      {nullptr, -1, 0x30, "B3"},     // neither
  };
  for (const Case &c : cases) {
    LenString out[REF_TEXT_SIZE];
    if (c.name != nullptr) {
      ref_to_text(out, Text(c.name), c.position, 2, 1, c.flags, REF_STYLE_A1);
    } else {
      ref_to_text(out, nullptr, c.position, 2, 1, c.flags, REF_STYLE_A1);
    }
    EXPECT_EQ(c.a1, text_of(out)) << (c.name ? c.name : "null");
  }
  // A name far longer than a sheet's is cut at 255 characters.
  LenString out[REF_TEXT_SIZE];
  EXPECT_EQ(255, ref_to_text(out, Text(std::string(200, '\'')), -1, 0, 0, 0x20, REF_STYLE_A1));
  EXPECT_EQ(0, out[256]);
}

TEST_F(ReferenceTest, CellRefTextTakesSheetsFromTheDocument) {
  LenString out[REF_TEXT_SIZE];
  cell_ref_text(out, MY_SHEET, 0, 0, 0xA0, REF_STYLE_A1);
  EXPECT_EQ("'My Sheet'!A1", text_of(out));
  cell_ref_text(out, MY_SHEET, 0, 0, 0x10, REF_STYLE_A1);
  EXPECT_EQ("$S3A1", text_of(out));
  // REF_TEXT_NO_SHEET overrides the sheet bits: 0xFF sets them all, yet only the row and column
  // are printed.
  cell_ref_text(out, REF_TEXT_NO_SHEET, 0, 0, 0xFF, REF_STYLE_A1);
  EXPECT_EQ("$A$1", text_of(out));
  current_document = nullptr;
  cell_ref_text(out, MY_SHEET, 0, 0, 0xA0, REF_STYLE_A1);
  EXPECT_EQ("A1", text_of(out));
}

TEST_F(ReferenceTest, PrintsRangesWithNamedSheets) {
  // The first cell is fixed at A1; r2 and c2 give the last. In 0x60 the first end is named and the
  // last is an absolute position, hence Gone! and then $S5 for position 4. In 0xF0 the absolute
  // bits are set too, but a named end that falls back to its position gets no $.
  struct Case {
    const char *first, *last;
    int p1, p2, r2, c2;
    unsigned flags;
    const char *a1;
  } cases[] = {
      {"Gone", nullptr, 0, 4, 0, 0, 0x60, "Gone!A1..$S5A1"},
      // Equal names (case ignored) write the last end without a sheet.
      {"Sheet1", "SHEET1", -1, -1, 1, 1, 0xA0, "Sheet1!A1..B2"},
      {"Sheet1", "SHEET1", -1, -1, 0, 0, 0xA0, "Sheet1!A1"},
      // Two names for one cell that find no sheet are both written.
      {"A", "B", -1, -1, 0, 0, 0xA0, "A!A1..B!A1"},
      // Equal positions write the position once.
      {nullptr, nullptr, 2, 2, 1, 1, 0x00, "S3A1..B2"},
      {nullptr, nullptr, 2, 2, 0, 0, 0x00, "S3A1"},
      // A named end without a name falls back to its position.
      {nullptr, nullptr, 0, 1, 0, 0, 0xF0, "S1A1..S2A1"},
  };
  for (const Case &c : cases) {
    LenString out[REF_TEXT_SIZE];
    range_ref_text_named(out, c.first ? static_cast<const LenString *>(Text(c.first)) : nullptr,
                         c.last ? static_cast<const LenString *>(Text(c.last)) : nullptr, c.p1,
                         c.p2, 0, c.r2, 0, c.c2, c.flags, REF_STYLE_A1);
    EXPECT_EQ(c.a1, text_of(out));
  }
}

// What the parser reads into a RangeRef, in Book with Sheet1 current.
TEST_F(ReferenceTest, ParsesBothStylesWithSheetAndDocumentParts) {
  // A single cell fills both ends and both ends' flags: $B$3 gives row 2 and column 1 twice, and
  // 0x0F. A sheet written only on the first end also applies to the last. A name found in the
  // current document sets the absolute bits as well (0xF0); in another document only the named
  // bits are set (0xA0).
  struct Case {
    const char *text;
    int r1, r2, c1, c2, s1, s2;
    int flags;
    WorksheetDocument *document;
  } cases[] = {
      {"A1", 0, 0, 0, 0, SHEET1, SHEET1, 0x00, &book_},
      {"a1", 0, 0, 0, 0, SHEET1, SHEET1, 0x00, &book_},
      {"$B$3", 2, 2, 1, 1, SHEET1, SHEET1, 0x0F, &book_},
      {"B$3", 2, 2, 1, 1, SHEET1, SHEET1, 0x05, &book_},
      {"AVLH32768", 0x7fff, 0x7fff, 0x7fff, 0x7fff, SHEET1, SHEET1, 0x00, &book_},
      {"R1", 0, 0, 17, 17, SHEET1, SHEET1, 0x00, &book_},  // the A1 cell in column R
      {"R2C3", 1, 1, 2, 2, SHEET1, SHEET1, 0x00, &book_},
      {"r2c3", 1, 1, 2, 2, SHEET1, SHEET1, 0x00, &book_},
      {"$R2$C3", 1, 1, 2, 2, SHEET1, SHEET1, 0x0F, &book_},
      {"R2$C3", 1, 1, 2, 2, SHEET1, SHEET1, 0x0A, &book_},
      {"S2", 1, 1, 18, 18, SHEET1, SHEET1, 0x00, &book_},  // the cell S2
      {"S2B3", 2, 2, 1, 1, ITS, ITS, 0x00, &book_},        // the second tab
      {"$S2B3", 2, 2, 1, 1, ITS, ITS, 0x50, &book_},
      {"s3r1c1", 0, 0, 0, 0, MY_SHEET, MY_SHEET, 0x00, &book_},
      {"A1..B2", 0, 1, 0, 1, SHEET1, SHEET1, 0x00, &book_},
      {"B2..A1", 1, 0, 1, 0, SHEET1, SHEET1, 0x00, &book_},  // not ordered
      {"$A$1..B2", 0, 1, 0, 1, SHEET1, SHEET1, 0x03, &book_},
      {"R1C1..R2C2", 0, 1, 0, 1, SHEET1, SHEET1, 0x00, &book_},
      {"Data!A1", 0, 0, 0, 0, DATA, DATA, 0xF0, &book_},
      {"data!A1", 0, 0, 0, 0, DATA, DATA, 0xF0, &book_},
      {"'My Sheet'!A1..B2", 0, 1, 0, 1, MY_SHEET, MY_SHEET, 0xF0, &book_},
      {"'It''s'!R1C1..R2C2", 0, 1, 0, 1, ITS, ITS, 0xF0, &book_},
      {"Sheet1!A1..Data!B2", 0, 1, 0, 1, SHEET1, DATA, 0xF0, &book_},
      {"Sheet1!A1..'My Sheet'!B2", 0, 1, 0, 1, SHEET1, MY_SHEET, 0xF0, &book_},
      {"S1A1..S3B2", 0, 1, 0, 1, SHEET1, MY_SHEET, 0x00, &book_},
      {"Data!A1..S2B2", 0, 1, 0, 1, DATA, ITS, 0x30, &book_},
      {"Book:B2", 1, 1, 1, 1, SHEET1, SHEET1, 0x00, &book_},
      {"'Other Book':Beta!C3", 2, 2, 2, 2, 1, 1, 0xA0, &other_},
      {"'other book':C3", 2, 2, 2, 2, 0, 0, 0x00, &other_},  // its first tab
      {"[Other Book]:Alpha!A1..B2", 0, 1, 0, 1, 0, 0, 0xA0, &other_},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    RangeRef r{};
    ASSERT_EQ(1, parse_reference_text(&r, c.text, 0));
    EXPECT_EQ(c.r1, r.first_row);
    EXPECT_EQ(c.r2, r.last_row);
    EXPECT_EQ(c.c1, r.first_column);
    EXPECT_EQ(c.c2, r.last_column);
    EXPECT_EQ(c.s1, r.first_sheet);
    EXPECT_EQ(c.s2, r.last_sheet);
    // The flags come back through a global, not in r, so they must be read before another parse
    // replaces them.
    EXPECT_EQ(c.flags, ref_flags);
    EXPECT_EQ(c.document, r.document);
    EXPECT_EQ(-1, name_index);
  }
  // Both styles are read whatever the document's own.
  book_.reference_style = REF_STYLE_R1C1;
  RangeRef r{};
  ASSERT_EQ(1, parse_reference_text(&r, "R1", 0));
  EXPECT_EQ(17, r.first_column);
  ASSERT_EQ(1, parse_reference_text(&r, "B3", 0));
  EXPECT_EQ(2, r.first_row);
}

TEST_F(ReferenceTest, RefusesBadText) {
  const std::string long_token(256, 'A');
  // Indexes stop at 32768, so A32769 fails, as does AVLI1, one column past AVLH. A1..Data!B2 fails
  // because a sheet on the last end needs one on the first, and A1:B2 because the colon makes A1 a
  // document name. Book has four tabs counted from 1, which rules out S0 and S9.
  const char *refused[] = {
      "",
      "1",
      "A0",
      "A32769",
      "AVLI1",
      "A",
      "$",
      "R1C",
      "RC1C1",
      "A1B",
      "A1..",
      "A1..B",
      "A1..B2..C3",
      "A1..Data!B2",
      "A1..S2B2",
      "!A1",
      "''!A1",
      "A1:B2",
      "Nowhere:A1",
      "Data!Nowhere",
      "S0A1",
      "S9A1",
      "'No Such'!A1",
      "Data!A1..'No Such'!B2",
      "A1 ",
      long_token.c_str(),
      "'abcdefghijklmnopqrstuvwxyz0123456'!A1",  // 33 characters cannot name a sheet
  };
  for (const char *text : refused) {
    RangeRef r{};
    EXPECT_EQ(0, parse_reference_text(&r, text, 0)) << text;
  }
}

// Every range written reads back as the same range, in either style.
TEST_F(ReferenceTest, PrintedTextParsesBack) {
  // In the last case 0x5A makes both sheets and both columns absolute: style A1 gives
  // $S1$J10..$S3$J10, and each $ must come back as its own bit.
  struct Case {
    int s1, s2, r1, r2, c1, c2;
    unsigned flags;
  } cases[] = {
      {-2, -2, 4, 4, 2, 2, 0x03},
      {-2, -2, 0, 99, 3, 30, 0x09},
      {-2, -2, 0x7fff, 0x7fff, 0, 0x7fff, 0x0F},
      {MY_SHEET, MY_SHEET, 0, 5, 0, 5, 0xF0},
      {ITS, ITS, 7, 8, 1, 1, 0xFF},
      {MY_SHEET, ITS, 0, 5, 0, 5, 0xF0},
      {DATA, DATA, 3, 3, 3, 3, 0x50},
      {ITS, DATA, 0, 1, 0, 1, 0x00},
      {SHEET1, MY_SHEET, 9, 9, 9, 9, 0x5A},
  };
  for (int style : {REF_STYLE_A1, REF_STYLE_R1C1}) {
    for (const Case &c : cases) {
      std::string text = print_range(c.s1, c.s2, c.r1, c.r2, c.c1, c.c2, c.flags, style);
      SCOPED_TRACE(text);
      RangeRef r{};
      ASSERT_EQ(1, parse_reference_text(&r, text.c_str(), 0));
      EXPECT_EQ(c.r1, r.first_row);
      EXPECT_EQ(c.r2, r.last_row);
      EXPECT_EQ(c.c1, r.first_column);
      EXPECT_EQ(c.c2, r.last_column);
      EXPECT_EQ(c.s1 < 0 ? SHEET1 : c.s1, r.first_sheet);
      EXPECT_EQ(c.s2 < 0 ? SHEET1 : c.s2, r.last_sheet);
      EXPECT_EQ(c.flags, ref_flags);
      // And prints again as the same text.
      EXPECT_EQ(text, print_range(c.s1 < 0 ? -2 : r.first_sheet, c.s2 < 0 ? -2 : r.last_sheet,
                                  r.first_row, r.last_row, r.first_column, r.last_column, ref_flags,
                                  style));
    }
  }
}

// The whole result keeps what the text said of its sheets.
TEST_F(ReferenceTest, WholeResultKeepsSheetNamesAndPositions) {
  // A RangeRef refuses an unknown sheet, but a RefSpec accepts it, since it can keep the name
  // while the id stays -1. The last end has no sheet of its own and takes over the first one's
  // name and named bit, giving 0xA0.
  ASSERT_EQ(1, parse_reference_text(&ref_result, "'No Such'!A1..B2", 0));
  EXPECT_EQ(-1, ref_result.range.first_sheet);
  EXPECT_EQ(-1, ref_result.range.last_sheet);
  EXPECT_EQ("No Such", text_of(ref_result.first_sheet_name));
  EXPECT_EQ("No Such", text_of(ref_result.last_sheet_name));
  EXPECT_EQ(0xA0, ref_flags);

  // ref_result as a RangeRef destination still receives the whole result.
  ASSERT_EQ(1, parse_reference_text(&ref_result.range, "S4A1..S2B2", 0));
  // S4 and S2 are kept as zero-based positions 3 and 1, in the order written; the sheet id is not
  // filled in from them.
  EXPECT_EQ(3, ref_result.first_sheet_position);
  EXPECT_EQ(1, ref_result.last_sheet_position);
  EXPECT_EQ(-1, ref_result.range.first_sheet);

  RefSpec parsed;
  ASSERT_EQ(1, parse_reference_text(&parsed, "Data!A1..Sheet1!B2", 0));
  EXPECT_EQ("Data", text_of(parsed.first_sheet_name));
  EXPECT_EQ("Sheet1", text_of(parsed.last_sheet_name));
  // The name fields are zero-filled past the name.
  for (int i = 5; i < SHEET_NAME_FIELD; i++) EXPECT_EQ(0, parsed.first_sheet_name[i]);
  EXPECT_EQ("", text_of(ref_document_name));
  ASSERT_EQ(1, parse_reference_text(&parsed, "'Other Book':A1", 0));
  EXPECT_EQ("Other Book", text_of(ref_document_name));
}

TEST_F(ReferenceTest, ClosedDocuments) {
  // The steps build on each other: the link made by the second parse is counted, found again, then
  // given a shadow record, so their order matters.
  RefSpec parsed;
  // Only the compiler's mode accepts a document that is not open, as a
  // new link of the current document.
  EXPECT_EQ(0, parse_reference_text(&parsed, "Closed:A1", 0));
  EXPECT_EQ(0, book_.link_count);
  ASSERT_EQ(1, parse_reference_text(&parsed, "Closed:A1", REF_PARSE_KEEP_UNRESOLVED));
  EXPECT_EQ(nullptr, parsed.range.document);
  EXPECT_EQ(1, book_.link_count);
  EXPECT_EQ("Closed", text_of(book_.links[0].name));
  // Brackets and letter case do not matter to the lookup, so the existing link is found and no
  // second one is added.
  EXPECT_EQ(1, parse_reference_text(&parsed, "[closed]:A1", REF_PARSE_KEEP_UNRESOLVED));
  EXPECT_EQ(1, book_.link_count);

  // A link to a closed document gives its shadow record, except in script
  // text; a ":" before the text allows no document part.
  WorksheetDocument shadow{};
  book_.links[0].shadow = &shadow;
  ASSERT_EQ(1, parse_reference_text(&parsed, "CLOSED:A1", 0));
  EXPECT_EQ(&shadow, parsed.range.document);
  EXPECT_EQ(0, parse_reference_text(&parsed, "CLOSED:A1", REF_PARSE_NO_LINKS));
  EXPECT_EQ(0, parse_reference_text(&parsed, "Book:A1", REF_PARSE_DOCUMENT_RELATIVE));
  EXPECT_EQ(1, parse_reference_text(&parsed, "A1", REF_PARSE_DOCUMENT_RELATIVE));
  // The shadow is a local of this test, so the link must stop pointing at it before book_ outlives
  // it.
  book_.links[0].shadow = nullptr;

  // Without a current document a cell has no sheet and no document.
  current_document = nullptr;
  RangeRef r{};
  ASSERT_EQ(1, parse_reference_text(&r, "B2", 0));
  EXPECT_EQ(nullptr, r.document);
  EXPECT_EQ(SHEET_CURRENT, r.first_sheet);
  // A new link would have to go into the current document; with none, even this mode refuses the
  // text.
  EXPECT_EQ(0, parse_reference_text(&r, "Closed:A1", REF_PARSE_KEEP_UNRESOLVED));
}

TEST_F(ReferenceTest, ScannerSteps) {
  struct Case {
    const char *text, *token, *rest;
  } cases[] = {
      {"'My Sheet'!A1", "My Sheet", "!A1"},
      {"'It''s'!A1", "It's", "!A1"},
      {"[Book 1]:A1", "Book 1", ":A1"},
      {"'[x]y'!", "xy", "!"},
      {"A1..B2", "A1", "..B2"},
      {"a.b", "a.b", ""},
      {"'a'b", "a", "b"},
  };
  for (const Case &c : cases) {
    // The scanner reads from the global ref_cursor and leaves it just after the token. A doubled
    // quote becomes one, and brackets are dropped even inside quotes, so '[x]y' gives xy. A single
    // dot belongs to the token; two dots end it.
    ref_cursor = c.text;
    LenString token[REF_TOKEN_SIZE];
    ASSERT_EQ(1, ref_scan_token(token)) << c.text;
    EXPECT_EQ(c.token, text_of(token)) << c.text;
    EXPECT_STREQ(c.rest, ref_cursor) << c.text;
  }
  struct Digits {
    const char *text;
    int value, consumed;
  } digits[] = {{"32768", 32768, 5}, {"32769", 0, 5}, {"99999999999", 0, 11}, {"x", 0, 0}};
  for (const Digits &d : digits) {
    int pos = 0;
    // Digits are consumed even when the number is too large: 32769 gives 0 but moves pos by 5,
    // whereas text without digits gives 0 and leaves pos at 0.
    EXPECT_EQ(d.value, ref_parse_digits(Text(d.text), &pos)) << d.text;
    EXPECT_EQ(d.consumed, pos) << d.text;
  }
  EXPECT_TRUE(ref_token_is_r1c1(Text("R1C1")));
  EXPECT_TRUE(ref_token_is_r1c1(Text("S2R3C4")));
  EXPECT_FALSE(ref_token_is_r1c1(Text("R1")));
  EXPECT_FALSE(ref_token_is_r1c1(Text("AR12")));
  EXPECT_EQ(DATA, ref_find_sheet(&book_, Text("DATA")));
  EXPECT_EQ(-1, ref_find_sheet(nullptr, Text("Data")));
}

TEST_F(ReferenceTest, NormalisingOrdersBoundsAndSheets) {
  // Rows 5..1 and columns 7..2 are both reversed. The flags move with their ends: the first row's
  // 0x01 becomes the last row's 0x04, and the last column's 0x08 becomes the first column's 0x02.
  RangeRef r{5, 1, 7, 2, &book_, SHEET1, SHEET1};
  uint8_t flags = 0x01 | 0x08;
  range_normalize(&r, &flags);
  EXPECT_EQ(1, r.first_row);
  EXPECT_EQ(5, r.last_row);
  EXPECT_EQ(2, r.first_column);
  EXPECT_EQ(7, r.last_column);
  EXPECT_EQ(0x04 | 0x02, flags);
  range_normalize(&r, nullptr);

  // My Sheet (id 1) is the third tab, It's (id 2) the second.
  r = {0, 0, 0, 0, &book_, MY_SHEET, ITS};
  // Tab order decides, not the id, so ids 1 and 2 trade places. The last end's 0x80 and 0x40
  // become 0x20 and 0x10, and the first end's 0x20 becomes 0x80.
  flags = 0x80 | 0x40 | 0x20;
  range_normalize_sheets(&r, &flags);
  EXPECT_EQ(ITS, r.first_sheet);
  EXPECT_EQ(MY_SHEET, r.last_sheet);
  EXPECT_EQ(0x30 | 0x80, flags);

  r = {0, 0, 0, 0, &book_, SHEET_CURRENT, DATA};
  range_normalize_sheets(&r, nullptr);
  EXPECT_EQ(DATA, r.first_sheet);
  // Book has no sheet with id 9. One bad end is enough to set both ids to -1 and clear the sheet
  // bits.
  r = {0, 0, 0, 0, &book_, 9, DATA};
  flags = 0xF0;
  range_normalize_sheets(&r, &flags);
  EXPECT_EQ(-1, r.first_sheet);
  EXPECT_EQ(-1, r.last_sheet);
  EXPECT_EQ(0x00, flags);
  r = {0, 0, 0, 0, nullptr, 1, 2};
  // A null document also loses its sheet bits, but the row and column bits stay: 0xFF becomes
  // 0x0F.
  flags = 0xFF;
  range_normalize_sheets(&r, &flags);
  EXPECT_EQ(-1, r.first_sheet);
  EXPECT_EQ(0x0F, flags);

  // A RefSpec keeps its positions and names with their ends.
  ASSERT_EQ(1, parse_reference_text(&ref_result, "S4A1..S2B2", 0));
  flags = ref_flags;
  // Only the inner range is passed, yet the positions stored beside it in ref_result are swapped
  // too.
  range_normalize_sheets(&ref_result.range, &flags);
  EXPECT_EQ(1, ref_result.first_sheet_position);
  EXPECT_EQ(3, ref_result.last_sheet_position);
  RefSpec parsed;
  ASSERT_EQ(1, parse_reference_text(&parsed, "Data!A1..Sheet1!A1", 0));
  flags = ref_flags;
  range_normalize_sheets(&parsed, &flags);
  EXPECT_EQ("Sheet1", text_of(parsed.first_sheet_name));
  EXPECT_EQ("Data", text_of(parsed.last_sheet_name));
  EXPECT_EQ(SHEET1, parsed.range.first_sheet);
}

TEST_F(ReferenceTest, WholeDocument) {
  RangeRef r{};
  // The sheets array stands in tab order. My Sheet must come out as the last sheet although Data
  // has the higher id, 3 against 1.
  book_.sheets[3].sheet_id = MY_SHEET;  // My Sheet last in tab order
  book_.sheets[2].sheet_id = DATA;
  range_whole_document(&book_, &r);
  EXPECT_EQ(0, r.first_row);
  EXPECT_EQ(0x7fff, r.last_row);
  EXPECT_EQ(0, r.first_column);
  EXPECT_EQ(0x7fff, r.last_column);
  EXPECT_EQ(&book_, r.document);
  EXPECT_EQ(SHEET1, r.first_sheet);
  EXPECT_EQ(MY_SHEET, r.last_sheet);
  range_whole_document(nullptr, &r);
  EXPECT_EQ(-1, r.first_sheet);
  EXPECT_EQ(-1, r.last_sheet);
}

}  // namespace
