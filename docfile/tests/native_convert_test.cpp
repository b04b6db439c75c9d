#include "docfile/native_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/messages.h"
#include "docfile/docio.h"
#include "docfile/external_descriptors.h"
#include "formula/bytecode.h"
#include "formula/vm_statements.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "foundation/mem_fault.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/tests/sheet_cells_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class NativeConvertTest : public SheetCellsTest {
 protected:
  // The code of the formula of cell (sheet, row, column).
  Bytes code_of(int sheet, int row, int column) {
    CellSlot *s = slot(sheet, row, column);
    EXPECT_NE(s, nullptr);
    size_t length = 0;
    const uint8_t *code = doc_formula_code(doc_, s->formula, &length);
    return Bytes(code, code + length);
  }
  unsigned index_of(int sheet, int row, int column) { return slot(sheet, row, column)->formula; }
  // The converted code of formula `index` while the copies stand in.
  Bytes converted(unsigned index) {
    size_t length = 0;
    const uint8_t *code = doc_formula_code(doc_, index, &length);
    return Bytes(code, code + length);
  }
  // "module:name" of external entry `index` of a copy for `version`
  // (version 2's procedures have lost their attribute byte).
  std::string external_name(unsigned index, int version = NATIVE_V3) {
    const uint8_t *data = doc_->externals[index].data;
    if (data == nullptr) return "<none>";
    const LenString *module = doc_->modules[data[0]].name;
    int at = data[2] == EXTERNAL_GLOBAL ? 3 : version == NATIVE_V2 ? 4 : 5;
    return from_pstr(module) + ":" +
           std::string(reinterpret_cast<const char *>(data + at), 2 + data[1] - at);
  }
  static Bytes call_of(unsigned count, unsigned index) {
    return {OP_CALL, static_cast<uint8_t>(count), VM_CALL_DOCUMENT, static_cast<uint8_t>(index),
            OP_CALL_RESULT};
  }
  static bool contains(const Bytes &code, const Bytes &part) {
    return std::search(code.begin(), code.end(), part.begin(), part.end()) != code.end();
  }
};

// Functions a version does not know become calls of the conversion
// module's function of the same name; those it knows keep their form.
TEST_F(NativeConvertTest, FunctionsUnknownToTheVersionBecomeExternalCalls) {
  struct Case {
    const char *source;
    int version;
    const char *external;  // the conversion's function, or null: kept
    int arguments;
  } cases[] = {
      {"isarray(1)", NATIVE_V2, "VPConv2:isarray", 1},    // 425: past version 2's 419
      {"isarray(1)", NATIVE_V3, nullptr, 0},              // version 3 knows up to 428
      {"textwidth(\"a\",1,2,3)", NATIVE_V3, nullptr, 0},  // 1100: version 3 knows 1024..1170
      {"dbnames()", NATIVE_V3, "VPConv3:dbnames", 0},     // 515: page 241, unknown to version 3
      {"mousepos()", NATIVE_V3, "VPConv3:mousepos", 0},   // 1171: past 1170
      {"abs(1)", NATIVE_V2, nullptr, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.source) + " v" + std::to_string(c.version));
    doc_free(doc_, 0);
    ASSERT_TRUE(formula(0, 0, 0, c.source));
    Bytes before = code_of(0, 0, 0);
    unsigned index = index_of(0, 0, 0);
    NativeConversion conversion;
    ASSERT_EQ(native_convert_begin(&conversion, doc_, c.version), 1);
    Bytes after = converted(index);
    EXPECT_EQ(bytecode_verify(after.data(), after.size(), BYTECODE_FORMULA, nullptr, nullptr),
              BYTECODE_OK);
    if (c.external != nullptr) {
      ASSERT_EQ(doc_->external_count, 1);
      EXPECT_TRUE(contains(after, call_of(c.arguments, 0)));
      EXPECT_EQ(external_name(0, c.version), c.external);
    } else {
      EXPECT_EQ(after, before);
    }
    native_convert_end(&conversion);
    EXPECT_EQ(code_of(0, 0, 0), before) << "the document's own formula is unchanged";
    EXPECT_EQ(doc_->external_count, 0);
    EXPECT_EQ(doc_->externals, nullptr);
  }
}

// Jumps over a converted call grow by what the call grew.
TEST_F(NativeConvertTest, JumpsAcrossRewrittenCallsStillLandOnTheirTargets) {
  ASSERT_TRUE(formula(0, 0, 0, "if(1,dbnames(),mousepos())+if(0,2,selbold())"));
  NativeConversion conversion;
  ASSERT_EQ(native_convert_begin(&conversion, doc_, NATIVE_V3), 1);
  Bytes after = converted(index_of(0, 0, 0));
  EXPECT_EQ(bytecode_verify(after.data(), after.size(), BYTECODE_FORMULA, nullptr, nullptr),
            BYTECODE_OK);
  EXPECT_EQ(doc_->external_count, 3);
  native_convert_end(&conversion);
}

// A reference to another sheet names the sheet's module: the document's
// name with "_" and the sheet's name; a range over sheets is lost.
TEST_F(NativeConvertTest, SheetReferencesBecomeNamesOfTheSheetsModule) {
  ASSERT_TRUE(formula(0, 0, 0, "Sheet2!$B$3+1"));
  ASSERT_TRUE(formula(0, 1, 0, "sum(Sheet1!A1..Sheet3!B2)"));
  NativeConversion conversion;
  ASSERT_EQ(native_convert_begin(&conversion, doc_, NATIVE_V2), 1);
  Bytes first = converted(index_of(0, 0, 0));
  ASSERT_GE(first.size(), 3u);
  EXPECT_EQ(first[0], OP_VARIABLE);
  EXPECT_EQ(first[1], 2);
  EXPECT_EQ(external_name(first[2]), "Book_Sheet2:$B$3");
  Bytes second = converted(index_of(0, 1, 0));
  EXPECT_TRUE(contains(second, {0x90}));
  EXPECT_TRUE(conversion.refs_lost);
  native_convert_end(&conversion);
}

// Old versions have no attribute call form: the copy calls with 27, the
// document keeps its 238.
TEST_F(NativeConvertTest, TheAttributeCallIsRewrittenInTheCopyOnly) {
  LenString buf[PSTR_MAX_LEN + 2];
  const uint8_t descriptor[] = {6, EXTERNAL_PROCEDURE, 1, 0x04, 'f', 'u', 'n'};
  ASSERT_EQ(doc_register_external_function(doc_, to_pstr("Lib", buf), descriptor), 1);
  uint8_t code[] = {
      OP_NUMBER,      0,     0, 0, 0, 0, 0, 0xf0, 0x3f, OP_CALL_EXTERNAL, 1, VM_CALL_DOCUMENT, 0,
      OP_CALL_RESULT, OP_END};
  uint16_t index;
  ASSERT_EQ(formula_store(doc_, 0, code, sizeof code, &index, 0), 1);
  NativeConversion conversion;
  ASSERT_EQ(native_convert_begin(&conversion, doc_, NATIVE_V3), 1);
  EXPECT_EQ(converted(index)[9], OP_CALL);
  native_convert_end(&conversion);
  EXPECT_EQ(converted(index)[9], OP_CALL_EXTERNAL);
}

TEST_F(NativeConvertTest, TextsGoIntoTheOldCharacterSetForVersionTwoOnly) {
  ASSERT_TRUE(formula(0, 0, 0, "\"caf\xe9\""));
  Bytes before = code_of(0, 0, 0);
  unsigned index = index_of(0, 0, 0);
  uint8_t expected = 0;
  convert_text_charset("\xe9", &expected, 1, XLAT_KIND_TO_OLD);
  for (int version : {NATIVE_V2, NATIVE_V3}) {
    NativeConversion conversion;
    ASSERT_EQ(native_convert_begin(&conversion, doc_, version), 1);
    Bytes after = converted(index);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[5], version == NATIVE_V2 ? expected : 0xe9) << version;
    native_convert_end(&conversion);
  }
}

// What a version cannot hold fails the conversion with its error and
// leaves the document's tables as they were.
TEST_F(NativeConvertTest, CallsBeyondTheOneByteIndexFailWithError1136) {
  uint8_t code[] = {OP_VARIABLE, 2, 255, 0x2c, 0x01, OP_END};  // entry 300
  uint16_t index;
  ASSERT_EQ(formula_store(doc_, 0, code, sizeof code, &index, 0), 1);
  FormulaRecord **own = doc_->formulas;
  NativeConversion conversion;
  EXPECT_EQ(native_convert_begin(&conversion, doc_, NATIVE_V3), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_CALL_OLD_VERSION);
  EXPECT_EQ(doc_->formulas, own);
  EXPECT_EQ(doc_->externals, nullptr);
}

// Old versions hold no typed values: the copies are the descriptors
// alone, without the mark of a value.
TEST_F(NativeConvertTest, TypedValuesStayOutOfTheCopies) {
  LenString buf[PSTR_MAX_LEN + 2];
  const uint8_t descriptor[] = {6, EXTERNAL_PROCEDURE, 1, 0, 'f', 'u', 'n'};
  ASSERT_EQ(doc_register_external_function(doc_, to_pstr("Lib", buf), descriptor), 1);
  const uint8_t with_value[] = {0, 6, 0x80 | EXTERNAL_PROCEDURE, 1, 0, 'f', 'u', 'n', 2, 7, 0};
  uint8_t *&data = doc_->externals[0].data;
  mem_free_and_null(&data);
  data = static_cast<uint8_t *>(mem_alloc_raw(sizeof with_value));
  std::memcpy(data, with_value, sizeof with_value);
  for (int version : {NATIVE_V2, NATIVE_V3}) {
    NativeConversion conversion;
    ASSERT_EQ(native_convert_begin(&conversion, doc_, version), 1);
    EXPECT_EQ(doc_->externals[0].data[2], EXTERNAL_PROCEDURE) << version;
    native_convert_end(&conversion);
    EXPECT_EQ(doc_->externals[0].data[2], 0x80 | EXTERNAL_PROCEDURE);
  }
}

TEST_F(NativeConvertTest, ContextProceduresAreFoundByTheirAttributeBit) {
  LenString buf[PSTR_MAX_LEN + 2];
  const uint8_t plain[] = {6, EXTERNAL_PROCEDURE, 1, 0x04, 'f', 'u', 'n'};
  const uint8_t global[] = {4, EXTERNAL_GLOBAL, 'a', 'b', 'c'};
  const uint8_t context[] = {6, EXTERNAL_PROCEDURE, 1, 0x44, 'g', 'u', 'n'};
  ASSERT_EQ(doc_register_external_function(doc_, to_pstr("Lib", buf), plain), 1);
  ASSERT_EQ(doc_register_external_function(doc_, to_pstr("Lib", buf), global), 1);
  EXPECT_FALSE(doc_has_context_procedures(doc_));
  ASSERT_EQ(doc_register_external_function(doc_, to_pstr("Lib", buf), context), 1);
  EXPECT_TRUE(doc_has_context_procedures(doc_));
}

TEST_F(NativeConvertTest, OtherVersionsConvertNothing) {
  ASSERT_TRUE(formula(0, 0, 0, "dbnames()"));
  FormulaRecord **own = doc_->formulas;
  NativeConversion conversion;
  ASSERT_EQ(native_convert_begin(&conversion, doc_, NATIVE_V10), 1);
  EXPECT_EQ(doc_->formulas, own);
  native_convert_end(&conversion);
  EXPECT_EQ(doc_->formulas, own);
}

// Failing each allocation in turn gives error 21 and leaves the document
// as it was, without a leak.
TEST_F(NativeConvertTest, FailingEachAllocationLeavesTheDocumentAsItWas) {
  ASSERT_TRUE(formula(0, 0, 0, "if(1,dbnames(),Sheet2!A1)"));
  ASSERT_TRUE(formula(0, 1, 0, "mousepos()+\"x\""));
  Bytes first = code_of(0, 0, 0);
  for (long n = 1;; n++) {
    pending_error = PendingError{};
    mem_fault_arm(n, false);
    NativeConversion conversion;
    int ok = native_convert_begin(&conversion, doc_, NATIVE_V3);
    long failed = mem_fault_disarm();
    if (ok) native_convert_end(&conversion);
    EXPECT_EQ(code_of(0, 0, 0), first);
    EXPECT_EQ(doc_->external_count, 0);
    if (failed == 0) {
      EXPECT_EQ(ok, 1);
      break;
    }
    EXPECT_EQ(ok, 0) << n;
    EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY) << n;
  }
}

}  // namespace
