// What an imported workbook becomes beyond its values: sheets and their
// names, defined names (also stored with 16-bit characters), formulas
// (past row 16384, and LibreOffice's shared formulas), number formats of
// dates and custom formats, and column widths.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "formats/tests/excel_open_fixture.h"
#include "formula/lister.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"

namespace {

class ExcelDocumentTest : public ExcelOpenTest {
 protected:
  // The name of the sheet at tab position `tab`.
  static std::string sheet_name(WorksheetDocument *document, int tab) {
    const LenString *name = document->sheet_index[document->sheets[tab].sheet_id].name;
    return name == nullptr ? std::string() : from_pstr(name);
  }

  static CellImage cell(WorksheetDocument *document, int tab, int row, int column) {
    cell_lookup(document, document->sheets[tab].sheet_id, row, column);
    return cell_lookup_state.image;
  }

  // The listed text of the formula in the cell in capitals (the lister
  // writes function names in small letters), empty when it has none.
  // Relative references are listed from the current cell: it becomes the
  // formula's.
  static std::string formula_text(WorksheetDocument *document, int tab, int row, int column) {
    const CellImage image = cell(document, tab, row, column);
    if (!cell_is_formula(image.state)) return "";
    current_document = document;
    current_sheet = document->sheets[tab].sheet_id;
    current_row = static_cast<int16_t>(row);
    current_column = static_cast<int16_t>(column);
    char text[1024];
    if (list_formula(document, image.formula, text, sizeof text) < 0) return "";
    std::string upper = text;
    for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  }

  // The width in twips of column `column` of the sheet at `tab`: the
  // current sheet's runs are the document's own.
  static int32_t column_width(WorksheetDocument *document, int tab, int column) {
    const SheetRecord &sheet = document->sheets[tab];
    const bool current = sheet.sheet_id == document->current_sheet;
    const SizeRun *runs = current ? document->column_widths : sheet.column_widths;
    const int count = current ? document->column_width_count : sheet.column_width_count;
    for (int i = 0; i < count; i++)
      if (runs[i].last >= column) return runs[i].size;
    return -1;
  }

  // `latin1` (UTF-8 source text of Latin-1 characters) in the internal
  // character set, as a LenString.
  static LenString *internal_name(const std::string &utf8, LenString *out) {
    std::string bytes;
    for (size_t i = 0; i < utf8.size(); i++) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      const unsigned latin1 = b < 0x80 ? b : ((b & 0x1F) << 6) | (utf8[++i] & 0x3F);
      bytes += static_cast<char>(ExternalToInternalTable[latin1]);
    }
    return to_pstr(bytes, out);
  }

  // The range a defined name stands for; first_row -1 when it is unknown.
  static RangeRef named_range(WorksheetDocument *document, const std::string &name) {
    LenString pname[PSTR_MAX_LEN + 2];
    if (name_find(internal_name(name, pname), document) < 0)
      return RangeRef{-1, -1, -1, -1, nullptr, -1, -1};
    return name_range.range;
  }
};

TEST_F(ExcelDocumentTest, SheetsComeInFileOrderWithTheirNames) {
  WorksheetDocument *document = open_workbook(fixture("xlwt-values.xls"));
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(document->sheet_count, 3);
  EXPECT_EQ(sheet_name(document, 0), "Numbers");
  EXPECT_EQ(sheet_name(document, 1), "Texts, and more");
  EXPECT_EQ(sheet_name(document, 2), "Formats");
}

// xlwt gives widths of 20, 5 and 40 characters to columns A, B and D; C
// keeps the default (8.43 characters).
TEST_F(ExcelDocumentTest, ColumnWidthsKeepTheirProportions) {
  WorksheetDocument *document = open_workbook(fixture("xlwt-values.xls"));
  ASSERT_NE(document, nullptr);
  const double a = column_width(document, 0, 0), b = column_width(document, 0, 1),
               c = column_width(document, 0, 2), d = column_width(document, 0, 3);
  ASSERT_GT(b, 0);
  EXPECT_GT(a, c);
  EXPECT_LT(b, c);
  EXPECT_NEAR(d / a, 2.0, 0.2);
  EXPECT_NEAR(a / b, 4.0, 0.6);
}

// Dates keep their serial numbers and show as dates; custom formats give
// the cells a format.
TEST_F(ExcelDocumentTest, DatesAndCustomFormatsGetFormats) {
  WorksheetDocument *document = open_workbook(fixture("xlwt-values.xls"));
  ASSERT_NE(document, nullptr);
  const CellImage date = cell(document, 2, 0, 3);
  EXPECT_EQ(cell_kind(date.state), CELL_NUMBER);
  EXPECT_EQ(date.value.number, 43894);  // 2020-03-04
  for (int row = 0; row < 8; row++) {
    const int kind = (cell(document, 2, row, 3).format & CELL_FORMAT_FAMILY) >> 4;
    EXPECT_GE(kind, 5) << "date row " << row + 1;
  }
  for (int row : {0, 1, 3}) {
    EXPECT_NE(cell(document, 2, row, 0).format & CELL_FORMAT_FAMILY, 0) << "row " << row + 1;
  }
}

// Names stored with 8-bit and with 16-bit characters, over one sheet and
// another; the formulas that read the first sheet.
TEST_F(ExcelDocumentTest, NamesAndCrossSheetFormulas) {
  WorksheetDocument *document = open_workbook(fixture("xlwt-names.xls"));
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(document->sheet_count, 2);
  const int data = document->sheets[0].sheet_id, other = document->sheets[1].sheet_id;
  struct {
    const char *name;
    RangeRef range;
  } const cases[] = {
      {"Tens", {0, 4, 1, 1, document, static_cast<int16_t>(data), static_cast<int16_t>(data)}},
      {"Größe", {0, 4, 0, 0, document, static_cast<int16_t>(data), static_cast<int16_t>(data)}},
      {"Corner", {0, 0, 0, 0, document, static_cast<int16_t>(other), static_cast<int16_t>(other)}},
  };
  for (const auto &c : cases) {
    const RangeRef r = named_range(document, c.name);
    EXPECT_EQ(r.first_row, c.range.first_row) << c.name;
    EXPECT_EQ(r.last_row, c.range.last_row) << c.name;
    EXPECT_EQ(r.first_column, c.range.first_column) << c.name;
    EXPECT_EQ(r.last_column, c.range.last_column) << c.name;
    EXPECT_EQ(r.first_sheet, c.range.first_sheet) << c.name;
  }
  const std::string sum = formula_text(document, 1, 0, 0);
  EXPECT_NE(sum.find("SUM"), std::string::npos) << sum;
  EXPECT_NE(sum.find("DATA!A1"), std::string::npos) << sum;
  EXPECT_EQ(cell(document, 1, 0, 0).value.number, 15);
  EXPECT_EQ(cell(document, 1, 1, 0).value.number, 40);
}

// Rows past 16384 keep their numbers in formulas (BIFF8 rows are 16-bit),
// in xlwt's plain formulas and in LibreOffice's shared ones.
TEST_F(ExcelDocumentTest, FormulasPastRow16384) {
  for (const char *file : {"xlwt-formulas.xls", "lo97-formulas.xls"}) {
    SCOPED_TRACE(file);
    WorksheetDocument *document = open_workbook(fixture(file));
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->sheet_count, 2);
    for (int row : {16380, 16383, 16384, 20000, 20005, 31999}) {
      const std::string text = formula_text(document, 1, row, 1);
      EXPECT_NE(text.find("A" + std::to_string(row + 1)), std::string::npos)
          << "row " << row + 1 << ": " << text;
      EXPECT_EQ(cell(document, 1, row, 1).value.number, 2.0 * row) << "row " << row + 1;
    }
    const std::string sum = formula_text(document, 1, 20010, 2);
    EXPECT_NE(sum.find("A16381"), std::string::npos) << sum;
    EXPECT_NE(sum.find("A20006"), std::string::npos) << sum;
  }
}

}  // namespace
