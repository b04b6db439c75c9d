// The exports: the text export of the used range and the safe replacement
// of the target, and the values of a sheet as CSV for batch runs.
#include "docfile/export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "docfile/export_values.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/errors.h"
#include "foundation/numtext.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_store.h"

namespace {

// Binary mode keeps the carriage returns and tabs exactly as exported.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gathers the pieces of a CSV export; `context` must be the std::string that values() passes.
int append(const char *bytes, size_t n, void *context) {
  static_cast<std::string *>(context)->append(bytes, n);
  return 1;
}

// Tests enter cells into the base fixture's document, export it to a scratch directory or a
// string, and compare the exact bytes.
class ExportTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    char pattern[] = "/tmp/vlexportXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    DepsTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    // The directory gives names in no fixed order, so a comparison with more than one name would
    // need sorting first.
    for (const auto &entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    return names;
  }
  int export_to(const std::string &name, int comma) {
    LenString buf[PSTR_MAX_LEN + 2];
    return export_text(doc_, to_pstr(path(name), buf), comma);
  }
  std::string values(int raw) {
    std::string out;
    EXPECT_EQ(export_values_csv(doc_, raw, append, &out), 1);
    return out;
  }

  std::string dir_;
};

TEST_F(ExportTest, TheTextExportCoversA1ToTheLastUsedRowAndColumn) {
  ASSERT_EQ(enter("B2", "5"), 1);
  ASSERT_EQ(enter("D3", "x"), 1);
  ASSERT_EQ(export_to("out.txt", 0), 1);
  // Row 1 is empty and gives a bare return; B2 has one tab before it and D3 three. Row 2 stops
  // after its 5, with no tabs for the empty C2 and D2.
  EXPECT_EQ(read_file(path("out.txt")), "\r\t5\r\t\t\tx\r");
  // No helper file may stay behind next to the target.
  EXPECT_EQ(files(), std::vector<std::string>{"out.txt"});
}

TEST_F(ExportTest, AnExportReplacesAnExistingFileWhole) {
  ASSERT_EQ(enter("A1", "1"), 1);
  std::ofstream(path("old.txt")) << "a much longer old content";
  ASSERT_EQ(export_to("old.txt", 0), 1);
  EXPECT_EQ(read_file(path("old.txt")), "1\r");
}

TEST_F(ExportTest, AnExportIntoAMissingDirectoryFailsWithTheStreamError) {
  ASSERT_EQ(enter("A1", "1"), 1);
  EXPECT_EQ(export_to("none/out.txt", 0), 0);
  EXPECT_NE(pending_error.pending_code, 0);
  EXPECT_TRUE(files().empty());
}

TEST_F(ExportTest, TheBufferFlushesLongExportsInPieces) {
  std::string expected;
  for (int row = 1; row <= 600; row++) {
    const std::string text = "row number " + std::to_string(row);
    ASSERT_EQ(enter(("A" + std::to_string(row)).c_str(), text), 1);
    expected += text + "\r";
  }
  ASSERT_EQ(export_to("long.txt", 0), 1);
  // Guards the test itself: text that fitted the buffer would never force a flush midway.
  EXPECT_GT(expected.size(), static_cast<size_t>(EXPORT_BUFFER_SIZE));
  EXPECT_EQ(read_file(path("long.txt")), expected);
}

TEST_F(ExportTest, ValuesAsCsvShowNumbersTextsDatesAndErrors) {
  ASSERT_EQ(enter("A1", "0.1"), 1);
  ASSERT_EQ(enter("B1", "a,\"b\""), 1);
  ASSERT_EQ(enter("C1", "=1/0"), 1);
  CellImage date{};
  date.value.number = 35807;  // 1998-01-12
  date.format = NUMFMT_DATE_FIRST << 4;
  // Stored directly as a number with a date format; row and column count from 0, so this is A2.
  ASSERT_EQ(store_cell(doc_, 0, 1, 0, nullptr, &date, STORE_NUMBER, 0), 1);
  ASSERT_EQ(enter("C3", "=A1*3"), 1);
  // The formulas need a recalculation before their values are exported, so it is allowed,
  // requested and then run.
  recalc_switches.suspended = 0;
  doc_recalc_requested(doc_) = 1;
  recalculate(1);
  // Unlike the text export, each row is filled with commas up to column C. The last number needs
  // all 17 digits to give back the exact double of 0.1*3.
  EXPECT_EQ(values(0), "0.1,\"a,\"\"b\"\"\",Error 9\n1998-01-12,,\n,,0.30000000000000004\n");
  // Raw output changes only the error, to #9, and the date, to its plain number.
  EXPECT_EQ(values(1), "0.1,\"a,\"\"b\"\"\",#9\n35807,,\n,,0.30000000000000004\n");
}

}  // namespace
