// DIF read and written, comma-separated text written: the formats' own
// cases, values that must stay data (texts that look like numbers or
// formulas, a decimal comma), and files on disk through the open path.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "docfile/export.h"
#include "docfile/import_services.h"
#include "formats/foreign_import.h"
#include "formats/foreign_writers.h"
#include "formats/tests/cell_values.h"
#include "formats/tests/peer_tools.h"
#include "formats/tests/served_lines.h"
#include "formula/recalc.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/tests/pstr_util.h"
#include "foundation/text_reader.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/text_import.h"

namespace {

std::string dif_header(int columns, int rows) {
  return "TABLE\n0,1\n\"\"\nVECTORS\n0," + std::to_string(columns) + "\n\"\"\nTUPLES\n0," +
         std::to_string(rows) + "\n\"\"\nDATA\n0,0\n\"\"\n";
}

std::string captured;
int capture(const LenString *text) {
  captured.append(reinterpret_cast<const char *>(text + 1), text[0]);
  return 1;
}
int writes_left = 0;
int fail_after(const LenString *text) {
  if (writes_left-- <= 0) return 0;
  return capture(text);
}

class DifCsvTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    saved_decimal_ = intl.decimal_char;
    saved_thousands_ = intl.thousands_char;
    captured.clear();
    char pattern[] = "/tmp/vldifXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    intl.decimal_char = saved_decimal_;
    intl.thousands_char = saved_thousands_;
    DepsTest::TearDown();
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  void decimal_comma() {
    intl.thousands_char = '.';
    intl.decimal_char = ',';
  }

  int read(const std::string &text, int row = 0, int column = 0) {
    serve_lines(text);
    current_row = static_cast<int16_t>(row);
    current_column = static_cast<int16_t>(column);
    pending_error = PendingError{};
    return read_dif(next_served_line);
  }
  // Reads `data` from a file on disk through the open path's line reader.
  int read_file(const std::string &data, int row, int column) {
    const std::string file = dir_ + "/read.dif";
    std::ofstream(file, std::ios::binary) << data;
    LenString path[PSTR_MAX_LEN + 2];
    if (import_lines_begin(to_pstr(file, path)) != 1) return 0;
    current_row = static_cast<int16_t>(row);
    current_column = static_cast<int16_t>(column);
    pending_error = PendingError{};
    const int ok = read_dif(import_line_converted);
    import_lines_end();
    return ok;
  }
  double number(int row, int column) { return cell_number_or(doc_, row, column, -1); }
  std::string text(int row, int column) { return cell_text_or(doc_, row, column, "<none>"); }
  int kind(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    return cell_kind(cell_lookup_state.image.state);
  }
  std::string write_dif_text() {
    LenString path[PSTR_MAX_LEN + 2];
    const std::string file = dir_ + "/out.dif";
    EXPECT_EQ(write_dif(doc_, to_pstr(file, path)), 1);
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int csv(int last_row, int last_column, ExportTextSink sink = capture) {
    captured.clear();
    return write_csv(0, last_row, 0, last_column, doc_, 0, sink);
  }

  std::string dir_;
  unsigned char saved_decimal_ = '.';
  unsigned char saved_thousands_ = ',';
};

TEST_F(DifCsvTest, ATableFillsItsBlockFromTheCurrentCell) {
  std::string data = dif_header(3, 2);
  for (int row = 0; row < 2; row++) {
    data += "-1,0\nBOT\n";
    for (int column = 0; column < 3; column++)
      data += "0," + std::to_string(10 * row + column) + "\nV\n";
  }
  ASSERT_EQ(read(data + "-1,0\nEOD\n", 4, 2), 1);
  EXPECT_EQ(number(4, 2), 0);
  EXPECT_EQ(number(4, 4), 2);
  EXPECT_EQ(number(5, 3), 11);
  EXPECT_EQ(kind(6, 2), CELL_EMPTY);
  EXPECT_EQ(kind(4, 5), CELL_EMPTY);
}

// Values are data: a text stays a text whatever it looks like, numbers
// are read with a point in every locale, and quotes come back undoubled.
TEST_F(DifCsvTest, ValuesAreDataNotTypedInput) {
  decimal_comma();
  const std::string data = dif_header(6, 1) +
                           "-1,0\nBOT\n0,1.5E+3\nV\n0,1.5\nV\n1,0\n\"=1+1\"\n1,0\n\"12\"\n"
                           "1,0\n\"say \"\"hi\"\"\"\n1,0\nplain line\n-1,0\nEOD\n";
  ASSERT_EQ(read(data), 1);
  EXPECT_EQ(number(0, 0), 1500);
  EXPECT_EQ(number(0, 1), 1.5);
  EXPECT_EQ(text(0, 2), "=1+1");
  EXPECT_EQ(text(0, 3), "12");
  EXPECT_EQ(text(0, 4), "say \"hi\"");
  EXPECT_EQ(text(0, 5), "plain line");
}

TEST_F(DifCsvTest, SpecialItemsEndATupleOrTheData) {
  const std::string early = dif_header(3, 3) +
                            "-1,0\nBOT\n0,1\nV\n-1,0\nBOT\n0,2\nV\n0,3\nV\n0,4\nV\n"
                            "-1,0\nBOT\n0,5\nV\n-1,0\nEOD\n0,6\nV\n";
  ASSERT_EQ(read(early), 1);
  EXPECT_EQ(number(0, 0), 1);
  EXPECT_EQ(number(1, 0), 2);
  EXPECT_EQ(number(1, 2), 4);
  EXPECT_EQ(number(2, 0), 5);
  EXPECT_EQ(kind(2, 1), CELL_EMPTY);
  // An unknown type indicator is stepped over with its value line.
  ASSERT_EQ(read(dif_header(2, 1) + "-1,0\nBOT\n2,0\nx\n0,7\nV\n-1,0\nEOD\n", 5), 1);
  EXPECT_EQ(kind(5, 0), CELL_EMPTY);
  EXPECT_EQ(number(5, 1), 7);
}

TEST_F(DifCsvTest, DamagedFilesFailWithTheirError) {
  const std::string body = "-1,0\nBOT\n0,1\nV\n-1,0\nEOD\n";
  // The line the reading stopped at is kept with the error; a line source
  // gives no byte offsets.
  const std::string head = dif_header(1, 1);
  const int header = static_cast<int>(std::count(head.begin(), head.end(), '\n'));
  const struct {
    const char *what;
    std::string data;
    int line;
  } cases[] = {
      {"no header", "", 1},
      {"wrong first topic", "VECTORS\n0,1\n\"\"\n", 1},
      {"no comma in VECTORS", "TABLE\n0,1\n\"\"\nVECTORS\n1\n\"\"\n", 5},
      {"no DATA", "TABLE\n0,1\n\"\"\nVECTORS\n0,1\n\"\"\nTUPLES\n0,1\n\"\"\n", 10},
      {"bad special", dif_header(1, 1) + "-1,0\nBOT\n-1,0\nXYZ\n", header + 4},
      {"number without indicator", dif_header(1, 1) + "-1,0\nBOT\n0,1\n", header + 4},
      {"no end", dif_header(1, 1) + "-1,0\nBOT\n0,1\nV\n", header + 5},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read(c.data), 0) << c.what;
    EXPECT_EQ(pending_error.pending_code, ERR_FILE_MALFORMED) << c.what;
    EXPECT_EQ(pending_error.damage_record, c.line) << c.what;
    EXPECT_EQ(pending_error.damage_offset, -1) << c.what;
  }
  // A table that would reach row or column 32767 enters nothing.
  EXPECT_EQ(read(dif_header(1, 32747) + body, 20, 20), 0);
  EXPECT_EQ(read(dif_header(32747, 1) + body, 20, 20), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_FILE_MALFORMED);
  EXPECT_EQ(kind(20, 20), CELL_EMPTY);
  ASSERT_EQ(read(dif_header(2, 32746) + body, 20, 20), 1);  // EOD inside the data
  EXPECT_EQ(number(20, 20), 1);
  ASSERT_EQ(read(dif_header(32746, 2) + body, 20, 20), 1);
}

// A file far larger than the line reader's buffer, read from disk
// through the open path's line reader. The header's first text is padded
// so that a number's line, or the DATA topic, ends the reader's first
// buffer: the line after it comes with the refill.
TEST_F(DifCsvTest, ALargeFileKeepsEveryValueAcrossTheReadersRefills) {
  constexpr int kRows = 800;
  std::string plain = dif_header(2, kRows);
  for (int row = 0; row < kRows; row++) {
    plain += "-1,0\nBOT\n0," + std::to_string(row) + "000.25\nV\n1,0\n\"r" + std::to_string(row) +
             "\"\n";
  }
  plain += "-1,0\nEOD\n";
  const size_t last = TEXTREADER_FIRST_CAPACITY - 1;  // the first buffer's last byte
  const struct {
    const char *what;
    size_t line_end;
  } cases[] = {
      {"a number's line", plain.rfind("\nV\n", last)},
      {"the DATA topic", plain.find("DATA\n") + 4},
  };
  int column = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string data = plain;
    data.insert(data.find("\"\"") + 1, last - c.line_end, 'x');
    ASSERT_EQ(data[last], '\n');
    ASSERT_EQ(read_file(data, 0, column), 1);
    for (int row = 0; row < kRows; row++) {
      ASSERT_EQ(number(row, column), row * 1000 + 0.25) << "row " << row + 1;
      ASSERT_EQ(text(row, column + 1), "r" + std::to_string(row)) << "row " << row + 1;
    }
    column += 2;
  }
}

// A file shaped as ssconvert writes one: a long table of texts, numbers
// and truth values (a numeric item "0,1" with the indicator TRUE, "0,0"
// with FALSE), read from disk through the line reader with either line
// end; then with lines longer than the reader's buffer in it, a header
// text and a value's text, which make the buffer grow with the line
// still unread behind them.
TEST_F(DifCsvTest, ALongTableOfTruthValuesKeepsEveryCell) {
  constexpr int kRows = 800, kColumns = 20, kTruthColumn = 16;
  const std::string longest(3 * TEXTREADER_FIRST_CAPACITY, 'w');
  const auto table = [&](const std::string &end, bool long_lines) {
    std::string data =
        "TABLE" + end + "0,1" + end + "\"" + (long_lines ? longest : "GNUMERIC") + "\"" + end;
    for (const char *topic : {"VECTORS", "TUPLES", "DATA"}) {
      const int count = topic[0] == 'V' ? kColumns : topic[0] == 'T' ? kRows : 0;
      data += std::string(topic) + end + "0," + std::to_string(count) + end + "\"\"" + end;
    }
    for (int row = 0; row < kRows; row++) {
      data += "-1,0" + end + "BOT" + end;
      for (int column = 0; column < kColumns; column++) {
        const std::string cell = std::to_string(row) + "." + std::to_string(column);
        if (column == kTruthColumn) {
          data += row % 2 == 0 ? "0,1" + end + "TRUE" + end : "0,0" + end + "FALSE" + end;
        } else if (column % 3 == 0) {
          const bool long_text = long_lines && row % 97 == 5 && column == 3;
          data += "1,0" + end + "\"" + (long_text ? longest : "t" + cell) + "\"" + end;
        } else {
          data += "0," + cell + end + "V" + end;
        }
      }
    }
    return data + "-1,0" + end + "EOD" + end;
  };
  const struct {
    const char *what;
    std::string end;
    bool long_lines;
  } cases[] = {{"LF", "\n", false}, {"CR LF", "\r\n", false}, {"long lines", "\n", true}};
  int first = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    import_field_cut = 0;
    ASSERT_EQ(read_file(table(c.end, c.long_lines), 0, first), 1);
    EXPECT_EQ(import_field_cut, c.long_lines ? 1 : 0);
    for (int row = 0; row < kRows; row++) {
      for (int column = 0; column < kColumns; column++) {
        const std::string cell = std::to_string(row) + "." + std::to_string(column);
        const std::string where =
            "row " + std::to_string(row + 1) + " column " + std::to_string(column + 1);
        if (column == kTruthColumn) {
          ASSERT_EQ(number(row, first + column), row % 2 == 0 ? 1 : 0) << where;
        } else if (column % 3 == 0) {
          const bool long_text = c.long_lines && row % 97 == 5 && column == 3;
          ASSERT_EQ(text(row, first + column), long_text ? longest.substr(0, 255) : "t" + cell)
              << where;
        } else {
          ASSERT_EQ(number(row, first + column), std::stod(cell)) << where;
        }
      }
    }
    first += kColumns;
  }
}

TEST_F(DifCsvTest, DifWrittenHasNumbersInGeneralFormAndQuotedTexts) {
  decimal_comma();
  CellImage cell{};
  cell.value.number = 12.5;
  cell.format = 0x0212;  // fixed, 2 decimals, thousands: written general
  ASSERT_EQ(store_cell(doc_, 0, 2, 1, nullptr, &cell, STORE_NUMBER, 0), 1);
  ASSERT_EQ(enter("A1", "\"say \"hi\""), 1);
  EXPECT_EQ(write_dif_text(),
            dif_header(2, 3) + "-1,0\nBOT\n1,0\n\"say \"hi\"\"\n1,0\n\"\"\n" +
                "-1,0\nBOT\n1,0\n\"\"\n1,0\n\"\"\n-1,0\nBOT\n1,0\n\"\"\n0,12.5\nV\n-1,0\nEOD\n");
}

TEST_F(DifCsvTest, DifComesBackThroughTheReader) {
  ASSERT_EQ(enter("A1", "1.25"), 1);
  ASSERT_EQ(enter("B1", "\"007"), 1);
  ASSERT_EQ(enter("A2", "=A1*2"), 1);
  ASSERT_EQ(enter("B2", "a \"q\""), 1);
  const std::string written = write_dif_text();
  ASSERT_EQ(read(written, 10, 0), 1);
  EXPECT_EQ(number(10, 0), 1.25);
  EXPECT_EQ(text(10, 1), "007");
  EXPECT_EQ(text(11, 0), "=A1*2");  // formulas travel as their text
  EXPECT_EQ(text(11, 1), "a \"q\"");
}

// Gnumeric reads what we write: DIF through its DIF reader, and the CSV
// written beside it gives the same values.
TEST_F(DifCsvTest, GnumericReadsOurDifAndCsv) {
  if (!program_installed("ssconvert")) GTEST_SKIP() << "no ssconvert";
  decimal_comma();
  ASSERT_EQ(enter("A1", "1,5"), 1);
  ASSERT_EQ(enter("B1", "two words"), 1);
  ASSERT_EQ(enter("B2", "-2000"), 1);
  ASSERT_EQ(enter("A2", "\"a, b"), 1);
  write_dif_text();
  const std::string command = "cd '" + dir_ +
                              "' && ssconvert -T Gnumeric_stf:stf_csv out.dif peer.csv "
                              ">/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dir_ + "/peer.csv");
  std::stringstream peer;
  peer << in.rdbuf();
  EXPECT_EQ(peer.str(), "1.5,\"two words\"\n\"a, b\",-2000\n");
  intl.decimal_char = '.';
  intl.thousands_char = ',';
  ASSERT_EQ(csv(1, 1), 1);
  EXPECT_EQ(captured, "1.5,\"two words\"\n\"a, b\",-2000\n");
}

TEST_F(DifCsvTest, CsvQuotesTextsAndFieldsThatNeedIt) {
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(enter("B1", "x"), 1);
  ASSERT_EQ(csv(1, 1), 1);
  EXPECT_EQ(captured, "1,\"x\"\n,\n");
  ASSERT_EQ(enter("A1", "\""), 1);  // an empty text
  ASSERT_EQ(enter("B1", "he said \"no\", twice"), 1);
  ASSERT_EQ(csv(0, 1), 1);
  EXPECT_EQ(captured, "\"\",\"he said \"\"no\"\", twice\"\n");
  decimal_comma();
  ASSERT_EQ(enter("A1", "1,5"), 1);
  ASSERT_EQ(csv(0, 0), 1);
  EXPECT_EQ(captured, "\"1,5\"\n");
}

// A number keeps its display text only where that text reads back as
// the same value; a rounded or currency picture gives way to the full
// value. A formula gives its value while the document shows values.
TEST_F(DifCsvTest, CsvKeepsEveryNumbersValue) {
  struct Case {
    double value;
    uint16_t format;
    const char *field;
  } const cases[] = {
      {320.5, 0x0020, "320.5"},    // currency, no decimals: $321
      {320.5, 0x0022, "320.5"},    // $320.50: currency goes out plain
      {1340.5, 0x0222, "1340.5"},  // $1,340.50: the separator does not read back
      {2.125, 0x0012, "2.125"},    // fixed, two decimals: 2.13
      {0.5, 0x0030, "50%"},        // percent reads back
      {1.25, 0x0000, "1.25"},      // general
  };
  int row = 0;
  for (const Case &c : cases) {
    CellImage cell{};
    cell.value.number = c.value;
    cell.format = c.format;
    ASSERT_EQ(store_cell(doc_, 0, row++, 0, nullptr, &cell, STORE_NUMBER, 0), 1);
  }
  ASSERT_EQ(csv(row - 1, 0), 1);
  std::string expected;
  for (const Case &c : cases) expected += std::string(c.field) + "\n";
  EXPECT_EQ(captured, expected);

  ASSERT_EQ(enter("B1", "=A1*2"), 1);
  recalculate(1);
  doc_->view.view_flags |= DOC_OPTION_SHOW_VALUES;
  ASSERT_EQ(csv(0, 1), 1);
  EXPECT_EQ(captured, "320.5,641\n");
  doc_->view.view_flags &= static_cast<uint16_t>(~DOC_OPTION_SHOW_VALUES);
  ASSERT_EQ(csv(0, 1), 1);
  EXPECT_EQ(captured, "320.5,=A1*2\n");
}

TEST_F(DifCsvTest, CsvWritesLongFieldsWholeAndStopsAtTheFirstFailure) {
  const std::string quotes(200, '"');
  ASSERT_EQ(enter("A1", "\"" + quotes), 1);
  ASSERT_EQ(enter("A2", "2"), 1);
  ASSERT_EQ(csv(1, 0), 1);
  EXPECT_EQ(captured, "\"" + std::string(400, '"') + "\"\n2\n");
  writes_left = 0;
  EXPECT_EQ(csv(1, 0, fail_after), 0);
  EXPECT_EQ(captured, "");
}

}  // namespace
