// 1-2-3 worksheet files: WKS, WK1 and multi-sheet files built byte by byte
// and read from disk, the writer's records, our files read back by us and
// by ssconvert, the conversion questions with hostile texts, and a seeded
// mutation loop of the reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/messages.h"
#include "docfile/open_state.h"
#include "formats/foreign_import.h"
#include "formats/foreign_writers.h"
#include "formats/lotus/lotus_prompt.h"
#include "formats/tests/cell_values.h"
#include "formats/tests/peer_tools.h"
#include "formula/recalc.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/errors.h"
#include "foundation/picture.h"
#include "foundation/stream.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_store.h"
#include "sheet/format_family.h"
#include "sheet/format_intern.h"
#include "sheet/format_table.h"
#include "sheet/names.h"
#include "shell/lotus_prompt_box.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"

namespace {

using Bytes = std::string;

// Low byte first, and just the low 16 bits are kept, so a negative argument comes out in two's
// complement: -1 gives FF FF and -20 gives EC FF. Tests use this to write rows and columns such as
// -1 or -5.
Bytes u16(int v) { return Bytes{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// Type word, length word, data. The length counts the data alone, so a record takes 4 bytes more
// than its payload. The 0x10000 limit of the length word isn't checked here.
Bytes record(int type, const Bytes &data) {
  return u16(type) + u16(static_cast<int>(data.size())) + data;
}

// The three wrappers differ just in the word inside the opening record of type 0; type 1 closes
// the file. The opening record is 6 bytes long, so the first record of a test starts at offset 6.
// Files from wks() are read as variant 1, from wk1() as 2 and from multi() as 3 or 4.
Bytes wk1(const Bytes &records) { return record(0, u16(0x0406)) + records + record(1, ""); }
Bytes wks(const Bytes &records) { return record(0, u16(0x0404)) + records + record(1, ""); }
Bytes multi(const Bytes &records) { return record(0, u16(0x1000)) + records + record(1, ""); }

// A WKS/WK1 cell head: format, column, row.
Bytes head(int format, int column, int row) {
  // Five bytes, which is why tests look for a cell's own data at offset 5. Note the two spellings:
  // Bytes(n, c) repeats one byte n times, while Bytes{a, b} lists the bytes themselves.
  return Bytes(1, static_cast<char>(format)) + u16(column) + u16(row);
}
// A multi-sheet cell head: row, sheet, column.
Bytes folded(int row, int sheet, int column) {
  // Sheet and column take one byte each. The reader lays the sheets side by side, 256 columns
  // apart, so sheet 2, column 3 is looked up as column 515.
  return u16(row) + Bytes{static_cast<char>(sheet), static_cast<char>(column)};
}

// The text must carry its own alignment prefix as its first character, for the reader takes that
// character as one even when it is an ordinary letter. A zero byte ends the text.
Bytes label(int column, int row, const std::string &text, int format = 0x7F) {
  return record(15, head(format, column, row) + text + Bytes(1, '\0'));
}
// 4 bytes of header, 5 of cell head and 2 of value make 11, so a second record after one integer
// cell starts at offset 6 + 11 = 17.
Bytes integer(int column, int row, int value, int format = 0x71) {
  return record(13, head(format, column, row) + u16(value));
}
// The name may have at most 16 characters: a longer one would make the unsigned difference wrap
// round to a huge count.
Bytes name16(const std::string &name) { return name + Bytes(16 - name.size(), '\0'); }
// 24 bytes of data: the padded name, then both corners as column before row.
Bytes name_record(const std::string &name, int c1, int r1, int c2, int r2) {
  return record(11, name16(name) + u16(c1) + u16(r1) + u16(c2) + u16(r2));
}
// A 10-byte real for `value` (a normal double).
Bytes real10(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  // A double leaves the leading 1 of its mantissa implicit, the 10-byte form stores it as bit 63.
  // The 52 fraction bits therefore move up by 11 to sit right below it. For 2.5, which is 1.25
  // times 2, the mantissa becomes A000000000000000 in hex.
  const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) << 11 | uint64_t{1} << 63;
  // The exponent changes its bias from 1023 to 16383. For 2.5 the stored 1024 becomes 1 and then
  // 16384, written as 0x4000; a negative value gets 0x8000 added in the last word.
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023 + 16383;
  Bytes out;
  for (int i = 0; i < 8; i++) out += static_cast<char>((mantissa >> (8 * i)) & 0xFF);
  return out + u16(exponent | (bits >> 63 ? 0x8000 : 0));
}

// Splits a file back into type and data by following the length words. Fewer than 4 bytes left
// over end the walk, and a last record that claims more than the file holds is cut at its end by
// substr.
std::vector<std::pair<int, Bytes>> records_of(const Bytes &file) {
  std::vector<std::pair<int, Bytes>> out;
  for (size_t at = 0; at + 4 <= file.size();) {
    // The bytes pass through uint8_t first, because a char may be signed and 0x96 would otherwise
    // widen to a negative number and spoil the type.
    const int type = static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8;
    const size_t length = static_cast<uint8_t>(file[at + 2]) |
                          static_cast<size_t>(static_cast<uint8_t>(file[at + 3])) << 8;
    out.push_back({type, file.substr(at + 4, length)});
    at += 4 + length;
  }
  return out;
}

// The bytes of the latest export. write() empties it first, so a test that needs one export after
// making another must take a copy.
Bytes written;
// Appends, so the writer may hand over the file in as many pieces as it likes; 1 tells it to go
// on.
int capture(const uint8_t *bytes, int32_t count) {
  written.append(reinterpret_cast<const char *>(bytes), static_cast<size_t>(count));
  return 1;
}
// A sink that reports failure at the first call, to see how the export ends when nothing can be
// stored.
int refuse(const uint8_t *, int32_t) { return 0; }

// The prompt's scripts and the answer given to each.
std::vector<std::string> scripts;
// What the tests see the answers do: 1 goes on with the item, 2 goes on and asks no more questions
// of the kind, 0 ends the import with failure.
double prompt_answer = 0;
// Takes the place of the prompt's script runner: it logs the script without compiling it and
// answers at once.
int answer_prompt(const char *script, double *answer) {
  scripts.push_back(script);
  *answer = prompt_answer;
  return 1;
}
// Message texts are joined with nothing between them, so comparing the whole string with one
// message also proves that a single box was shown.
std::string box_texts;
int box_answer = 1;
int answer_box(const char *text, const char *, int) {
  box_texts += text;
  return box_answer;
}
std::string rename_answer;
// Logs into the same list as answer_prompt, so scripts.size() counts rename questions and
// conversion questions together. The reply is handed over as a length-prefixed string.
int answer_rename(const char *text, QuestionAnswer *answer) {
  scripts.push_back(text);
  c_to_pstr_buf(rename_answer.c_str(), answer->text);
  return 1;
}

// Gives each test an empty document, a directory of its own and prompts that answer themselves.
// The runners and the box are global hooks, replaced in SetUp and put back in TearDown. Files are
// read from disk through the document's stream by read(), and exported into the global `written`
// by write(). Their variant numbers differ by one: write(0) makes what read(…, 1) takes, and
// write(1) what read(…, 2) takes.
class LotusFilesTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    char pattern[] = "/tmp/vllotusXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The old hooks must be saved before the assignments below, or TearDown would put the test's
    // own functions back. box_ops is saved as a whole although a single entry is replaced.
    saved_runner_ = lotus_prompt_runner;
    saved_question_ = open_question_runner;
    saved_box_ = box_ops;
    lotus_prompt_runner = answer_prompt;
    open_question_runner = answer_rename;
    box_ops.message_box = answer_box;
    // These are globals and keep their contents from one test to the next, so each test starts by
    // clearing them.
    scripts.clear();
    box_texts.clear();
    written.clear();
    prompt_answer = 1;
    box_answer = 1;
    rename_answer.clear();
  }
  void TearDown() override {
    lotus_prompt_runner = saved_runner_;
    open_question_runner = saved_question_;
    box_ops = saved_box_;
    DepsTest::TearDown();
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }

  // Numbers its files, so a test that reads several times doesn't write over an earlier one. The
  // stream is a temporary that closes at the end of its statement, so the bytes are on disk before
  // the path is returned.
  std::string write_file(const Bytes &bytes) {
    const std::string path = dir_ + "/sheet" + std::to_string(files_++);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Reads the bytes as a file of `variant` into the test document.
  int read(const Bytes &bytes, int variant) {
    // Cleared first, so whatever it holds afterwards comes from this read. The document itself
    // isn't emptied: cells of an earlier read stay unless the test calls fresh_document() in
    // between.
    pending_error = PendingError{};
    // A test may read several files into one document, so the stream of the previous read goes
    // before a new one is set up.
    stream_dispose(&doc_->stream);
    EXPECT_EQ(stream_init(&doc_->stream, pstr_temp(write_file(bytes)), 1, STREAM_MODE_READ), IO_OK);
    EXPECT_EQ(stream_open(&doc_->stream), IO_OK);
    current_document = doc_;
    const int ok = read_lotus(variant);
    stream_close(&doc_->stream);
    return ok;
  }
  // Returns a copy, because cell_lookup_state is shared and the next lookup overwrites it.
  CellImage cell(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    return cell_lookup_state.image;
  }
  std::string text(int row, int column) {
    const CellImage c = cell(row, column);
    const int kind = cell_kind(c.state);
    if (kind != CELL_SHORT_TEXT && kind != CELL_LONG_TEXT) return "<none>";
    return from_pstr(cell_image_text(&c));
  }
  // -12345 marks a cell without a number; no test stores that value.
  double number(int row, int column) { return cell_number_or(doc_, row, column, -12345); }
  void put_number(int row, int column, double value, uint16_t format = 0) {
    CellImage c{};
    c.value.number = value;
    c.format = format;
    ASSERT_EQ(store_cell(doc_, 0, row, column, nullptr, &c, STORE_NUMBER, 0), 1);
  }
  void put_text(int row, int column, const std::string &s, uint16_t format = 0) {
    CellImage c{};
    c.format = format;
    LenString buf[PSTR_MAX_LEN + 2];
    ASSERT_EQ(store_cell(doc_, 0, row, column, to_pstr(s, buf), &c, STORE_TEXT, 0), 1);
  }
  // The cursor goes to A1 because it becomes part of the file: two exports of equal documents
  // could otherwise differ and the byte-for-byte comparisons would fail.
  int write(int variant) {
    written.clear();
    current_document = doc_;
    current_sheet = 0;
    current_row = current_column = 0;  // the cursor the file records
    return write_lotus(variant, capture);
  }

  std::string dir_;
  int files_ = 0;
  int (*saved_runner_)(const char *, double *) = nullptr;
  int (*saved_question_)(const char *, QuestionAnswer *) = nullptr;
  BoxOps saved_box_{};
};

// The first character is taken off whatever it is, so "xplain" reads as "plain" without an
// alignment. The exception is the backslash, which stays in the text: "\-" is kept whole and
// aligned left.
TEST_F(LotusFilesTest, LabelPrefixesGiveTheAlignment) {
  const struct {
    std::string stored;
    std::string text;
    uint16_t align;
  } cases[] = {
      {"'left", "left", CELL_ALIGN_LEFT},     {"^centre", "centre", CELL_ALIGN_CENTRE},
      {"\"right", "right", CELL_ALIGN_RIGHT}, {"\\-", "\\-", CELL_ALIGN_LEFT},
      {"|page", "page", CELL_ALIGN_LEFT},     {"xplain", "plain", 0},
  };
  Bytes records;
  for (size_t i = 0; i < std::size(cases); i++)
    records += label(0, static_cast<int>(i), cases[i].stored);
  ASSERT_EQ(read(wk1(records), 2), 1) << pending_error.pending_code;
  for (size_t i = 0; i < std::size(cases); i++) {
    EXPECT_EQ(text(static_cast<int>(i), 0), cases[i].text) << cases[i].stored;
    EXPECT_EQ(cell(static_cast<int>(i), 0).format & CELL_ALIGN_MASK, cases[i].align)
        << cases[i].stored;
  }
}

// The low digit of the numeric formats is the number of decimals and comes through unchanged: 0x13
// gives 0x3043. The top bit is the lock alone, so 0x02 and 0x82 give the same attribute 0x3012 and
// differ just in CELL_LOCKED.
TEST_F(LotusFilesTest, FormatBytesBecomeAttributeWords) {
  const struct {
    int format;
    uint16_t attribute;
    bool locked;
  } cases[] = {
      {0x02, 0x3012, false}, {0x13, 0x3043, false}, {0x22, 0x3322, false}, {0x31, 0x3031, false},
      {0x42, 0x3312, false}, {0x55, 0x3005, false}, {0x71, 0x3000, false}, {0x72, 0x3050, false},
      {0x76, 0x3800, false}, {0x7C, 0x30D0, false}, {0x7F, 0x3032, false}, {0x82, 0x3012, true},
  };
  // The window record. Its byte at offset 4 is the default format, 0x32, which is what the cell
  // with format 0x7F ends up with: 0x3032, the percent format with two decimals. The word at
  // offset 6 is the default column width.
  Bytes records =
      record(7, u16(0) + u16(0) + Bytes(1, '\x32') + Bytes(1, 0) + u16(9) + Bytes(16, 0));
  for (size_t i = 0; i < std::size(cases); i++)
    records += integer(1, static_cast<int>(i), 5, cases[i].format);
  ASSERT_EQ(read(wks(records), 1), 1) << pending_error.pending_code;
  for (size_t i = 0; i < std::size(cases); i++) {
    const CellImage c = cell(static_cast<int>(i), 1);
    EXPECT_EQ(c.format, cases[i].attribute) << std::hex << cases[i].format;
    EXPECT_EQ((c.state & CELL_LOCKED) != 0, cases[i].locked) << std::hex << cases[i].format;
  }
}

TEST_F(LotusFilesTest, SmallNumbersAndRealsOfMultiSheetFiles) {
  // An even word is twice the number: 0x0014 is 20, so 10. In an odd word the upper 12 bits are a
  // factor and the three bits above the lowest pick a scale: 0x0031 is 3 times 5000, 0x0035 is 3
  // times 1/20, 0x003D is 3 times 1/16 and 0x002F is 2 times 1/64.
  const struct {
    int word;
    double value;
  } small[] = {{0x0014, 10},   {-20, -10},       {0x0031, 15000},
               {0x0035, 0.15}, {0x003D, 0.1875}, {0x002F, 0.03125}};
  Bytes records;
  for (size_t i = 0; i < std::size(small); i++)
    records += record(0x18, folded(static_cast<int>(i), 0, 0) + u16(small[i].word));
  records += record(0x17, folded(0, 2, 3) + real10(-1234.5));
  records += record(0x17, folded(1, 2, 3) + Bytes(8, '\0') + u16(0xFFFF));
  ASSERT_EQ(read(multi(records), 3), 1) << pending_error.pending_code;
  for (size_t i = 0; i < std::size(small); i++)
    EXPECT_DOUBLE_EQ(number(static_cast<int>(i), 0), small[i].value) << i;
  // Sheet 2, column 3 is column 515 of the one sheet.
  EXPECT_DOUBLE_EQ(number(0, 515), -1234.5);
  // A real without a number is kept as an error value.
  EXPECT_EQ(cell_kind(cell(1, 515).state), CELL_ERROR);
}

TEST_F(LotusFilesTest, MultiSheetFormatRunsAndDefaults) {
  // Sheet 0: default format record (byte 4: fixed 2); row 3 runs: one
  // column percent 1, then three columns currency 0; row 4 refers to row 3.
  Bytes records = record(0x13, Bytes{0, 1, 0, 0, 0x02});
  // A run is 4 bytes led by its format. When the top bit of its fourth byte is set, a fifth byte
  // gives the number of further columns, here 2. So column 0 takes 0x31, columns 1 to 3 take 0x20,
  // and column 6 falls back to the default.
  records +=
      record(0x13, Bytes{0, 0} + u16(3) + Bytes{0x31, 0, 0, 0} + Bytes{0x20, 0, 0, char(0x80), 2});
  records += record(0x13, Bytes{0, 2} + u16(4) + u16(0) + u16(3));
  // Column 2 lies inside the repeated run and shows that the count is applied, column 6 lies
  // behind it. Cell (5, 0) below has no runs for its row at all.
  for (int column : {0, 2, 6}) records += record(0x18, folded(3, 0, column) + u16(2));
  records += record(0x18, folded(4, 0, 1) + u16(2));
  records += record(0x18, folded(5, 0, 0) + u16(2));
  ASSERT_EQ(read(multi(records), 4), 1) << pending_error.pending_code;
  EXPECT_EQ(cell(3, 0).format & 0xFFF, 0x031);
  EXPECT_EQ(cell(3, 2).format & 0xFFF, 0x320);
  EXPECT_EQ(cell(3, 6).format & 0xFFF, 0x012);  // past the runs: the default
  EXPECT_EQ(cell(4, 1).format & 0xFFF, 0x320);
  EXPECT_EQ(cell(5, 0).format & 0xFFF, 0x012);
}

TEST_F(LotusFilesTest, RowsAndColumnsOutsideTheFileAreRefused) {
  // Row index 8191 is the last one a file may name, so this cell must still arrive.
  ASSERT_EQ(read(wk1(integer(0, 8191, 7)), 2), 1);
  EXPECT_DOUBLE_EQ(number(8191, 0), 7);
  // One step past each limit: row 8192, column 256, row -1 (read as 65535) and a sheet too far.
  // Then records shorter than their fields: a name without its 8 bytes of range and an empty
  // record 75. The last two are a record claiming 0x07FF bytes that aren't there, and a file that
  // stops right after its opening record.
  const Bytes bad[] = {wk1(integer(0, 8192, 7)),
                       wk1(integer(256, 0, 7)),
                       wk1(integer(0, -1, 7)),
                       multi(record(0x18, folded(0, 100, 0) + u16(2))),
                       wk1(record(11, name16("short"))),
                       wk1(record(75, "")),
                       wk1(Bytes("\x0e\x00\xff\x07", 4)),
                       Bytes("\x00\x00\x02\x00\x06\x04", 6)};
  for (const Bytes &file : bad) {
    fresh_document();
    // Picks the variant from the file's own opening word at bytes 4 and 5: 00 10 is the
    // multi-sheet 0x1000, 06 04 the WK1 word.
    EXPECT_EQ(read(file, file[4] == 0 && file[5] == 0x10 ? 3 : 2), 0);
    EXPECT_EQ(pending_error.pending_code, ERR_FILE_MALFORMED);
  }
}

// A malformed record keeps, with error 1075, its type and the offset of its
// header; a record that cannot be taken whole keeps the type its header
// gives.
TEST_F(LotusFilesTest, MalformedRecordsKeepTheirTypeAndOffset) {
  // Offsets count from the start of the file: 6 is the first record after the opening one, 17 the
  // record behind one 11-byte integer cell. Records of multi-sheet files are reported with 256
  // added to their type, so 0x18 appears as 0x118 and can't be confused with a one-sheet record of
  // the same number.
  const struct {
    const char *what;
    Bytes file;
    int variant;
    int32_t record;
    int32_t offset;
  } cases[] = {
      {"a row past the last", wk1(integer(0, 8192, 7)), 2, 13, 6},
      {"after a sound cell", wk1(integer(0, 0, 1) + integer(256, 0, 7)), 2, 13, 17},
      {"a short name", wk1(record(11, name16("short"))), 2, 11, 6},
      {"a sheet past the last", multi(record(0x18, folded(0, 100, 0) + u16(2))), 3, 0x18 + 256, 6},
      {"longer than the buffer", wk1(Bytes("\x0e\x00\xff\x07", 4)), 2, 14, 6},
      {"no record after the BOF", Bytes("\x00\x00\x02\x00\x06\x04", 6), 2, 0, 6},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    fresh_document();
    pending_error = PendingError{};
    EXPECT_EQ(read(c.file, c.variant), 0);
    EXPECT_EQ(pending_error.pending_code, ERR_FILE_MALFORMED);
    EXPECT_EQ(pending_error.damage_record, c.record);
    EXPECT_EQ(pending_error.damage_offset, c.offset);
  }
}

// Records a variant does not have, or that name more than it keeps, end
// in a sound document or in 1075, never in a fault or a leak.
TEST_F(LotusFilesTest, HostileRecordsGiveASoundDocumentOr1075) {
  // 73 ones summed: more than 255 characters of text once decoded.
  Bytes long_sum;
  // Formula bytes are in postfix order: 73 constants of 3 bytes each, then 72 additions (9) and
  // the end mark (3). That is 219 + 72 + 1 = 292 bytes, so the length word in the record needs
  // both of its bytes.
  for (int i = 0; i < 73; i++) long_sum += Bytes{5, 1, 0};
  long_sum += Bytes(72, 9) + Bytes{3};
  // The first case writes type 0x113 into a one-sheet file. This is the number under which the
  // reader knows the multi-sheet format record 0x13, so it must not be taken for one here.
  const struct {
    const char *what;
    Bytes file;
    int variant;
    int error;  // 0: the file opens
  } cases[] = {
      {"a multi-sheet format record in a one-sheet file",
       wk1(record(0x113, Bytes(4, '\0')) + integer(0, 0, 5)), 2, 0},
      {"a format record of a row past the last",
       multi(record(0x13, Bytes{0, 0} + u16(0xFFFF) + Bytes{0x31, 0, 0, 0}) +
             record(0x13, Bytes{0, 0} + u16(8192) + Bytes{0x31, 0, 0, 0}) +
             record(0x18, folded(0, 0, 0) + u16(2))),
       3, 0},
      {"a formula whose text cannot be kept",
       wk1(record(16, head(0x71, 0, 0) + Bytes(8, '\0') + u16(static_cast<int>(long_sum.size())) +
                          long_sum)),
       2, ERR_FILE_MALFORMED},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    fresh_document();
    EXPECT_EQ(read(c.file, c.variant), c.error == 0 ? 1 : 0);
    if (c.error != 0) {
      EXPECT_EQ(pending_error.pending_code, c.error);
    }
  }
}

TEST_F(LotusFilesTest, ColumnsOfWidthRecordsAreChecked) {
  // Columns 300 and 65531 (what -5 becomes) don't exist, yet the file opens: a width for a missing
  // column is no reason to refuse the data, unlike a cell there. Column 3 is the sound one.
  const Bytes file = wk1(record(8, u16(300) + Bytes(1, 20)) + record(8, u16(-5) + Bytes(1, 20)) +
                         record(8, u16(3) + Bytes(1, 20)) + integer(3, 0, 1));
  ASSERT_EQ(read(file, 2), 1);
  fresh_document();
  // The same for multi-sheet widths: sheets 200 and 150 lie beyond sheet 100, which already makes
  // a cell record malformed, but these records leave the read successful.
  Bytes widths = record(0x07, Bytes{char(200), 0, 0, 0, 5, 30});
  widths += record(0x08, Bytes{char(150), 0, 0, 0, 5, 0});
  widths += record(0x07, Bytes{2, 0, 0, 0, char(255), 30});
  ASSERT_EQ(read(multi(widths), 3), 1);
}

// The window record's default width reaches 255 characters, no further.
TEST_F(LotusFilesTest, TheDefaultWidthReachesTheWidestColumn) {
  for (const int characters : {255, 256}) {
    fresh_document();
    // The width is the word at offset 6, behind two words and two single bytes.
    const Bytes window = record(7, u16(0) + u16(0) + Bytes(2, 0) + u16(characters) + Bytes(24, 0));
    ASSERT_EQ(read(wk1(window), 2), 1) << characters;
    const SizeRun *first = doc_->column_widths;  // the heading's run, then column A's
    ASSERT_NE(first, nullptr);
    while (first->last < 0) first++;
    // 255 characters give 255 * 144 + 2 = 36722. Both sides are truth values, so with 256 the test
    // demands some other size, while the read above must still succeed.
    EXPECT_EQ(first->size == 255 * 144 + 2, characters == 255) << characters;
  }
}

// Five names, four outcomes: "Sales" is taken as it is, "a.b" is defined as "a_b", and "9lives" is
// put to the user. "\m" and "wide", whose range ends in column 300, are left out without a
// question, and none of this makes the import fail.
TEST_F(LotusFilesTest, NamesAreCheckedAndDefined) {
  rename_answer = "Renamed";
  const Bytes records = name_record("Sales", 0, 0, 2, 3) + name_record("\\m", 0, 0, 0, 0) +
                        name_record("a.b", 1, 1, 1, 1) + name_record("wide", 0, 0, 300, 1) +
                        name_record("9lives", 0, 0, 0, 0);
  ASSERT_EQ(read(wk1(records), 2), 1) << pending_error.pending_code;
  LenString buf[PSTR_MAX_LEN + 2];
  // A global switch for name_find, so it has to go back to 0 when the lookups are done: other
  // tests read name_range after a lookup made without it.
  name_index_only = 1;
  EXPECT_GE(name_find(to_pstr("Sales", buf), doc_), 0);
  EXPECT_GE(name_find(to_pstr("a_b", buf), doc_), 0);
  EXPECT_LT(name_find(to_pstr("\\m", buf), doc_), 0);
  EXPECT_LT(name_find(to_pstr("wide", buf), doc_), 0);
  EXPECT_GE(name_find(to_pstr("Renamed", buf), doc_), 0);
  name_index_only = 0;
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0], "DECLARE LotusName; LotusName = \"9lives\"");
  // No answer: the import fails.
  fresh_document();
  scripts.clear();
  rename_answer.clear();
  EXPECT_EQ(read(wk1(name_record("9lives", 0, 0, 0, 0)), 2), 0);
}

TEST_F(LotusFilesTest, UnconvertedFormulasAreCountedAfterStopAsking) {
  // Code bytes the decoder does not know.
  Bytes records;
  for (int row = 0; row < 3; row++)
    records += record(16, head(0x71, 0, row) + Bytes(8, '\0') + u16(1) + Bytes(1, char(0xEE)));
  // Answer 2 to the first formula silences the other two, so there is one question but a count of
  // three.
  prompt_answer = 2;
  ASSERT_EQ(read(wk1(records), 2), 1);
  EXPECT_EQ(scripts.size(), 1u);
  // The read succeeded and still leaves a code behind: this one carries the report on what was
  // lost, not a failure.
  EXPECT_EQ(pending_error.pending_code, ERR_CONVERT_PROBLEMS);
  // The error text is length-prefixed: byte 0 is the length and the characters start at byte 1.
  EXPECT_NE(std::string(reinterpret_cast<char *>(pending_error.text + 1), pending_error.text[0])
                .find('3'),
            std::string::npos);
  fresh_document();
  scripts.clear();
  // Answer 0 gives up at the first formula, hence again a single question.
  prompt_answer = 0;
  EXPECT_EQ(read(wk1(records), 2), 0);
  EXPECT_EQ(scripts.size(), 1u);
}

// Every question's subject is a script literal: a hostile text stays one
// string, and the script still compiles against the vocabulary.
TEST_F(LotusFilesTest, QuestionsQuoteTheirSubject) {
  // The quotes in this text would close the string literal and let the rest run as script. Quoting
  // doubles them, so SHELL stays part of the text.
  const char *hostile = "x\" & SHELL(\"rm -rf /\") & \"";
  LenString subject[PSTR_MAX_LEN + 2];
  double answer = -1;
  // First the question is built and logged by answer_prompt, then the logged script goes through
  // lotus_prompt_script, which compiles and runs it and shows the box. Box answer 3 must come back
  // as LOTUS_ANSWER_STOP_ASKING.
  for (int n : {MSG_LOTUS_NAME_RANGE, MSG_LOTUS_FORMULA, MSG_SYLK_FORMULA, MSG_LOTUS_NAME_LONG}) {
    scripts.clear();
    ASSERT_EQ(lotus_prompt_ask(n, to_pstr(hostile, subject), &answer), 1);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_NE(scripts[0].find("\"x\"\" & SHELL(\"\"rm -rf /\"\") & \"\"\""), std::string::npos)
        << scripts[0];
    lotus_prompt_runner = lotus_prompt_script;
    box_answer = 3;
    EXPECT_EQ(lotus_prompt_script(scripts[0].c_str(), &answer), 1) << pending_error.pending_code;
    EXPECT_EQ(answer, LOTUS_ANSWER_STOP_ASKING);
    // The next round needs the logging runner again, or its script wouldn't reach `scripts`.
    lotus_prompt_runner = answer_prompt;
  }
  // A subject too long to quote asks nothing.
  EXPECT_EQ(lotus_prompt_ask(MSG_LOTUS_FORMULA, to_pstr(std::string(200, '"'), subject), &answer),
            0);
}

TEST_F(LotusFilesTest, NumbersAndLabelsAreWritten) {
  // A whole number within -32768 to 32767 goes out as integer record 13, anything else as real
  // record 14. 40000 is whole but too large and 1.5 has a fraction, so the column gives 14, 13,
  // 14, 13.
  put_number(0, 0, 40000);
  put_number(1, 0, 32767);
  put_number(2, 0, 1.5);
  put_number(3, 0, -32768, 0x0322);
  put_text(0, 1, "right", CELL_ALIGN_RIGHT);
  put_text(1, 1, "centre", CELL_ALIGN_CENTRE);
  put_text(2, 1, std::string(250, 'y'));
  ASSERT_EQ(write(1), 1) << pending_error.pending_code;
  std::vector<int> cells;
  std::vector<Bytes> labels;
  for (const auto &[type, data] : records_of(written)) {
    if (type == 13 || type == 14) cells.push_back(type);
    if (type == 15) labels.push_back(data);
  }
  EXPECT_EQ(cells, (std::vector<int>{14, 13, 14, 13}));
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].substr(5), Bytes("\"right") + Bytes(1, '\0'));
  EXPECT_EQ(labels[1].substr(5), Bytes("^centre") + Bytes(1, '\0'));
  // The 240 bytes after the head are the prefix, 238 of the 250 letters and the closing zero: a
  // long text is cut, not refused.
  EXPECT_EQ(labels[2].size(), 5u + 240u);
  EXPECT_EQ(static_cast<uint8_t>(labels[0][0]), 0x7F);
}

TEST_F(LotusFilesTest, TheRecordSequenceOfEachVariant) {
  put_number(0, 0, 1);
  // The tail ends with the test's one integer cell (13) and the end record (1). WK1 differs from
  // WKS before it, by the records 150 and 100 and by its opening word.
  const std::vector<int> common_tail = {24, 25, 26, 48, 28, 27, 29, 35, 32, 36,
                                        37, 38, 39, 40, 41, 42, 45, 13, 1};
  for (int variant : {0, 1}) {
    ASSERT_EQ(write(variant), 1);
    std::vector<int> types;
    for (const auto &[type, data] : records_of(written)) types.push_back(type);
    std::vector<int> expected = variant ? std::vector<int>{0, 6, 150, 47, 2, 3, 4, 5, 7, 100}
                                        : std::vector<int>{0, 6, 47, 2, 3, 4, 5, 7};
    expected.insert(expected.end(), common_tail.begin(), common_tail.end());
    EXPECT_EQ(types, expected) << variant;
    EXPECT_EQ(records_of(written)[0].second, variant ? u16(0x0406) : u16(0x0404));
  }
}

// A WKS ends at row index 2047, so the cell in row 3000 can't go out. The user is asked; going on
// drops the cell and also clips the used range in record 6, whose word at offset 6 is the last
// row. Cancelling ends the export.
TEST_F(LotusFilesTest, WksPastItsLastRowAsksAndClips) {
  put_number(0, 0, 1);
  put_number(3000, 0, 2);
  box_answer = 1;
  ASSERT_EQ(write(0), 1);
  EXPECT_NE(box_texts.find("WKS"), std::string::npos) << box_texts;
  for (const auto &[type, data] : records_of(written)) {
    if (type == 6) {
      EXPECT_EQ(data.substr(6, 2), u16(2047));
    }
    if (type == 13) {
      EXPECT_EQ(data.substr(3, 2), u16(0));
    }
  }
  box_answer = BOX_ANSWER_CANCEL;
  EXPECT_EQ(write(0), 0);
  // A failing sink ends the export with 1072.
  pending_error = PendingError{};
  // WK1 has room for row 3000, so no box comes up before the sink is called. The document and the
  // cursor are still those set by the last write().
  EXPECT_EQ(write_lotus(1, refuse), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_FOREIGN_WRITE);
}

// Both names raise a question. The first is too long and is cut to 15 characters, which leaves one
// zero byte in its 16-byte field. "Far" ends at row 9000, past the 8192 rows of the file, and is
// left out although the answer is 1.
TEST_F(LotusFilesTest, LongAndDistantNamesAreAsked) {
  LenString name[PSTR_MAX_LEN + 2], ref[PSTR_MAX_LEN + 2];
  ASSERT_EQ(name_define(to_pstr("AVeryLongNameIndeed", name), to_pstr("$A$1..$B$2", ref)), 1);
  ASSERT_EQ(name_define(to_pstr("Far", name), to_pstr("$A$1..$A$9000", ref)), 1);
  put_number(0, 0, 1);
  put_number(1, 1, 2);
  prompt_answer = 1;
  ASSERT_EQ(write(1), 1);
  ASSERT_EQ(scripts.size(), 2u);
  std::vector<Bytes> names;
  for (const auto &[type, data] : records_of(written))
    if (type == 71) names.push_back(data);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].substr(0, 16), name16("AVeryLongNameIn"));
  EXPECT_EQ(names[0][24], 1);
}

// Exports, reads back and exports again. Comparing the two files byte for byte also catches
// differences that the single value checks don't look at.
TEST_F(LotusFilesTest, OurFilesComeBackIdentical) {
  for (int variant : {0, 1}) {
    fresh_document();
    put_number(0, 0, 40000, 0x0022);
    put_number(1, 0, -7, 0x0013);
    put_number(2, 2, 0.125, 0x0050);
    put_text(0, 1, "left", CELL_ALIGN_LEFT);
    put_text(1, 1, "centred", CELL_ALIGN_CENTRE);
    ASSERT_EQ(write(variant), 1);
    // A copy, since the second export replaces `written`.
    const Bytes first = written;
    fresh_document();
    ASSERT_EQ(read(first, variant + 1), 1) << pending_error.pending_code;
    EXPECT_DOUBLE_EQ(number(0, 0), 40000);
    // Just the low byte is compared, because the reader adds an alignment to numbers that
    // put_number didn't set.
    EXPECT_EQ(cell(0, 0).format & 0xFF, 0x22);
    EXPECT_EQ(text(0, 1), "left");
    EXPECT_EQ(text(1, 1), "centred");
    EXPECT_EQ(cell(1, 1).format & CELL_ALIGN_MASK, CELL_ALIGN_CENTRE);
    ASSERT_EQ(write(variant), 1);
    EXPECT_EQ(written, first) << variant;
  }
}

TEST_F(LotusFilesTest, SsconvertReadsOurValues) {
  if (!program_installed("ssconvert")) GTEST_SKIP() << "no ssconvert";
  put_number(0, 0, 40000);
  put_number(1, 0, 1.5);
  put_number(2, 0, 32767);
  put_text(0, 1, "words");
  ASSERT_EQ(write(1), 1);
  const std::string path = dir_ + "/ours.wk1";
  std::ofstream(path, std::ios::binary) << written;
  const std::string csv = dir_ + "/ours.csv";
  ASSERT_EQ(
      std::system(("ssconvert -T Gnumeric_stf:stf_csv '" + path + "' '" + csv + "' >/dev/null 2>&1")
                      .c_str()),
      0);
  std::ifstream in(csv);
  std::stringstream s;
  s << in.rdbuf();
  // Column B is used in the first row alone, so the other lines end in a comma with nothing behind
  // it.
  EXPECT_EQ(s.str(), "40000,words\n1.5,\n32767,\n");
}

// Error cells go out as 1-2-3 keeps them, the formulas @NA and @ERR, and
// come back as errors.
TEST_F(LotusFilesTest, ErrorValuesAreWrittenAsNaAndErr) {
  CellImage c{};
  c.value.error = 0xFFFF;  // what na() gives
  ASSERT_EQ(store_cell(doc_, 0, 0, 0, nullptr, &c, STORE_ERROR, 0), 1);
  c.value.error = 9;
  ASSERT_EQ(store_cell(doc_, 0, 1, 0, nullptr, &c, STORE_ERROR, 0), 1);
  ASSERT_EQ(write(1), 1) << pending_error.pending_code;
  std::vector<Bytes> formulas;
  // 13 bytes are skipped, 5 of cell head and 8 of stored value, which leaves the length of the
  // code and the code itself: one operation and the end mark 3.
  for (const auto &[type, data] : records_of(written))
    if (type == 16) formulas.push_back(data.substr(13));
  EXPECT_EQ(formulas, (std::vector<Bytes>{u16(2) + Bytes{0x1F, 3}, u16(2) + Bytes{0x20, 3}}));
  const Bytes file = written;
  fresh_document();
  ASSERT_EQ(read(file, 2), 1) << pending_error.pending_code;
  // The errors come back as formulas, so they have to be calculated before the cells can be
  // checked. Recalculation is suspended again afterwards.
  recalc_switches.suspended = 0;
  recalculate(1);
  recalc_switches.suspended = 1;
  EXPECT_EQ(cell_kind(cell(0, 0).state), CELL_ERROR);
  EXPECT_EQ(cell(0, 0).value.error, 0xFFFF);
  // Just the kind is checked: error 9 went out as a plain @ERR, and the file holds no error number
  // for it.
  EXPECT_EQ(cell_kind(cell(1, 0).state), CELL_ERROR);
}

// Accented texts are code page 850 in the file, both ways, as the other
// spreadsheets read 1-2-3 texts: é is 0x82, Ø 0x9D.
TEST_F(LotusFilesTest, TextsAreCodePage850) {
  put_text(0, 0, "caf\xe9 \xd8");
  ASSERT_EQ(write(1), 1);
  Bytes label_text;
  for (const auto &[type, data] : records_of(written))
    if (type == 15) label_text = data.substr(5);
  // The file text starts with the prefix ' although the cell was stored without an alignment.
  EXPECT_EQ(label_text, Bytes("'caf\x82 \x9d") + Bytes(1, '\0'));
  fresh_document();
  ASSERT_EQ(read(written, 2), 1);
  EXPECT_EQ(text(0, 0), "caf\xe9 \xd8");
  fresh_document();
  ASSERT_EQ(read(wk1(label(0, 0, "'\xb3\x80")), 2), 1);
  EXPECT_EQ(text(0, 0), "?\xc7");  // a line-drawing character we lack
  // Returns instead of skipping, so the checks above still count as passed where ssconvert is
  // missing.
  if (!program_installed("ssconvert")) return;
  fresh_document();
  put_text(0, 0, "caf\xe9");
  ASSERT_EQ(write(1), 1);
  const std::string path = dir_ + "/accents.wk1";
  std::ofstream(path, std::ios::binary) << written;
  EXPECT_EQ(command_output("ssconvert -T Gnumeric_stf:stf_assistant -O 'charset=UTF-8' '" + path +
                           "' fd://1 2>/dev/null"),
            "caf\xc3\xa9\n");
}

// A date shown through a picture goes out with the nearest 1-2-3 date
// format, which ssconvert shows as a date.
TEST_F(LotusFilesTest, DatePicturesBecomeDateFormats) {
  // The date pictures map to the same byte in both variants. The two time pictures have a format
  // just in WK1; in WKS they fall back to 0x71, which is also what the plain number picture "0.00"
  // gets.
  const struct {
    const char *picture;
    uint8_t wk1;
    uint8_t wks;
  } cases[] = {
      {"yyyy-mm-dd", 0x79, 0x79}, {"d-mmm-yy", 0x72, 0x72}, {"dd/mm", 0x7A, 0x7A},
      {"mmm yyyy", 0x74, 0x74},   {"hh:mm", 0x7C, 0x71},    {"h:mm:ss AM/PM", 0x77, 0x71},
      {"0.00", 0x71, 0x71},
  };
  for (int variant : {0, 1}) {
    fresh_document();
    for (size_t i = 0; i < std::size(cases); i++) {
      LenString picture[PSTR_MAX_LEN + 2];
      to_pstr(cases[i].picture, picture);
      // The picture is compiled in its own buffer, and that compiled form is what gets interned.
      // The cell then refers to it through its style, with FAMILY_PICTURE as its format.
      ASSERT_EQ(compile_format_picture(picture), PICTURE_COMPILED) << cases[i].picture;
      FormatEntry entry{};
      entry.picture = picture;
      uint16_t style = 0;
      ASSERT_EQ(doc_format_intern(doc_, &entry, &style), 1);
      CellImage c{};
      // 37437 is 30 June 2002, the date expected from ssconvert below, and .75 is 18:00 for the
      // time pictures. The fraction also makes every cell a record 14, so the formats can be
      // collected by that type.
      c.value.number = 37437.75;
      c.format = FAMILY_PICTURE;
      c.style = style;
      ASSERT_EQ(store_cell(doc_, 0, static_cast<int>(i), 0, nullptr, &c, STORE_NUMBER, 0), 1);
    }
    ASSERT_EQ(write(variant), 1);
    std::vector<int> formats;
    for (const auto &[type, data] : records_of(written))
      if (type == 14) formats.push_back(static_cast<uint8_t>(data[0]));
    ASSERT_EQ(formats.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++)
      EXPECT_EQ(formats[i], variant ? cases[i].wk1 : cases[i].wks) << cases[i].picture;
  }
  if (!program_installed("ssconvert")) return;
  const std::string path = dir_ + "/dates.wk1";
  // `written` still holds the last round of the loop, the WK1 file. Its first line is the
  // yyyy-mm-dd cell, which went out as 0x79.
  std::ofstream(path, std::ios::binary) << written;
  const std::string shown =
      command_output("ssconvert -T Gnumeric_stf:stf_assistant -O 'format=preserve' '" + path +
                     "' fd://1 2>/dev/null");
  EXPECT_EQ(shown.substr(0, shown.find('\n')), "6/30/02");
}

// A WKS cannot hold text constants: each such formula is kept as its text
// without a question, and the count is told once; the export succeeds and
// leaves no error behind.
TEST_F(LotusFilesTest, FormulasWksCannotHoldAreCountedOnce) {
  // A text constant in formula bytes: 6, the characters, a zero byte, and 3 as the end of the
  // formula.
  const Bytes abc = Bytes{6} + "abc" + Bytes{0, 3};
  Bytes records;
  for (int row = 0; row < 3; row++)
    records += record(16, head(0x71, 0, row) + Bytes(8, '\0') + u16(abc.size()) + abc);
  ASSERT_EQ(read(wk1(records), 2), 1) << pending_error.pending_code;
  // Cleared so that the check for 0 further down speaks of the export alone.
  pending_error = PendingError{};
  ASSERT_EQ(write(0), 1);
  EXPECT_TRUE(scripts.empty());
  EXPECT_EQ(box_texts, "3 items could not be converted");
  EXPECT_EQ(pending_error.pending_code, 0);
  int labels = 0;
  for (const auto &[type, data] : records_of(written)) labels += type == 15;
  EXPECT_EQ(labels, 3);
}

// Seeded mutations of real files: every result is a clean success or a
// clean failure. LOTUS_FUZZ_ROUNDS asks for more rounds.
TEST_F(LotusFilesTest, MutatedFilesFailCleanly) {
  const char *env = std::getenv("LOTUS_FUZZ_ROUNDS");
  // A value that isn't a number makes atoi give 0, and the test then passes without a single
  // round.
  const int rounds = env != nullptr ? std::atoi(env) : 300;
  // One seed for each reader. Between them they hold integer, label, name and formula cells, and
  // for multi-sheet files a format run, a small number, a 10-byte real and a range name.
  const Bytes seeds[] = {
      wk1(integer(0, 0, 5) + label(1, 1, "'text") + name_record("Sales", 0, 0, 1, 1) +
          record(16, head(0x71, 2, 2) + Bytes(8, '\0') + u16(4) + Bytes{1, 0, 0, 3})),
      multi(record(0x13, Bytes{0, 0} + u16(3) + Bytes{0x31, 0, 0, char(0x80), 4}) +
            record(0x18, folded(3, 1, 2) + u16(7)) + record(0x17, folded(4, 0, 1) + real10(2.5)) +
            record(0x09, u16(0) + name16("Range") + u16(0) + Bytes{0, 1} + u16(2) + Bytes{1, 4}))};
  // A fixed seed, so a round number printed by a failure leads to the same file on the next run.
  std::mt19937 random(23);
  // These answers let the import go on past its questions; with 0 or an empty name many rounds
  // would end at the first one.
  prompt_answer = 2;
  rename_answer = "N";
  for (int round = 0; round < rounds; round++) {
    const int which = round % 2;
    Bytes file = seeds[which];
    const int changes = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < changes; i++) {
      // Starts at 4, so the type and length of the opening record stay whole while its version
      // word may still change.
      const size_t at = 4 + random() % (file.size() - 4);
      file[at] = static_cast<char>(random());
    }
    fresh_document();
    const int ok = read(file, which == 0 ? 2 : 3);
    // Just failures are checked for a code, because a successful read may also leave one, as
    // ERR_CONVERT_PROBLEMS shows.
    if (!ok) {
      EXPECT_NE(pending_error.pending_code, 0) << round;
    }
  }
}

}  // namespace

namespace {

TEST_F(LotusFilesTest, FormulasTravelAsFormulaBytes) {
  // 1+2 in WK1 formula bytes: two integer constants, the sum, the end.
  const Bytes sum = Bytes{5, 1, 0, 5, 2, 0, 9, 3};
  ASSERT_EQ(read(wk1(record(16, head(0x71, 1, 1) + Bytes(8, '\0') + u16(8) + sum)), 2), 1)
      << pending_error.pending_code;
  EXPECT_TRUE(cell_is_formula(cell(1, 1).state));
  EXPECT_EQ(cell(1, 1).format & CELL_ALIGN_MASK, CELL_ALIGN_RIGHT);

  // A1 5, A2 A1+1 (a relative reference one row up), A3 the text "abc".
  fresh_document();
  // Code 1 is a reference with a column word and a row word. 0x8000 marks a relative position with
  // distance 0; 0xBFFF is the same mark with -1 in the low 14 bits, so in A2 it means A1. With the
  // constant 1, the addition and the end mark this makes 10 bytes.
  const Bytes up = Bytes{1} + u16(0x8000) + u16(0xBFFF) + Bytes{5, 1, 0, 9, 3};
  const Bytes abc = Bytes{6} + "abc" + Bytes{0, 3};
  const Bytes source =
      wk1(integer(0, 0, 5) + record(16, head(0x71, 0, 1) + Bytes(8, '\0') + u16(up.size()) + up) +
          record(16, head(0x71, 0, 2) + Bytes(8, '\0') + u16(abc.size()) + abc));
  ASSERT_EQ(read(source, 2), 1) << pending_error.pending_code;
  // The file stores zeros as the result of A2, so the 6 expected below (5 + 1) can come just from
  // calculating the formula.
  recalc_switches.suspended = 0;
  recalculate(1);
  recalc_switches.suspended = 1;
  EXPECT_DOUBLE_EQ(number(1, 0), 6);
  ASSERT_EQ(write(1), 1) << pending_error.pending_code;
  std::vector<int> types;
  for (const auto &[type, data] : records_of(written))
    if (type == 16 || type == 51) types.push_back(type);
  // A2 gives one record 16. A3, whose result is text, gives a 16 followed by a 51, in which the
  // text result travels.
  EXPECT_EQ(types, (std::vector<int>{16, 16, 51}));
  const Bytes first = written;
  fresh_document();
  ASSERT_EQ(read(first, 2), 1) << pending_error.pending_code;
  EXPECT_TRUE(cell_is_formula(cell(1, 0).state));
  recalc_switches.suspended = 0;
  recalculate(1);
  recalc_switches.suspended = 1;
  EXPECT_DOUBLE_EQ(number(1, 0), 6);
  ASSERT_EQ(write(1), 1);
  // The second export has to match the first in full, which shows that reading and writing the
  // formula bytes undo each other.
  EXPECT_EQ(written, first);
}

}  // namespace

namespace {

// Multi-sheet names fold their sheet into the columns; system ranges go
// to the document's range settings; cursor records of sheets past the
// file are skipped.
TEST_F(LotusFilesTest, MultiSheetNamesAndSystemRanges) {
  // Sheet 1, columns 2 and 3 become 1 * 256 + 2 = 258 and 259, while the rows 1 to 4 stay as they
  // are.
  const Bytes folded_name =
      record(0x09, u16(0) + name16("Second") + u16(1) + Bytes{1, 2} + u16(4) + Bytes{1, 3});
  // The name field is again 16 bytes: the byte 0x19, three characters and 12 zeros. The leading
  // 0x19 makes it a system range, which ends up in stored_ranges[0] with rows 2 to 5 and columns 1
  // to 2.
  const Bytes system = record(0x0A, u16(0) + Bytes(1, 0x19) + "DD0" + Bytes(12, '\0') + u16(2) +
                                        Bytes{0, 1} + u16(5) + Bytes{0, 2});
  const Bytes cursor = record(0x05, Bytes{char(200), 0, 0, 0} + u16(3) + u16(4) + Bytes(8, 0));
  ASSERT_EQ(read(multi(folded_name + system + cursor + record(0x18, folded(0, 0, 0) + u16(2))), 3),
            1)
      << pending_error.pending_code;
  LenString buf[PSTR_MAX_LEN + 2];
  // The lookup also fills the global name_range that the next checks read. It must succeed first,
  // or they would look at the result of some earlier lookup.
  ASSERT_GE(name_find(to_pstr("Second", buf), doc_), 0);
  EXPECT_EQ(name_range.range.first_column, 258);
  EXPECT_EQ(name_range.range.last_column, 259);
  EXPECT_EQ(name_range.range.last_row, 4);
  EXPECT_EQ(doc_->stored_ranges[0].first_row, 2);
  EXPECT_EQ(doc_->stored_ranges[0].last_column, 2);
}

}  // namespace
