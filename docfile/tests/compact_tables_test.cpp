#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "data/messages.h"
#include "docfile/docio.h"
#include "docfile/native_reader.h"
#include "formula/bytecode.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "foundation/mem_fault.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/cell_storage.h"
#include "sheet/control_record.h"
#include "sheet/draw_object.h"
#include "sheet/format_table.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/tests/sheet_cells_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class CompactTablesTest : public SheetCellsTest {
 protected:
  void SetUp() override {
    SheetCellsTest::SetUp();
    ASSERT_EQ(install_test_formats(doc_, 2), 1);
    LenString buf[PSTR_MAX_LEN + 2];
    for (int i = 0; i < 2; i++) pstr_assign(&doc_->formats[i].font_name, to_pstr("Helvetica", buf));
  }

  // Stores hand-built code as the formula of a cell.
  bool code_cell(int sheet, int row, int column, const Bytes &code) {
    CellImage tmpl{};
    return store_cell(doc_, sheet, row, column, code.data(), &tmpl, STORE_FORMULA, code.size()) ==
           1;
  }
  unsigned index_of(int sheet, int row, int column) { return slot(sheet, row, column)->formula; }
  Bytes code_at(unsigned index) {
    size_t length = 0;
    const uint8_t *code = doc_formula_code(doc_, index, &length);
    return Bytes(code, code + length);
  }
  static Bytes num_code(double x) {
    Bytes b{OP_NUMBER};
    const auto *p = reinterpret_cast<const uint8_t *>(&x);
    b.insert(b.end(), p, p + 8);
    return b;
  }
  static Bytes end(Bytes b) {
    b.push_back(OP_END);
    return b;
  }
  // The notices shown of `message`: those holding its longest part
  // without a conversion.
  int count_notices(int message) {
    std::string text = msg_cstr(message), part;
    for (size_t at = 0; at < text.size();) {
      size_t conversion = text.find('%', at);
      std::string piece = text.substr(at, conversion - at);
      if (piece.size() > part.size()) part = piece;
      at = conversion == std::string::npos ? text.size() : conversion + 2;
    }
    int n = 0;
    for (size_t at = shown_.find(part); at != std::string::npos; at = shown_.find(part, at + 1))
      n++;
    return n;
  }
  std::string shown_;
  // Runs the compaction, keeping the notices it showed (the recovery
  // alert's message box goes to standard error without a display, and goes
  // on).
  int compact(int version) {
    testing::internal::CaptureStderr();
    int result = doc_compact_tables(version);
    shown_ = testing::internal::GetCapturedStderr();
    return result;
  }
  static Bytes compiled(const char *source) {
    int length = compile_formula_text(source);
    EXPECT_GT(length, 0) << source;
    return Bytes(compile_code_start, compile_code_start + (length > 0 ? length : 0));
  }
  int32_t uses(unsigned index) {
    const FormulaRecord *record = formula_record(doc_, index);
    return record != nullptr ? record->use_count : -1;
  }
};

TEST_F(CompactTablesTest, EveryFormulaUnusedLeavesAnEmptyFreedTable) {
  uint16_t index;
  Bytes code = end(num_code(1));
  ASSERT_EQ(formula_store(doc_, 0, code.data(), code.size(), &index, 0), 1);
  ASSERT_NE(doc_->formulas, nullptr);
  ASSERT_EQ(compact(NATIVE_V10), 1);
  EXPECT_EQ(doc_->formulas, nullptr);
  EXPECT_EQ(doc_->formula_slot_count, 0);
  EXPECT_EQ(shown_, "");
}

TEST_F(CompactTablesTest, UsesAreCountedAgainFromTheCells) {
  ASSERT_TRUE(formula(0, 0, 0, "1+2"));
  ASSERT_TRUE(formula(0, 1, 0, "1+2"));
  ASSERT_TRUE(formula(1, 0, 0, "1+2"));
  ASSERT_TRUE(formula(1, 2, 0, "A1*2"));
  unsigned shared = index_of(0, 0, 0);
  formula_record(doc_, shared)->use_count = 17;
  doc_->formula_cell_count = 99;
  ASSERT_EQ(compact(NATIVE_V10), 1);
  EXPECT_EQ(uses(shared), 3);
  EXPECT_EQ(uses(index_of(1, 2, 0)), 1);
  EXPECT_EQ(doc_->formula_cell_count, 4);
  EXPECT_EQ(doc_->sheet_index[1].formula_cell_count, 2);
  EXPECT_EQ(doc_->formats[0].ref_count, 4);
}

// A name that was not saved: the token becomes the skip token (the cell
// keeps its stored value), with one notice.
TEST_F(CompactTablesTest, AMissingNameIsSkipped) {
  ASSERT_TRUE(code_cell(0, 0, 0, end({OP_NAME, 5, 0})));
  unsigned index = index_of(0, 0, 0);
  ASSERT_EQ(compact(NATIVE_V10), 1);
  EXPECT_EQ(code_at(index), (Bytes{OP_DELETED_REF, 2, 0, OP_END}));
  EXPECT_EQ(count_notices(MSG_NAME_REF_REMOVED), 1);
  EXPECT_EQ(uses(index), 1);
}

// Two formulas naming the same missing link make one link, named from
// message 1356 with the number 1 (an eight-letter base cut to seven).
TEST_F(CompactTablesTest, AMissingLinkIsMadeOnceUnderAGeneratedName) {
  ASSERT_TRUE(code_cell(0, 0, 0, end({OP_LINK_CELL, 3, 0, 0, 0, 0})));
  ASSERT_TRUE(code_cell(0, 1, 0, end({OP_LINK_CELL_REF, 3, 1, 0, 1, 0})));
  ASSERT_EQ(compact(NATIVE_V10), 1);
  ASSERT_GE(doc_->link_count, 4);
  EXPECT_EQ(from_pstr(doc_->links[3].name), "Documen1.vls");
  EXPECT_EQ(count_notices(MSG_LINK_ADDED), 1);
  EXPECT_EQ(doc_->links[0].name, nullptr);
}

TEST_F(CompactTablesTest, AGeneratedLinkNameSkipsTakenNames) {
  LenString buf[PSTR_MAX_LEN + 2];
  ASSERT_EQ(doc_find_or_add_link(doc_, to_pstr("DOCUMEN1.VLS", buf)), 1);
  ASSERT_TRUE(code_cell(0, 0, 0, end({OP_LINK_CELL, 1, 0, 0, 0, 0})));
  ASSERT_EQ(compact(NATIVE_V10), 1);
  EXPECT_EQ(from_pstr(doc_->links[1].name), "Documen2.vls");
}

// A record with 5,000 bytes of code is damaged: the 2-byte error formula
// takes its place, reported once; the cell keeps using it.
TEST_F(CompactTablesTest, ALongRecordIsReplacedAndReportedOnce) {
  Bytes code = num_code(1);
  while (code.size() + 9 <= 4995) {
    Bytes add = num_code(2);
    add[0] = OP_ADD_IMMEDIATE;
    code.insert(code.end(), add.begin(), add.end());
  }
  while (code.size() < 4999) code.push_back(OP_BLANK);
  code = end(code);
  ASSERT_EQ(code.size(), 5000u);
  ASSERT_TRUE(code_cell(0, 0, 0, code));
  unsigned index = index_of(0, 0, 0);
  ASSERT_EQ(compact(NATIVE_V10), 1);
  EXPECT_EQ(code_at(index), (Bytes{0x90, OP_END}));
  EXPECT_EQ(count_notices(MSG_FORMULA_DAMAGED), 1);
  EXPECT_EQ(uses(index), 1);
}

TEST_F(CompactTablesTest, ADocumentWithoutStylesGetsTheDefaultStyle) {
  doc_formats_free(doc_);
  ASSERT_TRUE(number(0, 0, 0, 5));
  ASSERT_EQ(compact(NATIVE_V10), 1);
  ASSERT_EQ(doc_->format_count, 1);
  ASSERT_NE(doc_->formats[0].font_name, nullptr);
  EXPECT_EQ(doc_->formats[0].ref_count, 1);
}

TEST_F(CompactTablesTest, OldTextsAreConvertedOnlyBeforeVersionThree) {
  uint8_t expected = 0;
  convert_text_charset("\xe9", &expected, 1, XLAT_KIND_FROM_OLD);
  for (int version : {NATIVE_V2, NATIVE_V3}) {
    doc_free(doc_, 0);
    ASSERT_EQ(install_test_formats(doc_, 1), 1);
    ASSERT_TRUE(code_cell(0, 0, 0, end({OP_TEXT, 1, 0xe9})));
    unsigned index = index_of(0, 0, 0);
    ASSERT_EQ(compact(version), 1);
    EXPECT_EQ(code_at(index)[2], version == NATIVE_V2 ? expected : 0xe9) << version;
  }
}

// The second count repairs cells: a damaged one is emptied, a missing
// formula costs the cell its formula, a missing style becomes style 0.
TEST_F(CompactTablesTest, DamagedCellsAndDanglingIndexesAreRepaired) {
  ASSERT_TRUE(text(0, 0, 0, "a long text of a damaged cell"));
  slot(0, 0, 0)->state |= CELL_ERASED;
  ASSERT_TRUE(formula(0, 1, 0, "1+2"));
  slot(0, 1, 0)->formula = 40;
  ASSERT_TRUE(number(0, 2, 0, 7));
  slot(0, 2, 0)->style = 9;
  ASSERT_EQ(compact(NATIVE_V10), 1);
  EXPECT_EQ(slot(0, 0, 0)->state, 0);
  EXPECT_EQ(slot(0, 1, 0)->state & CELL_FORMULA, 0);
  EXPECT_EQ(slot(0, 2, 0)->style, 0);
  EXPECT_EQ(count_notices(MSG_CELL_DAMAGED), 1);
  EXPECT_EQ(count_notices(MSG_CELL_FORMULA_MISSING), 1);
  EXPECT_EQ(count_notices(MSG_CELL_STYLE_MISSING), 1);
  EXPECT_EQ(doc_->formula_slot_count, 0) << "the formula nothing uses any more is gone";
}

// Text boxes of objects (groups searched through) count their embedded
// references; a missing one gets an empty formula of its own (notice
// 1359).
TEST_F(CompactTablesTest, EmbeddedReferencesOfTextBoxesAreCounted) {
  ASSERT_TRUE(formula(1, 0, 0, "1+2"));
  unsigned used = index_of(1, 0, 0);
  auto *control = static_cast<ControlRecord *>(mem_alloc_zero(sizeof(ControlRecord)));
  control->type = CONTROL_TEXT_BOX;
  control->flags = CONTROL_HAS_FORMULAS;
  control->text.ref_count = 2;
  control->text.refs = static_cast<LiveRef *>(mem_alloc_zero(2 * sizeof(LiveRef)));
  control->text.refs[0].formula = static_cast<int16_t>(used);
  control->text.refs[1].formula = 77;
  auto *host = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  host->type = OBJECT_CONTROL_HOST;
  host->data = control;
  auto *group = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  group->type = OBJECT_GROUP;
  group->data = host;
  record(1)->objects = group;
  ASSERT_EQ(compact(NATIVE_V10), 1);
  EXPECT_EQ(uses(used), 2);
  unsigned made = static_cast<uint16_t>(control->text.refs[1].formula);
  EXPECT_EQ(code_at(made), (Bytes{OP_DELETED_REF, 1, OP_END}));
  EXPECT_EQ(uses(made), 1);
  EXPECT_EQ(count_notices(MSG_CONTROL_FORMULA_MISSING), 1);
  EXPECT_EQ(doc_->sheet_index[1].control_formula_count, 2);
  EXPECT_EQ(doc_->sheet_index[1].formula_cell_count, 1);
  EXPECT_EQ(doc_->formula_cell_count, 3);
}

// A use of a missing external entry gets a descriptor of the default
// module under a generated name; an index past the one-byte form is
// skipped.
TEST_F(CompactTablesTest, MissingExternalFunctionsAreMadeOrSkipped) {
  ASSERT_TRUE(code_cell(0, 0, 0, end({OP_VARIABLE, 2, 4})));
  ASSERT_TRUE(code_cell(0, 1, 0, end({OP_VARIABLE, 2, 255, 0x2c, 0x01})));
  unsigned skipped = index_of(0, 1, 0);
  ASSERT_EQ(compact(NATIVE_V10), 1);
  ASSERT_GE(doc_->external_count, 5);
  const uint8_t *data = doc_->externals[4].data;
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(from_pstr(doc_->modules[data[0]].name), "Module");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(data + 3), data[1] - 1), "Function1");
  EXPECT_EQ(count_notices(MSG_FUNCTION_ADDED), 1);
  EXPECT_EQ(code_at(skipped), (Bytes{OP_DELETED_REF, 4, 255, 0x2c, 0x01, OP_END}));
  EXPECT_EQ(count_notices(MSG_CALL_REMOVED), 1);
}

// A version-2 procedure descriptor is widened by the attribute byte its
// old kind flags become; an unknown procedure leaves the call as it is
// and makes the formula volatile.
TEST_F(CompactTablesTest, OldProcedureDescriptorsAreWidened) {
  LenString buf[PSTR_MAX_LEN + 2];
  const uint8_t global[] = {4, EXTERNAL_GLOBAL, 'a', 'b', 'c'};
  ASSERT_EQ(doc_register_external_function(doc_, to_pstr("Lib", buf), global), 1);
  // The old shape: kind with the context flag 0x10, the argument byte,
  // the name.
  const uint8_t old_shape[] = {0, 5, 0x11, 1, 'a', 'b', 'c'};
  uint8_t *&data = doc_->externals[0].data;
  mem_free_and_null(&data);
  data = static_cast<uint8_t *>(mem_alloc_raw(sizeof old_shape));
  std::memcpy(data, old_shape, sizeof old_shape);
  Bytes code = num_code(1);
  code.insert(code.end(), {OP_CALL, 1, 2, 0, OP_CALL_RESULT});
  ASSERT_TRUE(code_cell(0, 0, 0, end(code)));
  unsigned index = index_of(0, 0, 0);
  ASSERT_EQ(compact(NATIVE_V2), 1);
  const uint8_t *widened = doc_->externals[0].data;
  ASSERT_NE(widened, nullptr);
  EXPECT_EQ(Bytes(widened, widened + 8), (Bytes{0, 6, 1, 1, 68, 'a', 'b', 'c'}));
  EXPECT_EQ(code_at(index)[9], OP_CALL);
  EXPECT_EQ(formula_record(doc_, index)->flags & FORMULA_FLAG_VOLATILE, FORMULA_FLAG_VOLATILE);
  EXPECT_EQ(shown_, "");
}

// Failing each allocation in turn stops the compaction with error 21,
// without a crash or a leak; the last run completes.
TEST_F(CompactTablesTest, FailingEachAllocationStopsWithError21) {
  doc_formats_free(doc_);
  for (long n = 1;; n++) {
    doc_free(doc_, 0);
    ASSERT_TRUE(code_cell(0, 0, 0, end({OP_LINK_CELL, 3, 0, 0, 0, 0})));
    ASSERT_TRUE(code_cell(0, 1, 0, end({OP_VARIABLE, 2, 4})));
    Bytes call = num_code(1);
    call.insert(call.end(), {OP_CALL, 1, 2, 6, OP_CALL_RESULT});
    ASSERT_TRUE(code_cell(0, 2, 0, end(call)));
    ASSERT_TRUE(text(0, 3, 0, "a text long enough for a block"));
    pending_error = PendingError{};
    mem_fault_arm(n, false);
    int result = compact(NATIVE_V2);
    long failed = mem_fault_disarm();
    if (failed == 0) {
      EXPECT_EQ(result, 1);
      break;
    }
    EXPECT_EQ(result, 0) << n;
    // The error may have been shown already (the recovery alert runs a script).
    EXPECT_EQ(pending_error.last_code, ERR_OUT_OF_MEMORY) << n;
  }
}

// A default loop, or as many rounds as fit in VORLA_FUZZ_SECONDS.
bool fuzz_goes_on(int round, int rounds, std::chrono::steady_clock::time_point start) {
  const char *seconds = std::getenv("VORLA_FUZZ_SECONDS");
  if (seconds == nullptr) return round < rounds;
  return std::chrono::steady_clock::now() - start < std::chrono::seconds(std::atol(seconds));
}

// Damaged tables as a file may leave them: records of mutated code put
// straight into the table, cells naming any index, external blocks of any
// content. The compaction ends cleanly, and every record it keeps is
// sound code.
TEST_F(CompactTablesTest, FuzzDamagedTables) {
  std::mt19937 rng(20261213);  // fixed: a failure reproduces
  auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  const Bytes seeds[6] = {
      end({OP_NAME, 1, 0}),
      end({OP_LINK_CELL, 2, 0, 0, 0, 0}),
      end({OP_VARIABLE, 2, 3}),
      end({OP_NUMBER, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f, OP_CALL, 1, 2, 1, OP_CALL_RESULT}),
      end({OP_TEXT, 2, 'a', 0xe9}),
      compiled("if(A1,isarray(1),\"b\")"),
  };
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; fuzz_goes_on(round, 300, start); round++) {
    doc_free(doc_, 0);
    ASSERT_EQ(install_test_formats(doc_, 1), 1);
    for (int row = 0; row < 6; row++) {
      Bytes code = seeds[below(std::size(seeds))];
      for (int m = below(4); m > 0; m--) code[below(code.size())] = static_cast<uint8_t>(rng());
      uint16_t index;
      Bytes sound = seeds[row];
      ASSERT_EQ(formula_store(doc_, 0, sound.data(), sound.size(), &index, 0), 1);
      ASSERT_TRUE(code_cell(0, row, 0, sound));
      // The file's bytes in place of the sound ones.
      FormulaRecord *&record = doc_->formulas[index];
      mem_free_and_null(&record);
      record = static_cast<FormulaRecord *>(mem_alloc_zero(sizeof(FormulaRecord) + code.size()));
      record->length = static_cast<uint16_t>(code.size());
      record->use_count = static_cast<int32_t>(rng() % 40000);
      std::memcpy(record + 1, code.data(), code.size());
      slot(0, row, 0)->formula = static_cast<uint16_t>(below(doc_->formula_slot_count + 2));
    }
    doc_->external_count = 0;
    for (int e = below(3); e > 0; e--) {
      LenString buf[PSTR_MAX_LEN + 2];
      uint8_t descriptor[8] = {6, static_cast<uint8_t>(below(2)), 1, 0, 'a', 'b', 'c'};
      ASSERT_EQ(doc_register_external_function(doc_, to_pstr("M", buf), descriptor), 1);
      uint8_t *data = doc_->externals[doc_current_external].data;
      for (int m = below(3); m > 0; m--) data[2 + below(6)] = static_cast<uint8_t>(rng());
      if (below(2)) data[0] = static_cast<uint8_t>(rng());
    }
    int version = below(2) ? NATIVE_V2 : NATIVE_V10;
    int result = compact(version);
    ASSERT_TRUE(result == 0 || result == 1);
    for (unsigned i = 0; doc_->formulas && i < doc_->formula_slot_count; i++) {
      const FormulaRecord *record = doc_->formulas[i];
      if (record == nullptr) continue;
      EXPECT_EQ(bytecode_verify(formula_record_code(record), record->length, BYTECODE_FORMULA,
                                nullptr, nullptr),
                BYTECODE_OK)
          << round;
    }
  }
}

// Every code the compaction writes passes the verifier.
TEST_F(CompactTablesTest, TheVerifierAcceptsTheRepairedCodes) {
  const Bytes codes[] = {
      {0x90, OP_END},
      {OP_DELETED_REF, 0x01, OP_END},
      {OP_DELETED_REF, 2, 0, OP_END},
      {OP_NUMBER, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f, OP_CALL_EXTERNAL, 1, 2, 0, OP_CALL_RESULT, OP_END},
  };
  for (const Bytes &code : codes) {
    EXPECT_EQ(bytecode_verify(code.data(), code.size(), BYTECODE_FORMULA, nullptr, nullptr),
              BYTECODE_OK);
  }
}

}  // namespace
