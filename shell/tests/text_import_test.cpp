// The text import on the test document: what each field becomes, the
// separator kinds, CSV quotes, line ranges upside down, the sheet's edge,
// errors, cut fields, and random lines that must not upset it.
#include "sheet/text_import.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "docfile/open_state.h"
#include "foundation/datetime.h"
#include "foundation/hooks.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/time_of_day.h"
#include "sheet/tests/sheet_cells_fixture.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"

namespace {

// The lines the source hands out, in writable copies.
std::vector<std::string> source_lines;
// Index of the next line to hand out; import() sets it back to 0 whenever it loads new lines. The
// import gets pointers into source_lines, so that vector must not change while an import runs.
size_t source_next;
std::vector<std::string> boxes;

int lines_source(char **line) {
  if (source_next >= source_lines.size()) return 0;
  *line = source_lines[source_next++].data();
  return 1;
}

// Takes the place of the real message box: it keeps the text for the test to look at and answers 1
// at once, so no import waits for a person.
int record_box(const char *text, const char *, int) {
  boxes.emplace_back(text);
  return 1;
}

// Builds an options record and owns the memory its lists point to. The object must outlive the
// import that uses it, and the record should be taken through get(), because a copy of the object
// still carries the pointers of the one it was copied from.
struct Options {
  TextImportOptions record{};
  std::vector<LenString *> texts;
  std::vector<int32_t> offsets;
  std::vector<std::vector<LenString>> text_storage;
  // The numbers are the first and last line to take, counted from 1; a first number above the last
  // asks for the lines in reverse. With both left at 0 the whole text is imported.
  explicit Options(int kind, int first = 0, int last = 0) {
    record.kind = static_cast<int16_t>(kind);
    record.first_number = first;
    record.second_number = last;
  }
  Options &separators(const std::vector<std::string> &list) {
    for (const std::string &s : list) {
      text_storage.emplace_back(PSTR_MAX_LEN + 2);
      to_pstr(s, text_storage.back().data());
    }
    return *this;
  }
  Options &at(const std::vector<int32_t> &list) {
    offsets = list;
    return *this;
  }
  // The record, its lists pointing into this (copied) object.
  const TextImportOptions *get() {
    // The pointer list is rebuilt on each call, so a second get() does not add the separators
    // twice. If there are separator texts, list_count counts them and not the offsets, so a case
    // should fill just one of the two lists.
    texts.clear();
    for (std::vector<LenString> &t : text_storage) texts.push_back(t.data());
    record.texts = texts.empty() ? nullptr : texts.data();
    record.integers = offsets.empty() ? nullptr : offsets.data();
    record.list_count = static_cast<int16_t>(texts.empty() ? offsets.size() : texts.size());
    return &record;
  }
};

using Texts = std::vector<std::string>;

// Appends `count` random decimals of 1 to `most` digits, a third of them
// negative, half with a point somewhere among their digits.
void add_random_decimals(std::vector<std::string> *fields, unsigned seed, int count, int most) {
  // A fixed seed gives the same fields on each run, so a failing field can be found again.
  std::mt19937 random(seed);
  for (int i = 0; i < count; i++) {
    std::string f = random() % 3 == 0 ? "-" : "";
    const int n = 1 + static_cast<int>(random() % most);
    for (int k = 0; k < n; k++) f += static_cast<char>('0' + random() % 10);
    // The point goes 0 to n - 1 places before the end, so at least one digit stays in front of it:
    // "-123" can become "-123.", "-12.3" or "-1.23", but not "-.123". That last form is covered by
    // the hand-written fields.
    if (random() % 2) f.insert(f.size() - random() % n, ".");
    fields->push_back(f);
  }
}

// Adds to the sheet fixture what an import touches outside the sheet: message boxes, the field-cut
// mark, the list separator and the foundation hooks. SetUp saves or resets them after the base
// class is ready, and TearDown puts the changed ones back before the base class goes, so tests may
// alter them freely.
class TextImportTest : public SheetCellsTest {
 protected:
  void SetUp() override {
    SheetCellsTest::SetUp();
    boxes.clear();
    box_ops = native_box_ops;
    box_ops.message_box = record_box;
    import_field_cut = 0;
    saved_intl_ = intl;
    saved_hooks_ = foundation_hooks;
  }
  void TearDown() override {
    box_ops = native_box_ops;
    foundation_hooks = saved_hooks_;
    // The list separator is the one setting of intl put back here; a test that changes another has
    // to restore it too.
    intl.list_separator = saved_intl_.list_separator;
    SheetCellsTest::TearDown();
  }

  // Loads the lines, rewinds the source and returns the import's own result: 1 when it went
  // through, 0 when it stopped with a pending error. Null options cut the lines at tabs. The
  // current cell stays where it was, so a second import in the same test writes over the first
  // unless the test moves it.
  int import(const std::vector<std::string> &lines, const TextImportOptions *options = nullptr) {
    source_lines = lines;
    source_next = 0;
    return import_text_cells(lines_source, options);
  }

  // The lookup leaves its answer in a shared state, so the image is returned by value and a later
  // lookup cannot change it under the caller.
  CellImage cell(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    return cell_lookup_state.image;
  }
  // A number gives "<not text>" and not "", so a field wrongly read as a number fails the
  // comparison instead of passing for an empty cell.
  std::string text_at(int row, int column) {
    const CellImage image = cell(row, column);
    const uint8_t kind = image.state & CELL_KIND_MASK;
    if (kind == CELL_EMPTY) return "";
    if (kind != CELL_SHORT_TEXT && kind != CELL_LONG_TEXT) return "<not text>";
    return from_pstr(cell_image_text(&image));
  }
  bool empty_at(int row, int column) { return (cell(row, column).state & CELL_KIND_MASK) == 0; }
  Texts row_texts(int row, int columns) {
    Texts texts;
    for (int c = 0; c < columns; c++) texts.push_back(text_at(row, c));
    return texts;
  }

 private:
  IntlSettings saved_intl_{};
  FoundationHooks saved_hooks_{};
};

TEST_F(TextImportTest, NumbersDatesAndTimesAreRecognised) {
  // The value is what the cell stores, not what was typed: 12% is 0.12, 15 March 2024 is day
  // 45366, and 9:30 is 9.5 / 24 of a day. The family is the format's upper part, and differs
  // between times with and without seconds.
  struct Case {
    const char *field;
    double value;
    uint16_t family;
    int decimals;
  } cases[] = {
      {"3.50", 3.5, 0x00, 2},
      {"1.5e3", 1500, 0x40, 1},
      {"12%", 0.12, 0x30, 0},
      {"$7", 7, 0x20, 0},
      {"-4", -4, 0x00, 0},
      {"  +2.125", 2.125, 0x00, 3},
      {"007", 7, 0x00, 0},
      {"2024.5", 2024.5, 0x00, 1},
      {"-.25", -0.25, 0x00, 2},
      {"3.15.2024", 45366, 0x80, 0},
      {"3-15-2024", 45366, 0x80, 0},
      {"3/15/2024", 45366, 0x80, 0},
      {"9:30", 0.3958333333333333, 0xd0, 0},
      {"17:05:20", 0.7120370370370371, 0xc0, 0},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(import({c.field}), 1) << c.field;
    const CellImage image = cell(0, 0);
    ASSERT_EQ(image.state & CELL_KIND_MASK, CELL_NUMBER) << c.field;
    EXPECT_NEAR(image.value.number, c.value, 1e-9) << c.field;
    EXPECT_EQ(image.format & CELL_FORMAT_FAMILY, c.family) << c.field;
    // The low four bits are compared as a count of decimals just for families below 0x50, which
    // leaves out the date and time rows.
    if (c.family < 0x50) {
      EXPECT_EQ(image.format & 0x0f, c.decimals) << c.field;
    }
  }
}

// Plain numbers take a short way, dates and times the long one: each
// field is read as the open path's own order reads it (a date, else a
// time, else a number by text_to_real), bit for bit and with its decimals.
TEST_F(TextImportTest, EveryFormReadsAsDateTimeThenNumber) {
  const char *fields[] = {"3.50",
                          "-0",
                          "-0.0",
                          "-.5",
                          "1.",
                          "007",
                          "12.2024",
                          "2024",
                          "0.1",
                          "123456789012345",
                          "1234567890123456",
                          "0.30000000000000004",
                          "99999999999999999999",
                          "0.000000000000000000000001",
                          "3.15.2024",
                          "3-15-2024",
                          "3/15/2024",
                          "15-Mar-2024",
                          "Mar 15, 2024",
                          "3/15/24",
                          "2024-03-15",
                          "1.2.3",
                          "9:30",
                          "9:30 PM",
                          "17:05:20",
                          "12:30:15.5",
                          "1e5",
                          "$7",
                          "12%",
                          "+2.125",
                          "1.2.",
                          "12:"};
  std::vector<std::string> all(std::begin(fields), std::end(fields));
  add_random_decimals(&all, 106, 2000, 18);
  for (const std::string &field : all) {
    LenString text[PSTR_MAX_LEN + 2] = {};  // NUL-terminated, as the import hands it
    c_to_pstr(field.c_str(), text);
    CellImage expected{}, got{};
    int expected_number = 1;
    // The order matters, since a field that both parsers would take must count as a date. Each
    // parser leaves its parts in shared fields, so they are turned into a value before anything
    // else is parsed.
    if (parse_date_text(text)) {
      expected.value.number = date_fields_to_serial();
    } else if (time_of_day_parse(text)) {
      expected.value.number = time_fields_to_fraction();
    } else {
      const char *cursor = field.c_str();
      text_to_real(&cursor, &expected.value.number);
      // A number must use up the whole field and contain a digit. "1.2." leaves its second point
      // unread, so it is expected to be refused.
      expected_number = *cursor == '\0' && field.find_first_of("0123456789") != std::string::npos;
    }
    const int number = text_typed_field(text, &got);
    if (field.find_first_of("$%") != std::string::npos) continue;  // currency, percent
    ASSERT_EQ(number, expected_number) << field;
    if (!number) continue;
    // Comparing the bytes tells -0 from 0 and shows a difference in the last bit, which == or a
    // tolerance would let through.
    EXPECT_EQ(std::memcmp(&got.value.number, &expected.value.number, sizeof(double)), 0)
        << field << " " << got.value.number << " " << expected.value.number;
    const size_t point = field.find('.');
    // Decimals are checked for plain numbers alone. The first test lets a leading minus pass, the
    // second drops dates, times and exponents, and the point test drops fields with two points;
    // with no point both searches give npos and the field stays in.
    if (field.find_first_of("-:/ eE") == std::string::npos || field[0] == '-') {
      if (field.find_first_of(":/ eE") == std::string::npos && point == field.rfind('.')) {
        const int decimals =
            point == std::string::npos ? 0 : static_cast<int>(field.size() - point - 1);
        // The count has four bits, so it stops at 15: "-12.345" expects 3, "1." expects 0, and
        // "0.30000000000000004" with its 17 decimals expects 15.
        EXPECT_EQ(got.format & 0x0f, decimals < 15 ? decimals : 15) << field;
      }
    }
  }
}

// Fields of a file of numbers are read straight from the line; whatever
// way a field takes, its cell is what text_typed_field makes of it, bit
// for bit and with its format word, cut by tabs and as CSV alike.
TEST_F(TextImportTest, FieldsReadInPlaceAsTheFieldReaderReadsThem) {
  std::vector<std::string> fields = {"3.50",
                                     "-0",
                                     "-0.0",
                                     "-.5",
                                     "1.",
                                     "007",
                                     "+2.125",
                                     "  12",
                                     "12  ",
                                     "1.2.3",
                                     "12.2024",
                                     "3.15.2024",
                                     "9:30",
                                     "1e5",
                                     "$7",
                                     "12%",
                                     "-",
                                     ".",
                                     "",
                                     "123456789012345",
                                     "1234567890123456",
                                     "0.30000000000000004",
                                     "abc",
                                     "5."};
  add_random_decimals(&fields, 1061, 300, 17);
  // Seven fields share a line, so field i lands in row i / 7 and column i % 7: field 23 is in row
  // 3, column 2. The reading loop below depends on the same arithmetic.
  const int per_line = 7;
  for (const char separator : {'\t', ','}) {
    Options csv(IMPORT_KIND_LIST_SEPARATOR);
    csv.record.csv = 1;
    intl.list_separator = ',';
    Texts lines;
    for (size_t i = 0; i < fields.size(); i++) {
      if (i % per_line == 0) lines.emplace_back();
      if (i % per_line != 0) lines.back() += separator;
      lines.back() += fields[i];
    }
    ASSERT_EQ(import(lines, separator == ',' ? csv.get() : nullptr), 1);
    for (size_t i = 0; i < fields.size(); i++) {
      LenString text[PSTR_MAX_LEN + 2] = {};
      c_to_pstr(fields[i].c_str(), text);
      while (text[0] > 0 && text[text[0]] == ' ') text[text[0]--] = 0;  // as the cutting leaves it
      CellImage expected{};
      // Starting from the default format gives the bits that text_typed_field leaves alone the
      // same value as in an imported cell; the whole format word is compared further down.
      expected.format = cell_default_format;
      const bool number = text_typed_field(text, &expected) != 0;
      const CellImage got = cell(static_cast<int>(i / per_line), static_cast<int>(i % per_line));
      const int kind = got.state & CELL_KIND_MASK;
      if (!number) {
        // A refused field may end as text or, like "", as no cell at all, so the check is just
        // that it is not a number.
        EXPECT_NE(kind, CELL_NUMBER) << fields[i];
        continue;
      }
      ASSERT_EQ(kind, CELL_NUMBER) << fields[i];
      EXPECT_EQ(std::memcmp(&got.value.number, &expected.value.number, sizeof(double)), 0)
          << fields[i];
      EXPECT_EQ(got.format, expected.format) << fields[i];
    }
  }
}

// Room is made for a line as wide as the one before it; a row keeps only
// the columns its own line filled, without spare room when it is wider.
TEST_F(TextImportTest, EachRowHoldsTheColumnsOfItsOwnLine) {
  // The lines "" and "\t\t" fill no cell, so rows 2 and 4 get no vector at all. "\t\t9" starts its
  // row at column 2, not 0. The filled cells add up to 6 + 2 + 1 + 5 = 14.
  ASSERT_EQ(import({"1\t2\t3\t4\t5\t6", "7\t8", "", "\t\t9", "\t\t", "1\t2\t3\t4\t5"}), 1);
  const SheetRecord *sheet = record(0);
  const struct { int row, first, last; } shapes[] = {{0, 0, 5}, {1, 0, 1}, {3, 2, 2}, {5, 0, 4}};
  for (const auto &shape : shapes) {
    const RowVector *vector = sheet->rows[shape.row];
    ASSERT_NE(vector, nullptr) << shape.row;
    EXPECT_EQ(vector->first, shape.first) << shape.row;
    EXPECT_EQ(vector->last, shape.last) << shape.row;
    EXPECT_EQ(vector->capacity, shape.last - shape.first + 1) << shape.row;
  }
  EXPECT_EQ(sheet->rows[2], nullptr);
  EXPECT_EQ(sheet->rows[4], nullptr);
  EXPECT_EQ(cell(1, 1).value.number, 8);
  EXPECT_EQ(cell(3, 2).value.number, 9);
  EXPECT_EQ(doc_->cell_count, 14);
}

TEST_F(TextImportTest, OtherFieldsStayText) {
  // Quotes around a field are removed and keep it text, so "007" in quotes does not become 7.
  // Trailing blanks go, leading ones stay, and a quote in the middle of a field is kept.
  const Texts fields = {"12abc", "1,5",      "\"007\"", "  lead", "trail   ", "$",
                        "-",     "abc\"def", ".",       "+",      "1.2.",     "12:"};
  const Texts stored = {"12abc", "1,5",      "007", "  lead", "trail", "$",
                        "-",     "abc\"def", ".",   "+",      "1.2.",  "12:"};
  for (size_t i = 0; i < fields.size(); i++) {
    ASSERT_EQ(import({fields[i]}), 1);
    EXPECT_EQ(text_at(0, 0), stored[i]) << fields[i];
  }
}

TEST_F(TextImportTest, SeparatorKinds) {
  intl.list_separator = ',';
  // With separator texts a quote does not protect what follows: "x;y" in quotes is still cut at
  // the semicolon, losing its opening quote and keeping the closing one. Offsets count characters
  // from the line's start, so 3 and 6 cut abcdefgh into abc, def and gh.
  struct Case {
    Options options;
    const char *line;
    Texts fields;
  } cases[] = {
      // A tab inside quotes is a control character: it becomes a blank.
      {Options(IMPORT_KIND_TABS), "a\t\"b\tc\"\td", {"a", "b c", "d"}},
      {Options(IMPORT_KIND_LIST_SEPARATOR), "a,\"b,c\",d", {"a", "b,c", "d"}},
      {Options(IMPORT_KIND_BLANK_RUNS), "a  \t b \"c d\"", {"a", "b", "c d"}},
      {Options(IMPORT_KIND_LIST_TEXTS).separators({";", "::"}), "x::y;z", {"x", "y", "z"}},
      {Options(IMPORT_KIND_LIST_TEXTS).separators({";"}), "\"x;y\"", {"x", "y\"", ""}},
      {Options(IMPORT_KIND_LIST_INTEGERS).at({3, 6}), "abcdefgh", {"abc", "def", "gh"}},
  };
  for (Case &c : cases) {
    ASSERT_EQ(import({c.line}, c.options.get()), 1) << c.line;
    EXPECT_EQ(row_texts(current_row, 3), c.fields) << c.line;
    // Each case gets a fresh row. On a shared one, the case with two fields would find the third
    // cell still filled by an earlier case and not empty.
    current_row++;
  }
}

TEST_F(TextImportTest, CsvDoublesQuotesInsideQuotedFields) {
  intl.list_separator = ',';
  Options csv(IMPORT_KIND_LIST_SEPARATOR);
  csv.record.csv = 1;
  // Within a quoted field two quotes stand for one, so ""a"" is stored as "a" in quotes, and the
  // comma in "x, y" does not cut. The contents that begin with '=' are stored as text, not as
  // formulas.
  ASSERT_EQ(import({"\"=IF(A1>0,\"\"a\"\",\"\"b\"\")\",\"=I1&\"\"-\"\"&C1\",\"x, y\",2024-01-05"},
                   csv.get()),
            1);
  EXPECT_EQ(text_at(0, 0), "=IF(A1>0,\"a\",\"b\")");
  EXPECT_EQ(text_at(0, 1), "=I1&\"-\"&C1");
  EXPECT_EQ(text_at(0, 2), "x, y");
  // Plain kind 2 keeps the quotes' own rule: no doubling.
  Options plain(IMPORT_KIND_LIST_SEPARATOR);
  ASSERT_EQ(import({"\"a\"\"b\",c"}, plain.get()), 1);
  EXPECT_EQ(text_at(0, 0), "a\"\"b");
  EXPECT_EQ(text_at(0, 1), "c");
}

TEST_F(TextImportTest, EmptyFieldsAndLinesLeaveCellsAlone) {
  ASSERT_TRUE(text(0, 0, 1, "keep"));
  ASSERT_TRUE(text(0, 1, 0, "row kept"));
  // The empty middle field leaves "keep" in place. The empty line still uses up row 1, so "x" goes
  // to row 2.
  ASSERT_EQ(import({"a\t\tc", "", "x"}), 1);
  EXPECT_EQ(row_texts(0, 3), (Texts{"a", "keep", "c"}));
  EXPECT_EQ(text_at(1, 0), "row kept");
  EXPECT_EQ(text_at(2, 0), "x");
}

TEST_F(TextImportTest, ImportStartsAtTheCurrentCellAndReplacesContent) {
  current_row = 4;
  current_column = 2;
  ASSERT_TRUE(text(0, 4, 3, "a long text that is replaced"));
  ASSERT_EQ(import({"1\tshort"}), 1);
  EXPECT_EQ(cell(4, 2).value.number, 1);
  EXPECT_EQ(text_at(4, 3), "short");
}

TEST_F(TextImportTest, ALineRangeBackwardsImportsUpsideDown) {
  current_row = 10;
  Options options(IMPORT_KIND_TABS, 5, 2);
  ASSERT_EQ(import({"l1", "l2", "l3", "l4", "l5", "l6"}, options.get()), 1);
  EXPECT_EQ(text_at(13, 0), "l2");
  EXPECT_EQ(text_at(12, 0), "l3");
  EXPECT_EQ(text_at(11, 0), "l4");
  EXPECT_EQ(text_at(10, 0), "l5");
  EXPECT_TRUE(empty_at(14, 0));
  EXPECT_TRUE(empty_at(9, 0));
  EXPECT_TRUE(boxes.empty());
  Options forward(IMPORT_KIND_TABS, 2, 3);
  current_row = 20;
  ASSERT_EQ(import({"l1", "l2", "l3", "l4"}, forward.get()), 1);
  EXPECT_EQ(text_at(20, 0), "l2");
  EXPECT_EQ(text_at(21, 0), "l3");
  EXPECT_TRUE(empty_at(22, 0));
}

TEST_F(TextImportTest, TheLastRowStopsTheImportWithMessage1197) {
  current_row = 32766;
  // Rows end at 32767, so two of the three lines fit. The import still returns 1: the rows already
  // written stay, and the line left over is reported by the count and the message box.
  ASSERT_EQ(import({"a", "b", "c"}), 1);
  EXPECT_EQ(text_at(32766, 0), "a");
  EXPECT_EQ(text_at(32767, 0), "b");
  EXPECT_EQ(import_lines_left, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(msg_cstr(MSG_IMPORT_ROWS_FULL)), std::string::npos) << boxes[0];
  // A text that just fills the sheet leaves nothing unread.
  boxes.clear();
  ASSERT_EQ(import({"a", "b"}), 1);
  EXPECT_EQ(import_lines_left, 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TextImportTest, TheLastColumnTakesAField) {
  current_column = 32766;
  ASSERT_EQ(import({"a\tb"}), 1);
  EXPECT_EQ(text_at(0, 32766), "a");
  EXPECT_EQ(text_at(0, 32767), "b");
  EXPECT_TRUE(boxes.empty());
}

// Lines taken last to first may end on the sheet's last row.
TEST_F(TextImportTest, ReversedLinesMayEndOnTheLastRow) {
  current_row = 32760;
  Options reversed(IMPORT_KIND_TABS, 8, 1);
  ASSERT_EQ(import(Texts(8, "x"), reversed.get()), 1);
  EXPECT_EQ(text_at(32767, 0), "x");
}

TEST_F(TextImportTest, ErrorsOfTheOptions) {
  Options empty_separator = Options(IMPORT_KIND_LIST_TEXTS).separators({";", ""});
  EXPECT_EQ(import({"a;b"}, empty_separator.get()), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_EMPTY_SEPARATOR);
  EXPECT_TRUE(empty_at(0, 0));
  // The pending error is cleared between cases, so each code checked below comes from its own
  // import and not from the one before.
  pending_error = PendingError{};
  Options past_end(IMPORT_KIND_TABS, 4, 0);
  EXPECT_EQ(import({"a", "b"}, past_end.get()), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_TOO_FEW_LINES);
  pending_error = PendingError{};
  current_row = 32760;
  // Twenty lines from row 32760 would end at row 32779, past 32767.
  Options too_low(IMPORT_KIND_TABS, 20, 1);
  EXPECT_EQ(import(Texts(20, "x"), too_low.get()), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_BEYOND_SHEET);
  pending_error = PendingError{};
  // The row of the last line, 32760 + 2147483646, does not fit in 32 bits. The text has one line,
  // yet the answer is that the range leaves the sheet, not that there are too few lines.
  Options far(IMPORT_KIND_TABS, INT32_MAX, 1);
  EXPECT_EQ(import({"x"}, far.get()), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_BEYOND_SHEET);
}

TEST_F(TextImportTest, AnInterruptKeyStopsTheImport) {
  // The hook reports a key press each time it is asked, so the import stops before its first cell.
  // TearDown puts the saved hooks back.
  foundation_hooks.poll_interrupt = [] { return true; };
  EXPECT_EQ(import({"a", "b"}), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_INTERRUPTED);
  EXPECT_TRUE(empty_at(0, 0));
}

TEST_F(TextImportTest, LongFieldsAreCutAt255) {
  // The 45 characters past 255 are dropped, not carried into the next cell: the second field still
  // starts after the tab.
  ASSERT_EQ(import({std::string(300, 'z') + "\tb"}), 1);
  EXPECT_EQ(text_at(0, 0), std::string(255, 'z'));
  EXPECT_EQ(text_at(0, 1), "b");
  EXPECT_EQ(import_field_cut, 1);
}

TEST_F(TextImportTest, TheCurrentCellIsTheTemplate) {
  CellImage tmpl{};
  tmpl.state = CELL_LOCKED;
  tmpl.marks = 0x03;
  // The locked, marked cell is stored at the current cell before the import. Column 1 has no cell
  // of its own yet, so the lock and marks it shows afterwards come from column 0.
  ASSERT_EQ(store_cell(doc_, 0, 0, 0, nullptr, &tmpl, STORE_NUMBER, 0), 1);
  ASSERT_EQ(import({"1\tt"}), 1);
  for (int column : {0, 1}) {
    EXPECT_TRUE(cell(0, column).state & CELL_LOCKED) << column;
    EXPECT_EQ(cell(0, column).marks & CELL_MARK_DISPLAY, 0x03) << column;
  }
}

// Random lines of field characters, quotes, separators and control bytes
// under every kind: the import never fails, crashes or reads astray.
TEST_F(TextImportTest, RandomLinesImportUnderEveryKind) {
  std::mt19937 rng(35);
  const char alphabet[] = {'1', '.',  'e',    '$', '%', '"', ',', ';',
                           ' ', '\t', '\x01', 'a', '-', ':', '/'};
  for (int round = 0; round < 40; round++) {
    Texts lines;
    for (int n = 0; n < 6; n++) {
      std::string line;
      // Every eighth round allows lines of up to 599 characters, long enough for fields past the
      // 255 limit; the others stay below 40.
      const size_t size = rng() % (round % 8 == 0 ? 600 : 40);
      for (size_t i = 0; i < size; i++) line += alphabet[rng() % sizeof alphabet];
      lines.push_back(line);
    }
    // Rounds cycle through five setups: kinds 1 to 3, separator texts, and offsets. "e1" is made
    // of characters that also occur in numbers, and the offsets are out of order, with 2 after 30.
    // As csv alternates and 5 is odd, each setup runs both with and without it.
    Options options = round % 5 == 3   ? Options(IMPORT_KIND_LIST_TEXTS).separators({";", "e1"})
                      : round % 5 == 4 ? Options(IMPORT_KIND_LIST_INTEGERS).at({1, 4, 30, 2})
                                       : Options(1 + round % 5);
    options.record.csv = static_cast<int16_t>(round % 2);
    // The cell contents are not compared here; the test asks just that the import returns 1.
    EXPECT_EQ(import(lines, options.get()), 1) << round;
  }
}

}  // namespace
