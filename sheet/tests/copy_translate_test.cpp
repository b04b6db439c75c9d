// Copying formula cells into another document: one record there per
// distinct source record, the names, links and external functions a
// formula uses found or made there, jumps raised over a grown index, and
// the limits of a translated formula (1024 bytes) and a name's code (254).
#include "sheet/copy_translate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/memory.h"
#include "sheet/block_copy.h"
#include "sheet/cell_copy.h"
#include "sheet/cell_store.h"
#include "sheet/format_table.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/tests/formula_doc_fixture.h"

namespace {

// These tests copy formulas from src_ to dst_ and compare the destination's bytecode, tables and
// use counts with values built by hand. Most go through sheet_copy_block, which runs the
// translation itself; the tests of size limits open one with begin_translation, call the
// translating functions directly and must close it with block_copy_translate_end. Names, links and
// functions are stored in formulas as indexes into their document's tables, so the tests fill the
// two documents differently to make the same item land at different indexes. code_of and
// formula_of read results back through the shared cell_lookup_state.
class CopyTranslateTest : public FormulaDocTest {
 protected:
  void SetUp() override {
    FormulaDocTest::SetUp();
    src_ = open_document("Src");
    dst_ = open_document("Dst");
    for (WorksheetDocument *d : {src_, dst_}) {
      ASSERT_EQ(install_test_formats(d, 2), 1);
      // Both entries start with one use that no cell accounts for. With two formats in each
      // document, a style that has to be added to the destination lands at index 2.
      d->formats[0].ref_count = d->formats[1].ref_count = 1;
    }
    current_document = src_;
  }

  void store_formula(int row, int column, const Bytes &code) {
    const CellImage tmpl{};
    ASSERT_EQ(store_cell(src_, 0, row, column, code.data(), &tmpl, STORE_FORMULA, code.size()), 1);
  }
  int copy(int row1, int row2, int column1, int column2, int to_row, int to_column) {
    const int16_t rows[2] = {static_cast<int16_t>(row1), static_cast<int16_t>(row2)};
    const int16_t columns[2] = {static_cast<int16_t>(column1), static_cast<int16_t>(column2)};
    // The target is given only by its top left cell, repeated as first and last; the size of the
    // block comes from the source ranges.
    const int16_t to_rows[2] = {static_cast<int16_t>(to_row), static_cast<int16_t>(to_row)};
    const int16_t to_columns[2] = {static_cast<int16_t>(to_column),
                                   static_cast<int16_t>(to_column)};
    const int16_t sheets[2] = {0, 0};
    return sheet_copy_block(rows, columns, src_, sheets, to_rows, to_columns, dst_, sheets,
                            COPY_WHOLE);
  }
  // The formula index and code of a destination cell.
  unsigned formula_of(int row, int column) {
    // The lookup leaves a copy of the cell in the global cell_lookup_state, so the index must be
    // read before the next lookup replaces it.
    cell_lookup(dst_, 0, row, column);
    EXPECT_TRUE(cell_is_formula(cell_lookup_state.image.state)) << row << "," << column;
    return cell_lookup_state.image.formula;
  }
  Bytes code_of(int row, int column) {
    size_t length = 0;
    const uint8_t *code = doc_formula_code(dst_, formula_of(row, column), &length);
    return Bytes(code, code + length);
  }
  static int live_records(const WorksheetDocument *d) {
    int n = 0;
    // The table can have empty slots, so records are counted one by one instead of trusting the
    // slot count.
    for (unsigned i = 0; i < d->formula_slot_count; i++) n += formula_record(d, i) != nullptr;
    return n;
  }
  void add_name(WorksheetDocument *d, const std::string &name, const Bytes &code) {
    LenString buf[PSTR_MAX_LEN + 2];
    NameRecord *record =
        name_record_new(to_pstr(name, buf), code.data(), static_cast<int>(code.size()));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(name_add_copy(d, record), 1);
    // The document took its own copy, so the record built here is still ours to free.
    mem_free_and_null(&record);
  }
  static std::string name_text(const WorksheetDocument *d, int index) {
    const LenString *t = name_record_text(d->names[index]);
    return std::string(reinterpret_cast<const char *>(t + 1), t[0]);
  }
  // Registers function `name` (a procedure of no arguments, its count
  // known) of module "lib"; its index.
  static int add_function(WorksheetDocument *d, const std::string &name) {
    LenString module[PSTR_MAX_LEN + 2];
    LenString descriptor[PSTR_MAX_LEN + 2];
    // The length byte counts the kind, two further bytes and the name, but not itself. For "f" it
    // is 4, and the name starts at descriptor[4].
    descriptor[0] = static_cast<LenString>(name.size() + 3);
    descriptor[1] = EXTERNAL_PROCEDURE;
    descriptor[2] = 0;
    descriptor[3] = 0;
    std::copy(name.begin(), name.end(), descriptor + 4);
    EXPECT_EQ(doc_register_external_function(d, to_pstr("lib", module), descriptor), 1);
    return doc_current_external;
  }
  // Translation from the source into the destination as a copy of an
  // empty block runs it, for the formula and name limits.
  void begin_translation() {
    block_copy_state = {COPY_WHOLE, src_, 0, {100, 100}, {0, 0}, dst_, 0, -1, false};
    // Every successful begin needs a block_copy_translate_end, also when the translation between
    // them is refused.
    ASSERT_EQ(block_copy_translate_begin(), 1);
  }
  // A call of external entry 0 (one-byte index), then texts up to
  // `length` bytes with the end.
  static Bytes call_padded_to(size_t length) {
    Code c;
    c.op(OP_CALL).u8(0).u8(2).u8(0).op(OP_CALL_RESULT);
    // The call takes five bytes and the end one. For a length of 1022 that leaves 1016, filled by
    // three texts of 257 bytes and one of 245.
    size_t left = length - c.bytes.size() - 1;
    while (left > 0) {
      // A text costs two bytes besides its characters, the opcode and a length byte, and that
      // length byte limits it to 255 characters.
      const size_t chars = std::min<size_t>(left - 2, 255);
      c.op(OP_TEXT).text(std::string(chars, 'x'));
      left -= chars + 2;
      if (left == 1) ADD_FAILURE() << "a length the padding cannot reach";
    }
    return c.end();
  }
  // Makes the source's function 0 land at index 300 in the destination.
  void crowd_destination_functions() {
    add_function(src_, "f");
    // The destination's functions take indexes 0 to 299, so "f" is added at 300. That does not fit
    // in one byte: the index is then written as 255 followed by two bytes, and each such call
    // grows by two bytes.
    for (int i = 0; i < 300; i++) add_function(dst_, "g" + std::to_string(i));
  }

  WorksheetDocument *src_ = nullptr;
  WorksheetDocument *dst_ = nullptr;
};

TEST_F(CopyTranslateTest, OneRecordPerDistinctSourceFormula) {
  // The reference is relative, to the cell one column to the right, so the same code serves all
  // three rows and they share one record in the source.
  const Bytes twice_right = Code().op(OP_CELL).u16(0).u16(1).num(2).op(OP_MULTIPLY).end();
  for (int row = 0; row < 3; row++) store_formula(row, 0, twice_right);
  store_formula(3, 0, Code().num(7).end());
  ASSERT_EQ(live_records(src_), 2);
  // Kept to show at the end that copying neither takes nor gives back uses of the source's record.
  const int32_t src_uses = formula_record(src_, 0)->use_count;

  ASSERT_EQ(copy(0, 3, 0, 0, 0, 2), 1);
  EXPECT_EQ(live_records(dst_), 2);
  const unsigned shared = formula_of(0, 2);
  EXPECT_EQ(formula_of(1, 2), shared);
  EXPECT_EQ(formula_of(2, 2), shared);
  EXPECT_NE(formula_of(3, 2), shared);
  EXPECT_EQ(formula_record(dst_, shared)->use_count, 3) << "the translation's own use given back";
  EXPECT_EQ(code_of(0, 2), twice_right);
  EXPECT_EQ(formula_record(src_, 0)->use_count, src_uses);
  // This counts cells, not records: three cells share one record and the fourth has its own.
  EXPECT_EQ(dst_->formula_cell_count, 4);
}

TEST_F(CopyTranslateTest, NamesAreFoundIgnoringCaseOrMadeInTheDestination) {
  const Bytes a1 = Code().op(OP_CELL_ABS).u16(0).u16(0).end();
  add_name(src_, "Other", a1);
  add_name(src_, "Rate", a1);
  add_name(src_, "Fresh", Code().op(OP_NAME).u16(1).end());  // defined through Rate
  for (const char *name : {"x", "y", "RATE"}) add_name(dst_, name, a1);
  // In the source Rate is 1 and Fresh is 2. In the destination RATE already stands at 2 and Fresh
  // is added at 3, so both operands change. Other is not used by the formula and must not be
  // brought along, which leaves four names.
  store_formula(0, 0, Code().op(OP_NAME).u16(1).op(OP_NAME).u16(2).op(OP_ADD).end());

  ASSERT_EQ(copy(0, 0, 0, 0, 4, 4), 1);
  EXPECT_EQ(code_of(4, 4), Code().op(OP_NAME).u16(2).op(OP_NAME).u16(3).op(OP_ADD).end());
  ASSERT_EQ(dst_->name_count, 4);
  EXPECT_EQ(name_text(dst_, 3), "Fresh");
  const NameRecord *fresh = dst_->names[3];
  const Bytes definition(fresh->code, fresh->code + name_record_code_length(fresh));
  EXPECT_EQ(definition, Code().op(OP_NAME).u16(2).end()) << "its definition translated too";
  // The source's name records carry a translation field during the copy. It must be back at 0, or
  // a later copy could take an old index for a valid one.
  for (int i = 0; i < src_->name_count; i++) EXPECT_EQ(src_->names[i]->translation, 0);
}

TEST_F(CopyTranslateTest, CallsAndLinksAreTranslatedAndJumpsRaisedOverTheGrowth) {
  crowd_destination_functions();
  WorksheetDocument *third = open_document("Third");
  ASSERT_NE(third, nullptr);
  LenString buf[PSTR_MAX_LEN + 2];
  // Zeta takes link 0 in the destination, so Third, which is link 0 in the source, has to become
  // link 1 there.
  ASSERT_EQ(doc_find_or_add_link(dst_, to_pstr("Zeta", buf)), 1);
  ASSERT_EQ(doc_find_or_add_link(src_, to_pstr("Third", buf)), 1);
  ASSERT_EQ(doc_current_link, 0);

  // if-like: the jump passes over the call to the linked cell.
  auto formula = [](int index_bytes, int index, int link) {
    Code c;
    // The distance depends on the width of the index in the call that is jumped over: 6 with a
    // one-byte index, 8 with a three-byte one.
    c.num(1).op(OP_JUMP_FALSE).u16(3 + 1 + index_bytes + 1);
    c.op(OP_CALL).u8(0).u8(2);
    if (index_bytes == 1) {
      c.u8(index);
    } else {
      c.u8(255).u16(index);
    }
    return c.op(OP_CALL_RESULT).op(OP_LINK_CELL).u8(link).u16(0).u16(0).op(OP_ADD).end();
  };
  store_formula(0, 0, formula(1, 0, 0));
  ASSERT_EQ(copy(0, 0, 0, 0, 0, 0), 1);
  // One comparison covers all the changes: function 0 becomes 300, link 0 becomes 1, and the jump
  // grows from 6 to 8. With the old distance it would land two bytes short, inside the call.
  EXPECT_EQ(code_of(0, 0), formula(3, 300, 1));
  ASSERT_EQ(dst_->link_count, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(dst_->links[1].name + 1), 5), "Third");
  const LenString *descriptor = doc_external_descriptor(dst_, 300);
  ASSERT_NE(descriptor, nullptr);
  EXPECT_EQ(descriptor[4], 'f');
}

TEST_F(CopyTranslateTest, ATranslatedFormulaMayGrowTo1024BytesAndNoFurther) {
  crowd_destination_functions();
  struct Case {
    size_t length;
    bool fits;
  } cases[] = {{1022, true}, {1023, false}, {1024, false}};
  // The call's index grows by two bytes, so 1022 ends at exactly 1024 and fits, while 1023 would
  // need 1025 and is refused.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    Bytes code = call_padded_to(c.length);
    ASSERT_EQ(code.size(), c.length);
    // The formula grows in place, so the buffer gets its full allowed size first. The real length
    // travels separately in length and is updated by the translation.
    code.resize(FORMULA_TRANSLATED_MAX);
    size_t length = c.length;
    begin_translation();
    EXPECT_EQ(formula_translate_to_doc(code.data(), &length), c.fits ? 1 : 0);
    block_copy_translate_end();
    if (c.fits) {
      EXPECT_EQ(length, FORMULA_TRANSLATED_MAX);
      // Offset 3 held the one-byte index. It now holds the 255 that announces a two-byte index at
      // offset 4, and everything behind it, up to the end mark, has moved by two.
      EXPECT_EQ(code[3], 255);
      EXPECT_EQ(le_get_u16(&code[4]), 300);
      EXPECT_EQ(code[FORMULA_TRANSLATED_MAX - 1], OP_END);
    }
  }
  // A formula that is already longer is not copied at all.
  store_formula(0, 0, call_padded_to(1100));
  // The refusal must reach the caller as a failed copy, and the destination cell must stay empty
  // rather than hold a partial formula.
  EXPECT_EQ(copy(0, 0, 0, 0, 0, 0), 0);
  cell_lookup(dst_, 0, 0, 0);
  EXPECT_EQ(cell_lookup_state.image.state, 0);
}

TEST_F(CopyTranslateTest, ANameRecordIsSizedFromItsTranslatedCode) {
  crowd_destination_functions();
  // With two bytes of growth, 252 becomes 254 and just fits, while 253 becomes 255 and is refused.
  // A record sized from the source's code would be two bytes too small for the first.
  add_name(src_, "Fits", call_padded_to(NAME_CODE_MAX - 2));
  add_name(src_, "TooLong", call_padded_to(NAME_CODE_MAX - 1));
  begin_translation();
  const int made = name_copy_to_doc(dst_, src_->names[0]);
  EXPECT_EQ(name_copy_to_doc(dst_, src_->names[1]), -1) << "code over 254 bytes once grown";
  block_copy_translate_end();
  ASSERT_EQ(made, 0);
  ASSERT_EQ(dst_->name_count, 1) << "the refused name leaves no slot behind";
  EXPECT_EQ(name_record_code_length(dst_->names[0]), NAME_CODE_MAX);
  EXPECT_EQ(name_text(dst_, 0), "Fits");
  EXPECT_EQ(le_get_u16(dst_->names[0]->code + 4), 300);
}

TEST_F(CopyTranslateTest, ACellCopiedAloneIsTranslatedOnItsOwn) {
  add_name(src_, "Rate", Code().op(OP_CELL_ABS).u16(0).u16(0).end());
  store_formula(0, 1, Code().op(OP_NAME).u16(0).num(2).op(OP_MULTIPLY).end());
  // cell_copy is called directly here, so the destination needs room at row 2, column 2
  // beforehand.
  ASSERT_EQ(cell_make_room(dst_, 0, 2, 2, 2), 1);
  ASSERT_EQ(cell_copy(src_, 0, 0, 1, dst_, 0, 2, 2, COPY_WHOLE), 1);
  EXPECT_EQ(code_of(2, 2), Code().op(OP_NAME).u16(0).num(2).op(OP_MULTIPLY).end());
  EXPECT_EQ(dst_->name_count, 1);
  // Only the cell's own use may remain, and no translation may stay active: the one run for this
  // single cell has to clean up after itself.
  EXPECT_EQ(formula_record(dst_, formula_of(2, 2))->use_count, 1);
  EXPECT_FALSE(block_copy_state.active);
}

TEST_F(CopyTranslateTest, StylesComeAlongInTheModesThatCopyThemAndFormulasOnlyInModes0And10) {
  // The changed size makes the source's entry 1 differ from both destination formats, so the copy
  // has to add an entry instead of reusing one.
  src_->formats[1].font_size = 14;
  CellImage tmpl{};
  tmpl.value.number = 3;
  tmpl.style = 1;
  ASSERT_EQ(store_cell(src_, 0, 0, 0, nullptr, &tmpl, STORE_NUMBER, 0), 1);
  add_name(src_, "Rate", Code().op(OP_CELL_ABS).u16(0).u16(0).end());
  store_formula(0, 1, Code().op(OP_NAME).u16(0).end());
  struct Case {
    int mode;
    int style;   // of the destination cell
    bool named;  // the formula's name was made in the destination
  } cases[] = {
      {COPY_VALUES, 2, false},           {COPY_FORMATS, 2, false}, {COPY_ADD, 0, false},
      {COPY_VALUES_TRANSLATED, 2, true}, {COPY_WHOLE, 2, true},
  };
  // Each mode writes to a row of its own, but names stay in the destination once made. The modes
  // that must not make the name therefore come first, while the count is still 0.
  int row = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    const int16_t rows[2] = {0, 0};
    const int16_t columns[2] = {0, 1};
    const int16_t to_rows[2] = {static_cast<int16_t>(row), static_cast<int16_t>(row)};
    const int16_t to_columns[2] = {0, 0};
    const int16_t sheets[2] = {0, 0};
    ASSERT_EQ(
        sheet_copy_block(rows, columns, src_, sheets, to_rows, to_columns, dst_, sheets, c.mode),
        1);
    cell_lookup(dst_, 0, row, 0);
    EXPECT_EQ(cell_lookup_state.image.style, c.style);
    EXPECT_EQ(dst_->name_count, c.named ? 1 : 0);
    cell_lookup(dst_, 0, row, 1);
    // COPY_VALUES_TRANSLATED makes the name too, yet its cell holds no formula; only COPY_WHOLE
    // brings the formula itself.
    EXPECT_EQ(cell_is_formula(cell_lookup_state.image.state), c.mode == COPY_WHOLE);
    row++;
  }
  // Five copies add just one format, since later ones find the entry made by the first. Four of
  // the five modes carry the style, which gives the four uses checked below.
  ASSERT_EQ(dst_->format_count, 3);
  EXPECT_EQ(dst_->formats[2].font_size, 14);
  EXPECT_EQ(dst_->formats[2].ref_count, 4) << "one per cell; the translation's own given back";
}

}  // namespace
