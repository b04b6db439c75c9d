// Damaged workbooks found by feeding hostile files to the open path: each
// opens to the reader's numbered error or to a sound document, leaves no
// memory behind (the sanitizers check), and what it holds saves whole.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "docfile/export.h"
#include "formats/tests/excel_open_fixture.h"
#include "formula/recalc.h"
#include "foundation/tests/mem_sweep.h"
#include "sheet/cell_store.h"

namespace {

class ExcelDamagedFilesTest : public ExcelOpenTest {
 protected:
  // Opens `name` of the fixtures: 1 read, else 0 with the error posted.
  static int open_fixture(const std::string &name) {
    LenString path[PSTR_MAX_LEN + 2];
    OpenRequest request{.path = to_pstr(fixture(name), path)};
    return open_document(&request);
  }

  static std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// A sheet-list record inside a worksheet, and texts stored before a
// record cut short: the import fails with the damaged-file error and
// frees everything it made once.
TEST_F(ExcelDamagedFilesTest, FailedImportsGiveTheirErrorAndFreeEverythingOnce) {
  const struct {
    const char *file;
    int16_t error;
  } cases[] = {
      {"damaged-sheet-list-in-worksheet.xls", 1003},
      {"damaged-failed-import-texts.xls", 1003},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    pending_error = PendingError{};
    EXPECT_EQ(open_fixture(c.file), 0);
    EXPECT_EQ(pending_error.pending_code, c.error);
  }
}

// A workbook opened while one allocation after another fails, through
// the recalculation that follows the import: every failed open posted an
// error (shown, or still pending), and what the open made is freed (the
// leak checker sees what is left when the tests end).
TEST_F(ExcelDamagedFilesTest, FailedAllocationsDuringTheOpenLeaveNothing) {
  auto close_all = [] {
    while (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET))
      worksheet_window_forget(w);
    while (doc_list != nullptr) doc_free(doc_list, 1);
    current_document = nullptr;
  };
  const RecalcSwitches saved = recalc_switches;
  recalc_switches.suspended = 0;  // the open recalculates what it read
  for (bool persistent : {false, true}) {
    const long runs = mem_sweep(
        persistent, close_all, [] { return open_fixture("damaged-sweep-recalc.xls"); },
        [](int result) {
          if (result == 0) {
            EXPECT_GT(pending_error.error_count, 0);
          }
        });
    EXPECT_GT(runs, 100);
  }
  close_all();
  recalc_switches = saved;
}

// A BIFF2 number whose attributes name a number format the file does not
// hold shows, and saves, as the same number in the general format beside
// it.
TEST_F(ExcelDamagedFilesTest, ANumberWithoutItsFormatSavesInTheGeneralFormat) {
  ASSERT_EQ(open_fixture("biff2-number-format-without-picture.xls"), 1)
      << pending_error.pending_code;
  WorksheetDocument *document = current_document;
  cell_lookup(document, SHEET_CURRENT, 29, 13);
  EXPECT_EQ(cell_lookup_state.image.format & CELL_FORMAT_CODE, 0);
  CellImage general{};
  general.value.number = cell_lookup_state.image.value.number;
  ASSERT_EQ(store_cell(document, SHEET_CURRENT, 29, 14, nullptr, &general, STORE_NUMBER, 0), 1);
  LenString path[PSTR_MAX_LEN + 2];
  const std::string csv = dir_ + "/number.csv";
  ASSERT_EQ(export_text(document, to_pstr(csv, path), 1), 1);
  const std::string text = read_file(csv);
  const size_t line = text.rfind(",,", text.size() - 2);
  ASSERT_NE(line, std::string::npos) << text;
  const std::string fields = text.substr(line + 2);
  const size_t comma = fields.find(',');
  ASSERT_NE(comma, std::string::npos) << fields;
  EXPECT_NE(fields.substr(0, comma), "");
  EXPECT_EQ(fields.substr(0, comma) + "\n", fields.substr(comma + 1)) << text;
}

}  // namespace
