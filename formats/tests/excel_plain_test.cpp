// The BIFF2-4 reader on BIFF2, BIFF3, BIFF4 worksheet and BIFF4 workbook
// files built record by record, read from disk as read_excel hands them
// over: the first BOF and the next header in the buffer.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "data/messages.h"
#include "formats/excel/biff_plain.h"
#include "formats/tests/cell_values.h"
#include "formats/tests/excel_test_reader.h"
#include "formats/tests/test_bytes.h"
#include "formula/bytecode.h"
#include "formula/lister.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "sheet/cell_store.h"
#include "sheet/color_spec.h"
#include "sheet/formula_table.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/tests/model_fixture.h"
#include "sheet/text_import.h"
#include "shell/message_box.h"
#include "testsupport/fuzz_rounds.h"

namespace {

// Writes the length as a single byte ahead of the characters, so a text must stay below 256
// characters: 256 would be written as length 0 with all its characters still following.
void put_text(Bytes &b, const std::string &s) {
  b.push_back(static_cast<uint8_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

// A file of records: version 2, 3 or 4 decides the cell layouts.
struct BiffFile {
  int version;
  Bytes bytes;

  // Each record is a 16-bit type and a 16-bit body length, then the body. Returning the file lets
  // the tests chain records in the order they stand on disk.
  BiffFile &record(unsigned type, const Bytes &body) {
    put16(bytes, type);
    put16(bytes, static_cast<unsigned>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return *this;
  }
  // The version bits or-ed into a record type: a BOF, 0x09, goes out as 0x0009, 0x0209 or 0x0409.
  // Cell records are built the same way, but not every record uses them; see name() and
  // dimensions().
  unsigned high() const { return version == 2 ? 0 : version == 3 ? 0x200 : 0x400; }
  BiffFile &bof(unsigned subtype) {
    Bytes b;
    put16(b, 0);
    put16(b, subtype);
    // BIFF2 has a four-byte BOF body and the later versions six. read() counts on these sizes when
    // it works out how much to load first.
    if (version > 2) put16(b, 0);
    return record(0x09 | high(), b);
  }
  BiffFile &eof() { return record(0x0A, {}); }
  // The row, column and attributes every cell record starts with.
  Bytes cell(int row, int column, unsigned xf = 0) const {
    Bytes b;
    put16(b, row);
    put16(b, column);
    // BIFF2 carries three attribute bytes and no XF index, so xf lands in the third byte, where
    // the low values set the alignment. Later versions take it as a 16-bit index into the XF
    // records. The cell header is therefore 7 bytes in BIFF2 and 6 in BIFF3 and BIFF4.
    if (version == 2) {
      b.push_back(0);
      b.push_back(0);
      b.push_back(static_cast<uint8_t>(xf));
    } else {
      put16(b, xf);
    }
    return b;
  }
  BiffFile &number(int row, int column, double value, unsigned xf = 0) {
    Bytes b = cell(row, column, xf);
    put_double(b, value);
    return record(0x03 | high(), b);
  }
  BiffFile &label(int row, int column, const std::string &text, unsigned xf = 0) {
    Bytes b = cell(row, column, xf);
    // The length of the text is one byte in BIFF2 and two bytes later, so put_text fits BIFF2
    // only.
    if (version == 2) {
      put_text(b, text);
    } else {
      put16(b, static_cast<unsigned>(text.size()));
      b.insert(b.end(), text.begin(), text.end());
    }
    return record(0x04 | high(), b);
  }
  // The last byte tells how to read the one before it: with error 0 the value is a boolean, with
  // error 1 it is an error code.
  BiffFile &boolerr(int row, int column, int value, int error) {
    Bytes b = cell(row, column);
    b.push_back(static_cast<uint8_t>(value));
    b.push_back(static_cast<uint8_t>(error));
    return record(0x05 | high(), b);
  }
  // FORMULA with a cached number and its tokens.
  BiffFile &formula(int row, int column, const Bytes &tokens, double cached = 0, int always = 0) {
    Bytes b = cell(row, column);
    put_double(b, cached);
    // BIFF2 gives the recalculation flag and the token count one byte each, which limits a formula
    // there to 255 token bytes. Later versions use 16 bits for both.
    if (version == 2) {
      b.push_back(static_cast<uint8_t>(always));
      b.push_back(static_cast<uint8_t>(tokens.size()));
    } else {
      put16(b, always);
      put16(b, static_cast<unsigned>(tokens.size()));
    }
    b.insert(b.end(), tokens.begin(), tokens.end());
    return record(0x06 | high(), b);
  }
  // The length of the name comes before the token count, while its characters follow that count,
  // so put_text can't be used here. The type stays 0x18 in every version, without the bits of
  // high().
  BiffFile &name(const std::string &text, const Bytes &tokens) {
    Bytes b = {0, 0, 0, static_cast<uint8_t>(text.size())};
    if (version == 2) {
      b.push_back(static_cast<uint8_t>(tokens.size()));
    } else {
      put16(b, static_cast<unsigned>(tokens.size()));
    }
    b.insert(b.end(), text.begin(), text.end());
    b.insert(b.end(), tokens.begin(), tokens.end());
    return record(0x18, b);
  }
  // Both counts are one past the last used index: dimensions(4, 3) covers rows 0 to 3 and columns
  // 0 to 2. BIFF4 shares type 0x200 with BIFF3, which is why high() isn't used.
  BiffFile &dimensions(int rows, int columns) {
    Bytes b;
    put16(b, 0);
    put16(b, rows);
    put16(b, 0);
    put16(b, columns);
    return record(version == 2 ? 0x00 : 0x200, b);
  }
};

// Leaves the sheet open after its BOF; the caller adds the records and the closing eof().
BiffFile worksheet(int version) {
  BiffFile f{version, {}};
  f.bof(0x10);
  return f;
}

// A BIFF4 workbook: globals with one BOUNDSHEET per name, then the sheets.
BiffFile workbook(const std::vector<std::string> &names) {
  BiffFile f{4, {}};
  f.bof(0x100);
  for (const std::string &n : names) {
    Bytes b;
    put_text(b, n);
    f.record(0x85, b);
  }
  // Closes the globals only. The caller appends one BOF to EOF run per name, in the order of the
  // names, since the sheets are matched to them by position.
  f.eof();
  return f;
}

int kind_of(const BiffFile &f) {
  if (f.version == 2) return 1;
  if (f.version == 3) return 2;
  // Offset 6 is the BOF subtype: four header bytes and two version bytes come before it. For
  // BIFF4, 0x10 is a lone worksheet, kind 3, and the 0x100 written by workbook() gives kind 4.
  return le_get_u16(f.bytes.data() + 6) == 0x10 ? 3 : 4;
}

// Gives each test an empty document that is current and in the open list, and a temporary
// directory for its file. The reader and several settings are global, so SetUp saves what TearDown
// puts back, and a test must not leave the reader pointing at its own locals.
class ExcelPlain : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    saved_error_ = pending_error;
    pending_error = PendingError{};
    saved_cut_ = import_field_cut;
    ASSERT_EQ(new_test_document("Plain", 1, &doc_), 1);
    ASSERT_EQ(install_test_formats(doc_, 1), 1);
    // Names compile against the open documents.
    doc_->next = doc_list;
    doc_list = doc_;
    doc_->auto_recalc = 1;
    saved_switches_ = recalc_switches;
    // The formula tests expect results worked out during the read, so calculation must not be
    // suspended.
    recalc_switches.suspended = 0;
    current_document = doc_;
    current_sheet = 0;
    char dir[] = "/tmp/vorla-biff-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    // The buffers are freed before the state is reset below, because the reset drops the pointers
    // to them. The stream is part of the document and has to be closed before doc_free.
    mem_free_and_null(&test_reader()->state.buffer);
    mem_free_and_null(&test_reader()->state.text);
    stream_dispose(&doc_->stream);
    test_reader()->state = BiffImportState{};
    *test_reader()->loop = BiffLoopState{};
    saved_.restore();
    doc_free(doc_, 1);
    pending_error = saved_error_;
    import_field_cut = saved_cut_;
    recalc_switches = saved_switches_;
    // The file goes first, as rmdir removes only an empty directory.
    unlink((dir_ + "/f.xls").c_str());
    rmdir(dir_.c_str());
  }

  // Sets up the context as read_excel does and runs the reader.
  int read(const BiffFile &f) {
    const std::string path = dir_ + "/f.xls";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(f.bytes.data()),
               static_cast<std::streamsize>(f.bytes.size()));
    LenString name[PSTR_MAX_LEN + 2];
    StreamRecord *s = &doc_->stream;
    stream_dispose(s);
    // A failure to set up gives -1, which keeps it apart from the reader's own 0 for a refused
    // file and 1 for success.
    if (stream_init(s, to_pstr(path, name), 0, STREAM_MODE_READ) != IO_OK) return -1;
    if (stream_open_path(s, 0) != IO_OK) return -1;
    const int kind = kind_of(f);
    // The first BOF record plus the four-byte header of the record after it: 4 + 4 + 4 = 12 for
    // BIFF2, 4 + 6 + 4 = 14 for the others. The reader starts from a buffer that already holds
    // both.
    const int first = kind == 1 ? 12 : 14;
    BiffImportState fresh{};
    // The palette is the one part of the state that outlives a read, so a test that checks colours
    // has to clear or fill it itself.
    fresh.palette = test_reader()->state.palette;
    // A test may call read() several times. The buffers of the previous call are freed before the
    // fresh state overwrites their pointers.
    mem_free_and_null(&test_reader()->state.buffer);
    mem_free_and_null(&test_reader()->state.text);
    test_reader()->state = fresh;
    test_reader()->state.buffer = static_cast<uint8_t *>(mem_alloc_zero(BIFF_BUFFER_SMALL));
    test_reader()->state.text = static_cast<char *>(mem_alloc_zero(BIFF_TEXT_BUFFER));
    if (stream_read(s, test_reader()->state.buffer, first) != IO_OK) return -1;
    test_reader()->state.read_length = static_cast<uint16_t>(first);
    test_reader()->state.file_kind = kind;
    test_reader()->state.bof_subtype = le_get_u16(test_reader()->state.buffer + 6);
    // A lone worksheet starts as sheet 1, since its BOF is already consumed. A workbook starts at
    // 0 and counts up as its sheets are met.
    test_reader()->state.sheet_counter = test_reader()->state.bof_subtype == 0x10 ? 1 : 0;
    return read_biff_plain(test_reader(), kind);
  }

  // Returns a reference into the shared lookup state, so the next call of cell() overwrites what
  // an earlier one returned. Read the fields of one cell before looking up another.
  const CellImage &cell(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    return cell_lookup_state.image;
  }
  std::string text(int row, int column) { return cell_text_or(doc_, row, column, ""); }

  WorksheetDocument *doc_ = nullptr;
  std::string dir_;

 private:
  DocumentStateGuard saved_;
  PendingError saved_error_{};
  int saved_cut_ = 0;
  RecalcSwitches saved_switches_{};
};

TEST_F(ExcelPlain, NumberLandsAtItsRowAndColumn) {
  for (int version : {2, 3, 4}) {
    BiffFile f = worksheet(version);
    f.dimensions(4, 3).number(3, 2, 2.5).eof();
    ASSERT_EQ(read(f), 1) << version;
    EXPECT_EQ(cell_kind(cell(3, 2).state), CELL_NUMBER) << version;
    EXPECT_EQ(cell(3, 2).value.number, 2.5) << version;
  }
}

// Every sheet of a workbook goes into the same document sheet, in a block of 256 columns. Column 2
// of the second sheet lands at 256 + 2 = 258, and the name "xl Second" covers columns 256 to 511.
TEST_F(ExcelPlain, WorkbookSheetsTakeColumnBlocksAndNames) {
  BiffFile f = workbook({"First", "Second"});
  f.bof(0x10).dimensions(4, 3).number(1, 1, 7).eof();
  f.bof(0x10).dimensions(4, 3).number(3, 2, 2.5).eof();
  ASSERT_EQ(read(f), 1) << pending_error.pending_code;
  EXPECT_EQ(cell(1, 1).value.number, 7);
  EXPECT_EQ(cell(3, 258).value.number, 2.5);
  LenString name[PSTR_MAX_LEN + 2];
  // name_find leaves the range of the name it found in name_range, so the checks that follow
  // depend on this call.
  ASSERT_GE(name_find(to_pstr("xl Second", name), doc_), 0);
  EXPECT_EQ(name_range.range.first_row, 0);
  EXPECT_EQ(name_range.range.last_row, 0x3FFF);
  EXPECT_EQ(name_range.range.first_column, 256);
  EXPECT_EQ(name_range.range.last_column, 511);
}

TEST_F(ExcelPlain, LabelsShortAndLong) {
  BiffFile f = worksheet(3);
  // The two labels stand on either side of the limit: nine characters still fit a short text cell,
  // ten need a long one.
  f.dimensions(2, 2).label(0, 0, "ninechars").label(1, 0, "tencharsxx").eof();
  ASSERT_EQ(read(f), 1);
  EXPECT_EQ(cell_kind(cell(0, 0).state), CELL_SHORT_TEXT);
  EXPECT_EQ(text(0, 0), "ninechars");
  EXPECT_EQ(cell_kind(cell(1, 0).state), CELL_LONG_TEXT);
  EXPECT_EQ(text(1, 0), "tencharsxx");
}

TEST_F(ExcelPlain, BlankCellsKeepTheirFormat) {
  for (int version : {2, 3}) {
    BiffFile f = worksheet(version);
    f.dimensions(1, 1).record(0x01 | f.high(), f.cell(0, 0, 3)).eof();  // right-aligned
    ASSERT_EQ(read(f), 1) << version;
    EXPECT_EQ(cell_kind(cell(0, 0).state), CELL_BLANK) << version;
    // The BIFF3 file has no XF records, so index 3 has nothing to refer to and only the kind of
    // the cell is checked. In BIFF2 the 3 is itself the alignment.
    if (version == 2) {
      EXPECT_EQ(cell(0, 0).format & CELL_ALIGN_MASK, CELL_ALIGN_RIGHT);
    }
  }
}

TEST_F(ExcelPlain, BooleanIsANumberAndErrorsAreErrorCells) {
  BiffFile f = worksheet(2);
  f.dimensions(2, 2).boolerr(0, 0, 1, 0).boolerr(1, 0, 7, 1).eof();
  ASSERT_EQ(read(f), 1);
  EXPECT_EQ(cell(0, 0).value.number, 1);
  EXPECT_EQ(cell_kind(cell(1, 0).state), CELL_ERROR);
}

TEST_F(ExcelPlain, FillAlignedNumberBecomesBackslashText) {
  BiffFile f = worksheet(2);
  f.dimensions(1, 1).number(0, 0, 12, 4).eof();  // alignment 4: fill
  ASSERT_EQ(read(f), 1);
  EXPECT_EQ(text(0, 0), "\\12");
}

TEST_F(ExcelPlain, LongRecordsAreSteppedOverOrRefused) {
  // The same oversized body is used twice. Under type 0x1C the reader steps over it and still
  // finds the number behind it; as a LABEL, whose body it needs, it refuses the file as damaged.
  Bytes note(3000, 'n');
  BiffFile skipped = worksheet(3);
  skipped.dimensions(1, 1).record(0x1C, note).number(0, 0, 5).eof();
  ASSERT_EQ(read(skipped), 1);
  EXPECT_EQ(cell(0, 0).value.number, 5);

  BiffFile read_one = worksheet(3);
  read_one.dimensions(1, 1).record(0x0204, note).eof();
  EXPECT_EQ(read(read_one), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_FILE_DAMAGED);
}

TEST_F(ExcelPlain, DamagedFieldsAreSkipped) {
  BiffFile f = worksheet(3);
  // Each damaged record is followed by more records, and the number in row 1 comes last: finding
  // it shows that none of them ended the read or put it out of step.
  f.dimensions(4, 2);
  Bytes label = f.cell(0, 0);
  put16(label, 200);  // runs past the body
  label.push_back('x');
  f.record(0x0204, label);
  Bytes name;
  put16(name, 0);
  put_text(name, "early");
  f.record(0x0223, name);  // EXTERNNAME before any external sheet
  f.record(0x1F, {0xFF});  // FORMATCOUNT -1
  Bytes format;
  put16(format, 0);
  put_text(format, "0.0");
  f.record(0x041E, format);
  f.number(1, 0, 3).eof();
  ASSERT_EQ(read(f), 1);
  EXPECT_EQ(text(0, 0), "x");  // what the body holds
  EXPECT_EQ(cell(1, 0).value.number, 3);
}

TEST_F(ExcelPlain, WorkbookStopsAtTheLastColumnBlock) {
  std::vector<std::string> names;
  // Two more sheets than there are column blocks. Block 127 starts at column 127 * 256 = 32512 and
  // is the last one filled; S128 would start at 32768, so it gets no name. The read still
  // succeeds, but with a message box.
  for (int i = 0; i < 130; ++i) names.push_back("S" + std::to_string(i));
  BiffFile f = workbook(names);
  for (int i = 0; i < 130; ++i) f.bof(0x10).number(0, 0, i).eof();
  const int16_t boxes = box_count;
  ASSERT_EQ(read(f), 1);
  EXPECT_EQ(cell(0, 127 * 256).value.number, 127);
  EXPECT_GT(box_count, boxes);
  LenString name[PSTR_MAX_LEN + 2];
  EXPECT_LT(name_find(to_pstr("xl S128", name), doc_), 0);
}

TEST_F(ExcelPlain, PaletteFillsUpToFiftySixEntries) {
  for (int count : {56, 60}) {
    BiffFile f = worksheet(4);
    Bytes palette;
    put16(palette, count);
    // The low byte goes first in the file, so entry 1 begins with 3 and entry 56 with 3 + 55 = 58.
    // With a count of 60 the last four entries have no place in the table, and the first 56 must
    // come out the same.
    for (int i = 0; i < count; ++i) put32(palette, 0x00010203u + static_cast<uint32_t>(i));
    f.record(0x0092, palette).eof();
    // read() carries the palette over, so without this the second round could pass on the colours
    // of the first.
    test_reader()->state.palette = BiffPalette{};
    ASSERT_EQ(read(f), 1);
    EXPECT_EQ(test_reader()->state.palette.colors[1][0], 3) << count;
    EXPECT_EQ(test_reader()->state.palette.colors[56][0], 3 + 55) << count;
  }
}

TEST_F(ExcelPlain, FilePasswordRefusesTheFile) {
  BiffFile f = worksheet(3);
  f.record(0x2F, {0, 0}).eof();
  EXPECT_EQ(read(f), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_EXCEL_ENCRYPTED);
}

TEST_F(ExcelPlain, XfFillColoursComeFromThePalette) {
  test_reader()->state.file_kind = 2;
  for (int i = 1; i <= 56; ++i) test_reader()->state.palette.colors[i][0] = static_cast<uint8_t>(i);
  uint8_t xf[32] = {};
  // Pattern 17, foreground 10, background 5.
  const uint16_t fill = static_cast<uint16_t>(17 | (10 << 6) | (5 << 11));
  xf[6] = static_cast<uint8_t>(fill);
  xf[7] = static_cast<uint8_t>(fill >> 8);
  uint8_t *table[1] = {xf};
  test_reader()->state.xfs = table;
  test_reader()->state.xf_count = 1;
  CellImage image{};
  uint16_t index = 0;
  BiffColorRecord color{};
  const uint8_t attributes[2] = {0, 0};
  biff_xf_to_cell_v2_4(test_reader(), attributes, &image, &index, &color);
  // The table is a local array, so the shared state must let go of it before the test returns.
  test_reader()->state.xfs = nullptr;
  test_reader()->state.xf_count = 0;
  // Palette entries start at file index 8, so index 10 is entry 10 - 7 = 3, and index 5 lies below
  // the table.
  EXPECT_EQ(color.foreground, 3u);         // index 10: entry 3
  EXPECT_EQ(color.background, 0xFFFFFFu);  // index 5 keeps the preset
  EXPECT_EQ(color.pattern, 22);
}

// tInt 5, tInt 3, tAdd; a reference $B$3.
const Bytes kFivePlusThree = {0x1E, 5, 0, 0x1E, 3, 0, 0x03};
// The token, then the row as 16 bits and the column as a byte, both counted from 0. The top two
// bits of the row word are clear, which makes row and column absolute.
const Bytes kCellB3 = {0x24, 2, 0, 1};

TEST_F(ExcelPlain, FormulasCompileAndAreCalculated) {
  for (int version : {2, 3, 4}) {
    BiffFile f = worksheet(version);
    // The cached result defaults to 0, so the 8 expected below can only come from calculating the
    // tokens.
    f.dimensions(2, 2).formula(0, 1, kFivePlusThree).eof();
    ASSERT_EQ(read(f), 1) << version;
    const CellImage &image = cell(0, 1);
    ASSERT_TRUE(cell_is_formula(image.state)) << version;
    EXPECT_EQ(image.value.number, 8) << version;
    char text[256];
    list_formula(doc_, image.formula, text, sizeof text);
    EXPECT_STREQ(text, "5+3") << version;
  }
}

TEST_F(ExcelPlain, AlwaysCalculatedFormulasAreVolatile) {
  for (int always : {0, 1}) {
    BiffFile f = worksheet(2);
    f.dimensions(1, 1).formula(0, 0, kFivePlusThree, 0, always).eof();
    ASSERT_EQ(read(f), 1);
    const FormulaRecord *record = doc_->formulas[cell(0, 0).formula];
    ASSERT_NE(record, nullptr);
    // Comparing the masked flags directly with 0 or 1 relies on the volatile flag being bit 0.
    EXPECT_EQ(record->flags & FORMULA_FLAG_VOLATILE, always) << always;
  }
}

TEST_F(ExcelPlain, TableFormulasKeepTheirCachedResults) {
  const Bytes table = {0x02, 0, 0, 0, 0};
  BiffFile f = worksheet(3);
  f.dimensions(2, 1).formula(0, 0, table, 4.5);
  Bytes string_result = f.cell(1, 0);
  // In place of a number the result field holds a string marker: 0xFF 0xFF in its last two bytes
  // and type 0 in its first. The characters come in the STRING record, type 0x0207, which must
  // follow the formula directly.
  string_result.insert(string_result.end(), {0, 0, 0, 0, 0, 0, 0xFF, 0xFF});
  put16(string_result, 0);
  put16(string_result, static_cast<unsigned>(table.size()));
  string_result.insert(string_result.end(), table.begin(), table.end());
  f.record(0x0206, string_result);
  Bytes chars;
  put16(chars, 5);
  chars.insert(chars.end(), {'h', 'e', 'l', 'l', 'o'});
  f.record(0x0207, chars).eof();
  ASSERT_EQ(read(f), 1);
  EXPECT_EQ(cell(0, 0).value.number, 4.5);
  EXPECT_EQ(text(1, 0), "hello");
}

TEST_F(ExcelPlain, ArrayFormulasFillTheirRangeAsText) {
  BiffFile f = worksheet(3);
  // The lone token 0x01 only points to the cell at row 0, column 0, where the array formula
  // starts. The tokens themselves come in the ARRAY record after it.
  f.dimensions(2, 1).formula(0, 0, {0x01, 0, 0, 0, 0});
  // First row 0, last row 1, first and last column 0, then two option bytes. The range covers two
  // cells although just one FORMULA record was written, and both must get the text.
  Bytes array = {0, 0, 1, 0, 0, 0, 0, 0};
  put16(array, static_cast<unsigned>(kFivePlusThree.size()));
  array.insert(array.end(), kFivePlusThree.begin(), kFivePlusThree.end());
  f.record(0x0221, array).eof();
  ASSERT_EQ(read(f), 1);
  for (int row : {0, 1}) EXPECT_EQ(text(row, 0), "#XL {5+3}") << row;
}

TEST_F(ExcelPlain, ReferenceNamesAreDefinedOthersWrittenBelow) {
  BiffFile f = worksheet(3);
  // The number makes row 2 the last used row, so the texts written below start at row 3. "Here" is
  // a plain reference and becomes a name, while "Sum" is an expression and ends up as text.
  f.dimensions(3, 2).number(2, 1, 4).name("Here", kCellB3).name("Sum", kFivePlusThree);
  Bytes header;
  put_text(header, "Title");
  f.record(0x14, header).eof();
  ASSERT_EQ(read(f), 1);
  LenString name[PSTR_MAX_LEN + 2];
  ASSERT_GE(name_find(to_pstr("Here", name), doc_), 0);
  EXPECT_EQ(name_range.range.first_row, 2);
  EXPECT_EQ(name_range.range.first_column, 1);
  EXPECT_LT(name_find(to_pstr("Sum", name), doc_), 0);
  // Below the last cell: the page header, then the name as text.
  EXPECT_EQ(text(3, 0), "Title");
  EXPECT_EQ(doc_->header_band.source[0], 3);
  EXPECT_EQ(text(4, 0), "Sum:5+3");
}

TEST_F(ExcelPlain, WorkbookFormulasReferToTheirOwnBlock) {
  BiffFile f = workbook({"One", "Two"});
  f.bof(0x10).dimensions(1, 1).eof();
  // The row word is 0xC002: row 2 with both relative bits set, then column 1, meaning B3 of the
  // second sheet itself. The formula cell, at column 0 of that sheet, is looked up at column 256.
  f.bof(0x10).dimensions(3, 3).number(2, 1, 6).formula(0, 0, {0x44, 2, 0xC0, 1}).eof();
  ASSERT_EQ(read(f), 1);
  const CellImage &image = cell(0, 256);
  ASSERT_TRUE(cell_is_formula(image.state));
}

TEST_F(ExcelPlain, WindowTwoHidesZerosOfExistingCells) {
  BiffFile f = worksheet(3);
  // The window record comes after the numbers, so the zero-hiding bit has to be added to cells
  // that already exist, whatever their value.
  f.dimensions(3, 3).number(0, 0, 0).number(1, 1, 5);
  Bytes window;
  put16(window, 0x02);  // gridlines only: formulas, headings and zeros off
  put16(window, 0);
  put16(window, 0);
  window.insert(window.end(), {0x10, 0x20, 0x30});
  f.record(0x023E, window).eof();
  ASSERT_EQ(read(f), 1);
  EXPECT_TRUE(cell(0, 0).format & 0x0400);
  EXPECT_TRUE(cell(1, 1).format & 0x0400);
  // This position is inside the dimensions but was never written: setting the bit must not create
  // cells.
  EXPECT_EQ(cell(2, 2).state, 0);
  EXPECT_EQ(doc_->view.view_flags, 0x0804 | 0x0100 | VIEW_HEADINGS_OFF);
  // The file has red first, 0x10, 0x20, 0x30, and the colour value keeps red in its low byte,
  // which gives 0x302010.
  EXPECT_EQ(color_spec_rgb(doc_->line_styles[2].color), 0x302010u);
}

TEST_F(ExcelPlain, FontsTakeTheirPaletteColour) {
  BiffFile f = worksheet(3);
  Bytes palette;
  put16(palette, 56);
  // Entry n of the palette holds the value n, so the colour found on a font tells which entry it
  // came from.
  for (int i = 0; i < 56; ++i) put32(palette, static_cast<uint32_t>(i + 1));
  f.record(0x0092, palette);
  // The first font replaces format 0 and the second adds an entry, hence count + 1 below. Colour
  // 0x7FFF is no palette index and leaves the text colour as it was; height 200 is in twentieths
  // of a point, 10 points.
  for (unsigned color : {0x7FFFu, 10u}) {
    Bytes font;
    put16(font, 200);
    put16(font, 0x01);  // bold
    put16(font, color);
    put_text(font, "Helv");
    f.record(0x0231, font);
  }
  f.eof();
  const uint32_t before = doc_->formats[0].text_color;
  const int count = doc_->format_count;
  ASSERT_EQ(read(f), 1);
  ASSERT_EQ(doc_->format_count, count + 1);
  EXPECT_EQ(doc_->formats[0].text_color, before);
  EXPECT_EQ(doc_->formats[0].font_size, 10);
  EXPECT_EQ(doc_->formats[0].style_bits, 1);
  EXPECT_EQ(doc_->formats[count].text_color, 3u);  // index 10: entry 3
}

// A format interned between fonts moves the table the fonts grow: the
// fonts after it still get entries of their own, in file order.
TEST_F(ExcelPlain, FontsAroundAnInternedFormatKeepTheirOrder) {
  BiffFile f = worksheet(3);
  auto font = [&f](int points) {
    Bytes body;
    put16(body, static_cast<unsigned>(points * 20));
    put16(body, 0);
    put16(body, 0x7FFF);
    put_text(body, "F");
    f.record(0x0231, body);
  };
  for (int points = 10; points < 13; ++points) font(points);
  // Six equal formats, so that index 5 exists. The number cell that uses it is what interns a
  // format between the first 3 fonts and the remaining 37.
  for (int i = 0; i < 6; ++i) f.record(0x001E, {5, '0', '.', '0', '0', '0'});
  Bytes xf(12, 0);
  xf[1] = 5;  // no built-in format: the FORMAT table's sixth entry
  f.record(0x0243, xf).dimensions(1, 1).number(0, 0, 1.5);
  for (int points = 13; points < 50; ++points) font(points);
  f.eof();
  ASSERT_EQ(read(f), 1);
  // Without an interned picture format the fonts would just be added one after another and the
  // order check below would prove nothing.
  ASSERT_NE(doc_->formats[cell(0, 0).style].picture, nullptr);
  std::vector<int> sizes;
  for (int i = 0; i < doc_->format_count; ++i) {
    const FormatEntry &entry = doc_->formats[i];
    // Leaves out the interned format and any entry that was there before, so only the entries made
    // by the FONT records are compared, sizes 10 to 49 in table order.
    if (entry.picture == nullptr && entry.font_name != nullptr && from_pstr(entry.font_name) == "F")
      sizes.push_back(entry.font_size);
  }
  std::vector<int> expected;
  for (int points = 10; points < 50; ++points) expected.push_back(points);
  EXPECT_EQ(sizes, expected);
}

TEST_F(ExcelPlain, FilledCellsShareOneFormatReferencedPerCell) {
  BiffFile f = worksheet(3);
  Bytes xf(12, 0);
  xf[6] = 1;  // solid fill
  f.record(0x0243, xf).dimensions(3, 1);
  for (int row = 0; row < 3; ++row) f.number(row, 0, row);
  f.eof();
  ASSERT_EQ(read(f), 1);
  const uint16_t style = cell(0, 0).style;
  ASSERT_NE(style, 0);
  EXPECT_EQ(cell(2, 0).style, style);
  // One reference for each of the three cells, even though they share a single entry.
  EXPECT_EQ(doc_->formats[style].ref_count, 3);
}

TEST_F(ExcelPlain, CustomNumberFormatsComeFromTheFormatTable) {
  BiffFile f = worksheet(3);
  for (int i = 0; i < 6; ++i) f.record(0x001E, {5, '0', '.', '0', '0', '0'});
  Bytes xf(12, 0);
  xf[1] = 5;  // no built-in format: the FORMAT table's sixth entry
  f.record(0x0243, xf).dimensions(1, 1).number(0, 0, 1.5).eof();
  ASSERT_EQ(read(f), 1);
  const CellImage &image = cell(0, 0);
  // A custom format shows in two places: the family bits of the cell, and a style that indexes the
  // document entry holding the picture.
  EXPECT_EQ(image.format & CELL_FORMAT_FAMILY, 0xE0);
  ASSERT_LT(image.style, doc_->format_count);
  EXPECT_NE(doc_->formats[image.style].picture, nullptr);
}

TEST_F(ExcelPlain, DateFormatsGiveTheirDateFamily) {
  BiffFile f = worksheet(3);
  // Five fillers take indexes 0 to 4, so the date picture becomes index 5 and the time picture
  // index 6. The two XF records select them in that order, and the second number asks for XF 1.
  for (int i = 0; i < 5; ++i) f.record(0x001E, {5, '0', '.', '0', '0', '0'});
  f.record(0x001E, {10, 'y', 'y', 'y', 'y', '-', 'm', 'm', '-', 'd', 'd'});
  f.record(0x001E, {5, 'h', 'h', ':', 'm', 'm'});
  for (uint8_t format : {5, 6}) {
    Bytes xf(12, 0);
    xf[1] = format;  // the FORMAT table's sixth and seventh entries
    f.record(0x0243, xf);
  }
  f.dimensions(1, 2).number(0, 0, 37437).number(0, 1, 0.5, 1).eof();
  ASSERT_EQ(read(f), 1);
  EXPECT_EQ(cell(0, 0).format & CELL_FORMAT_FAMILY, 0x80);
  EXPECT_EQ(cell(0, 1).format & CELL_FORMAT_FAMILY, 0xd0);
}

TEST(ExcelPlainNames, DocumentNamesOfExternalSheets) {
  struct Case {
    int kind;
    std::string encoded;  // kind byte first
    std::string book;
    int sheet;
  };
  // The second string is split because a hex escape swallows the hex digits after it: "\x01C"
  // would be the single character 0x1C. The last two cases decode the same text and differ only in
  // the file kind, which decides whether Sheet12 gives sheet 11 or 0.
  const Case cases[] = {
      {2, std::string("\x01\x09Sheet3", 8), std::string("\0", 1), 2},
      {2,
       "\x01\x01"
       "C\x03"
       "dir\x03"
       "book",
       "book", 0},
      {4, "\x03[Book]Sheet12", "Book", 11},
      {2, "\x03[Book]Sheet12", "Book", 0},
  };
  // These tests run without the fixture, so the shared state they change is saved and restored by
  // hand.
  const int saved = test_reader()->state.file_kind;
  for (const Case &c : cases) {
    test_reader()->state.file_kind = c.kind;
    Bytes encoded = {static_cast<uint8_t>(c.encoded.size())};
    encoded.insert(encoded.end(), c.encoded.begin(), c.encoded.end());
    LenString out[2 * PSTR_MAX_LEN + 4] = {};
    biff_decode_document_name_v2_4(test_reader(), out, encoded.data());
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(out + 1), out[0]), c.book) << c.encoded;
    // The sheet number, counted from 0, stands right behind the last character of the book name,
    // which is itself led by its length.
    EXPECT_EQ(out[out[0] + 1], c.sheet) << c.encoded;
  }
  test_reader()->state.file_kind = saved;
}

// The external-reference steps on record bodies put into the buffer.
TEST(ExcelPlainExterns, SheetsAndNamesOfExternalReferences) {
  uint8_t buffer[BIFF_BUFFER_SMALL] = {};
  const BiffImportState saved = test_reader()->state;
  test_reader()->state = BiffImportState{};
  test_reader()->state.buffer = buffer;
  test_reader()->state.file_kind = 3;
  auto run = [&](const Bytes &body, int (*step)(ExcelReader *)) {
    std::memcpy(buffer, body.data(), body.size());
    // read_length counts four bytes more than the body, the header of the next record that is
    // normally read along with it. The buffer isn't cleared between steps, so bytes of a longer
    // earlier body may remain behind a shorter one.
    test_reader()->state.read_length = static_cast<uint16_t>(body.size() + 4);
    return step(test_reader());
  };
  EXPECT_EQ(run({0, 0, 1, 'a'}, plain_externname_record), 1);  // no sheet yet
  EXPECT_EQ(run({2, 0}, plain_externcount_record), 1);
  EXPECT_EQ(run({8, 1, 9, 'S', 'h', 'e', 'e', 't', '2'}, plain_externsheet_record), 1);
  // A name with a definition: 0x01 first, then the token count and tokens.
  EXPECT_EQ(run({0, 0, 1, 1, 3, 0, 0x24, 0, 0}, plain_externname_record), 1);
  EXPECT_EQ(run({0, 0, 3, 'a', 'b', 'c'}, plain_externname_record), 1);
  // Names join the latest external sheet. The one sent before any sheet was dropped, which leaves
  // two.
  ASSERT_EQ(test_reader()->state.extern_names[0].count, 2);
  const LenString *definition = test_reader()->state.extern_names[0].names[0];
  // 0xFF in place of a length marks a definition; the 16-bit token count and the tokens follow it.
  EXPECT_EQ(definition[0], 0xFF);
  EXPECT_EQ(le_get_u16(definition + 1), 3);
  EXPECT_EQ(definition[3], 0x24);
  const LenString *book = test_reader()->state.extern_sheets5[0].book;
  EXPECT_EQ(book[0], 1);
  EXPECT_EQ(book[1], 0);
  EXPECT_EQ(book[2], 1);  // the second sheet, counted from 0
  EXPECT_EQ(run({3, 1, 'x', 'y'}, plain_externsheet_record), 1);
  EXPECT_EQ(run({3, 1, 'x', 'y'}, plain_externsheet_record), 1);  // beyond the count
  EXPECT_EQ(test_reader()->state.extern_sheet_count, 2);
  // The extern tables belong to the temporary state, so they are freed before the saved state
  // replaces it.
  plain_free_externs(test_reader());
  test_reader()->state = saved;
}

// Seeded mutations of small BIFF2, BIFF3 and BIFF4 workbook files: the
// reader ends, whatever it meets. VORLA_FUZZ_ROUNDS asks for more rounds.
TEST_F(ExcelPlain, MutatedFilesEndCleanly) {
  BiffFile biff3 = worksheet(3);
  biff3.dimensions(4, 4).number(0, 0, 1.5).label(1, 1, "some text here").boolerr(2, 2, 1, 0);
  biff3.record(0x0243, Bytes(12, 0)).record(0x1E, {3, '0', '.', '0'});
  biff3.name("Here", kCellB3).formula(3, 3, kFivePlusThree).eof();
  BiffFile biff2 = worksheet(2);
  biff2.dimensions(3, 3).record(0x43, {1}).number(0, 0, 2, 4).label(1, 1, "label");
  biff2.formula(2, 2, kFivePlusThree, 0, 1).eof();
  BiffFile book = workbook({"One", "Two"});
  book.bof(0x10).dimensions(2, 2).number(1, 1, 3).eof();
  book.bof(0x10).dimensions(2, 2).label(0, 0, "second").formula(1, 0, kCellB3).eof();
  const int rounds = fuzz_rounds(300);
  // A fixed seed makes a failing round number lead to the same file again.
  std::mt19937 rng(22);
  const BiffFile *bases[] = {&biff3, &biff2, &book};
  for (int round = 0; round < rounds; ++round) {
    BiffFile f = *bases[round % 3];
    // The first BOF and the next header are left intact, because kind_of() and read() rely on
    // them. Changes and cuts happen only behind these bytes.
    const size_t head = f.version == 2 ? 12 : 14;
    const int flips = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < flips; ++i) {
      f.bytes[head + rng() % (f.bytes.size() - head)] = static_cast<uint8_t>(rng());
    }
    // About one file in four is also cut short, possibly right after the first 12 or 14 bytes, so
    // the reader meets the end of the file inside records too.
    if (rng() % 4 == 0) f.bytes.resize(head + rng() % (f.bytes.size() - head));
    const int result = read(f);
    // A refused file is as good as one that was read; -1 would mean that the file could not be set
    // up at all.
    EXPECT_TRUE(result == 0 || result == 1) << round;
    // A refused file leaves its error pending, and the next round must start without it.
    pending_error = PendingError{};
  }
}

}  // namespace
