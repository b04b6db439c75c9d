// SYLK files read and written: the format's own cases, fields out of
// range, escapes, long lines, round trips through our writer and reader
// and through ssconvert, and a seeded mutation loop of the reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/messages.h"
#include "docfile/format_convert.h"
#include "formats/foreign_import.h"
#include "formats/foreign_writers.h"
#include "formats/lotus/lotus_prompt.h"
#include "formats/sylk/sylk_escape.h"
#include "formats/tests/cell_values.h"
#include "formats/tests/peer_tools.h"
#include "formats/tests/served_lines.h"
#include "formula/recalc.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/names.h"
#include "sheet/text_import.h"
#include "testsupport/fuzz_rounds.h"

namespace {

// Bytes taken by capture. write() clears it before each run, so a check sees the output of the
// last write only.
std::string written;
int capture(const uint8_t *bytes, int32_t count) {
  written.append(reinterpret_cast<const char *>(bytes), static_cast<size_t>(count));
  return 1;
}
// Returning 0 stands for a sink that cannot take the bytes, which is how a failed write is
// produced.
int refuse(const uint8_t *, int32_t) { return 0; }

std::string asked;
double answer_given = 1;
// Takes the place of the prompt runner. Each script is kept with a bar after it, so a test can
// search for the cell a question named. The return value 1 says the box ran, and the choice itself
// goes out through the pointer.
int answer(const char *script, double *out) {
  asked += script;
  asked += "|";
  *out = answer_given;
  return 1;
}

class SylkTest : public DepsTest {
 protected:
  // The base fixture comes first, since the tests need its document. The separators and the prompt
  // runner are process-wide, so their old values are saved here for TearDown to put back;
  // otherwise one test's settings would reach the next.
  void SetUp() override {
    DepsTest::SetUp();
    saved_decimal_ = intl.decimal_char;
    saved_thousands_ = intl.thousands_char;
    import_field_cut = 0;
    written.clear();
    // Questions are answered as the test says; by default: ask again.
    saved_runner_ = lotus_prompt_runner;
    lotus_prompt_runner = answer;
    asked.clear();
    answer_given = 1;
  }
  void TearDown() override {
    lotus_prompt_runner = saved_runner_;
    intl.decimal_char = saved_decimal_;
    intl.thousands_char = saved_thousands_;
    import_field_cut = 0;
    DepsTest::TearDown();
  }

  // Reads the text into the document as it stands: earlier cells stay unless a test calls
  // fresh_document first. The pending error is cleared so that a code found afterwards belongs to
  // this read.
  int read(const std::string &text) {
    serve_lines(text);
    current_document = doc_;
    current_sheet = 0;
    pending_error = PendingError{};
    return read_sylk(next_served_line);
  }
  int write() {
    written.clear();
    current_document = doc_;
    current_sheet = 0;
    pending_error = PendingError{};
    return write_sylk(capture);
  }
  // A missing number comes back as -1, so a test expecting exactly -1 could not tell it from an
  // empty cell.
  double number(int row, int column) { return cell_number_or(doc_, row, column, -1); }
  std::string text(int row, int column) { return cell_text_or(doc_, row, column, "<none>"); }
  // The lookup leaves its result in a shared state. Returning a copy keeps it valid when the next
  // lookup overwrites that state.
  CellImage image(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    return cell_lookup_state.image;
  }
  // Widths are kept as runs, each entry holding the last column it covers, so the first entry
  // whose last reaches the column is the one that applies. The search starts after entry 0, and -1
  // means that no run covers the column.
  int32_t column_width(int column) {
    for (int i = 1; i < doc_->column_width_count; i++)
      if (doc_->column_widths[i].last >= column) return doc_->column_widths[i].size;
    return -1;
  }
  // Stores straight into the sheet, without the entry parser, so the format word is exactly the
  // one given. A failed ASSERT here ends only this helper, and the calling test goes on.
  void store_number(int row, int column, double value, uint16_t format) {
    CellImage cell{};
    cell.value.number = value;
    cell.format = format;
    ASSERT_EQ(store_cell(doc_, 0, row, column, nullptr, &cell, STORE_NUMBER, 0), 1);
  }

  unsigned char saved_decimal_ = '.';
  unsigned char saved_thousands_ = ',';
  int (*saved_runner_)(const char *, double *) = nullptr;
};

TEST_F(SylkTest, CellsKeepTheirPositionFromRecordToRecord) {
  // Y and X count from 1, so Y2;X3 is cell (1, 2). The second record has no Y and stays in that
  // row, and the doubled semicolon inside the quotes is one character of text.
  ASSERT_EQ(read("ID;PTEST\nC;Y2;X3;K5\nC;X4;K\"a;;b\"\nE\n"), 1);
  EXPECT_EQ(number(1, 2), 5);
  EXPECT_EQ(text(1, 3), "a;b");
}

// Numbers are read with a point whatever the user's decimal character;
// TRUE and FALSE are 1 and 0.
TEST_F(SylkTest, NumbersAreReadWithAPoint) {
  // Both separators are set against the file's own, so 1.5 would be misread if the reader followed
  // the user's settings. The last check makes sure the reader leaves the user's decimal character
  // in place.
  intl.thousands_char = '.';
  intl.decimal_char = ',';
  ASSERT_EQ(read("ID;P\nC;Y1;X1;K1.5\nC;X2;K  2.5E3\nC;X3;KTRUE\nC;X4;KFALSE\n"), 1);
  EXPECT_EQ(number(0, 0), 1.5);
  EXPECT_EQ(number(0, 1), 2500);
  EXPECT_EQ(number(0, 2), 1);
  EXPECT_EQ(number(0, 3), 0);
  EXPECT_EQ(intl.decimal_char, ',');
}

// A cell whose format is a date gets the days between the two date
// systems added; times and other formats get nothing.
TEST_F(SylkTest, DatesGetTheDaysBetweenTheDateSystems) {
  // The formats must be in the cells before the read, because the records carry no format and the
  // reader goes by the one it finds.
  store_number(0, 0, 0, 0x0050);  // d-mmm-yy
  store_number(0, 1, 0, 0x0090);  // mm-dd
  store_number(0, 2, 0, 0x00C0);  // hh:mm:ss
  store_number(0, 3, 0, 0x0012);
  store_number(0, 4, 0, 0x00A0);  // the first time format
  ASSERT_EQ(read("ID;P\nC;Y1;X1;K1\nC;X2;K2\nC;X3;K0.5\nC;X4;K3\nC;X5;K0.25\n"), 1);
  // The shift is 1462 days: 1 becomes 1463 and 2 becomes 1464, while the time 0.5 stays as it is.
  EXPECT_EQ(number(0, 0), 1463);
  EXPECT_EQ(number(0, 1), 1464);
  EXPECT_EQ(number(0, 2), 0.5);
  EXPECT_EQ(number(0, 3), 3);
  EXPECT_EQ(image(0, 3).format, 0x0012);
  EXPECT_EQ(number(0, 4), 0.25);
}

TEST_F(SylkTest, WidthsHeightsAndDisplaySettings) {
  // W1 3 12 gives columns 1 to 3 a width of 12, stored as 12 * 144 = 1728. Column index 3 is the
  // fourth column and must keep another width.
  ASSERT_EQ(read("ID;P\nB;Y4;X6\nF;W1 3 12\nF;M400;R2\nF;G;H;E\nC;Y1;X1;K1\nE\n"), 1);
  EXPECT_EQ(column_width(0), 1728);
  EXPECT_EQ(column_width(2), 1728);
  EXPECT_NE(column_width(3), 1728);
  EXPECT_TRUE(doc_->view.view_flags & VIEW_GRID_HIDDEN);
  EXPECT_TRUE(doc_->view.view_flags & VIEW_HEADINGS_OFF);
  // The E field shows formulas, so it clears the flag that shows values.
  EXPECT_FALSE(doc_->view.view_flags & DOC_OPTION_SHOW_VALUES);
  bool found = false;
  // Row heights are runs as well. The run covering row index 1 is the one that ends at or after it
  // while the run before ends short of it; M400 on R2 is expected there as 380.
  for (int i = 1; i < doc_->row_height_count; i++)
    if (doc_->row_heights[i].last >= 1 && doc_->row_heights[i - 1].last < 1)
      found = doc_->row_heights[i].size == 380;
  EXPECT_TRUE(found);
}

TEST_F(SylkTest, ProtectionNeedsTheConventionOfTheIdRecord) {
  // The same P field is read twice. Under the plain ID record it locks nothing; with N and E in
  // the ID record it locks the cell, unless the cell's record also has N.
  ASSERT_EQ(read("ID;PTEST\nC;Y1;X1;K1;P\n"), 1);
  EXPECT_FALSE(image(0, 0).state & CELL_LOCKED);
  ASSERT_EQ(read("ID;PTEST;N;E\nC;Y1;X1;K1;P\nC;X2;K2;P;N\n"), 1);
  EXPECT_TRUE(image(0, 0).state & CELL_LOCKED);
  EXPECT_FALSE(image(0, 1).state & CELL_LOCKED);
  EXPECT_EQ(doc_->protection, 1);
}

TEST_F(SylkTest, FormatLettersAndStyles) {
  // The low digit of the word is the number of decimals, the next the format letter, and the top
  // one holds the alignment. F2R is 2 decimals, 0x10 for F and 0x3000 for right, together 0x3212
  // with the 0x0200 of the thousands comma, which stays out when the test value is read as 0x3012
  // plus that flag.
  const struct {
    const char *record;
    uint16_t attribute;
  } cases[] = {
      {"F;FF2R", 0x3212},   {"F;F$2L", 0x1222}, {"F;F%0C", 0x2030}, {"F;FE-3G", 0x8043},
      {"F;K;FG0G", 0x0200}, {"F;FG0G", 0x0000}, {"F;SD", 0x0000},
  };
  // All cases write the same cell of the same document, so each starts from what the one before
  // left. SD has no F field and follows a case that ends at 0x0000.
  for (const auto &c : cases) {
    ASSERT_EQ(read(std::string("ID;P\n") + c.record + ";Y3;X3\n"), 1) << c.record;
    EXPECT_EQ(image(2, 2).format, c.attribute) << c.record;
    // A format alone makes the cell exist as a blank one, without a value.
    EXPECT_EQ(cell_kind(image(2, 2).state), CELL_BLANK) << c.record;
  }
  ASSERT_EQ(read("ID;P\nF;FG0G;STBLR;Y3;X3\n"), 1);
  // T, B, L and R each set one of the four low bits, together 0x0F.
  EXPECT_EQ(image(2, 2).marks & CELL_MARK_DISPLAY, 0x0F);
  ASSERT_EQ(read("ID;P\nF;SD;Y3;X3\n"), 1);
  EXPECT_EQ(doc_->formats[image(2, 2).style].style_bits & 0x01, 0x01);
}

TEST_F(SylkTest, FontsAndPicturesOfPRecords) {
  // Pictures are numbered from 0, so P0 is the first one, while SM1 picks the only font listed.
  // The C record has no position and lands on the cell the F record named, Y2;X2.
  ASSERT_EQ(read("ID;P\nP;P0.00\nP;FCourier;M240;SU;L8\nF;P0;SM1;Y2;X2\nC;K3\n"), 1);
  const FormatEntry &entry = doc_->formats[image(1, 1).style];
  ASSERT_NE(entry.font_name, nullptr);
  // The font name carries its length in the first byte and its characters after it, so the string
  // is built from both.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(entry.font_name + 1), entry.font_name[0]),
            "Courier");
  // M counts twentieths of a point: 240 / 20 = 12.
  EXPECT_EQ(entry.font_size, 12);
  EXPECT_EQ(entry.style_bits & 0x04, 0x04);
  EXPECT_NE(entry.picture, nullptr);
  // This family value marks a cell that shows its number through a picture of its own.
  EXPECT_EQ(image(1, 1).format & CELL_FORMAT_FAMILY, 0x00E0);
  EXPECT_EQ(number(1, 1), 3);
  // A colour the picture names becomes the text colour.
  ASSERT_EQ(read("ID;P\nP;P[RED]0.00\nF;P0;Y1;X1\n"), 1);
  EXPECT_EQ(doc_->formats[image(0, 0).style].text_color, color_spec_word(format_colors[4].value));
  // A field P among the fields of a font ends the import.
  EXPECT_EQ(read("ID;P\nP;FCourier;P1\n"), 0);
}

// Numbers that would address a row, column, width or font outside the
// sheet and the lists are skipped with their field.
TEST_F(SylkTest, NumbersOutOfRangeAreSkipped) {
  // A bad field is dropped but the rest of its record still counts. Y0 and X40000 leave the
  // position at Y2;X2, so K2 goes there, and after the refused Y-5 so does K3.
  ASSERT_EQ(read("ID;P\nB;Y99999;X40000\nC;Y2;X2;K1\nC;Y0;X40000;K2\nC;Y-5;K3\n"
                 "F;W0 40000 5\nF;W1 99999 5\nF;R40000\nF;R0\nF;SM9;SM-1;Y9;X9\n"
                 "F;P7;Y10;X10\nC;S;R99999;C0\nE\n"),
            1);
  EXPECT_EQ(number(1, 1), 3);  // every record lands on the last good cell
  EXPECT_EQ(cell_kind(image(8, 8).state), CELL_BLANK);
  // Neither SM9 nor SM-1 names a listed font, so the cell keeps the font size of format 0.
  EXPECT_EQ(doc_->formats[image(8, 8).style].font_size, doc_->formats[0].font_size);
}

TEST_F(SylkTest, EscapesStandForTheHighBytes) {
  // Covers every byte from 128 to 255 in one string, so a hole in the escape table shows up as a
  // difference after the way there and back.
  std::string all;
  for (int b = 128; b < 256; b++) all.push_back(static_cast<char>(b));
  std::string escaped;
  sylk_append_escaped(&escaped, all.data(), all.size());
  for (char c : escaped) EXPECT_LT(static_cast<unsigned char>(c), 128);
  sylk_unescape_line(escaped.data());
  // The line is unescaped in place and gets shorter, but the string object keeps its old size.
  // Comparing through c_str stops at the new end.
  EXPECT_EQ(std::string(escaped.c_str()), all);
  // Escapes differ in length, and an unfinished one at the end of a line must not be read past the
  // terminator. The space in the third case belongs to the escape and disappears with it. The
  // first result is split in two literals because the compiler would take the b as another hex
  // digit.
  const struct {
    const char *in;
    const char *out;
  } cases[] = {
      {"a\x1bNAab",
       "a\x88"
       "b"},
      {"\x1b*2", "\xa2"},
      {"\x1bNJ x", "\xa1x"},
      {"\x1bQQ", "\x1bQQ"},  // not in the table: left alone
      {"end\x1bN", "end\x1bN"},
      {"\x1b", "\x1b"},
  };
  for (const auto &c : cases) {
    std::string line = c.in;
    sylk_unescape_line(line.data());
    EXPECT_EQ(std::string(line.c_str()), c.out) << c.in;
  }
}

// Lines are taken whole however long; a text past 255 characters is cut
// there and the cut is marked for the notice, one of 255 is whole.
TEST_F(SylkTest, LongLinesAndTexts) {
  const std::string long_text(300, 'x');
  // The text of exactly 255 characters goes first, since read() does not reset the cut mark and a
  // cut made earlier could hide a wrong one here.
  ASSERT_EQ(read("ID;P\nC;Y1;X1;K\"" + long_text.substr(0, 255) + "\"\n"), 1);
  EXPECT_EQ(text(0, 0), long_text.substr(0, 255));
  EXPECT_EQ(import_field_cut, 0);
  ASSERT_EQ(
      read("ID;P\nC;Y1;X1;K\"" + long_text + "\";N\nC;Y2;X1;K7;" + std::string(20000, 'Z') + "\n"),
      1);
  EXPECT_EQ(text(0, 0), long_text.substr(0, 255));
  // The record after the cut one still gives its 7, although an unknown field of 20000 characters
  // follows on the same line.
  EXPECT_EQ(import_field_cut, 1);
  EXPECT_EQ(number(1, 0), 7);
  // Names, fonts and pictures longer than a text are cut too.
  const std::string long_name(300, 'n');
  // Only survival is checked here: the overlong names must neither stop the import nor keep the
  // value of the cell that uses them from arriving.
  ASSERT_EQ(read("ID;P\nP;P" + long_text + "\nP;F" + long_text + ";M200\nNN;N" + long_name +
                 ";ER1C1\nF;P0;SM1;Y1;X1\nC;K1\n"),
            1);
  EXPECT_EQ(number(0, 0), 1);
}

// A text whose closing quote is missing: the value goes, and the
// record's fields go on on the next line.
TEST_F(SylkTest, AnOpenTextTakesTheNextLine) {
  ASSERT_EQ(read("ID;P\nC;Y1;X1;K\"open\n;X3;K4\nC;Y5;X5;K5\n"), 1);
  // The continued line has no Y, so X3 is still in row 1 and the 4 lands in (0, 2).
  EXPECT_EQ(number(0, 2), 4);
  EXPECT_EQ(cell_kind(image(0, 0).state), CELL_EMPTY);
  EXPECT_EQ(number(4, 4), 5);
}

TEST_F(SylkTest, WrittenFileHasItsRecordsInOrder) {
  store_number(0, 0, 1.5, 0x0212);
  // The leading quote marks the entry as text and is not part of it.
  ASSERT_EQ(enter("B2", "\"a;b"), 1);
  store_number(2, 2, 3, 0x0050);
  ASSERT_EQ(write(), 1);
  const std::vector<std::string> lines = split_lines(written);
  // The lines are picked by index below, so the count has to be asserted first.
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0], "ID;PVrla;N");
  EXPECT_EQ(lines[1], "P;Pd\\-mmm\\-yy");
  EXPECT_EQ(lines[9], "P;Phh\\:mm");
  EXPECT_EQ(lines[10], "P;P#,##0.00");
  EXPECT_EQ(lines[11], "P;PGeneral");
  EXPECT_EQ(lines[12], "P;FGeneva;M200");
  EXPECT_EQ(lines[15], "P;FGeneva;M200;SBI");
  // The bounds are counts from 1: the last cell used is C3, hence Y3;X3.
  EXPECT_NE(written.find("\nB;Y3;X3\n"), std::string::npos);
  EXPECT_NE(written.find("\nF;DG2G10"), std::string::npos);
  // The F record carries the position and the C record after it has none, so the two must stay
  // together in this order.
  EXPECT_NE(written.find("\nF;P9;FF2G;SM5;Y1;X1\nC;K1.5\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\nC;K\"a;;b\"\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\nF;P0;FG0G;SM5;Y3;X3\nC;K3\n"), std::string::npos) << written;
  EXPECT_EQ(lines.back(), "E");
  // A failed write posts 1072.
  current_document = doc_;
  EXPECT_EQ(write_sylk(refuse), 0);
  EXPECT_EQ(pending_error.pending_code, 1072);
}

TEST_F(SylkTest, NumberPictures) {
  // Trace 0x0212: 2 decimals, 0x10 for fixed and 0x0200 for the thousands comma give #,##0.00.
  // With the scientific 0x0242 the comma has no effect, and 0x0100 puts negatives in parentheses.
  const struct {
    uint16_t attribute;
    const char *picture;
  } cases[] = {
      {0x0000, "General"},  {0x0012, "0.00"}, {0x0212, "#,##0.00"},     {0x0030, "0.%"},
      {0x0242, "0.00E+00"}, {0x8010, "0.00"}, {0x0112, "0.00;;(0.00)"}, {0x0412, "0.00;;-0.00;;;;"},
  };
  for (const auto &c : cases) {
    fresh_document();
    store_number(0, 0, 1, c.attribute);
    ASSERT_EQ(write(), 1);
    EXPECT_EQ(split_lines(written)[10], std::string("P;P") + c.picture) << c.attribute;
  }
}

TEST_F(SylkTest, TheLastRowOfTheSheetAsksFirst) {
  store_number(32767, 0, 1, 0);
  EXPECT_EQ(write(), 0);  // the box's default answer cancels
}

TEST_F(SylkTest, FormulasShownGiveTheDisplayField) {
  doc_->view.view_flags &= static_cast<uint16_t>(~DOC_OPTION_SHOW_VALUES);
  ASSERT_EQ(write(), 1);
  // The line end is part of both searches; without it the search for the plain record below would
  // also match one that has the E.
  EXPECT_NE(written.find("\nF;DG2G10;E\n"), std::string::npos);
  doc_->view.view_flags |= DOC_OPTION_SHOW_VALUES;
  ASSERT_EQ(write(), 1);
  EXPECT_NE(written.find("\nF;DG2G10\n"), std::string::npos);
}

TEST_F(SylkTest, OurFileComesBackThroughOurReader) {
  store_number(0, 0, 1.25, 0x0212);
  store_number(3, 1, -7, 0x0030);
  ASSERT_EQ(enter("C2", "\"semi;colon \xe9t\xe9"), 1);
  ASSERT_EQ(enter("D5", "\"plain"), 1);
  ASSERT_EQ(write(), 1);
  const std::string file = written;
  // A new document makes sure that the values checked come from the file and not from the cells
  // stored above.
  fresh_document();
  ASSERT_EQ(read(file), 1) << file;
  EXPECT_EQ(number(0, 0), 1.25);
  EXPECT_EQ(number(3, 1), -7);
  EXPECT_EQ(text(1, 2), "semi;colon \xe9t\xe9");
  EXPECT_EQ(text(4, 3), "plain");
  // The number picture comes back as the cell's own picture.
  EXPECT_EQ(image(0, 0).format & CELL_FORMAT_FAMILY, 0x00E0);
}

class SylkPeerTest : public SylkTest {
 protected:
  void SetUp() override {
    SylkTest::SetUp();
    // The skip leaves SetUp before a directory exists. TearDown still runs then, which is why it
    // looks at dir_ before removing anything.
    if (!program_installed("ssconvert")) GTEST_SKIP() << "ssconvert is not installed";
    // mkdtemp writes the name it chose over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/vlsylkXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) {
      std::string command = "rm -rf '" + dir_ + "'";
      EXPECT_EQ(std::system(command.c_str()), 0);
    }
    SylkTest::TearDown();
  }
  std::string dir_;
};

TEST_F(SylkPeerTest, SsconvertReadsOurValues) {
  store_number(0, 0, 1.5, 0x0012);
  store_number(1, 1, -2, 0);
  ASSERT_EQ(enter("C1", "\"a;b"), 1);
  ASSERT_EQ(write(), 1);
  const std::string path = dir_ + "/ours.slk";
  // The stream is a temporary and closes at the end of the statement, so the whole file is on disk
  // before ssconvert starts.
  std::ofstream(path, std::ios::binary) << written;
  // HOME points into the test's directory so that the program finds no settings of the user. The
  // output goes to descriptor 1, where command_output can collect it.
  const std::string csv = command_output("HOME='" + dir_ + "' ssconvert -T Gnumeric_stf:stf_csv '" +
                                         path + "' fd://1 2>/dev/null");
  EXPECT_EQ(csv, "1.5,,a;b\n,-2,\n");
}

TEST_F(SylkPeerTest, WeReadWhatSsconvertWrites) {
  const std::string source = dir_ + "/peer.csv", target = dir_ + "/peer.slk";
  std::ofstream(source) << "1.5,text;semi,x\n,-3,\"q\"\"uote\"\n";
  const std::string command = "HOME='" + dir_ + "' ssconvert -T Gnumeric_sylk:sylk '" + source +
                              "' '" + target + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Opened as binary so that the reader gets the line ends just as ssconvert wrote them.
  std::ifstream in(target, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  ASSERT_EQ(read(s.str()), 1) << s.str();
  EXPECT_EQ(number(0, 0), 1.5);
  EXPECT_EQ(text(0, 1), "text;semi");
  EXPECT_EQ(number(1, 1), -3);
  EXPECT_EQ(text(1, 2), "q\"uote");
}

// Mutated files never crash the reader; rounds from VORLA_FUZZ_ROUNDS.
TEST_F(SylkTest, MutatedFilesAreReadSafely) {
  // The seed has one or more of many record kinds, so that a small edit reaches different parts of
  // the reader.
  const std::string seed =
      "ID;PTEST;N;E\nP;PGeneral\nP;P0.00;;(0.00)\nP;FArial;M200;SB;L3\nB;Y9;X9\n"
      "F;W1 3 12\nF;M300;R2\nF;P1;FF2R;SDM1;Y1;X1\nC;K1.5;E1+1\nC;X2;K\"a;;b\"\n"
      "C;Y3;X3;S;R1;C1\nNN;Nname.one;ER1C1:R2C2\nO;L;M\nF;DG2G10;E;H;G\nC;Y4;X4;K\x1bNAa\nE\n";
  const int rounds = fuzz_rounds(200);
  // The fixed seed makes each run go through the same mutations, so a failing round can be
  // repeated.
  std::mt19937 random(23);
  const char alphabet[] = ";\"0123456789-+:KYXCRSPFEWNMB \x1b\n";
  for (int round = 0; round < rounds; round++) {
    std::string data = seed;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; e++) {
      const size_t at = random() % data.size();
      switch (random() % 3) {
        case 0:
          // The size less one keeps the literal's terminating zero out of the choice.
          data[at] = alphabet[random() % (sizeof alphabet - 1)];
          break;
        case 1:
          data.erase(at, 1 + random() % 4);
          break;
        default:
          // Inserts a number from -5000 to 64999, so positions and indexes go below zero and past
          // the sheet's last row.
          data.insert(at, std::to_string(static_cast<int>(random() % 70000) - 5000));
          break;
      }
      // An empty string would make the next random() % data.size() divide by zero.
      if (data.empty()) data = "I";
    }
    fresh_document();
    // The result is ignored, because a mutated file may be refused or accepted; the test is that
    // the call returns.
    read(data);
  }
}

class SylkFormulaTest : public SylkTest {
 protected:
  // The import leaves its one recalculation to the driver, which the
  // fixture holds suspended.
  void recalculate_now() {
    // Lifts the suspension for this one call and sets it again, so later changes do not
    // recalculate on their own.
    recalc_switches.suspended = 0;
    recalculate(1);
    recalc_switches.suspended = 1;
  }
};

TEST_F(SylkFormulaTest, FormulasAreCompiledFromR1C1Text) {
  // The sum in row 4 takes rows 3 to 1, so 3 + 2 + 1 = 6. Rows 5 and 6 carry stale values, 1 and
  // 9, which only a recalculation turns into 2 and 6. The S record in B7 takes its formula from
  // R4C1.
  ASSERT_EQ(read("ID;P\nC;Y1;X1;K1\nC;Y2;K2\nC;Y3;K3\nC;Y4;K6;Esum(R[-1]C:R[-3]C)\n"
                 "C;Y5;K1;E1+1\nC;Y6;E2*3;K\"9\"\nC;Y7;X2;S;R4;C1\n"),
            1);
  recalculate_now();
  EXPECT_TRUE(cell_is_formula(image(3, 0).state));
  EXPECT_EQ(number(3, 0), 6);
  EXPECT_EQ(number(4, 0), 2);  // recalculated after the import
  EXPECT_EQ(number(5, 0), 6);
  EXPECT_TRUE(cell_is_formula(image(6, 1).state));  // the copy of A4's formula
  EXPECT_TRUE(asked.empty());
}

// A formula that cannot be compiled is asked about by its cell, then kept
// as text; stopping to ask leaves only the count, reported at the end.
TEST_F(SylkFormulaTest, FailedFormulasAreAskedAboutAndKeptAsText) {
  // With the answer 1 both bad formulas raise a question, and the reader goes on after each.
  ASSERT_EQ(read("ID;P\nC;Y2;X3;K0;E1+(2\nC;Y3;X3;Efoo(((\n"), 1);
  EXPECT_EQ(text(1, 2), "1+(2");
  // The import reads references in R1C1 style until an O;L record.
  EXPECT_NE(asked.find("\"R2C3\""), std::string::npos) << asked;
  EXPECT_NE(asked.find("\"R3C3\""), std::string::npos) << asked;
  // The answer 2 is given at the first question, so the cell in row 3 must not be asked about, but
  // the problems are still reported through the pending error.
  answer_given = 2;
  asked.clear();
  ASSERT_EQ(read("ID;P\nC;Y2;X3;E1+(2\nC;Y3;X3;E1+(3\n"), 1);
  EXPECT_EQ(asked.find("R3C3"), std::string::npos);
  EXPECT_EQ(pending_error.pending_code, ERR_CONVERT_PROBLEMS);
  // The answer 0 ends the import, and the read fails.
  answer_given = 0;
  EXPECT_EQ(read("ID;P\nC;Y2;X3;E1+(2\n"), 0);
}

TEST_F(SylkFormulaTest, FormulasComeBackThroughOurWriterAndReader) {
  ASSERT_EQ(enter("A1", "2"), 1);
  ASSERT_EQ(enter("A2", "3"), 1);
  ASSERT_EQ(enter("B3", "=(A1+A2)*2"), 1);
  ASSERT_EQ(enter("C3", "=$A$1+B3"), 1);
  doc_->auto_recalc = 1;
  recalculate_now();
  ASSERT_EQ(write(), 1);
  // Seen from B3, A1 is two rows up and one column left, R[-2]C[-1]. The value is (2 + 3) * 2 =
  // 10.
  EXPECT_NE(written.find("\nC;K10;E(R[-2]C[-1]+R[-1]C[-1])*2\n"), std::string::npos) << written;
  EXPECT_NE(written.find(";E"), std::string::npos) << written;
  const std::string file = written;
  fresh_document();
  ASSERT_EQ(read(file), 1) << file;
  recalculate_now();
  // The file holds the value 10 beside the formula, so the number alone would not prove that the
  // formula came back.
  EXPECT_TRUE(cell_is_formula(image(2, 1).state));
  EXPECT_EQ(number(2, 1), 10) << file;
  EXPECT_EQ(number(2, 2), 12);
}

// Error values travel by name: a K error is an error cell, or a formula's
// value until the recalculation; a name we do not know gives no value;
// each error goes out under its name, one without a name without K.
TEST_F(SylkFormulaTest, ErrorValuesTravelByName) {
  // Names are matched without regard to case, as #name? shows, but must match whole: #N/A1 is not
  // #N/A. There is no recalculation here, so A2 still has the value its K field gave.
  ASSERT_EQ(read("ID;P\nC;Y1;X1;K#N/A\nC;Y2;K#DIV/0!;E1/0\nC;Y3;K#name?\nC;Y4;K#bogus\n"
                 "C;Y5;K#REF!\nC;Y6;K#N/A1\n"),
            1);
  EXPECT_EQ(cell_kind(image(0, 0).state), CELL_ERROR);
  EXPECT_EQ(image(0, 0).value.error, 0xFFFF);
  EXPECT_TRUE(cell_is_formula(image(1, 0).state));
  EXPECT_EQ(cell_kind(image(1, 0).state), CELL_ERROR);
  EXPECT_EQ(image(1, 0).value.error, 9);
  EXPECT_EQ(image(2, 0).value.error, 60);
  EXPECT_NE(cell_kind(image(3, 0).state), CELL_ERROR);
  EXPECT_NE(cell_kind(image(5, 0).state), CELL_ERROR);
  CellImage c{};
  c.value.error = 26;  // 1-2-3's ERR: no other spreadsheet names it
  ASSERT_EQ(store_cell(doc_, 0, 6, 0, nullptr, &c, STORE_ERROR, 0), 1);
  ASSERT_EQ(write(), 1);
  // The names go out in capitals, including the one read in small letters.
  for (const char *line : {"\nC;K#N/A\n", "\nC;K#DIV/0!;E1/0\n", "\nC;K#NAME?\n", "\nC;K#REF!\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line << written;
  // An error without a name must not leave an empty K field behind.
  EXPECT_EQ(written.find("C;K\n"), std::string::npos) << written;
}

TEST_F(SylkFormulaTest, NamesAreDefinedFromR1C1Ranges) {
  // The point in my.name becomes an underscore. A name starting with a digit and a range in
  // another file are passed over, and the import still succeeds.
  ASSERT_EQ(
      read("ID;P\nC;Y1;X1;K1\nNN;Nmy.name;ER1C1:R2C2\nNN;N1bad;ER1C1\nNN;Nfar;E[other]R1C1\n"), 1);
  LenString name[PSTR_MAX_LEN + 2];
  EXPECT_GE(name_find(to_pstr("my_name", name), doc_), 0);
  EXPECT_LT(name_find(to_pstr("1bad", name), doc_), 0);
  EXPECT_LT(name_find(to_pstr("far", name), doc_), 0);
  ASSERT_EQ(write(), 1);
  EXPECT_NE(written.find("\nNN;Nmy_name;ER1C1:R2C2\n"), std::string::npos) << written;
}

}  // namespace
