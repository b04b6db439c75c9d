// Excel cell records, XF resolution, number formats, fonts, sizes and
// page breaks: records put into the import context's buffer by hand and
// handed to the steps, on a fresh three-sheet document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/messages.h"
#include "docfile/format_convert.h"
#include "formats/excel/biff_records.h"
#include "formats/tests/excel_test_reader.h"
#include "formats/tests/test_bytes.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/picture.h"
#include "sheet/cell_attribute.h"
#include "sheet/size_runs.h"
#include "sheet/tests/sheet_cells_fixture.h"
#include "sheet/text_import.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"
#include "shell/ui_init_defaults.h"
#include "testsupport/fuzz_rounds.h"

namespace {

// Builds BIFF record bodies byte by byte, passes them to single import steps and checks what the
// document then holds: cells, formats, sizes and page breaks. The byte builders below make the
// bodies, and the fixture's `feed` copies one into the reader's buffer, sets its length and type
// and calls the step. State is shared through `test_reader()`, the document and the global
// `cell_lookup_state`, so a test sets `file_kind` before it builds XFs or fonts, and adds XFs and
// formats before it feeds the first cell that uses them. Results are read back with `at` and
// `style_of`.
enum : uint16_t {
  INTEGER = 0x0002,
  FORMULA = 0x0006,
  HPAGEBREAKS = 0x001B,
  VPAGEBREAKS = 0x001A,
  COLWIDTH = 0x0024,
  FONT = 0x0031,
  COLINFO = 0x007D,
  MULRK = 0x00BD,
  MULBLANK = 0x00BE,
  LABELSST = 0x00FD,
  BLANK = 0x0201,
  NUMBER = 0x0203,
  LABEL = 0x0204,
  BOOLERR = 0x0205,
  ROW = 0x0208,
  RK = 0x027E,
  FORMAT = 0x041E,
};

// Message texts in the order shown. SetUp empties the list, so its size is the number of boxes one
// test raised.
std::vector<std::string> boxes;
// Takes the place of the native message box, so that a notice neither opens a window nor waits for
// an answer; 1 is the answer it gives.
int record_box(const char *text, const char *, int) {
  boxes.emplace_back(text);
  return 1;
}

// Row, column and XF index, six bytes in all. MULRK and MULBLANK bodies keep just the first four
// of them, because there an XF index stands before each value.
Bytes cell(unsigned row, unsigned column, unsigned xf) {
  Bytes b;
  put16(b, row);
  put16(b, column);
  put16(b, xf);
  return b;
}
Bytes number_record(unsigned row, unsigned column, unsigned xf, double v) {
  Bytes b = cell(row, column, xf);
  put_double(b, v);
  return b;
}
// The BIFF5 form: a 16-bit length at offset 6, then one byte per character with no options byte.
// Tests damage the length by writing to byte 6.
Bytes label5(unsigned row, unsigned column, unsigned xf, const std::string &text) {
  Bytes b = cell(row, column, xf);
  put16(b, static_cast<unsigned>(text.size()));
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

// What an XF gives, in either layout.
struct Xf {
  // 0xFC00 sets the six top bits of `valid`, so an XF supplies its attribute groups itself unless
  // a test clears them. Colours 64 and 65 are system colours, not palette entries.
  unsigned font = 0, format = 0, type = 0, align = 0, valid = 0xFC00;
  unsigned fg = 64, bg = 65, pattern = 0;
  unsigned left = 0, right = 0, top = 0, bottom = 0;
};
// Twenty bytes. The borders share one word, four bits each: left 1 with bottom 2 gives 0x2001. The
// colours take seven bits each, so fg 10 with bg 20 gives 10 + 20 * 128 = 2570.
Bytes xf8(const Xf &x) {
  Bytes b;
  put16(b, x.font);
  put16(b, x.format);
  put16(b, x.type);
  put16(b, x.align);
  put16(b, x.valid);
  put16(b, x.left | x.right << 4 | x.top << 8 | x.bottom << 12);
  put16(b, 0);
  put16(b, 0);
  put16(b, x.pattern << 10);
  put16(b, x.fg | x.bg << 7);
  return b;
}
// Sixteen bytes. Alignment and the validity bits share one word, so align 3 gives 0xFC03. Borders
// are three bits wide and split: bottom sits beside the pattern, while top, left and right have
// the next word.
Bytes xf5(const Xf &x) {
  Bytes b;
  put16(b, x.font);
  put16(b, x.format);
  put16(b, x.type);
  put16(b, x.align | x.valid);
  put16(b, x.fg | x.bg << 7);
  put16(b, x.pattern | x.bottom << 6);
  put16(b, x.top | x.left << 3 | x.right << 6);
  put16(b, 0);
  return b;
}

// The first byte is the length. A null pointer gives a readable word, so a missing text fails a
// comparison instead of crashing the test.
std::string str(const LenString *s) {
  return s == nullptr ? "<null>" : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Owns the bytes that the reader state points at: the record buffer and the XF bodies. They have
// to stay in place as long as the state refers to them.
class ExcelCellsTest : public SheetCellsTest {
 protected:
  void SetUp() override {
    SheetCellsTest::SetUp();
    ASSERT_EQ(install_test_formats(doc_, 1), 1);
    doc_->formats[0].font_name = pstr_dup(c_to_pstr("Helvetica", nullptr));
    doc_->formats[0].ref_count = 1;
    // The clearing comes before the assignments below, which it would otherwise wipe out. `loop`
    // is a separate object behind a pointer and needs its own reset.
    test_reader()->state = BiffImportState{};
    *test_reader()->loop = BiffLoopState{};
    buffer_.assign(BIFF_BUFFER_LARGE, 0);
    test_reader()->state.buffer = buffer_.data();
    test_reader()->state.file_kind = BIFF_KIND_8;
    test_reader()->state.sheet_counter = 1;
    // Zero is a real row and a real column, so the cleared state cannot mean "none yet"; negative
    // values do.
    test_reader()->loop->last_cell_row = -2;
    test_reader()->loop->dim_first_column = -1;
    test_reader()->loop->dim_last_column = -1;
    // Entry i holds the bytes i, 2i, 3i, so a colour in a result names its entry: 3, 6, 9 is entry
    // 3 and 13, 26, 39 is entry 13. The largest, 56 * 3 = 168, still fits a byte.
    for (int i = 1; i <= 56; i++) {
      const uint8_t c[4] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 2),
                            static_cast<uint8_t>(i * 3), 0};
      std::memcpy(test_reader()->state.palette.colors[i], c, 4);
    }
    boxes.clear();
    // The whole table is taken from the native one before one entry is replaced, so no replacement
    // from an earlier test remains.
    box_ops = native_box_ops;
    box_ops.message_box = record_box;
    import_field_cut = 0;
    // Unloading first makes the load start from nothing whatever ran before; compiling pictures in
    // the tests relies on these tokens.
    unload_picture_tokens();
    ASSERT_EQ(load_picture_tokens(), 1);
  }
  void TearDown() override {
    // What the state owns is freed before the state is cleared, since clearing would lose the
    // pointers. The format texts go before the array that holds them.
    biff_cells_free(test_reader());
    for (int i = 0; i < test_reader()->state.format_count; i++) {
      mem_free_and_null(&test_reader()->state.formats[i].text);
    }
    mem_free_and_null(&test_reader()->state.formats);
    test_reader()->state = BiffImportState{};
    *test_reader()->loop = BiffLoopState{};
    box_ops = native_box_ops;
    import_field_cut = 0;
    unload_picture_tokens();
    SheetCellsTest::TearDown();
  }

  // `read_length` counts the four header bytes as well, so a six-byte body gives 10. The body must
  // fit the buffer. Bytes of an earlier, longer record stay behind a shorter one, so a step that
  // ignores the length reads stale data and not zeros.
  int feed(uint16_t type, const Bytes &body, int (*step)(ExcelReader *)) {
    std::memcpy(buffer_.data(), body.data(), body.size());
    test_reader()->state.read_length = static_cast<uint16_t>(body.size() + 4);
    test_reader()->state.record_type = type;
    return step(test_reader());
  }
  int cells(uint16_t type, const Bytes &body) { return feed(type, body, biff_cell_record); }

  // The layout follows `file_kind` at the moment of the call. An XF's index is its place in the
  // order of calls, starting from 0.
  void add_xf(const Xf &x) {
    xf_bodies_.push_back(biff_is_biff8(test_reader()) ? xf8(x) : xf5(x));
    xf_bodies_.back().resize(24);  // the body and the next header, as the loop copies them
    // The pointer list can move when it grows, so it is filled again and handed over again at each
    // call. The state only borrows it.
    xf_pointers_.clear();
    for (Bytes &b : xf_bodies_) xf_pointers_.push_back(b.data());
    test_reader()->state.xfs = xf_pointers_.data();
    test_reader()->state.xf_count = static_cast<uint16_t>(xf_bodies_.size());
  }
  // The name's length lies at offset 14, after five words, the underline byte and three zeros.
  // BIFF8 adds an options byte, where 0 means one byte per character. A failed assertion here
  // leaves only this helper; the calling test runs on.
  void add_font(unsigned height, unsigned options, unsigned color, unsigned weight,
                unsigned underline, const std::string &name) {
    Bytes b;
    put16(b, height);
    put16(b, options);
    put16(b, color);
    put16(b, weight);
    put16(b, 0);
    b.push_back(static_cast<uint8_t>(underline));
    b.insert(b.end(), {0, 0, 0});
    b.push_back(static_cast<uint8_t>(name.size()));
    if (biff_is_biff8(test_reader())) b.push_back(0);
    b.insert(b.end(), name.begin(), name.end());
    ASSERT_EQ(feed(FONT, b, biff_font_record), 1);
  }
  // Index, a one-byte length and the text, with no options byte. The tests that check the text
  // stored from it set BIFF_KIND_5 first.
  void add_format(unsigned index, const std::string &format) {
    Bytes b;
    put16(b, index);
    b.push_back(static_cast<uint8_t>(format.size()));
    b.insert(b.end(), format.begin(), format.end());
    ASSERT_EQ(feed(FORMAT, b, biff_format_record), 1);
  }

  // Returns a copy, but also leaves `cell_lookup_state` at this cell, which callers use for
  // `cell_image_text`. The next call moves it. Tests take a state of 0 to mean that no cell was
  // stored.
  CellImage at(int row, int column, int sheet = 0) {
    cell_lookup(doc_, sheet, row, column);
    return cell_lookup_state.image;
  }
  // The reference points into the document's format list, so it is good only while that list stays
  // where it is; take it after the cells are stored.
  const FormatEntry &style_of(int row, int column) { return doc_->formats[at(row, column).style]; }
  // The compiled picture of a native picture text.
  static std::string picture(const char *native) {
    // The picture is compiled in place: `p` holds the native text before the call and the compiled
    // form after it.
    LenString p[PSTR_MAX_LEN + 2];
    c_to_pstr(native, p);
    EXPECT_EQ(compile_format_picture(p), PICTURE_COMPILED) << native;
    return str(p);
  }
  // Foreign text to native text to compiled picture, the form in which a format's picture is
  // compared. The expected side goes through the converter as well, so such a comparison shows
  // which format text was chosen, not how it is converted.
  static std::string converted(const char *foreign) {
    LenString f[PSTR_MAX_LEN + 2], n[PSTR_MAX_LEN + 2];
    ColorSpec a{}, b{};
    int date = 0;
    c_to_pstr(foreign, f);
    EXPECT_GE(convert_number_format(f, n, &a, &b, &date), 0) << foreign;
    EXPECT_EQ(compile_format_picture(n), PICTURE_COMPILED) << foreign;
    return str(n);
  }

  std::vector<uint8_t> buffer_;
  std::vector<Bytes> xf_bodies_;
  std::vector<uint8_t *> xf_pointers_;
};

// Bit 0 divides by 100 and bit 1 marks a signed integer in the upper 30 bits; without bit 1 those
// bits are the top of a double. 0x16 is 5 with bit 1 set, and 0x17 is the same 5 divided by 100.
// 0x00078903 shifted right by two is 123456, which gives 1234.56.
TEST(ExcelRk, Values) {
  const struct {
    uint32_t rk;
    double value;
  } cases[] = {{0x3FF00000, 1.0},  {0x00000016, 5},         {0x00000017, 0.05},
               {0x3FF00001, 0.01}, {0xFFFFFFFE, -1},        {0x00078903, 1234.56},
               {0x00000002, 0},    {0x80000002, -536870912}};
  for (const auto &c : cases) EXPECT_DOUBLE_EQ(biff_rk_value(c.rk), c.value) << std::hex << c.rk;
}

// 0xE0 is the answer for an index with no direct code. Its cells get their format from a text
// instead: further down, index 14 ends in the date family and 164 in a picture of its own.
TEST(ExcelBuiltinFormats, Codes) {
  const uint16_t codes[][2] = {{0, 0},     {1, 0x10},  {2, 0x12},  {3, 0x210},
                               {4, 0x212}, {9, 0x30},  {10, 0x32}, {11, 0x42},
                               {5, 0xE0},  {14, 0xE0}, {49, 0xE0}, {164, 0xE0}};
  for (const auto &c : codes) EXPECT_EQ(biff_builtin_format_code(c[0]), c[1]) << c[0];
}

TEST_F(ExcelCellsTest, NumbersIn1904Workbooks) {
  add_xf(Xf{});              // 0: general
  add_xf(Xf{.format = 14});  // 1: a built-in date
  add_xf(Xf{.format = 2});   // 2: fixed
  // The shift of 1462 days needs both a 1904 workbook and a date format: 1 becomes 1463 in the
  // first case only. The last case has the date format without the 1904 setting.
  const struct {
    int date1904;
    unsigned xf;
    double expected;
  } cases[] = {{1, 1, 1463.0}, {1, 0, 1.0}, {1, 2, 1.0}, {0, 1, 1.0}};
  int row = 0;
  for (const auto &c : cases) {
    test_reader()->loop->date1904 = c.date1904;
    ASSERT_EQ(cells(NUMBER, number_record(row, 0, c.xf, 1.0)), 1);
    const CellImage image = at(row, 0);
    EXPECT_EQ(cell_kind(image.state), CELL_NUMBER);
    EXPECT_DOUBLE_EQ(image.value.number, c.expected) << "row " << row;
    row++;
  }
  // RK and MULRK numbers take the same rule.
  test_reader()->loop->date1904 = 1;
  Bytes rk = cell(9, 0, 1);
  put32(rk, 0x3FF00000);
  ASSERT_EQ(cells(RK, rk), 1);
  EXPECT_DOUBLE_EQ(at(9, 0).value.number, 1463.0);
  // Row, first column, pairs of XF index and RK value, then the last column. Both pairs hold 5;
  // column 2 is general and keeps it, column 3 is a date and gets 5 + 1462 = 1467.
  Bytes mulrk = cell(10, 2, 0);
  mulrk.resize(4);
  for (unsigned xf : {0u, 1u}) {
    put16(mulrk, xf);
    put32(mulrk, 0x00000016);
  }
  put16(mulrk, 3);
  ASSERT_EQ(cells(MULRK, mulrk), 1);
  EXPECT_DOUBLE_EQ(at(10, 2).value.number, 5);
  EXPECT_DOUBLE_EQ(at(10, 3).value.number, 1467);
}

TEST_F(ExcelCellsTest, LabelsShortLongCutAndMalformed) {
  test_reader()->state.file_kind = BIFF_KIND_5;
  add_xf(Xf{});
  // Nine characters still make a short text, ten make a long one; the two records lie on either
  // side of that limit.
  ASSERT_EQ(cells(LABEL, label5(0, 0, 0, "123456789")), 1);
  ASSERT_EQ(cells(LABEL, label5(1, 0, 0, "1234567890")), 1);
  EXPECT_EQ(cell_kind(at(0, 0).state), CELL_SHORT_TEXT);
  EXPECT_EQ(cell_kind(at(1, 0).state), CELL_LONG_TEXT);
  // Reads the cell that the `at(1, 0)` just above left in the lookup state, so no other lookup may
  // come between them.
  EXPECT_EQ(str(cell_image_text(&cell_lookup_state.image)), "1234567890");
  EXPECT_EQ(import_field_cut, 0);
  // Longer than 255: cut, and the cut is marked for the notice.
  ASSERT_EQ(cells(LABEL, label5(2, 0, 0, std::string(300, 'x'))), 1);
  // Called for its effect on the lookup state; the returned copy is not needed.
  at(2, 0);
  EXPECT_EQ(str(cell_image_text(&cell_lookup_state.image)), std::string(255, 'x'));
  EXPECT_EQ(import_field_cut, 1);
  // A length past the record's body leaves the record out.
  Bytes past = label5(3, 0, 0, "abc");
  // Byte 6 is the low byte of the length, which now claims 200 characters where three follow. The
  // step still returns 1, so one bad record does not end the import.
  past[6] = 200;
  ASSERT_EQ(cells(LABEL, past), 1);
  EXPECT_EQ(at(3, 0).state, 0);
}

TEST_F(ExcelCellsTest, Biff8LabelsAndFormatsTakeUnicodeStrings) {
  Bytes label = cell(0, 0, 0);
  // Length 3 in two bytes, then options 1 for two bytes per character.
  label.insert(label.end(), {3, 0, 1, 'x', 0, 'y', 0, 'z', 0});
  ASSERT_EQ(cells(LABEL, label), 1);
  // The comma makes the lookup run first and then takes the address of the lasting image, not of
  // the temporary copy that `at` returns.
  EXPECT_EQ(str(cell_image_text(&(at(0, 0), cell_lookup_state.image))), "xyz");
  // Nine wide characters would need 18 bytes and six are there. The row changes too, so that the
  // good cell in row 0 cannot hide the result.
  label[6] = 9;  // past the body
  label[0] = 1;
  ASSERT_EQ(cells(LABEL, label), 1);
  EXPECT_EQ(at(1, 0).state, 0);
  Bytes format;
  put16(format, 170);
  format.insert(format.end(), {3, 0, 0, '0', '.', '0'});
  ASSERT_EQ(feed(FORMAT, format, biff_format_record), 1);
  ASSERT_EQ(test_reader()->state.format_count, 1);
  EXPECT_EQ(str(test_reader()->state.formats[0].text), "0.0");
}

TEST_F(ExcelCellsTest, SharedStringsCheckedIndex) {
  LenString a[] = {3, 'o', 'n', 'e'};
  LenString *strings[] = {a, nullptr};
  test_reader()->state.strings = strings;
  test_reader()->state.string_count = 2;
  for (uint32_t index : {0u, 1u, 2u, 0xFFFFFFFFu}) {
    // Both indexes past the table go to row 5, which must stay empty. 0xFFFFFFFF would pass a
    // signed comparison with the count as -1.
    Bytes b = cell(index > 1 ? 5 : index, 0, 0);
    put32(b, index);
    ASSERT_EQ(cells(LABELSST, b), 1);
  }
  EXPECT_EQ(str(cell_image_text(&(at(0, 0), cell_lookup_state.image))), "one");
  EXPECT_EQ(cell_kind(at(1, 0).state), CELL_SHORT_TEXT);  // a missing text is empty
  EXPECT_EQ(at(5, 0).state, 0);                           // past the table: left out
  // The table and its text live on this test's stack, so the state lets go of them before TearDown
  // frees what it holds.
  test_reader()->state.strings = nullptr;
  test_reader()->state.string_count = 0;
}

TEST_F(ExcelCellsTest, BooleansAndErrors) {
  const struct {
    // The second byte tells the kinds apart: 0 for a truth value, 1 for an error code. Truth
    // values arrive as formulas, errors as error cells.
    uint8_t value, flag;
  } records[] = {{1, 0}, {0, 0}, {0x07, 1}, {0x2A, 1}, {0x17, 1}, {0x99, 1}};
  int row = 0;
  for (const auto &r : records) {
    Bytes b = cell(row++, 0, 0);
    b.push_back(r.value);
    b.push_back(r.flag);
    ASSERT_EQ(cells(BOOLERR, b), 1);
  }
  EXPECT_TRUE(cell_is_formula(at(0, 0).state));
  EXPECT_TRUE(cell_is_formula(at(1, 0).state));
  // In the order of the error records, rows 2 to 5: 0x07 gives 9, 0x2A gives 0xFFFF, 0x17 gives
  // 64. The unknown 0x99 is not refused but becomes 12.
  const uint16_t errors[] = {9, 0xFFFF, 64, 12};
  for (int i = 0; i < 4; i++) {
    const CellImage image = at(2 + i, 0);
    EXPECT_EQ(cell_kind(image.state), CELL_ERROR);
    EXPECT_EQ(image.value.error, errors[i]) << i;
  }
}

TEST_F(ExcelCellsTest, BlanksKeepTheirFormat) {
  add_xf(Xf{.align = 3, .top = 1});
  const int before = doc_->cell_count;
  ASSERT_EQ(cells(BLANK, cell(0, 0, 0)), 1);
  // Row 1 from column 4, three XF indexes, then the last column, 6. With the single BLANK that
  // makes four cells, and the document's count and the sheet's must both show them.
  Bytes b = cell(1, 4, 0);
  b.resize(4);
  for (int i = 0; i < 3; i++) put16(b, 0);
  put16(b, 6);
  ASSERT_EQ(cells(MULBLANK, b), 1);
  for (int column : {4, 5, 6}) {
    const CellImage image = at(1, column);
    EXPECT_EQ(cell_kind(image.state), CELL_BLANK) << column;
    EXPECT_EQ(image.format & CELL_ALIGN_MASK, CELL_ALIGN_RIGHT);
    EXPECT_EQ(image.marks & CELL_BORDER_TOP, CELL_BORDER_TOP);
  }
  EXPECT_EQ(doc_->cell_count, before + 4);
  EXPECT_EQ(doc_->sheet_index[0].cell_count, 4);
}

TEST_F(ExcelCellsTest, BuiltinAndWorkbookFormats) {
  // Set before the formats and XFs are added, because their byte layouts depend on it.
  test_reader()->state.file_kind = BIFF_KIND_5;
  add_format(164, "0.000");
  add_format(30, "#,##0.0");
  add_format(5, "never used: the built-in text wins");
  add_xf(Xf{.format = 14});
  add_xf(Xf{.format = 164});
  add_xf(Xf{.format = 30});
  add_xf(Xf{.format = 5});
  add_xf(Xf{.format = 200});  // no such format: the text of key 4
  ASSERT_EQ(test_reader()->state.format_count, 3);
  number_format_sylk_mode = true;  // left on by a SYLK file: the Excel notation holds here
  // Row and XF index are the same number, so `expected[row]` below belongs to the XF of that
  // index.
  for (unsigned xf = 0; xf < 5; xf++) ASSERT_EQ(cells(NUMBER, number_record(xf, 0, xf, 2.5)), 1);
  EXPECT_FALSE(number_format_sylk_mode);
  // The date format gives its date family, the others their pictures.
  EXPECT_EQ(at(0, 0).format & CELL_FORMAT_FAMILY, 0x80);
  // Row 0 is the date and has no picture to compare, hence the null and the loop from 1. Format
  // 200 is not in the workbook and ends with the same picture as format 5.
  const char *expected[] = {nullptr, "0.000", "#,##0.0", "$#,##0;-$#,##0", "$#,##0;-$#,##0"};
  for (int row = 1; row < 5; row++) {
    EXPECT_EQ(at(row, 0).format & CELL_FORMAT_FAMILY, 0xE0) << row;
    const FormatEntry &f = style_of(row, 0);
    ASSERT_NE(f.picture, nullptr) << row;
    EXPECT_EQ(str(f.picture), converted(expected[row])) << row;
  }
}

TEST_F(ExcelCellsTest, TelephoneFormatAndFormatCountRoom) {
  // FORMATCOUNT's room: texts lose their quotes and backslashes.
  test_reader()->state.format_count_value = 2;
  // Room for two entries is made before the first text arrives. The third format lies past it and
  // keeps its quotes, while the first goes from "x"0\% to x0%.
  ASSERT_TRUE(mem_resize(&test_reader()->state.formats, 0, 2 * sizeof(BiffFormatEntry)));
  test_reader()->state.file_kind = BIFF_KIND_5;
  add_format(60, "\"x\"0\\%");
  add_format(61, "[<=9999999]###\\-####;\\(###\\)\\ ###\\-####");
  add_format(62, "\"y\"0");  // past the room: unchanged
  EXPECT_EQ(str(test_reader()->state.formats[0].text), "x0%");
  EXPECT_EQ(str(test_reader()->state.formats[2].text), "\"y\"0");
  test_reader()->state.format_count_value = 0;
  // The telephone text (as a workbook without FORMATCOUNT writes it).
  mem_free_and_null(&test_reader()->state.formats[1].text);
  test_reader()->state.formats[1].text =
      pstr_dup(c_to_pstr("[<=9999999]###\\-####;\\(###\\)\\ ###\\-####", nullptr));
  add_xf(Xf{.format = 61});
  ASSERT_EQ(cells(NUMBER, number_record(0, 0, 0, 5551234)), 1);
  EXPECT_EQ(str(style_of(0, 0).picture), picture("### ### ####"));
}

TEST_F(ExcelCellsTest, DateFormatsOfTheWorkbookSetTheDateFlag) {
  test_reader()->state.file_kind = BIFF_KIND_5;
  add_format(170, "yyyy-mm-dd");
  add_xf(Xf{.format = 170});
  // Index 170 is no built-in date, so the shift from 1 to 1463 shows that the date was recognised
  // from the format's text.
  test_reader()->loop->date1904 = 1;
  ASSERT_EQ(cells(NUMBER, number_record(0, 0, 0, 1.0)), 1);
  EXPECT_DOUBLE_EQ(at(0, 0).value.number, 1463.0);
}

TEST_F(ExcelCellsTest, FillColoursAndPatterns) {
  add_xf(Xf{.fg = 10, .pattern = 1});   // palette entry 3
  add_xf(Xf{.fg = 2, .pattern = 2});    // fixed colour 2: entry 3
  add_xf(Xf{.fg = 64, .pattern = 1});   // system colour: the preset
  add_xf(Xf{.fg = 127, .pattern = 1});  // past the palette: the preset
  add_xf(Xf{.fg = 10, .pattern = 19});  // no such pattern: no fill
  add_xf(Xf{.fg = 10, .bg = 20, .pattern = 18});
  for (unsigned xf = 0; xf < 6; xf++) ASSERT_EQ(cells(BLANK, cell(xf, 0, xf)), 1);
  // The colour bytes are packed lowest first, with the document's pattern number in the top byte:
  // file pattern 1 stays 1, 2 becomes 24 and 18 becomes 21. Palette colours start at 8, so fg 10
  // is entry 10 - 7 = 3 and bg 20 is entry 13.
  const uint32_t entry3 = 3 | 6 << 8 | 9 << 16;
  const uint32_t preset = ui_color_pairs[PAIR_NEW_WINDOW].first & 0xFFFFFF;
  EXPECT_EQ(style_of(0, 0).pattern_color, entry3 | 1u << 24);
  EXPECT_EQ(style_of(1, 0).pattern_color, entry3 | 24u << 24);
  EXPECT_EQ(style_of(2, 0).pattern_color, preset | 1u << 24);
  EXPECT_EQ(style_of(3, 0).pattern_color, preset | 1u << 24);
  // An unknown pattern drops the whole fill, colour included, so the cell falls back to format 0.
  EXPECT_EQ(at(4, 0).style, 0);
  EXPECT_EQ(style_of(5, 0).pattern_color, entry3 | 21u << 24);
  EXPECT_EQ(style_of(5, 0).background_color & 0xFFFFFF, 13u | 26 << 8 | 39 << 16);
  EXPECT_EQ(test_reader()->state.last_fill_format, at(5, 0).style);
}

TEST_F(ExcelCellsTest, BordersAlignmentAndProtectionInBothLayouts) {
  for (int kind : {5, 6}) {
    SCOPED_TRACE(kind);
    // XFs resolved in the first round would answer for the same indexes in the second. The bodies
    // are cleared as well, or `add_xf` would append behind the old ones.
    biff_cells_free(test_reader());
    xf_bodies_.clear();
    test_reader()->state.file_kind = kind;
    add_xf(Xf{.type = 1, .align = 1, .left = 1, .bottom = 2});
    add_xf(Xf{.type = 2, .align = 2, .right = 3, .top = 1});
    add_xf(Xf{.align = 5});
    // Rows 50 and 60, so that the second layout is not checked against cells the first one stored.
    const int row = kind * 10;
    for (unsigned xf = 0; xf < 3; xf++) ASSERT_EQ(cells(BLANK, cell(row, xf, xf)), 1);
    CellImage a = at(row, 0), b = at(row, 1), c = at(row, 2);
    EXPECT_EQ(a.marks & 0x0F, CELL_BORDER_LEFT | CELL_BORDER_BOTTOM);
    EXPECT_EQ(b.marks & 0x0F, CELL_BORDER_RIGHT | CELL_BORDER_TOP);
    EXPECT_EQ(c.marks & 0x0F, 0);
    EXPECT_EQ(a.format & CELL_ALIGN_MASK, CELL_ALIGN_LEFT);
    EXPECT_EQ(b.format & CELL_ALIGN_MASK, CELL_ALIGN_CENTRE);
    EXPECT_EQ(c.format, 0);
    // Type bit 0 locks a cell; bit 1, tested on the second XF, sets 0x0800 in the format without
    // locking. Align 5 has no counterpart here and leaves the format 0.
    EXPECT_TRUE(a.state & CELL_LOCKED);
    EXPECT_FALSE(b.state & CELL_LOCKED);
    EXPECT_EQ(b.format & 0x0800, 0x0800);
  }
}

TEST_F(ExcelCellsTest, StyleParentGivesTheGroupsTheXfDoesNot) {
  add_xf(Xf{.type = 0xFFF5, .align = 3, .valid = 0});  // 0: a style XF, right aligned
  // 1: a style XF whose parent (0) gives the alignment, its own borders.
  add_xf(Xf{.type = 0x0004, .align = 1, .valid = 0x2000, .top = 1});
  // The parent's number is in the upper twelve bits of the type: 0x0004 >> 4 is 0. `valid` 0x2000
  // claims the borders alone, so the XF's own align 1 gives way to the parent's 3.
  ASSERT_EQ(cells(BLANK, cell(0, 0, 1)), 1);
  EXPECT_EQ(at(0, 0).format & CELL_ALIGN_MASK, CELL_ALIGN_RIGHT);
  EXPECT_EQ(at(0, 0).marks & CELL_BORDER_TOP, CELL_BORDER_TOP);
}

TEST_F(ExcelCellsTest, FontsBecomeFormatsInFileOrder) {
  for (int i = 0; i < 6; i++) {
    // Each of the first four fonts differs in one trait: weight, italic, colour, underline.
    // Heights are twentieths of a point, so 200 gives size 10 and the last one, 300, gives 15.
    add_font(200 + 20 * i, i == 1 ? 0x02 : 0, i == 2 ? 10 : 0x7FFF, i == 0 ? 700 : 400,
             i == 3 ? 1 : 0, "Font" + std::to_string(i));
  }
  // Six and not seven: the first font takes over entry 0, which SetUp had filled, and the later
  // ones are added behind it.
  EXPECT_EQ(doc_->format_count, 6);
  EXPECT_EQ(str(doc_->formats[0].font_name), "Font0");
  EXPECT_EQ(doc_->formats[0].style_bits, 0x01);
  EXPECT_EQ(doc_->formats[0].font_size, 10);
  EXPECT_EQ(doc_->formats[1].style_bits, 0x02);
  EXPECT_EQ(doc_->formats[2].text_color & 0xFFFFFF, 3u | 6 << 8 | 9 << 16);
  EXPECT_EQ(doc_->formats[3].style_bits, 0x04);
  EXPECT_EQ(doc_->formats[5].font_size, 15);
  // Font 4 does not exist in BIFF: index 5 is the fifth font read.
  const unsigned fonts[] = {3, 5, 200};
  // Font 3 is entry 3, font 5 is entry 4 because of the gap, and 200, past the list, falls back to
  // entry 0.
  const int styles[] = {3, 4, 0};
  for (int i = 0; i < 3; i++) add_xf(Xf{.font = fonts[i]});
  for (int i = 0; i < 3; i++) {
    ASSERT_EQ(cells(BLANK, cell(i, 0, i)), 1);
    EXPECT_EQ(at(i, 0).style, styles[i]) << fonts[i];
  }
}

TEST_F(ExcelCellsTest, FontNamesWideAndCutAtTheBody) {
  Bytes b(14, 0);
  b[0] = 240;
  b.insert(b.end(), {3, 1, 'A', 0, 'b', 0, 'C', 0});
  ASSERT_EQ(feed(FONT, b, biff_font_record), 1);
  EXPECT_EQ(str(doc_->formats[0].font_name), "AbC");
  // Eighteen bytes leave 14 fixed ones, the length, the options and one wide character, so the
  // name is "A". The rest of the old name still lies in the buffer, so reading past the body would
  // give "AbC".
  b.resize(18);  // the name runs past the body
  ASSERT_EQ(feed(FONT, b, biff_font_record), 1);
  EXPECT_EQ(str(doc_->formats[1].font_name), "A");
}

TEST_F(ExcelCellsTest, EmptyXfTableAndIndexPastIt) {
  // With no XFs at all, index 7 gives a plain cell and is not an error.
  ASSERT_EQ(cells(NUMBER, number_record(0, 0, 7, 1)), 1);
  EXPECT_EQ(at(0, 0).style, 0);
  EXPECT_EQ(at(0, 0).format, 0);
  add_xf(Xf{});
  add_xf(Xf{.align = 2});
  // Index 900 with two XFs takes the last one, the centred XF.
  ASSERT_EQ(cells(NUMBER, number_record(1, 0, 900, 1)), 1);
  EXPECT_EQ(at(1, 0).format & CELL_ALIGN_MASK, CELL_ALIGN_CENTRE);
}

TEST_F(ExcelCellsTest, FormatsInternedOncePerXf) {
  add_xf(Xf{.format = 164, .fg = 12, .pattern = 1});
  add_format(164, "0.0");
  ASSERT_EQ(cells(NUMBER, number_record(0, 0, 0, 1)), 1);
  const int count = doc_->format_count;
  const uint16_t style = at(0, 0).style;
  const int refs = doc_->formats[style].ref_count;
  for (int row = 1; row < 200; row++) ASSERT_EQ(cells(NUMBER, number_record(row, 0, 0, row)), 1);
  EXPECT_EQ(doc_->format_count, count);
  EXPECT_EQ(at(199, 0).style, style);
  // Each further cell adds one reference and no format: 199 cells, 199 references more.
  EXPECT_EQ(doc_->formats[style].ref_count, refs + 199);
  // The import's own references go at its end: the cells' stay.
  biff_cells_free(test_reader());
  // One reference for each cell in rows 0 to 199. A higher count would keep the format alive after
  // its cells are gone, a lower one would free it too early.
  EXPECT_EQ(doc_->formats[style].ref_count, 200);
}

TEST_F(ExcelCellsTest, FillAlignedValuesBecomeRepeatedText) {
  test_reader()->state.file_kind = BIFF_KIND_5;
  add_xf(Xf{.align = 4});
  ASSERT_EQ(cells(NUMBER, number_record(0, 0, 0, 12)), 1);
  ASSERT_EQ(cells(LABEL, label5(1, 0, 0, "ab")), 1);
  Bytes mulrk = cell(2, 0, 0);
  mulrk.resize(4);
  put16(mulrk, 0);
  put32(mulrk, 0x00000017);
  put16(mulrk, 0);
  ASSERT_EQ(cells(MULRK, mulrk), 1);
  ASSERT_EQ(cells(BLANK, cell(3, 0, 0)), 1);
  // A leading backslash marks repeated text, so the number must first become text: RK 0x17 is 0.05
  // and is stored as "\0.05". A blank has nothing to repeat and stays blank.
  const char *expected[] = {"\\12", "\\ab", "\\0.05"};
  for (int row = 0; row < 3; row++) {
    const CellImage image = at(row, 0);
    EXPECT_EQ(str(cell_image_text(&image)), expected[row]);
    EXPECT_EQ(image.format & 0x0004, 0);
  }
  EXPECT_EQ(cell_kind(at(3, 0).state), CELL_BLANK);
  EXPECT_EQ(at(3, 0).format, 0);
}

TEST_F(ExcelCellsTest, RowsPastTheSheetAreDroppedWithOneNotice) {
  add_xf(Xf{});
  ASSERT_EQ(cells(NUMBER, number_record(40000, 0, 0, 1)), 1);
  ASSERT_EQ(cells(NUMBER, number_record(32767, 1, 0, 2)), 1);
  Bytes mulrk = cell(65535, 0, 0);
  mulrk.resize(4);
  put16(mulrk, 0);
  put32(mulrk, 0x3FF00000);
  put16(mulrk, 0);
  ASSERT_EQ(cells(MULRK, mulrk), 1);
  // In a ROW record the second and third words are the first and last column, not a column and an
  // XF. Bytes 6 and 7 hold the height, 0x012C = 300.
  Bytes row = cell(50000, 0, 10);
  row.resize(16, 0);
  row[6] = 0x2C;
  row[7] = 0x01;
  ASSERT_EQ(
      feed(ROW, row, [](ExcelReader *r) { return biff_store_size_run(r, r->state.buffer, 0); }), 1);
  // A NUMBER, a MULRK and a ROW record lay past row 32767, yet the user sees one box.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], msg_cstr(MSG_EXCEL_ROWS_DROPPED));
  EXPECT_DOUBLE_EQ(at(32767, 1).value.number, 2);
  // Dropping the high bit of 40000 would land in row 7232, and 65535 would land in row 32767,
  // beside the good cell in column 1; both places must be empty.
  EXPECT_EQ(at(40000 - 32768, 0).state, 0);  // never wrapped
  EXPECT_EQ(at(65535 - 32768, 0).state, 0);
  EXPECT_EQ(doc_->sheet_index[0].cell_count, 1);
}

TEST_F(ExcelCellsTest, CellsOfASheetTheDocumentLacksAreLeftOut) {
  test_reader()->state.sheet_counter = 9;
  ASSERT_EQ(cells(NUMBER, number_record(0, 0, 0, 1)), 1);
  // The counter starts at 1, so 3 is the sheet with index 2, the document's last, and 9 is past
  // it.
  test_reader()->state.sheet_counter = 3;
  ASSERT_EQ(cells(NUMBER, number_record(0, 0, 0, 1)), 1);
  EXPECT_EQ(doc_->cell_count, 1);
  EXPECT_DOUBLE_EQ(at(0, 0, 2).value.number, 1);
}

// The runs of a size list as text: "last:size ...".
std::string runs(const SizeRun *list, int count) {
  // A run reaches from the row or column after the previous run's last up to its own: "1:300 4:20"
  // gives 0 and 1 the size 300, and 2 to 4 the size 20.
  std::string s;
  for (int i = 0; i < count; i++) {
    s += (i ? " " : "") + std::to_string(list[i].last) + ":" + std::to_string(list[i].size);
  }
  return s;
}

TEST_F(ExcelCellsTest, RowHeightRuns) {
  // Makes sure the list has its first run, the heading's, and its closing run, whose size is the
  // standard one. The expected texts are built from both.
  ASSERT_EQ(size_runs_repair(&doc_->row_heights, &doc_->row_height_count, 0), 1);
  const std::string heading = runs(doc_->row_heights, 1);
  const int32_t standard = doc_->row_heights[doc_->row_height_count - 1].size;
  // A 16-byte body: the row at 0, the height at 6 and the options at 12, where 0x20 hides the row.
  auto row = [](unsigned r, unsigned height, unsigned options) {
    Bytes b = cell(r, 0, 5);
    b.resize(16, 0);
    b[6] = static_cast<uint8_t>(height);
    b[7] = static_cast<uint8_t>(height >> 8);
    b[12] = static_cast<uint8_t>(options);
    return b;
  };
  auto store = [this](const Bytes &b) {
    return feed(ROW, b, [](ExcelReader *r) { return biff_store_size_run(r, r->state.buffer, 0); });
  };
  ASSERT_EQ(store(row(0, 300, 0)), 1);
  ASSERT_EQ(store(row(1, 300, 0)), 1);           // joins the run before it
  ASSERT_EQ(store(row(5, 0x8000 | 400, 0)), 1);  // the default-height bit is not a height
  ASSERT_EQ(store(row(6, 400, 0x20)), 1);        // hidden
  const std::string s = std::to_string(standard);
  // Rows 2 to 4 had no record, so they become a run of standard height. The hidden row 6 has size
  // 0 although its record says 400.
  EXPECT_EQ(runs(doc_->row_heights, doc_->row_height_count),
            heading + " 1:300 4:" + s + " 5:400 6:0 32767:" + s);
  // Row 3 lies inside the standard run 2 to 4, which splits into 2, 3 and 4; the runs after it
  // must not change.
  ASSERT_EQ(store(row(3, 300, 0)), 1);  // out of order
  EXPECT_EQ(runs(doc_->row_heights, doc_->row_height_count),
            heading + " 1:300 2:" + s + " 3:300 4:" + s + " 5:400 6:0 32767:" + s);
}

TEST_F(ExcelCellsTest, ColumnWidthRuns) {
  ASSERT_EQ(size_runs_repair(&doc_->column_widths, &doc_->column_width_count, 1), 1);
  const std::string heading = runs(doc_->column_widths, 1);
  const std::string s = std::to_string(doc_->column_widths[doc_->column_width_count - 1].size);
  auto colinfo = [](unsigned first, unsigned last, unsigned width, unsigned options) {
    Bytes b;
    put16(b, first);
    put16(b, last);
    put16(b, width);
    put16(b, 15);
    put16(b, options);
    put16(b, 0);
    return b;
  };
  ASSERT_EQ(feed(COLINFO, colinfo(2, 4, 2560, 0), biff_colinfo_record), 1);
  ASSERT_EQ(feed(COLINFO, colinfo(6, 6, 3000, 1), biff_colinfo_record), 1);
  // The range is cut at 32767. The next record starts past that column and the one after it ends
  // before it begins, so neither changes anything.
  ASSERT_EQ(feed(COLINFO, colinfo(250, 65535, 1000, 0), biff_colinfo_record), 1);
  ASSERT_EQ(feed(COLINFO, colinfo(40000, 40001, 1000, 0), biff_colinfo_record), 1);
  ASSERT_EQ(feed(COLINFO, colinfo(9, 8, 1000, 0), biff_colinfo_record), 1);
  // Widths are halved: 2560 gives 1280 and 1000 gives 500. The hidden column 6 gets 0.
  EXPECT_EQ(runs(doc_->column_widths, doc_->column_width_count),
            heading + " 1:" + s + " 4:1280 5:" + s + " 6:0 249:" + s + " 32767:500");
  // One-byte first and last columns, 7 and 8, then the width 0x0800 = 2048, stored as 1024. It
  // splits the standard run that reached from 7 to 249.
  ASSERT_EQ(feed(COLWIDTH, Bytes{7, 8, 0x00, 0x08},
                 [](ExcelReader *r) { return biff_store_size_run(r, r->state.buffer, 1); }),
            1);
  EXPECT_EQ(runs(doc_->column_widths, doc_->column_width_count),
            heading + " 1:" + s + " 4:1280 5:" + s + " 6:0 8:1024 249:" + s + " 32767:500");
}

TEST_F(ExcelCellsTest, PageBreaks) {
  for (int kind : {5, 6}) {
    SCOPED_TRACE(kind);
    test_reader()->state.file_kind = kind;
    // BIFF8 gives three words to a break, BIFF5 just the position; a wrong stride would read the
    // zero words as positions.
    const int step = kind == 6 ? 3 : 1;
    auto list = [step](std::initializer_list<unsigned> positions) {
      Bytes b;
      for (unsigned p : positions) {
        put16(b, p);
        for (int k = 1; k < step; k++) put16(b, 0);
      }
      return b;
    };
    Bytes rows = list({10, 20, 40000});
    ASSERT_EQ(biff_store_page_breaks(test_reader(), 3, rows.data(), HPAGEBREAKS), 1);
    Bytes columns = list({5, 6, 7, 8});
    ASSERT_EQ(biff_store_page_breaks(test_reader(), 4, columns.data(), VPAGEBREAKS), 1);
    ASSERT_EQ(doc_->manual_break_count, 4);
    // Row and column breaks share one array: entry i holds the i-th of each, and -2 fills the rows
    // once they run out. Positions drop by one, 10 to 9, and row 40000 is left out. The second
    // round again gives four entries, so a new list replaces the old one.
    const int16_t expected[4][2] = {{9, 4}, {19, 5}, {-2, 6}, {-2, 7}};
    for (int i = 0; i < 4; i++) {
      EXPECT_EQ(doc_->manual_breaks[i].row, expected[i][0]) << i;
      EXPECT_EQ(doc_->manual_breaks[i].column, expected[i][1]) << i;
    }
  }
}

TEST_F(ExcelCellsTest, ShortRecordsAreLeftOut) {
  const uint16_t types[] = {NUMBER, RK, LABEL, LABELSST, BOOLERR, BLANK, MULRK, MULBLANK, INTEGER};
  for (uint16_t type : types) {
    // Four bytes do not even hold the XF index. A short record is skipped with 1, so the import
    // goes on, and nothing may be counted as stored.
    EXPECT_EQ(cells(type, Bytes{0, 0, 0, 0}), 1) << type;
    EXPECT_EQ(feed(FORMAT, Bytes{1}, biff_format_record), 1);
    EXPECT_EQ(feed(COLINFO, Bytes{0, 0, 1}, biff_colinfo_record), 1);
  }
  EXPECT_EQ(doc_->cell_count, 0);
  EXPECT_EQ(test_reader()->state.format_count, 0);
}

// Mutated records, each in a buffer of exactly its body and the next
// header, so that a read past them is caught.
TEST_F(ExcelCellsTest, DamagedRecordsNeverReadPastTheirBodies) {
  // A fixed seed, so a failing round comes back on the next run.
  std::mt19937 random(104);
  for (int i = 0; i < 6; i++) {
    Bytes xf(24);
    for (uint8_t &b : xf) b = static_cast<uint8_t>(random());
    xf_bodies_.push_back(xf);
    xf_pointers_.push_back(xf_bodies_.back().data());
  }
  // The pointers are taken again once the list of bodies has stopped growing.
  for (int i = 0; i < 6; i++) xf_pointers_[i] = xf_bodies_[i].data();
  test_reader()->state.xfs = xf_pointers_.data();
  test_reader()->state.xf_count = 6;
  add_format(170, "0.00");
  Bytes mulrk = cell(3, 1, 1);
  mulrk.resize(4);
  put16(mulrk, 2);
  put32(mulrk, 0x3FF00000);
  put16(mulrk, 2);
  Bytes font(14, 0);
  font.insert(font.end(), {4, 1, 'A', 0, 'r', 0, 'i', 0, 'a', 0});
  Bytes format;
  put16(format, 171);
  format.insert(format.end(), {5, 0, 0, '#', '.', '0', '0', '%'});
  Bytes labelsst = cell(1, 1, 2);
  put32(labelsst, 0);
  using Step = int (*)(ExcelReader *);
  const struct {
    uint16_t type;
    Step step;
    Bytes body;
  } seeds[] = {
      {NUMBER, biff_cell_record, number_record(1, 2, 3, 2.5)},
      {RK, biff_cell_record,
       [] {
         Bytes b = cell(2, 2, 4);
         put32(b, 0x17);
         return b;
       }()},
      {LABEL, biff_cell_record, label5(1, 1, 5, "label")},
      {LABELSST, biff_cell_record, labelsst},
      {BOOLERR, biff_cell_record,
       [] {
         Bytes b = cell(1, 1, 1);
         b.insert(b.end(), {7, 1});
         return b;
       }()},
      {MULRK, biff_cell_record, mulrk},
      {MULBLANK, biff_cell_record, Bytes{4, 0, 1, 0, 1, 0, 2, 0, 2, 0}},
      {FONT, biff_font_record, font},
      {FORMAT, biff_format_record, format},
      {COLINFO, biff_colinfo_record, Bytes{1, 0, 3, 0, 0, 9, 15, 0, 1, 0, 0, 0}},
      {ROW, [](ExcelReader *r) { return biff_store_size_run(r, r->state.buffer, 0); },
       Bytes{5, 0, 0, 0, 9, 0, 0x2C, 1, 0, 0, 0, 0, 0x40, 0, 0, 0}},
  };
  for (int round = 0; round < fuzz_rounds(300); round++) {
    // The second half of the rounds reads the same seeds as BIFF5, where strings and XFs are laid
    // out differently.
    if (round == fuzz_rounds(300) / 2) test_reader()->state.file_kind = BIFF_KIND_5;
    const auto &seed = seeds[random() % std::size(seeds)];
    Bytes body = seed.body;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; i++) body[random() % body.size()] = static_cast<uint8_t>(random());
    // The new length runs from 0 to two bytes more than the seed's, so records come both cut short
    // and padded with zeros.
    body.resize(random() % (body.size() + 3));
    std::vector<uint8_t> exact(body.size() + 4, 0);
    std::memcpy(exact.data(), body.data(), body.size());
    test_reader()->state.buffer = exact.data();
    test_reader()->state.read_length = static_cast<uint16_t>(exact.size());
    test_reader()->state.record_type = seed.type;
    // The result is not checked: a damaged record may be taken or refused, as long as the step
    // stays within the bytes it was given.
    seed.step(test_reader());
    // `exact` ends with this round, so the state must not keep pointing at it.
    test_reader()->state.buffer = buffer_.data();
  }
  // Errors that the damaged records may have raised must not reach the next test.
  pending_error = PendingError{};
}

}  // namespace
