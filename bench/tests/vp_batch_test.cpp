// The batch entry run as its own program on native files the writer
// made: the CSV of the first sheet, its options in any order, and its
// failures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/messages.h"
#include "docfile/docio.h"
#include "docfile/native_writer.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/tests/pstr_util.h"
#include "objects/control_ops.h"
#include "objects/object_tree.h"
#include "sheet/cell_store.h"
#include "sheet/doc_attach_file.h"
#include "sheet/draw_object.h"

namespace {

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class VpBatchTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    char pattern[] = "/tmp/vlbatchXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    DepsTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string &name) const { return dir_ + "/" + name; }

  // Writes the document as a native file `name`.
  void save(const std::string &name) {
    LenString buf[PSTR_MAX_LEN + 2];
    ASSERT_EQ(
        doc_attach_file(to_pstr(path(name), buf), doc_, ATTACH_CREATE_REPORT, ATTACH_MODE_PLAIN),
        1);
    ASSERT_EQ(write_native_document(nullptr, NATIVE_V10), 1);
  }

  // Runs the tool with `args` without a display; its exit status, and
  // its standard error in *error.
  int batch(const std::string &args, std::string *error = nullptr) {
    const std::string err = path("stderr.txt");
    const std::string command =
        "env -u DISPLAY VORLA3=" VORLA_BUILD_DATA_DIR " " VP_BATCH " " + args + " 2>" + err;
    int status = std::system(command.c_str());
    if (error != nullptr) *error = read_file(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string dir_;
};

TEST_F(VpBatchTest, ANativeFileBecomesTheCsvOfItsFirstSheet) {
  ASSERT_EQ(enter("A1", "0.1"), 1);
  ASSERT_EQ(enter("B1", "a,\"b\""), 1);
  ASSERT_EQ(enter("C1", "=1/0"), 1);
  CellImage date{};
  date.value.number = 35807;  // 1998-01-12
  date.format = NUMFMT_DATE_FIRST << 4;
  ASSERT_EQ(store_cell(doc_, 0, 1, 0, nullptr, &date, STORE_NUMBER, 0), 1);
  ASSERT_EQ(enter("C3", "=A1*3"), 1);
  ASSERT_EQ(enter("A1", "9", 1), 1);  // another sheet: not written
  recalc_switches.suspended = 0;
  doc_recalc_requested(doc_) = 1;
  recalculate(1);
  ASSERT_NO_FATAL_FAILURE(save("book.vls"));

  std::string error;
  ASSERT_EQ(batch(path("book.vls") + " " + path("out.csv"), &error), 0) << error;
  EXPECT_EQ(read_file(path("out.csv")),
            "0.1,\"a,\"\"b\"\"\",Error 9\n1998-01-12,,\n,,0.30000000000000004\n");
  ASSERT_EQ(batch("--raw " + path("book.vls") + " --recalc " + path("raw.csv"), &error), 0)
      << error;
  EXPECT_EQ(read_file(path("raw.csv")), "0.1,\"a,\"\"b\"\"\",#9\n35807,,\n,,0.30000000000000004\n");
}

// The batch reads a sheet's controls and drawing objects as the program
// does: without them a text box would make the file unreadable.
TEST_F(VpBatchTest, ASheetWithATextBoxAndALineIsRead) {
  ASSERT_EQ(enter("A1", "7"), 1);
  DrawObject *objects[2];
  const uint16_t kinds[2] = {OBJECT_CONTROL_HOST, OBJECT_LINE};
  for (int i = 0; i < 2; i++) {
    objects[i] = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
    objects[i]->id = i + 1;
    objects[i]->last_row = 3;
    objects[i]->last_column = 2;
    objects[i]->type = kinds[i];
  }
  objects[0]->data = create_text_box(nullptr, nullptr);
  objects[0]->next = objects[1];
  *doc_object_list(doc_) = objects[0];
  ASSERT_NO_FATAL_FAILURE(save("objects.vls"));

  std::string error;
  ASSERT_EQ(batch(path("objects.vls") + " " + path("out.csv"), &error), 0) << error;
  EXPECT_EQ(read_file(path("out.csv")), "7\n");
}

TEST_F(VpBatchTest, RecalcComputesFormulasFromTheStoredInputs) {
  ASSERT_EQ(enter("A1", "2"), 1);
  ASSERT_EQ(enter("A2", "=A1*10"), 1);
  ASSERT_EQ(enter("A3", "=A2+1"), 1);
  recalc_switches.suspended = 0;
  doc_recalc_requested(doc_) = 1;
  recalculate(1);
  ASSERT_NO_FATAL_FAILURE(save("chain.vls"));
  std::string error;
  ASSERT_EQ(batch("--recalc " + path("chain.vls") + " " + path("out.csv"), &error), 0) << error;
  EXPECT_EQ(read_file(path("out.csv")), "2\n20\n21\n");
}

// A CSV like the workloads': quoted fields with commas, dates (in the
// user's order), and formulas whose inner quotes the CSV writer doubled.
TEST_F(VpBatchTest, ACsvIsReadWithItsFormulasAndDates) {
  {
    std::ofstream csv(path("in.csv"), std::ios::binary);
    csv << "\"Smith, J\",12.5,1/5/2024,\"=IF(B1>0,\"\"pos\"\",\"\"neg\"\")\","
           "\"=A1&\"\"-\"\"&B1\"\r\n"
           "plain,-3,12/31/2023,=B2*2,\"quoted \"\"x\"\"\"\r\n"
           "007,\"007\",=C2-C1\n";
  }
  std::string error;
  ASSERT_EQ(batch("--raw " + path("in.csv") + " " + path("out.csv"), &error), 0) << error;
  EXPECT_EQ(read_file(path("out.csv")),
            "\"Smith, J\",12.5,45296,pos,\"Smith, J-12.5\"\n"
            "plain,-3,45291,-6,\"quoted \"\"x\"\"\"\n"
            "7,007,-5,,\n");
}

// Dates of a CSV are read in the user's order, as the program reads
// them: a month-first date, typed or given to DATEVALUE, is that day.
TEST_F(VpBatchTest, ACsvKeepsTheUsersDateOrder) {
  {
    std::ofstream csv(path("dates.csv"), std::ios::binary);
    csv << "3/15/2024,\"=DATEVALUE(\"\"3/15/2024\"\")\"\n";
  }
  std::string error;
  ASSERT_EQ(batch("--raw " + path("dates.csv") + " " + path("out.csv"), &error), 0) << error;
  EXPECT_EQ(read_file(path("out.csv")), "45366,45366\n");
}

// A file some of whose items cannot be converted (a SYLK formula the
// program cannot compile, kept as its text) is written with the rest, the
// notice on standard error.
TEST_F(VpBatchTest, ItemsThatCannotBeConvertedAreNoticedAndTheRestWritten) {
  {
    std::ofstream slk(path("in.slk"), std::ios::binary);
    slk << "ID;PWXL;N;E\nC;Y1;X1;K2\nC;Y1;X2;K0;ER1C1*+\nC;Y2;X1;K3;ER1C1+1\nE\n";
  }
  std::string error;
  ASSERT_EQ(batch("--raw --recalc " + path("in.slk") + " " + path("out.csv"), &error), 0) << error;
  EXPECT_NE(error.find("1 items could not be converted"), std::string::npos) << error;
  EXPECT_EQ(read_file(path("out.csv")), "2,R1C1*+\n3,\n");
}

// A workbook's names that the program shows below the cells as
// "name:definition" (Gnumeric's Sheet_Title and Print_Area) are no cells
// of the file: the batch writes the cells alone.
TEST_F(VpBatchTest, AnExcelFilesNamesAreNoCells) {
  std::string error;
  const std::string book = VORLA_TEST_DATA_DIR "/excel/gnumeric-names.xls";
  ASSERT_EQ(batch("--raw " + book + " " + path("out.csv"), &error), 0) << error;
  EXPECT_EQ(read_file(path("out.csv")), "1,2,\n3,3,\n");
}

// Formulas that cannot be entered each leave their error: a syntax error,
// and past the 256 documents the table of links holds, a reference to one
// more (A1:B1 names cell B1 of a document A1). The rest is computed.
TEST_F(VpBatchTest, EachFormulaThatCannotBeEnteredGivesItsError) {
  {
    std::ofstream csv(path("bad.csv"), std::ios::binary);
    for (int row = 1; row <= 300; row++) {
      csv << row << ",=B" << row << ":C" << row << "+1,=A" << row << "*2\n";
    }
    csv << "1,=1+,=A301+1\n";
  }
  std::string error;
  ASSERT_EQ(batch("--raw " + path("bad.csv") + " " + path("out.csv"), &error), 0) << error;
  std::istringstream out(read_file(path("out.csv")));
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(out, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 301u);
  EXPECT_EQ(lines[0], "1,#13,2");  // a document that is not open
  EXPECT_EQ(lines[255], "256,#13,512");
  EXPECT_EQ(lines[256], "257,#21,514");  // the table of links is full
  EXPECT_EQ(lines[299], "300,#21,600");
  EXPECT_EQ(lines[300], "1,#4,2");
}

// Past the sheet's last row a line stays unread: the tool fails with the
// reason and writes no partial CSV.
TEST_F(VpBatchTest, ACsvLongerThanTheSheetFails) {
  {
    std::ofstream csv(path("long.csv"), std::ios::binary);
    for (int row = 0; row < 32770; row++) csv << row << "\n";
  }
  std::string error;
  EXPECT_EQ(batch(path("long.csv") + " " + path("out.csv"), &error), 1);
  EXPECT_NE(error.find("rows ran out"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path("out.csv")));
}

TEST_F(VpBatchTest, FailuresExitWithTheirReason) {
  std::string error;
  EXPECT_EQ(batch(path("missing.vls") + " " + path("out.csv"), &error), 1);
  EXPECT_NE(error.find("missing.vls"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path("out.csv")));
  EXPECT_EQ(batch("--bogus a b", &error), 2);
  EXPECT_EQ(batch("only-one", &error), 2);
}

// Without the windows a help file is not opened: the batch fails with
// error 35 (not available).
TEST_F(VpBatchTest, AHelpFileIsNotAvailable) {
  const std::string not_available = msg_cstr(ERR_NOT_AVAILABLE);
  ASSERT_FALSE(not_available.empty());
  std::ofstream(path("h.hlp"), std::ios::binary) << std::string("VRLAVLHP0300\0\0\0\0\0", 17);
  std::string error;
  EXPECT_EQ(batch(path("h.hlp") + " " + path("out.csv"), &error), 1);
  EXPECT_NE(error.find(not_available), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path("out.csv")));
}

// An Excel workbook above 102400 bytes asks whether to go on; the batch
// goes on and reads it.
TEST_F(VpBatchTest, ALargeExcelFileIsReadOn) {
  if (std::system("/usr/bin/python3 -c 'import xlwt' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-xlwt not installed";
  const std::string xls = path("large.xls");
  const std::string make =
      "/usr/bin/python3 -c 'import xlwt\nw = xlwt.Workbook()\ns = w.add_sheet(\"S\")\n"
      "for r in range(6000): s.write(r, 0, r + 0.5)\nw.save(\"" +
      xls + "\")'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  ASSERT_GT(std::filesystem::file_size(xls), 102400u);
  std::string error;
  ASSERT_EQ(batch("--raw " + xls + " " + path("out.csv"), &error), 0) << error;
  const std::string csv = read_file(path("out.csv"));
  // The first field of each row: the values in column A.
  EXPECT_EQ(csv.substr(0, csv.find_first_of(",\n")), "0.5");
  EXPECT_NE(csv.find("\n1.5"), std::string::npos);
  EXPECT_NE(csv.find("\n5999.5"), std::string::npos);
}

}  // namespace
