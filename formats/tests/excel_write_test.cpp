// The Excel 5 workbook writer: documents saved as real files, their
// "Book" stream parsed record by record (offsets checked against our own
// bytes), and read back by other programs (xlrd, olefile, gsf, ssconvert)
// when they are installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/messages.h"
#include "docfile/export.h"
#include "formats/excel/biff_write.h"
#include "formats/foreign_writers.h"
#include "formats/ole2/compound_document.h"
#include "formats/tests/peer_tools.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/filesys.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "foundation/tests/mem_sweep.h"
#include "sheet/cell_store.h"
#include "sheet/format_table.h"
#include "sheet/names.h"
#include "sheet/range_walk.h"
#include "sheet/sheets.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Saves documents through the Excel export, reads the "Book" stream back and splits it into
// records whose types, bodies and stream positions the tests compare with literal bytes. The
// fixture gives each test a temporary folder and replaces the message box with one that records
// its calls and returns a chosen answer. Most tests fill the document, call saved_records(), which
// saves, extracts and parses in that order, and pick records out by type or position. Those picks
// are pointers into the parsed vector, so the test must keep it alive. Some tests also hand the
// saved file to other programs and skip those checks where the programs are missing.
struct Record {
  uint16_t type;
  size_t at;  // stream position of the record's header
  Bytes body;
  // Words are little-endian: bytes 34 12 (hex) give 0x1234. The index is not checked, so i + 1
  // must lie inside the body.
  int u16(size_t i) const { return body[i] | body[i + 1] << 8; }
  // The high word is made unsigned before the shift, since shifting a word of 0x8000 or more as an
  // int would overflow.
  uint32_t u32(size_t i) const { return u16(i) | static_cast<uint32_t>(u16(i + 2)) << 16; }
};

// Each record is a type word, a length word and that many body bytes, so a record at 0 with a
// length of 2 puts the next one at 6. Every record keeps its header's position, which is what the
// offsets inside other records are checked against.
std::vector<Record> parse(const Bytes &book) {
  std::vector<Record> out;
  for (size_t at = 0; at + 4 <= book.size();) {
    const size_t length = book[at + 2] | book[at + 3] << 8;
    // A length that runs past the end fails the test but keeps the records before it, so the later
    // checks still show how far the stream was good.
    if (at + 4 + length > book.size()) {
      ADD_FAILURE() << "record past the stream's end at " << at;
      break;
    }
    out.push_back(Record{static_cast<uint16_t>(book[at] | book[at + 1] << 8), at,
                         Bytes(book.begin() + at + 4, book.begin() + at + 4 + length)});
    at += 4 + length;
  }
  return out;
}

// Both modules must import for the output to be exactly "1"; a failed import prints only to the
// discarded error output, and the comparison is false.
bool have_xlrd() {
  return command_output("/usr/bin/python3 -c 'import xlrd, olefile; print(1)' 2>/dev/null") ==
         "1\n";
}

// A file that cannot be opened gives an empty string, so output another program did not produce
// shows up as a failed comparison.
std::string read_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Box {
  std::string text;
  int buttons;
};
// The recorded boxes and the answer are globals because record_box is a plain function, with no
// object to keep them in; SetUp resets both so that no test sees another's.
std::vector<Box> boxes;
int box_answer = 1;
int record_box(const char *text, const char *, int buttons) {
  boxes.push_back(Box{text, buttons});
  return box_answer;
}

class ExcelWriteTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    // mkdtemp writes the folder's final name over the X's, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/vlxlwXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    boxes.clear();
    box_answer = 1;
    // Copying the whole native table first leaves its other operations working; only the message
    // box is replaced.
    box_ops = native_box_ops;
    box_ops.message_box = record_box;
    saved_notices_ = notices_enabled;
    notices_enabled = 1;
  }
  // The globals go back before the base class tears down, so neither the recording box nor the
  // changed notice switch reaches the next test.
  void TearDown() override {
    box_ops = native_box_ops;
    notices_enabled = saved_notices_;
    std::filesystem::remove_all(dir_);
    DepsTest::TearDown();
  }

  std::string path(const std::string &name) const { return dir_ + "/" + name; }

  int save(const std::string &name = "book.xls") {
    LenString buf[PSTR_MAX_LEN + 2];
    return export_excel(doc_, to_pstr(path(name), buf));
  }

  // The "Book" stream of a saved file, read with our compound reader.
  Bytes book(const std::string &name = "book.xls") {
    CompoundFile *file = ole2_open(path(name).c_str(), O_RDONLY, 0);
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return {};
    int32_t size = 0;
    uint8_t *data = ole2_read_stream("Book", file, &size);
    ole2_close(file);
    EXPECT_NE(data, nullptr);
    // The block is ours and outlives the closed file. When the stream is missing, the range is
    // empty and the caller gets no bytes, next to the failure already recorded.
    Bytes out(data, data + (data != nullptr ? size : 0));
    mem_free_and_null(&data);
    return out;
  }

  // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing. After
  // a failed save the tests therefore go on with few or no records, which is why they assert a
  // count before they index.
  std::vector<Record> saved_records() {
    EXPECT_EQ(save(), 1) << pending_error.pending_code;
    return parse(book());
  }

  // A cell of sheet id `sheet` with a number, format word and style.
  void put_number(int sheet, int row, int column, double value, uint16_t format = 0,
                  uint16_t style = 0) {
    CellImage image{};
    image.value.number = value;
    image.format = format;
    image.style = style;
    // An ASSERT in a helper leaves only the helper: the test carries on after a cell that could
    // not be stored.
    ASSERT_EQ(store_cell(doc_, sheet, row, column, nullptr, &image, STORE_NUMBER, 0), 1);
  }

  // The script sits between the shell's single quotes, so it must hold none itself and uses double
  // quotes for its strings. It finds the open workbook in b, and Python's errors are joined to the
  // output so that a failed comparison shows them.
  std::string xlrd(const std::string &script) {
    return command_output("/usr/bin/python3 -c 'import xlrd\nb = xlrd.open_workbook(\"" +
                          path("book.xls") + "\")\n" + script + "' 2>&1");
  }

  // Names carry their length in the first element and their text after it, with no terminator to
  // rely on.
  std::string sheet_text(int sheet) {
    const LenString *name = sheet_name(doc_, sheet);
    return std::string(reinterpret_cast<const char *>(name + 1), name[0]);
  }

  std::string dir_;
  // gtest runs TearDown even when SetUp stopped at its assertion, before the real value was saved;
  // then this 1 is what gets restored.
  int16_t saved_notices_ = 1;
};

// The result keeps stream order, so for one cell record type its indexes follow the order in which
// the cells were written. The pointers die with the vector passed in: never pass a temporary.
std::vector<const Record *> of_type(const std::vector<Record> &records, int type) {
  std::vector<const Record *> out;
  for (const Record &r : records)
    if (r.type == type) out.push_back(&r);
  return out;
}

// Only the start of a header matches. An offset that lands inside a record gives null, so a
// position that is off by a single byte is caught.
const Record *at_position(const std::vector<Record> &records, size_t at) {
  for (const Record &r : records)
    if (r.at == at) return &r;
  return nullptr;
}

TEST_F(ExcelWriteTest, AnEmptyDocumentGivesTheGlobalsAndBareSheets) {
  const std::vector<Record> r = saved_records();
  ASSERT_GT(r.size(), 40u);
  // The types that open the stream, in their required order. Index 9 is 0x013D, the record whose
  // size is checked below: three sheets at two bytes each make 6.
  const std::vector<int> globals = {0x0809, 0x00E1, 0x00C1, 0x00BF, 0x00A4, 0x00C0, 0x00E2,
                                    0x005C, 0x0042, 0x013D, 0x00EA, 0x009C, 0x0019, 0x0012,
                                    0x0013, 0x003D, 0x0040, 0x008D, 0x0022, 0x000E, 0x00DA};
  for (size_t i = 0; i < globals.size(); i++) EXPECT_EQ(r[i].type, globals[i]) << i;
  EXPECT_EQ(r[0].u16(2), 0x0005);
  EXPECT_EQ(r[9].body.size(), 6u);  // TABID: one word per sheet
  // These counts are the fixed stock of fonts, formats, cell formats and styles that a workbook
  // without cells carries. Other tests build on them: with 21 cell formats in place, the first one
  // a cell adds has index 21.
  EXPECT_EQ(of_type(r, 0x0031).size(), 5u);
  EXPECT_EQ(of_type(r, 0x041E).size(), 8u);
  EXPECT_EQ(of_type(r, 0x00E0).size(), 21u);
  EXPECT_EQ(of_type(r, 0x0293).size(), 6u);
  EXPECT_TRUE(of_type(r, 0x00D7).empty());  // no cell, no DBCELL
  // INDEX has 12 fixed bytes and then four for each DBCELL, so a sheet without rows ends at 12,
  // and its row limit at offset 6 is 0.
  for (const Record *index : of_type(r, 0x020B)) {
    EXPECT_EQ(index->body.size(), 12u);
    EXPECT_EQ(index->u16(6), 0);
  }
  const auto windows = of_type(r, 0x023E);
  ASSERT_EQ(windows.size(), 3u);
  // Both 0x0600 bits mark the sheet that is selected and shown: the first window has them, the
  // second has neither.
  EXPECT_EQ(windows[0]->u16(0) & 0x0600, 0x0600);
  EXPECT_EQ(windows[1]->u16(0) & 0x0600, 0);
  EXPECT_EQ(r.back().type, 0x000A);
  EXPECT_EQ(r[r.size() - 2].type, 0x001D);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ExcelWriteTest, BoundsheetAndDbcellOffsetsPointAtTheirRecords) {
  put_number(0, 0, 0, 1);
  put_number(0, 2, 3, 2);
  put_number(1, 5, 1, 3);  // sheet 3 has no cells but follows cells: DBCELL too
  const std::vector<Record> r = saved_records();
  const auto sheets = of_type(r, 0x0085);
  ASSERT_EQ(sheets.size(), 3u);
  // Subtracting the addresses turns the pointer back into an index in r; one less is the record
  // just before the first BOUNDSHEET.
  EXPECT_EQ(r[&*sheets[0] - &r[0] - 1].type, 0x0293);  // right after the STYLEs
  for (const Record *s : sheets) {
    // The first four bytes of BOUNDSHEET hold the absolute position of the sheet's BOF, and INDEX
    // must be the very next record.
    const Record *bof = at_position(r, s->u32(0));
    ASSERT_NE(bof, nullptr);
    EXPECT_EQ(bof->type, 0x0809);
    EXPECT_EQ(bof->u16(2), 0x0010);
    const Record &index = *(bof + 1);
    ASSERT_EQ(index.type, 0x020B);
    ASSERT_EQ(index.body.size(), 16u);
    // All rows here fit in one row block, so INDEX holds a single DBCELL position, at offset 12,
    // and is 16 bytes long.
    const Record *dbcell = at_position(r, index.u32(12));
    ASSERT_NE(dbcell, nullptr);
    EXPECT_EQ(dbcell->type, 0x00D7);
    // DBCELL stores a distance, not a position: it counts back from its own header to the block's
    // first ROW. In the sheet without cells there is no ROW, and the distance leads to the record
    // that follows DIMENSIONS (0x0200).
    const Record *first_row = at_position(r, dbcell->at - dbcell->u32(0));
    ASSERT_NE(first_row, nullptr);
    EXPECT_TRUE(first_row->type == 0x0208 || (first_row - 1)->type == 0x0200);
  }
  const Record *first_index = at_position(r, sheets[0]->u32(0)) + 1;
  EXPECT_EQ(first_index->u16(6), 3);  // last written row + 1
}

TEST_F(ExcelWriteTest, CellsBecomeTheirRecords) {
  ASSERT_EQ(enter("A1", "2.5"), 1);
  ASSERT_EQ(enter("B1", "short"), 1);
  ASSERT_EQ(enter("C1", "a text longer than nine"), 1);
  // Native error codes and the Excel errors an Excel import reads as them.
  const struct {
    uint16_t native;
    uint8_t excel;
  } error_cases[] = {{9, 0x07},      {12, 0x0F}, {64, 0x17}, {60, 0x1D},
                     {0xFFFF, 0x2A}, {6, 0x2A},  {7, 0x0F}};  // 7: none, #VALUE!
  for (size_t i = 0; i < std::size(error_cases); i++) {
    CellImage error{};
    error.value.error = error_cases[i].native;
    // The errors go into row 2 from column A on, in table order, so the records read back line up
    // with error_cases by index.
    ASSERT_EQ(store_cell(doc_, 0, 1, static_cast<int>(i), nullptr, &error, STORE_ERROR, 0), 1);
  }
  const std::vector<Record> r = saved_records();
  const auto numbers = of_type(r, 0x0203);
  ASSERT_EQ(numbers.size(), 1u);
  double value;
  // Row, column and cell format take two bytes each, so the eight-byte number starts at offset 6;
  // memcpy reads it without needing alignment.
  std::memcpy(&value, numbers[0]->body.data() + 6, 8);
  EXPECT_EQ(value, 2.5);
  const auto labels = of_type(r, 0x0204);
  ASSERT_EQ(labels.size(), 2u);
  // A label has the same six bytes and then a length word, which puts its text at offset 8.
  EXPECT_EQ(std::string(labels[0]->body.begin() + 8, labels[0]->body.end()), "short");
  EXPECT_EQ(labels[1]->u16(2), 2);
  EXPECT_EQ(labels[1]->u16(6), 23);
  const auto errors = of_type(r, 0x0205);
  ASSERT_EQ(errors.size(), std::size(error_cases));
  for (size_t i = 0; i < errors.size(); i++) {
    EXPECT_EQ(errors[i]->body[6], error_cases[i].excel) << error_cases[i].native;
    // This record serves both truth values and errors; a 1 in its last byte says that the byte
    // before it is an error code.
    EXPECT_EQ(errors[i]->body[7], 1);
  }
}

TEST_F(ExcelWriteTest, EqualCellFormatsShareOneXfInTheOrderMet) {
  put_number(0, 0, 0, 1, 0x0112);  // fixed, 2 decimals, parentheses
  put_number(0, 1, 0, 2, 0x0112);
  put_number(0, 2, 0, 3, 0x2000);  // centred
  put_number(1, 0, 0, 4, 0x0112);
  const std::vector<Record> r = saved_records();
  const auto xfs = of_type(r, 0x00E0);
  ASSERT_EQ(xfs.size(), 23u);
  EXPECT_EQ(xfs[21]->u16(6), 0x20);  // general alignment
  EXPECT_EQ(xfs[22]->u16(6), 0x22);  // centred
  const auto numbers = of_type(r, 0x0203);
  ASSERT_EQ(numbers.size(), 4u);
  // The two new cell formats take 21 and 22, after the fixed 0 to 20. The last cell is on another
  // sheet and still gets 21: the table belongs to the workbook, not to a sheet.
  EXPECT_EQ(numbers[0]->u16(4), 21);
  EXPECT_EQ(numbers[1]->u16(4), 21);
  EXPECT_EQ(numbers[2]->u16(4), 22);
  EXPECT_EQ(numbers[3]->u16(4), 21);
  // The key (fixed, parentheses, 2 decimals) is no built-in one: format 50.
  EXPECT_EQ(xfs[21]->u16(2), 50);
  const auto formats = of_type(r, 0x041E);
  ASSERT_EQ(formats.size(), 9u);
  EXPECT_EQ(formats[8]->u16(0), 50);
  // A FORMAT body is an index word, a length byte and the text, hence the offset of 3.
  EXPECT_EQ(std::string(formats[8]->body.begin() + 3, formats[8]->body.end()), "0.00 ;(0.00)");
}

TEST_F(ExcelWriteTest, SixtyFourNumberFormatsLeaveTheLastOnGeneral) {
  // 64 fixed keys, four of them Excel's built-in formats 1-4, then four
  // percent keys with parentheses: 64 user formats in all.
  int row = 0;
  for (int flags = 0; flags < 4; flags++)
    for (int decimals = 0; decimals < 16; decimals++)
      put_number(0, row++, 0, 1, static_cast<uint16_t>(0x10 | flags << 8 | decimals));
  for (int decimals = 0; decimals < 4; decimals++)
    put_number(0, row++, 0, 1, static_cast<uint16_t>(0x0130 | decimals));
  const std::vector<Record> r = saved_records();
  EXPECT_EQ(of_type(r, 0x041E).size(), 8u + 63u);
  const auto numbers = of_type(r, 0x0203);
  ASSERT_EQ(numbers.size(), 68u);
  const auto xfs = of_type(r, 0x00E0);
  // The fixed keys leave 60 user formats after the four built-in ones, and the percent keys bring
  // 64. Cell 66 has the 63rd, with index 50 + 62 = 112, the last one written; cell 67 would need
  // the 64th and falls back to format 0.
  EXPECT_EQ(xfs[numbers[66]->u16(4)]->u16(2), 50 + 62);
  EXPECT_EQ(xfs[numbers[67]->u16(4)]->u16(2), 0);
}

TEST_F(ExcelWriteTest, TwoHundredStylesGiveTheirFontsOnce) {
  ASSERT_EQ(install_test_formats(doc_, 200), 1);
  for (int i = 0; i < 200; i++) {
    FormatEntry &e = doc_->formats[i];
    LenString buf[PSTR_MAX_LEN + 2];
    void *name = nullptr;
    const LenString *text = to_pstr(i % 2 ? "Courier" : "Times", buf);
    // The copy takes the length byte and the text, hence the + 1; the entry needs its own block
    // because buf is gone at the end of each turn.
    ASSERT_EQ(mem_dup_block(text, &name, text[0] + 1u), 1);
    e.font_name = static_cast<LenString *>(name);
    e.font_size = static_cast<int16_t>(8 + i % 50);
    e.style_bits = static_cast<uint16_t>(i % 3 == 0 ? 0x01 : 0);
    put_number(0, i, 0, i, 0, static_cast<uint16_t>(i));
  }
  const std::vector<Record> r = saved_records();
  // Name and size repeat every 50 styles, boldness with them every 100.
  EXPECT_EQ(of_type(r, 0x0031).size(), 5u + 100u);
  const auto numbers = of_type(r, 0x0203);
  const auto xfs = of_type(r, 0x00E0);
  ASSERT_EQ(numbers.size(), 200u);
  // The format has no font index 4: the five fixed fonts are 0 to 3 and 5, so the first added one
  // is 6.
  EXPECT_EQ(xfs[numbers[0]->u16(4)]->u16(0), 6);
  EXPECT_EQ(xfs[numbers[150]->u16(4)]->u16(0), xfs[numbers[0]->u16(4)]->u16(0));
}

TEST_F(ExcelWriteTest, NamesBecomeNameRecordsWithTheirReferences) {
  LenString name[PSTR_MAX_LEN + 2], ref[PSTR_MAX_LEN + 2];
  current_sheet = 0;
  ASSERT_EQ(name_define(to_pstr("total", name), to_pstr("B2..C4", ref)), 1);
  ASSERT_EQ(name_define(to_pstr("corner", name), to_pstr("A1", ref)), 1);
  const std::vector<Record> r = saved_records();
  const auto names = of_type(r, 0x0018);
  ASSERT_EQ(names.size(), 2u);
  const Record &area = *names[0];
  // Byte 3 is the name's length and the word at 4 the size of its tokens. The name starts at 14,
  // so the tokens of "total" start at 19.
  EXPECT_EQ(area.body[3], 5);
  EXPECT_EQ(std::string(area.body.begin() + 14, area.body.begin() + 19), "total");
  EXPECT_EQ(area.u16(4), 21);
  EXPECT_EQ(area.body[19], 0x3B);
  // 0xFFFF says that the reference stays inside this workbook. Rows and columns are counted from
  // 0, so B2..C4 reads as rows 1 to 3 and columns 1 to 2.
  EXPECT_EQ(area.u16(20), 0xFFFF);
  EXPECT_EQ(area.u16(34), 1);  // rows 2..4, columns B..C, absolute
  EXPECT_EQ(area.u16(36), 3);
  EXPECT_EQ(area.body[38], 1);
  EXPECT_EQ(area.body[39], 2);
  // "corner" is one letter longer than "total", which moves its first token to 20. A single cell
  // needs one row and one column less than an area, three bytes: 18 and not 21.
  EXPECT_EQ(names[1]->body[20], 0x5A);
  EXPECT_EQ(names[1]->u16(4), 18);
}

TEST_F(ExcelWriteTest, APasswordAsksFirstAndNoLeavesNoFile) {
  // The password is stored as its length, 3, followed by its letters.
  doc_->passwords[0][0] = 3;
  std::memcpy(doc_->passwords[0] + 1, "abc", 3);
  box_answer = BOX_ANSWER_CANCEL;
  EXPECT_EQ(save(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, msg_cstr(MSG_EXCEL_PASSWORD));
  EXPECT_EQ(boxes[0].buttons, MSGBOX_RETRY);
  EXPECT_EQ(pending_error.pending_code, ERR_EXCEL_WRITE);
  EXPECT_FALSE(std::filesystem::exists(path("book.xls")));
  // The folder must be empty, not just lack the workbook: a temporary file left by the refused
  // save would fail here.
  EXPECT_TRUE(std::filesystem::is_empty(dir_));

  boxes.clear();
  box_answer = BOX_ANSWER_FIRST;
  // The refused save left its error pending; it is cleared so that the second save starts without
  // one.
  pending_error = PendingError{};
  const std::vector<Record> r = saved_records();
  EXPECT_EQ(boxes.size(), 1u);
  const auto password = of_type(r, 0x0013);
  ASSERT_EQ(password.size(), 1u);
  EXPECT_EQ(password[0]->u16(0), 0);  // never the password itself
  const Bytes bytes = book();
  // search returns the end when it finds nothing, so equality means that the three letters occur
  // nowhere in the stream.
  EXPECT_EQ(bytes.end(), std::search(bytes.begin(), bytes.end(), doc_->passwords[0] + 1,
                                     doc_->passwords[0] + 4));
}

TEST_F(ExcelWriteTest, RowsPastTheLimitAreCutWithTheNotice) {
  struct Case {
    // Rows and columns count from 0. The last row that can be written is 16382 and DIMENSIONS
    // holds one more, 16383; in the same way column 254 gives 255. In the third case the cell in
    // column 300 is cut, yet its row still counts: 10 + 1 = 11.
    int last_row;
    int last_column;
    const char *notice;  // null: none
    int dimension_rows;
  } cases[] = {
      {20000, 0, "excel vertical", 16383},
      {16382, 0, nullptr, 16383},  // ends on the last written row: nothing lost
      {10, 300, "excel horizontal", 11},
      {20000, 300, "excel horizontal and vertical", 16383},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.last_row);
    boxes.clear();
    fresh_document();
    put_number(0, 0, 0, 1);
    put_number(0, c.last_row, c.last_column, 2);
    const std::vector<Record> r = saved_records();
    const auto dimensions = of_type(r, 0x0200);
    ASSERT_EQ(dimensions.size(), 3u);
    EXPECT_EQ(dimensions[0]->u16(2), c.dimension_rows);
    EXPECT_LE(dimensions[0]->u16(6), 255);
    for (const Record *number : of_type(r, 0x0203)) {
      EXPECT_LE(number->u16(0), 16382);
      EXPECT_LE(number->u16(2), 254);
    }
    if (c.notice == nullptr) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find(c.notice), std::string::npos) << boxes[0].text;
      // No space may follow the expected words. This tells "excel horizontal" from "excel
      // horizontal and vertical", which contains it.
      EXPECT_EQ(boxes[0].text.find(std::string(c.notice) + " "), std::string::npos);
    }
  }
}

TEST_F(ExcelWriteTest, AFailedSaveKeepsTheOldFile) {
  put_number(0, 0, 0, 1);
  // The temporary stream is closed at the end of this statement, so the old text is on disk before
  // the save starts.
  std::ofstream(path("book.xls")) << "the old workbook";
  // Every write of the compound file now reports failure, so the save breaks while writing, after
  // the document itself was accepted.
  foundation_hooks.compound_write = [](FILE *, const uint8_t *, int32_t) { return 0; };
  EXPECT_EQ(save(), 0);
  EXPECT_NE(pending_error.pending_code, 0);
  EXPECT_EQ(read_text(path("book.xls")), "the old workbook");
  // One entry means that only the old workbook is there, with no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(ExcelWriteTest, ASinkThatFailsEndsTheWriterWithItsError) {
  put_number(0, 0, 0, 1);
  StreamRecord *stream = export_stream();
  LenString buf[PSTR_MAX_LEN + 2];
  ASSERT_EQ(
      stream_init(stream, to_pstr(path("book.xls"), buf), STREAM_KIND_COMPOUND, STREAM_MODE_UPDATE),
      IO_OK);
  ASSERT_EQ(stream_begin_save(stream), IO_OK);
  // A lambda without captures can still use a static, which counts the calls here. The separate
  // reset matters when the test is run repeatedly in one process, since a static is initialised
  // only once.
  static int calls;
  calls = 0;
  EXPECT_EQ(write_excel([](const uint8_t *, int32_t) { return ++calls < 30 ? 1 : 0; }), 0);
  // The 30th call is the first to fail, and a count of exactly 30 shows that the writer did not
  // call the sink again after it.
  EXPECT_EQ(calls, 30);
  EXPECT_EQ(pending_error.pending_code, ERR_EXCEL_WRITE);
  stream_end_save(stream, 1);
  stream_dispose(stream);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(ExcelWriteTest, FailedAllocationsGiveErrorTwentyOne) {
  put_number(0, 0, 0, 1, 0x0112);
  ASSERT_EQ(enter("B2", "text"), 1);
  put_number(1, 3, 3, 2, 0x2000);
  StreamRecord *stream = export_stream();
  LenString buf[PSTR_MAX_LEN + 2];
  to_pstr(path("book.xls"), buf);
  // Every run opens the stream, writes and closes it again, so a failed run leaves nothing for the
  // next. A run that fails must return 0 with the out-of-memory error and leave the folder empty.
  const long runs = mem_sweep(
      false,
      [&] {
        stream_init(stream, buf, STREAM_KIND_COMPOUND, STREAM_MODE_UPDATE);
        stream_begin_save(stream);
      },
      [&] {
        const int ok = write_excel(export_write_callback);
        // The second argument is 1 when the save is to be dropped, so a failed writer's partial
        // file does not stay behind.
        stream_end_save(stream, !ok);
        stream_dispose(stream);
        return ok;
      },
      [&](int result) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
        EXPECT_TRUE(std::filesystem::is_empty(dir_));
      });
  // The lower bound guards against a sweep that ends almost at once and so checks hardly anything.
  // The lines after it look at the last run, which must have succeeded: no error pending, and the
  // file in place.
  EXPECT_GT(runs, 10);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_TRUE(std::filesystem::exists(path("book.xls")));
}

TEST_F(ExcelWriteTest, OtherProgramsReadTheWorkbookBack) {
  if (!have_xlrd()) GTEST_SKIP() << "python3 with xlrd and olefile is missing";
  ASSERT_EQ(enter("A1", "1.25"), 1);
  ASSERT_EQ(enter("B1", "hello"), 1);
  put_number(0, 1, 0, 35807, 0x50);  // d-mmm-yy: 12-Jan-98
  put_number(1, 0, 2, -7, 0x0312);
  LenString name[PSTR_MAX_LEN + 2], ref[PSTR_MAX_LEN + 2];
  ASSERT_EQ(name_define(to_pstr("total", name), to_pstr("A1..B2", ref)), 1);
  ASSERT_EQ(save(), 1);
  EXPECT_EQ(command_output("/usr/bin/python3 -c 'import olefile; print(olefile.OleFileIO(\"" +
                           path("book.xls") + "\").listdir())'"),
            "[['Book']]\n");
  std::string names;
  // Builds the list as Python prints it, with quotes and commas; its closing bracket comes with
  // the expected text below.
  for (int i = 0; i < 3; i++) names += std::string(i ? ", '" : "['") + sheet_text(i) + "'";
  EXPECT_EQ(xlrd("print(b.biff_version, b.sheet_names())\n"
                 "s = b.sheet_by_index(0)\n"
                 "print(s.cell_value(0, 0), s.cell_value(0, 1), s.cell_value(1, 0))\n"
                 "print(xlrd.xldate_as_tuple(s.cell_value(1, 0), b.datemode))\n"
                 "print(b.sheet_by_index(1).cell_value(0, 2))\n"
                 "print([n.name for n in b.name_obj_list])"),
            "70 " + names + "]\n1.25 hello 35807.0\n(1998, 1, 12, 0, 0, 0)\n-7.0\n['total']\n");
  if (program_installed("gsf")) {
    EXPECT_NE(command_output("gsf list '" + path("book.xls") + "' 2>&1").find("Book"),
              std::string::npos);
  }
}

TEST_F(ExcelWriteTest, SsconvertReadsEverySheet) {
  if (!program_installed("ssconvert")) GTEST_SKIP() << "ssconvert is missing";
  ASSERT_EQ(enter("A1", "3"), 1);
  ASSERT_EQ(enter("B2", "two words"), 1);
  put_number(1, 0, 0, 0.5);
  ASSERT_EQ(save(), 1);
  // With -S each sheet goes to its own file, numbered from 0 in place of %n, and the raw format
  // gives the values without the cells' number formats.
  command_output("ssconvert -S -T Gnumeric_stf:stf_assistant -O format=raw '" + path("book.xls") +
                 "' '" + path("out.%n.csv") + "' >/dev/null 2>&1");
  EXPECT_EQ(read_text(path("out.0.csv")), "3,\n,\"two words\"\n");
  EXPECT_EQ(read_text(path("out.1.csv")), "0.5\n");
  EXPECT_EQ(read_text(path("out.2.csv")), "\n");  // an empty sheet
}

}  // namespace

namespace {

class ExcelWriteFormulaTest : public ExcelWriteTest {
 protected:
  // The document must be marked before recalculate runs, and recalculation must not be suspended,
  // or the formulas would be saved without their results.
  void recalc() {
    recalc_switches.suspended = 0;
    doc_recalc_requested(doc_) = 1;
    recalculate(1);
  }
  static std::string fallback_mark() {
    // Only the first four bytes of the message are compared, or fewer if it is shorter. The
    // exporter puts them before the text of a formula it cannot translate.
    const LenString *m = msg_lookup(1291);
    return std::string(reinterpret_cast<const char *>(m + 1), std::min<size_t>(m[0], 4));
  }
};

TEST_F(ExcelWriteFormulaTest, FormulasCarryTokensResultsAndTheirFallback) {
  ASSERT_EQ(enter("A1", "2"), 1);
  ASSERT_EQ(enter("B1", "=A1+1"), 1);
  ASSERT_EQ(enter("C1", "=upper(\"ab\")"), 1);
  ASSERT_EQ(enter("D1", "=Lib:ext(1)+2"), 1);
  LenString name[PSTR_MAX_LEN + 2], ref[PSTR_MAX_LEN + 2];
  ASSERT_EQ(name_define(to_pstr("total", name), to_pstr("A1", ref)), 1);
  ASSERT_EQ(enter("E1", "=total*2"), 1);
  recalc();
  const std::vector<Record> r = saved_records();
  const auto formulas = of_type(r, 0x0006);
  // Four formulas are entered, but D1 calls an external function and is saved as a label, which
  // leaves B1, C1 and E1.
  ASSERT_EQ(formulas.size(), 3u);
  const Record &sum = *formulas[0];
  double value;
  std::memcpy(&value, sum.body.data() + 6, 8);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(sum.u16(14) & 2, 2);  // calculate on load
  // The word at 20 is the size of the tokens, which start at 22. For A1+1 they are a reference of
  // 4 bytes, whose 0xC0 marks row and column as relative, the integer 1 in 3 bytes and the
  // addition in 1: 8 in all.
  EXPECT_EQ(sum.u16(20), 8);
  EXPECT_EQ(Bytes(sum.body.begin() + 22, sum.body.end()),
            (Bytes{0x44, 0x00, 0xC0, 0x00, 0x1E, 0x01, 0x00, 0x03}));
  const Record &text = *formulas[1];
  EXPECT_EQ(text.body[6], 0);
  // 0xFFFF in the top word of the result field says that the result is no number, and the 0 in
  // byte 6 that it is a text. The text itself comes in the STRING record right after the formula.
  EXPECT_EQ(text.u16(12), 0xFFFF);
  const Record *string = &text + 1;
  ASSERT_EQ(string->type, 0x0207);
  EXPECT_EQ(std::string(string->body.begin() + 2, string->body.end()), "AB");
  EXPECT_EQ(formulas[2]->body[22], 0x23);  // tName of the first written name
  EXPECT_EQ(formulas[2]->u16(23), 1);
  const auto labels = of_type(r, 0x0204);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(std::string(labels[0]->body.begin() + 8, labels[0]->body.end()),
            fallback_mark() + "Lib:ext(1)+2");
  if (!program_installed("ssconvert")) GTEST_SKIP() << "ssconvert is missing";
  command_output("ssconvert -S -T Gnumeric_stf:stf_assistant -O format=raw '" + path("book.xls") +
                 "' '" + path("out.%n.csv") + "' >/dev/null 2>&1");
  const std::string values = read_text(path("out.0.csv"));
  EXPECT_EQ(values.substr(0, 7), "2,3,AB,") << values;
  EXPECT_NE(values.find("Lib:ext(1)+2"), std::string::npos) << values;
  EXPECT_EQ(values.substr(values.size() - 3), ",4\n") << values;
  // Gnumeric reads the formulas themselves, not only their results.
  command_output("ssconvert '" + path("book.xls") + "' '" + path("book.gnumeric") +
                 "' >/dev/null 2>&1");
  // Gnumeric's own files are compressed with gzip, so they are unpacked before the search.
  const std::string xml = command_output("zcat '" + path("book.gnumeric") + "'");
  EXPECT_NE(xml.find(">=A1+1<"), std::string::npos);
  EXPECT_NE(xml.find(">=total*2<"), std::string::npos);
}

}  // namespace

namespace {

// The block comes from the program's allocator because it replaces arrays that mem_free_and_null
// releases, and the document takes it over. The items are copied into raw zeroed memory, so T must
// be a plain struct.
template <typename T>
T *owned_array(std::initializer_list<T> items) {
  T *block = static_cast<T *>(mem_alloc_zero(items.size() * sizeof(T)));
  std::copy(items.begin(), items.end(), block);
  return block;
}

double double_at(const Record &r, size_t i) {
  double value;
  std::memcpy(&value, r.body.data() + i, 8);
  return value;
}

TEST_F(ExcelWriteFormulaTest, SheetSettingsGoIntoTheirRecords) {
  mem_free_and_null(&doc_->column_widths);
  // Each run gives its last column and a width. The first ends before column A, the next two cover
  // columns 0 to 1 and 2 to 4, and the last is the default for the rest. Widths double on the way
  // out, 2000 to 4000, and the default of 1280 becomes 10 characters.
  doc_->column_widths = owned_array<SizeRun>({{-1, 500}, {1, 2000}, {4, 3000}, {0x7FFF, 1280}});
  doc_->column_width_count = 4;
  mem_free_and_null(&doc_->manual_breaks);
  // The break has a row and no column, so only the row break record appears, with 4 written as 5.
  doc_->manual_breaks = owned_array<ManualBreak>({{4, BOUNDS_UNSET}});
  doc_->manual_break_count = 1;
  // What a new document's page setup and sheets start with: no bands, no
  // data table.
  doc_->footer_band.source[0] = BOUNDS_UNSET;
  for (int k = 0; k < doc_->sheet_count; k++)
    for (SheetBounds &range : doc_->sheets[k].stored_ranges) range.first_row = BOUNDS_UNSET;
  doc_->header_band.source[0] = 0;
  doc_->header_band.source[2] = 1;
  doc_->header_band.alignment = 1;
  // Margins are in units of this resolution and leave in inches: at 72, the margins 72, 144, 36
  // and 0 become 1, 2, 0.5 and 0.
  doc_->print_config.resolution_h = 72;
  const int32_t margins[4] = {72, 144, 36, 0};  // top, left, bottom, right
  std::memcpy(doc_->print_config.margins, margins, sizeof margins);
  // The table covers rows 2 to 5 and columns 1 to 3. Its record leaves out the first row and
  // column, which hold the inputs, and so reads 3 to 5 and 2 to 3. Range 4 is the input cell A1,
  // and range 5 stays unset.
  doc_->stored_ranges[3] = SheetBounds{2, 5, 1, 3};
  doc_->stored_ranges[4] = SheetBounds{0, 0, 0, 0};
  doc_->stored_ranges[5].first_row = BOUNDS_UNSET;
  ASSERT_EQ(enter("B1", "head"), 1);
  // The reference to another sheet is what makes the writer declare that sheet; the EXTERNSHEET
  // checks at the end depend on it.
  ASSERT_EQ(enter("A2", "=" + sheet_text(1) + "!A1+1"), 1);
  const std::vector<Record> r = saved_records();

  const auto columns = of_type(r, 0x007D);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0]->u16(0), 0);
  EXPECT_EQ(columns[0]->u16(2), 1);
  EXPECT_EQ(columns[0]->u16(4), 4000);
  EXPECT_EQ(columns[1]->u16(0), 2);
  EXPECT_EQ(columns[1]->u16(2), 4);
  EXPECT_EQ(of_type(r, 0x0055)[0]->u16(0), 10);
  const auto headers = of_type(r, 0x0014);
  ASSERT_EQ(headers.size(), 3u);
  // The band takes its text from B1. Alignment 1 becomes the code &R, and the first byte counts
  // code and text: 2 + 4 = 6.
  EXPECT_EQ(std::string(headers[0]->body.begin(), headers[0]->body.end()), "\x06&Rhead");
  EXPECT_EQ(of_type(r, 0x0015)[0]->body, Bytes{0});
  EXPECT_EQ(double_at(*of_type(r, 0x0026)[0], 0), 2.0);
  EXPECT_EQ(double_at(*of_type(r, 0x0027)[0], 0), 0.0);
  EXPECT_EQ(double_at(*of_type(r, 0x0028)[0], 0), 1.0);
  EXPECT_EQ(double_at(*of_type(r, 0x0029)[0], 0), 0.5);
  const auto breaks = of_type(r, 0x001B);
  ASSERT_EQ(breaks.size(), 1u);  // only the sheet that has them
  EXPECT_EQ(breaks[0]->body, (Bytes{1, 0, 5, 0}));
  EXPECT_TRUE(of_type(r, 0x001A).empty());
  const auto tables = of_type(r, 0x0236);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->body, (Bytes{3, 0, 5, 0, 2, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // The other sheet is declared in the globals and in the first sheet.
  const auto counts = of_type(r, 0x0016);
  const auto externs = of_type(r, 0x0017);
  ASSERT_EQ(counts.size(), 2u);
  ASSERT_EQ(externs.size(), 2u);
  EXPECT_EQ(counts[0]->u16(0), 1);
  const std::string other = sheet_text(1);
  EXPECT_EQ(std::string(externs[0]->body.begin(), externs[0]->body.end()),
            std::string(1, char(other.size() + 1)) + "\x03" + other);
  // The positions tell the two declarations apart: the globals' one comes before the first
  // BOUNDSHEET, the sheet's own after the last.
  EXPECT_LT(externs[0]->at, of_type(r, 0x0085)[0]->at);
  EXPECT_GT(externs[1]->at, of_type(r, 0x0085).back()->at);
}

}  // namespace

namespace {

// No recalc() comes before the save, so only the record and the size of its tokens are checked,
// not the result.
TEST_F(ExcelWriteFormulaTest, AFormulaNotYetCalculatedIsWrittenToo) {
  ASSERT_EQ(enter("A1", "=1+1"), 1);
  const std::vector<Record> r = saved_records();
  const auto formulas = of_type(r, 0x0006);
  ASSERT_EQ(formulas.size(), 1u);
  EXPECT_EQ(formulas[0]->u16(20), 7);  // tInt 1, tInt 1, tAdd
}

}  // namespace
