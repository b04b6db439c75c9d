// Edge cases of the native records as case tables: bodies written and
// read through an in-memory medium, hostile bodies that must fail cleanly,
// the password of a protected document, and a fuzz loop over mutated
// files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "data/messages.h"
#include "docfile/native_reader_impl.h"
#include "docfile/tests/native_records_document.h"
#include "docfile/tests/serializer_fixture.h"
#include "sheet/format_intern.h"

namespace {

using records_test::Bytes;
using serial_test::MemoryMedium;

// Every test starts with a fresh one-sheet document holding two styles and a table for rows 0 to
// 9. The helpers put a bare record body into the in-memory medium and call one reader directly, so
// a case controls the exact bytes and the length the reader is told.
class RecordEdgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(load_built_commands(), 1);
    // The pending error is global. It is saved and cleared here so that a code found later was
    // raised by the test itself, and TearDown puts the old one back.
    saved_error_ = pending_error;
    pending_error = PendingError{};
    ASSERT_EQ(new_test_document("Edge", 1, &doc_), 1);
    current_document = doc_;
    ASSERT_EQ(install_test_formats(doc_, 2), 1);
    sheet_ = &doc_->sheets[0];
    // The row table has to exist before a row is read, because the reader files cells in it and
    // refuses a row past last_row. With last_row 9, row 10 is the first refused one.
    sheet_->rows = static_cast<RowVector **>(mem_alloc_zero(row_table_entries(9) * sizeof(void *)));
    sheet_->last_row = 9;
    state_.main = state_.target = doc_;
    state_.version = NATIVE_V10;
    state_.first_header = 1;
  }
  // A failed ASSERT leaves a test early, so recovery mode is reset here and not only at the end of
  // the tests that set it. The documents go before the guard restores the earlier state, and the
  // command table is unloaded last.
  void TearDown() override {
    native_recovery_mode = 0;
    for (WorksheetDocument *d : extra_) doc_free(d, 1);
    doc_free(doc_, 1);
    guard_.restore();
    pending_error = saved_error_;
    cmdfile_unload();
  }
  // Reads `body` as record 12 of `row`.
  int read_row(const Bytes &body, int row, int version = NATIVE_V10) {
    // The medium holds the body alone, without a record header, so the length passed is the exact
    // body size and the reader must stop at that point.
    medium_.set_input(body);
    return read_row_cells(doc_, sheet_, row, version, static_cast<uint32_t>(body.size()));
  }
  // Reads `body` as an indexed table record.
  int read_entry(uint16_t type, int index, const Bytes &body, int version = NATIVE_V10) {
    medium_.set_input(body);
    state_.version = version;
    // The word keeps the index bit while the type is the plain number, the same split a record
    // loop makes when it masks the word it has read.
    RecordHeader header{static_cast<uint16_t>(type | NREC_HAS_INDEX), type,
                        static_cast<uint32_t>(body.size()), static_cast<uint16_t>(index)};
    return nrec_read_table_entry(&state_, &header);
  }

  MemoryMedium medium_{1664, 2048};
  WorksheetDocument *doc_ = nullptr;
  SheetRecord *sheet_ = nullptr;
  // The state outlives a single read: read_entry leaves its version in it, so a later call that
  // passes state_ directly works with the version of the last entry read.
  NativeReadState state_{};
  // Documents a test makes besides doc_. They are added right after creation, so TearDown frees
  // them even when a later assertion ends the test.
  std::vector<WorksheetDocument *> extra_;
  DocumentStateGuard guard_;
  PendingError saved_error_{};
};

// Low byte first. Negative values come out in two's complement, so le16(-1) gives ff ff, which is
// how the hostile bodies carry a negative column or record number.
Bytes le16(int v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// The left side must already be a Bytes value, so a joined body starts with Bytes{...} or with a
// helper's result, never with a bare brace list.
Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// A length byte followed by the characters, so "ab" becomes 2, 'a', 'b'. The string may have at
// most 255 characters, since a longer one would wrap the length byte.
Bytes text(const std::string &s) {
  Bytes b = {static_cast<uint8_t>(s.size())};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}
// A version-10 cell entry: flags byte, attribute, flags word, format and
// style.
Bytes head(uint8_t kind) { return Bytes{kind, 0} + le16(0) + le16(0) + le16(0); }
Bytes number_entry(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  Bytes b = head(CELL_NUMBER);
  for (int i = 0; i < 8; i++) b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  return b;
}
// Both columns are inclusive, and the body needs one entry for each column between them: span(3,
// 5) is followed by three entries, and span(4, 3) describes no valid range.
Bytes span(int first, int last) { return le16(first) + le16(last); }

// Cells: writing

TEST_F(RecordEdgeTest, SheetWithoutRowsWritesNothing) {
  SheetRecord empty_sheet{};
  // A last row of -1 means no rows, so the null row table is never needed. The writer still
  // reports success, and not even the sheet selector is written.
  empty_sheet.last_row = -1;
  EXPECT_EQ(write_row_cells(doc_, &empty_sheet, NATIVE_V10), 1);
  EXPECT_TRUE(medium_.written().empty());
}

TEST_F(RecordEdgeTest, SpanWithOneNumberWritesEmptyEntriesBesideIt) {
  records_test::slot_at(doc_, 0, 0, 3);
  records_test::slot_at(doc_, 0, 0, 5);
  records_test::number(doc_, 0, 0, 4, 1.0);
  ASSERT_EQ(write_row_cells(doc_, sheet_, NATIVE_V10), 1);
  // The selector is record 33 with a 2-byte body naming sheet 0. In the row record, 0x400c is type
  // 12 with the index bit, and the length 26 counts the span and the three entries but not the
  // 6-byte header. A slot without a value takes 3 bytes.
  const Bytes expected = Bytes{33, 0, 2, 0, 0, 0} +                            // sheet selector
                         Bytes{0x0c, 0x40} + le16(4 + 3 + 16 + 3) + le16(0) +  // row 0
                         span(3, 5) + Bytes{0, 0, 0} + number_entry(1.0) + Bytes{0, 0, 0};
  EXPECT_EQ(medium_.written(), expected);
}

TEST_F(RecordEdgeTest, ExtraValueZeroIsNotStoredAndClearsItsBit) {
  // The slot claims an extra value through its flag, but the value is zero. Writing changes the
  // slot itself by dropping the flag, and the output is 19 bytes: 6 for the selector, 6 for the
  // row header, 4 for the span and 3 for the empty entry.
  CellSlot *slot = records_test::slot_at(doc_, 0, 0, 0);
  slot->link_flags = 0x0008;
  ASSERT_EQ(write_row_cells(doc_, sheet_, NATIVE_V10), 1);
  EXPECT_EQ(slot->link_flags, 0);
  EXPECT_EQ(medium_.written().size(), 6u + 6 + 4 + 3);
}

TEST_F(RecordEdgeTest, RowBodyOf70000BytesTakesTheLongHeader) {
  const std::string long_text(250, 'x');
  // The characters alone make 280 * 250 = 70000 bytes, more than the 65535 a 16-bit length can
  // hold, so the writer has to switch to the long header.
  for (int c = 0; c < 280; c++) {
    CellSlot *ext = records_test::valued(doc_, 0, 0, c, CELL_LONG_TEXT);
    ext->value.long_text = records_test::dup_text(long_text);
  }
  // The writer takes no medium as an argument. The one set up last receives the bytes, so the
  // output lands in big and not in the fixture's medium.
  MemoryMedium big(40000, 2048);
  ASSERT_EQ(write_row_cells(doc_, sheet_, NATIVE_V10), 1);
  const Bytes out = big.written();
  ASSERT_GT(out.size(), 70000u);
  EXPECT_EQ(out[6], 0x0c);
  // The word is 0xc00c: type 12, the index bit 0x4000 and the bit 0x8000 for a 32-bit length. This
  // header takes 8 bytes, 2 for the word, 4 for the length and 2 for the row, which is why 6 for
  // the selector and 8 more are subtracted below.
  EXPECT_EQ(out[7], 0xc0);
  const uint32_t length = out[8] | out[9] << 8 | out[10] << 16 | out[11] << 24;
  EXPECT_EQ(length, out.size() - 6 - 8);
  // And it reads back whole.
  WorksheetDocument *copy = nullptr;
  ASSERT_EQ(new_test_document("Copy", 1, &copy), 1);
  extra_.push_back(copy);
  SheetRecord *sheet = &copy->sheets[0];
  sheet->rows = static_cast<RowVector **>(mem_alloc_zero(row_table_entries(0) * sizeof(void *)));
  sheet->last_row = 0;
  // Skips the 6-byte selector and the 8-byte long header, because read_row_cells expects to stand
  // at the start of the body.
  big.set_input(Bytes(out.begin() + 14, out.end()));
  install_test_formats(copy, 1);
  EXPECT_EQ(read_row_cells(copy, sheet, 0, NATIVE_V10, length), 1);
  EXPECT_EQ(copy->cell_count, 280);
}

// Cells: reading, valid and hostile bodies

struct RowCase {
  const char *name;
  int row;
  Bytes body;
  int result;
  int kind_at_0;  // kind of column 0 after a successful read, -1 unchecked
};

// The two valid bodies use rows of their own, since a second record for a row is refused. The
// hostile ones break one rule at a time: span(0, 1) with a single 16-byte entry runs out of body
// at the second column, while one spare byte after a complete entry is refused as well, so the
// entries must fill the length exactly.
TEST_F(RecordEdgeTest, RowBodies) {
  const std::string twelve = "twelve chars";
  const std::vector<RowCase> cases = {
      {"a number", 0, span(0, 0) + number_entry(2.5), 1, CELL_NUMBER},
      {"a short text longer than 9 characters is kept long", 1,
       span(0, 0) + head(CELL_SHORT_TEXT) + text(twelve), 1, CELL_LONG_TEXT},
      {"last column before the first", 2, span(4, 3) + number_entry(1), 0, -1},
      {"a negative first column", 2, span(-1, 0) + number_entry(1), 0, -1},
      {"an entry past the end of the body", 2, span(0, 1) + number_entry(1), 0, -1},
      {"bytes left after the last entry", 2, span(0, 0) + number_entry(1) + Bytes{0}, 0, -1},
      {"kind 7", 2, span(0, 0) + Bytes{7, 0} + le16(0), 0, -1},
      {"a datum longer than the body", 2,
       span(0, 0) + head(CELL_DATUM) + le16(DATUM_BYTES) + Bytes{0xff, 0xff, 0, 0} + text("ab"), 0,
       -1},
      {"a datum of another type", 2,
       span(0, 0) + head(CELL_DATUM) + le16(DATUM_COMPLEX) + Bytes{1, 0, 0, 0, 0}, 0, -1},
      {"a style beyond the style table", 2,
       span(0, 0) + Bytes{CELL_NUMBER, 0} + le16(0) + le16(0) + le16(9) + Bytes(8, 0), 0, -1},
      {"a row beyond the row table", 10, span(0, 0) + number_entry(1), 0, -1},
      {"a formula index beyond the formula table", 2,
       span(0, 0) + Bytes{CELL_NUMBER | CELL_FORMULA, 0} + le16(0) + le16(0) + le16(0) +
           Bytes(8, 0) + le16(3),
       0, -1},
  };
  for (const RowCase &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_row(c.body, c.row), c.result);
    if (c.result == 1 && c.kind_at_0 >= 0) {
      EXPECT_EQ(cell_kind(cell_slot_find(doc_, 0, c.row, 0)->state), c.kind_at_0);
    }
  }
}

TEST_F(RecordEdgeTest, SecondRecordForARowIsRefused) {
  EXPECT_EQ(read_row(span(0, 0) + number_entry(1), 4), 1);
  EXPECT_EQ(read_row(span(0, 0) + number_entry(2), 4), 0);
  // The refusal leaves the first record's cell as it was: the value is still 1, not the 2 of the
  // second body.
  EXPECT_EQ(cell_slot_find(doc_, 0, 4, 0)->value.number, 1);
}

TEST_F(RecordEdgeTest, Version3ShortLongTextsComeBackShort) {
  // Both entries claim to be long texts. The 5 characters of "short" are turned into a short text,
  // while the 9 of "ninechars" stay long, so the kind after reading depends on the length and not
  // on the file's kind alone.
  const Bytes v3_head = Bytes{CELL_LONG_TEXT, 0} + le16(0) + le16(0) + le16(0);
  ASSERT_EQ(read_row(span(0, 0) + v3_head + text("short"), 0, NATIVE_V3), 1);
  EXPECT_EQ(cell_kind(cell_slot_find(doc_, 0, 0, 0)->state), CELL_SHORT_TEXT);
  ASSERT_EQ(read_row(span(0, 0) + v3_head + text("ninechars"), 1, NATIVE_V3), 1);
  EXPECT_EQ(cell_kind(cell_slot_find(doc_, 0, 1, 0)->state), CELL_LONG_TEXT);
}

// Version 1 cells carry their style bits in the attribute byte; they move
// into a style of their own, shared by the cells with the same bits.
TEST_F(RecordEdgeTest, Version1AttributeBytesMoveIntoTheStyle) {
  doc_->formats[1].font_name = records_test::dup_text("Courier");
  doc_->formats[1].font_size = 12;
  // One reference for each of the three cells in the body, all of which name style 1. Reading does
  // not add to the count; it moves references when a cell gets another style.
  doc_->formats[1].ref_count = 3;
  const Bytes number = Bytes(8, 0);
  const Bytes body = span(0, 2) +                                                       //
                     Bytes{CELL_NUMBER, 0x05} + le16(0) + le16(1) + le16(0) + number +  //
                     Bytes{CELL_BLANK, 0x05} + le16(0) + le16(1) +                      //
                     Bytes{CELL_NUMBER, 0} + le16(0) + le16(1) + le16(0) + number;
  ASSERT_EQ(read_row(body, 0, NATIVE_V1), 1);
  const CellSlot *number_cell = cell_slot_find(doc_, 0, 0, 0);
  const CellSlot *blank_cell = cell_slot_find(doc_, 0, 0, 1);
  const CellSlot *plain_cell = cell_slot_find(doc_, 0, 0, 2);
  // Styles 0 and 1 exist already, so the new one gets index 2. The two cells with attribute 0x05
  // share it, and the cell with attribute 0 stays on style 1.
  EXPECT_EQ(number_cell->style, 2);
  EXPECT_EQ(blank_cell->style, 2);
  EXPECT_EQ(plain_cell->style, 1);
  EXPECT_EQ(number_cell->marks | blank_cell->marks | plain_cell->marks, 0);
  ASSERT_EQ(doc_->format_count, 3);
  const FormatEntry &merged = doc_->formats[2];
  EXPECT_EQ(merged.style_bits, 0x05);
  EXPECT_EQ(merged.font_size, 12);
  EXPECT_EQ(from_pstr(merged.font_name), "Courier");
  // Of the 3 references of style 1, two moved along with their cells and one stayed, so the total
  // is unchanged. Font name and size come from the old style, and only the style bits differ.
  EXPECT_EQ(merged.ref_count, 2);
  EXPECT_EQ(doc_->formats[1].ref_count, 1);

  // Version 2 keeps the byte as it is.
  const Bytes v2 = span(0, 0) + Bytes{CELL_BLANK, 0x05} + le16(0) + le16(1);
  ASSERT_EQ(read_row(v2, 1, NATIVE_V2), 1);
  EXPECT_EQ(cell_slot_find(doc_, 0, 1, 0)->marks, 0x05);
  EXPECT_EQ(cell_slot_find(doc_, 0, 1, 0)->style, 1);
  EXPECT_EQ(doc_->format_count, 3);
}

// A version 1 style that cannot be added fails the row.
TEST_F(RecordEdgeTest, Version1AttributeByteIntoAFullStyleTableFails) {
  ASSERT_EQ(install_test_formats(doc_, FORMAT_TABLE_MAX), 1);
  // One reference on every entry makes the whole table count as used, so the new style needed for
  // attribute 0x01 finds no place. The row then fails with its own error code and the table does
  // not grow.
  for (int i = 0; i < FORMAT_TABLE_MAX; i++) doc_->formats[i].ref_count = 1;
  const Bytes body = span(0, 0) + Bytes{CELL_BLANK, 0x01} + le16(0) + le16(1);
  EXPECT_EQ(read_row(body, 0, NATIVE_V1), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_TOO_MANY_FORMATS);
  EXPECT_EQ(doc_->format_count, FORMAT_TABLE_MAX);
}

// Tables

TEST_F(RecordEdgeTest, NameTableWithAFreeEntryWritesTheOthersByIndex) {
  LenString buf[258];
  // The table is zeroed and entry 3 is left out below, so its null pointer is the free entry the
  // writer has to pass over.
  doc_->names = static_cast<NameRecord **>(mem_alloc_zero(5 * sizeof(NameRecord *)));
  doc_->name_count = 5;
  for (int i : {0, 1, 2, 4}) {
    doc_->names[i] = name_record_new(to_pstr("N" + std::to_string(i), buf), records_test::kCode, 2);
  }
  ASSERT_EQ(nrec_write_table(doc_, NREC_NAME, NATIVE_V10), 1);
  const Bytes out = medium_.written();
  std::vector<int> indexes;
  // Steps from record to record by the 6-byte header plus the body length. 0x4007 is type 7 with
  // the index bit. The index must be the table position, so the gap at 3 survives in the file and
  // references by number still fit.
  for (size_t at = 0; at + 6 <= out.size();) {
    ASSERT_EQ(out[at] | out[at + 1] << 8, 0x4007);
    const int length = out[at + 2] | out[at + 3] << 8;
    indexes.push_back(out[at + 4] | out[at + 5] << 8);
    at += 6 + length;
  }
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 4}));
}

struct EntryCase {
  const char *name;
  uint16_t type;
  int index;
  Bytes body;
  // Copied to native_recovery_mode before the entry is read. With 1, code the verifier refuses is
  // replaced and the read succeeds, where with 0 the same bytes fail.
  int recovery;
  int result;
};

// The cases share one document and depend on their order. "A name already read" needs the first
// case to have filled entry 0, and the recovery case needs entry 1 still empty after two refusals.
TEST_F(RecordEdgeTest, TableEntryBodies) {
  doc_->names = static_cast<NameRecord **>(mem_alloc_zero(2 * sizeof(NameRecord *)));
  doc_->name_count = 2;
  doc_->formulas = static_cast<FormulaRecord **>(mem_alloc_zero(4 * sizeof(void *)));
  doc_->formula_deps = static_cast<RefList **>(mem_alloc_zero(4 * sizeof(void *)));
  doc_->formula_slot_count = 4;
  // The good and bad bodies have the same bytes with the two code bytes swapped, so the lengths
  // hold in both and only the check of the code itself can refuse one.
  const Bytes good_name = le16(0) + Bytes{0, 3, 0x90, 0xff} + text("N");
  const Bytes bad_name = le16(0) + Bytes{0, 3, 0xff, 0x90} + text("N");
  const Bytes good_formula = Bytes{1, 0, 0, 0, 0, 0x90, 0xff};
  const Bytes bad_formula = Bytes{1, 0, 0, 0, 0, 0xff, 0x90};
  const std::vector<EntryCase> cases = {
      {"a name", NREC_NAME, 0, good_name, 0, 1},
      {"a name whose index is not below the count", NREC_NAME, 2, good_name, 0, 0},
      {"a name already read", NREC_NAME, 0, good_name, 0, 0},
      {"a name definition the verifier refuses", NREC_NAME, 1, bad_name, 0, 0},
      {"a name definition of one byte", NREC_NAME, 1, le16(0) + Bytes{0, 1} + text("N"), 0, 0},
      {"the refused definition in recovery is replaced", NREC_NAME, 1, bad_name, 1, 1},
      {"a formula", NREC_FORMULA, 1, good_formula, 0, 1},
      {"a formula the verifier refuses", NREC_FORMULA, 2, bad_formula, 0, 0},
      {"a formula with a negative use count", NREC_FORMULA, 2,
       Bytes{0xff, 0xff, 0xff, 0xff, 0, 0x90, 0xff}, 0, 0},
      {"a formula without code", NREC_FORMULA, 2, Bytes{1, 0, 0, 0, 0}, 0, 0},
      {"the refused formula in recovery is replaced", NREC_FORMULA, 3, bad_formula, 1, 1},
  };
  for (const EntryCase &c : cases) {
    SCOPED_TRACE(c.name);
    native_recovery_mode = static_cast<int16_t>(c.recovery);
    EXPECT_EQ(read_entry(c.type, c.index, c.body), c.result);
  }
  native_recovery_mode = 0;
  // The entry read in recovery holds the replacement, which starts with 0x90, and not the refused
  // code from the file, which started with 0xff.
  EXPECT_EQ(doc_->names[1]->code[0], 0x90);
  ASSERT_NE(doc_->formulas[3], nullptr);
  EXPECT_EQ(doc_->formulas[3]->length, 2);
  // The body gave a use count of 1, but the replaced formula starts at 0. The formula that passed
  // the verifier keeps the 1 from its record.
  EXPECT_EQ(doc_->formulas[3]->use_count, 0);
  EXPECT_EQ(doc_->formulas[1]->use_count, 1);
}

TEST_F(RecordEdgeTest, FormulaRecordsOfOldVersionsAreConverted) {
  doc_->formulas = static_cast<FormulaRecord **>(mem_alloc_zero(3 * sizeof(void *)));
  doc_->formula_deps = static_cast<RefList **>(mem_alloc_zero(3 * sizeof(void *)));
  doc_->formula_slot_count = 3;
  // The byte 24 followed by the eight bytes of the double 1.0, lowest first, which makes 9 bytes
  // in all.
  const Bytes number = {24, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  // Two formulas call old real-time function 170 (one argument).
  const Bytes call = Bytes{1, 0, 0, 0, 0} + number + Bytes{254, 170, 0xff};
  EXPECT_EQ(read_entry(NREC_FORMULA, 0, call, NATIVE_V2), 1);
  EXPECT_EQ(read_entry(NREC_FORMULA, 1, call, NATIVE_V2), 1);
  const FormulaRecord *record = doc_->formulas[0];
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->flags, 73);
  const uint8_t *code = formula_record_code(record);
  // The comparison starts after the 9 bytes of the number, which stay in front. The two bytes 254,
  // 170 have become five, so the code grows from 12 to 15 bytes and the record's length must
  // follow.
  EXPECT_EQ(Bytes(code + 9, code + record->length), (Bytes{238, 1, 2, 0, 249, 0xff}));
  // A jump without its opening fails the read.
  EXPECT_EQ(read_entry(NREC_FORMULA, 2, Bytes{1, 0, 0, 0, 0, 29, 0, 0, 0xff}, NATIVE_V2), 0);
  // A conversion that fails leaves the table entry null, with no half-converted record in it.
  EXPECT_EQ(doc_->formulas[2], nullptr);
  // The end record gives the document the module "rt" once.
  const int modules = doc_->module_count;
  RecordHeader end{NREC_END, NREC_END, 0, 0};
  medium_.set_input(Bytes{});
  ASSERT_EQ(native_read_end_record(&state_, &end), 1);
  ASSERT_EQ(doc_->module_count, modules + 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(doc_->modules[modules].name + 1), 2), "rt");
  // Running the end record again succeeds but adds nothing, so the module count stays one above
  // its starting value although two formulas use the function.
  EXPECT_EQ(native_read_end_record(&state_, &end), 1);
  EXPECT_EQ(doc_->module_count, modules + 1);
}

TEST_F(RecordEdgeTest, ExternalFunctionsPassTheModuleAndLengthChecks) {
  doc_->modules = static_cast<DocModule *>(mem_alloc_zero(2 * sizeof(DocModule)));
  doc_->module_count = 2;
  // Only module 0 gets a name. Module 1 keeps the null from the zeroed table, and it is the
  // nameless module the second case refers to.
  doc_->modules[0].name = records_test::dup_text("LIB");
  doc_->externals = static_cast<DocExternalName *>(mem_alloc_zero(8 * sizeof(DocExternalName)));
  doc_->external_count = 8;
  struct Case {
    const char *name;
    int index;
    Bytes body;
    bool kept;
  };
  // A body is a module number, a length and a block of that length: in {0, 3, 1, 'F', 'N'} the 3
  // covers the last three bytes. A length of 9 there runs past the body. The real-time function
  // has module number 2, equal to the module count, which would be out of range for an ordinary
  // function.
  const std::vector<Case> cases = {
      {"a function of a named module", 0, {0, 3, 1, 'F', 'N'}, true},
      {"a module without a name", 1, {1, 3, 1, 'F', 'N'}, false},
      {"a module beyond the table", 2, {5, 3, 1, 'F', 'N'}, false},
      {"a real-time function names the module count", 3, {2, 2, 17, 'R'}, true},
      {"a length beyond the body", 4, {0, 9, 1, 'F', 'N'}, false},
      {"a body of 3 bytes holds nothing", 5, {0, 1, 0}, false},
      {"a typed value after the block", 6, {0, 2, 0, 'G', 2, 0x34, 0x12}, true},
      {"bytes after the block that are no value", 7, {0, 2, 0, 'G', 9, 1}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The read returns 1 for dropped entries too, unlike names and formulas: a bad external
    // function leaves its entry empty and does not fail the document.
    EXPECT_EQ(read_entry(NREC_EXTERNAL, c.index, c.body), 1);
    EXPECT_EQ(doc_->externals[c.index].data != nullptr, c.kept);
  }
  // The entry with a value is marked by bit 7 and written back whole.
  EXPECT_EQ(doc_->externals[6].data[2], 0x80);
  medium_.clear_output();
  ASSERT_EQ(nrec_write_table(doc_, NREC_EXTERNAL, NATIVE_V10), 1);
  const Bytes out = medium_.written();
  // Type 11 with the index bit, length 7, index 6, then the body as read except that its third
  // byte is now 0x80. It is searched for because the other kept entries are written to the same
  // output.
  const Bytes typed = Bytes{0x0b, 0x40, 7, 0, 6, 0, 0, 2, 0x80, 'G', 2, 0x34, 0x12};
  EXPECT_NE(std::search(out.begin(), out.end(), typed.begin(), typed.end()), out.end());
}

TEST_F(RecordEdgeTest, FormatEntriesOfVersion3GetTheirExtraWord) {
  ASSERT_EQ(install_test_formats(doc_, 2), 1);
  const Bytes entry = Bytes(16, 0) + Bytes{1, 0, 0, 0} + text("Times") + Bytes{0} + Bytes(4, 0);
  ASSERT_EQ(read_entry(NREC_FORMAT, 0, entry, NATIVE_V3), 1);
  ASSERT_EQ(read_entry(NREC_FORMAT, 1, entry, NATIVE_V3), 1);
  // Both entries were read from identical bytes, so the word depends on the index alone: entry 0
  // gets all bits set and entry 1 gets none.
  EXPECT_EQ(doc_->formats[0].inherit, 0xffffffffu);
  EXPECT_EQ(doc_->formats[1].inherit, 0u);
  EXPECT_EQ(from_pstr(doc_->formats[1].font_name), "Times");
  // A short body fails instead of reading on.
  EXPECT_EQ(read_entry(NREC_FORMAT, 1, Bytes(10, 0), NATIVE_V3), 0);
}

// Record 34: the count block and entries as the file holds them.
Bytes sheet_entry(const std::string &name, int32_t cells, int16_t record) {
  // A negative cell count marks a sheet whose cells are absent, and a record number of -1 marks an
  // entry whose sheet no longer exists. The tests below use -3 and -1 for these.
  Bytes b = text(name) + Bytes{0};
  for (int i = 0; i < 4; i++) b.push_back(static_cast<uint8_t>(cells >> (8 * i)));
  return b + Bytes{0, 0, 0, 0} + le16(record) + le16(0);
}
Bytes sheet_table(int entries, int current, int records) {
  // These three words are the 6 bytes the record's length counts. The sheet entries follow outside
  // that length, so the cases pass 6 however many entries there are.
  return le16(entries) + le16(current) + le16(records);
}

TEST_F(RecordEdgeTest, SheetTables) {
  struct Case {
    const char *name;
    uint32_t length;
    Bytes body;
    int result;
  };
  const Bytes two = sheet_entry("A", 5, 0) + sheet_entry("B", -3, 1);
  const std::vector<Case> cases = {
      {"two sheets, the second absent", 6, sheet_table(2, 0, 2) + two, 1},
      {"an entry without a record drops its name", 6,
       sheet_table(2, 1, 1) + sheet_entry("Gone", 0, -1) + sheet_entry("B", 0, 0), 1},
      {"no entries", 6, sheet_table(0, 0, 0), 0},
      {"more records than entries", 6, sheet_table(1, 0, 2) + two, 0},
      {"the current sheet beyond the entries", 6, sheet_table(2, 2, 2) + two, 0},
      {"a record number beyond the records", 6,
       sheet_table(2, 0, 2) + sheet_entry("A", 0, 0) + sheet_entry("B", 0, 2), 0},
      {"two entries claim one record", 6,
       sheet_table(2, 0, 2) + sheet_entry("A", 0, 0) + sheet_entry("B", 0, 0), 0},
      {"a record no entry claims", 6,
       sheet_table(2, 0, 2) + sheet_entry("A", 0, 0) + sheet_entry("B", 0, -1), 0},
      {"the current sheet has no record", 6,
       sheet_table(2, 1, 1) + sheet_entry("A", 0, 0) + sheet_entry("B", 0, -1), 0},
      {"more entries than the file holds", 6, sheet_table(900, 0, 1) + two, 0},
      {"a count block of another length", 8, sheet_table(2, 0, 2) + two, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WorksheetDocument *d = nullptr;
    ASSERT_EQ(new_test_document("S", 2, &d), 1);
    extra_.push_back(d);
    current_document = d;
    NativeReadState st{};
    st.main = st.target = d;
    st.version = NATIVE_V10;
    medium_.set_input(c.body);
    RecordHeader h{NREC_SHEETS, NREC_SHEETS, c.length, 0};
    EXPECT_EQ(nrec_read_sheet_table(&st, &h), c.result);
    if (c.result == 1) {
      // An entry without a record gets a negative position and no sheet, so the case with "Gone"
      // ends with one sheet for its two entries, and the other valid case with two.
      EXPECT_EQ(d->sheet_count,
                d->sheet_index_count == 2 && d->sheet_index[0].position < 0 ? 1 : 2);
      // The first case gives "A" 5 cells in the file, yet the count is 0 after this record: the
      // file's number is not taken over as the count of loaded cells.
      EXPECT_EQ(d->sheet_index[0].cell_count, 0);
    }
    // Runs after refused tables as well, so the document has the settings of its current sheet
    // loaded before TearDown frees it.
    doc_load_sheet_settings(d, sheet_position(d, d->current_sheet));
  }
}

TEST_F(RecordEdgeTest, AbsentSheetsAreMarkedAndNamesOfDeletedSheetsDropped) {
  NativeReadState st{};
  st.main = st.target = doc_;
  st.version = NATIVE_V10;
  medium_.set_input(sheet_table(3, 2, 2) + sheet_entry("A", 5, 1) + sheet_entry("Old", 0, -1) +
                    sheet_entry("C", -3, 0));
  RecordHeader h{NREC_SHEETS, NREC_SHEETS, 6, 0};
  ASSERT_EQ(nrec_read_sheet_table(&st, &h), 1);
  sheet_ = nullptr;  // the fixture's sheet went with the old table
  EXPECT_EQ(doc_->current_sheet, 2);
  EXPECT_EQ(doc_->sheet_index[2].untouched, 1);
  EXPECT_EQ(doc_->sheet_index[0].untouched, 0);
  EXPECT_EQ(doc_->sheet_index[1].name, nullptr);
  // The sheets stand in the order of record numbers, not of entries. "A" names record 1 and "C"
  // record 0, so sheets[1] leads back to entry 0 and sheets[0] to entry 2.
  EXPECT_EQ(doc_->sheets[1].sheet_id, 0);
  EXPECT_EQ(doc_->sheets[0].sheet_id, 2);
}

// Record 0

TEST_F(RecordEdgeTest, HeaderCountsAreChecked) {
  struct Case {
    const char *name;
    int word;  // 1-based
    int16_t value;
    int result;
  };
  // The last row has two accepted edges: -1 for a sheet without rows and SHEET_LAST_ROW itself.
  // Values below -1 or one past the last row are refused.
  const std::vector<Case> cases = {
      {"sound counts", 4, 3, 1},
      {"a negative name count", 4, -1, 0},
      {"257 links", 13, 257, 0},
      {"257 modules", 8, 257, 0},
      {"16001 sort keys", 12, 16001, 0},
      {"a negative column-width count", 15, -2, 0},
      {"a last row beyond the sheet", 33, -5, 0},
      {"no rows", 33, -1, 1},
      {"the sheet's last row", 33, SHEET_LAST_ROW, 1},
      {"one past the sheet's last row", 33, static_cast<int16_t>(SHEET_LAST_ROW + 1), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WorksheetDocument *d = nullptr;
    ASSERT_EQ(new_test_document("H", 1, &d), 1);
    extra_.push_back(d);
    DocHeaderFile header;
    header_from_document(&header, d, &d->sheets[0]);
    // The header is filled from a real document and a single word is then replaced, so a refusal
    // can only come from that word. The table counts words from 1, hence the - 1.
    header.words[c.word - 1] = c.value;
    MemoryMedium medium(1664, 2048);
    ASSERT_EQ(rec_write_struct(0, &header, header_binding(NATIVE_V10), 1, 0, NATIVE_V10), 1);
    medium.set_input(medium.written());
    NativeReadState st{};
    st.main = st.target = d;
    st.version = NATIVE_V10;
    st.first_header = 1;
    RecordHeader rh{0, 0, static_cast<uint32_t>(medium.written().size()), 0};
    current_document = d;
    EXPECT_EQ(nrec_read_header(&st, &rh), c.result);
    // As the reader does after its loop, whatever the result.
    doc_load_sheet_settings(d, 0);
  }
}

// The password of a protected document, given with the open command.
TEST_F(RecordEdgeTest, GivenPasswords) {
  struct Case {
    const char *name;
    std::string open;
    std::string second;
    std::string given;
    int result;
    int16_t restricted;
  };
  const std::vector<Case> cases = {
      {"the open password opens", "secret", "", "secret", 1, 0},
      {"the second password opens read-only", "secret", "look", "look", 1, 9},
      {"a wrong password fails with its error", "secret", "", "guess", 0, 0},
      {"case matters", "secret", "", "SECRET", 0, 0},
      {"a prefix is not the password", "secret", "", "sec", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WorksheetDocument *d = nullptr;
    ASSERT_EQ(new_test_document("P", 1, &d), 1);
    extra_.push_back(d);
    to_pstr(c.open, d->passwords[0]);
    to_pstr(c.second, d->passwords[1]);
    // Set after the password is copied into the same buffer. This byte is the access restriction
    // that comes with the second password, and the 9 must turn up in restricted_access only when
    // that password was the one given.
    d->passwords[1][PASSWORD_FLAG_BYTE] = 9;
    LenString given[PSTR_MAX_LEN + 2];
    to_pstr(c.given, given);
    // Cleared for each case, so the error code checked below cannot be left over from an earlier
    // wrong password.
    pending_error = PendingError{};
    EXPECT_EQ(header_ask_password(d, given), c.result);
    EXPECT_EQ(d->restricted_access, c.restricted);
    if (c.result == 0) {
      EXPECT_EQ(pending_error.pending_code, ERR_WRONG_PASSWORD);
    }
  }
}

}  // namespace
