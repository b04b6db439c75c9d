// Formula tokens compiled straight into code against the same tokens
// decoded into text and compiled: one code and one set of formula flags
// wherever the direct route takes a list, over a table of forms, random
// well-formed lists and every formula of the Excel test workbooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "formats/excel/biff_decode.h"
#include "formats/excel/biff_formula_code.h"
#include "formats/excel/biff_import.h"
#include "formats/excel/biff_names_impl.h"
#include "formats/excel/excel_read_switches.h"
#include "formats/tests/biff_token_bytes.h"
#include "formats/tests/excel_open_fixture.h"
#include "formats/tests/excel_test_reader.h"
#include "formats/tests/test_bytes.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/compile_state.h"
#include "formula/tests/formula_document_fixture.h"
#include "foundation/memory.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "testsupport/fuzz_rounds.h"

namespace {

using namespace biff_tokens;

// A four-byte attribute token: 0x19, the option byte that selects its kind, then a data word of
// zero. The table uses option 0x10 for a SUM of one argument and 0x04 for CHOOSE.
Bytes attr(int option) { return cat({{0x19, static_cast<uint8_t>(option)}, u16(0)}); }

// Excel's function indices used here.
enum : int { X_IF = 1, X_SUM = 4, X_ROUND = 27, X_ABS = 24, X_VLOOKUP = 102, X_MAX = 7 };

// What one route made of a token list. Empty bytes mean that the route gave no code, and the flags
// are then zero.
struct Code {
  std::vector<uint8_t> bytes;
  uint16_t flags = 0;
  bool operator==(const Code &) const = default;
};

// Lets a failed comparison print code bytes as text: {0x1e, 0x05} becomes "1e 05 ". The four-byte
// buffer holds two digits, the space and the terminating zero.
std::string hex(const std::vector<uint8_t> &bytes) {
  std::string out;
  char b[4];
  for (uint8_t c : bytes) {
    std::snprintf(b, sizeof b, "%02x ", c);
    out += b;
  }
  return out;
}

class ExcelFormulaCode : public CompilingDocumentTest {
 protected:
  void SetUp() override {
    CompilingDocumentTest::SetUp();
    // The whole state is replaced first, so the sheet counter and file kind must be set after it.
    test_reader()->state = BiffImportState{};
    test_reader()->state.sheet_counter = 1;
    test_reader()->state.file_kind = BIFF_KIND_8;
    current_sheet = 0;
  }
  void TearDown() override {
    // The decoded text is freed before the state is overwritten, since the assignment would drop
    // the only pointer used here to reach it.
    mem_free_and_null(&test_reader()->state.text);
    test_reader()->state = BiffImportState{};
    CompilingDocumentTest::TearDown();
  }

  // Copies the finished code out of the compiler's global buffer together with the global flags,
  // so that the result outlives the next compilation. A length of zero or less gives the empty
  // Code.
  static Code kept(int length) {
    if (length <= 0) return {};
    return Code{std::vector<uint8_t>(compile_code_start, compile_code_start + length),
                compile_formula_flags};
  }

  static Code direct(const Bytes &tokens, bool shared = false) {
    return kept(
        biff_formula_code(test_reader(), tokens.data(), static_cast<int>(tokens.size()), shared));
  }

  // The decoded text compiled as the importer compiles it; empty when the
  // decoder marks the list or its text does not compile.
  static Code through_text(const Bytes &tokens, bool shared = false, std::string *text = nullptr) {
    int16_t unsupported = 0, single = 0, exp = 0, table = 0;
    const int16_t n =
        decode_biff_formula(test_reader(), tokens.data(), static_cast<uint16_t>(tokens.size()), 0,
                            shared, &unsupported, &single, &exp, &table);
    // The text is handed out even when the list is then turned down, so that a failure message can
    // show what the decoder read.
    if (text != nullptr) *text = n > 0 ? test_reader()->state.text : "";
    // A list marked only by `single` still goes on to be compiled; the other three marks, or no
    // text, end the route here.
    if (n <= 0 || unsupported || exp || table) return {};
    // Cleared before compiling so that an earlier error cannot affect this one, and again
    // afterwards so that a text that fails to compile leaves nothing for the next list.
    compile_error = 0;
    const Code code = kept(biff_compile_imported(test_reader()->state.text));
    compile_error = 0;
    return code;
  }

  // When the direct route takes the list, the text route gives its code.
  static void expect_same(const Bytes &tokens, bool shared = false) {
    // Kept as a copy, because the text route below compiles into the same buffer.
    const Code d = direct(tokens, shared);
    // A list the direct route declines passes without a check, so the tests also assert or count
    // separately which lists it takes.
    if (d.bytes.empty()) return;
    std::string text;
    const Code t = through_text(tokens, shared, &text);
    // If the text route gives no code, its side is an empty string and this fails: the direct
    // route may not take a list that the text route refuses.
    EXPECT_EQ(hex(d.bytes), hex(t.bytes)) << text;
    EXPECT_EQ(d.flags, t.flags) << text;
  }
};

struct Form {
  const char *what;
  Bytes tokens;
  bool direct;  // taken by the direct route
};

TEST_F(ExcelFormulaCode, FormsGiveTheTextRoutesCode) {
  current_row = 7;
  current_column = 6;
  const Bytes a1 = cell8(0, 0), b2 = cell8(1, 1), sum_ab = area8(0, 0, 0, 1);
  // Tokens stand in postfix order: A1*2+B2 is A1, 2, 0x05 for the product, B2, 0x03 for the sum.
  // Several rows group operands without a 0x15 parenthesis token, as in A1-(B2-3), where the
  // decoder must add the parentheses itself for the two codes to agree.
  const Form forms[] = {
      {"A1*2+B2", cat({a1, integer(2), {0x05}, b2, {0x03}}), true},
      {"A1+2*B2", cat({a1, integer(2), b2, {0x05}, {0x03}}), true},
      {"(A1+2)*B2", cat({a1, integer(2), {0x03}, b2, {0x05}}), true},
      {"(A1+2)*B2 with tParen", cat({a1, integer(2), {0x03, 0x15}, b2, {0x05}}), true},
      {"A1-(B2-3)", cat({a1, b2, integer(3), {0x04}, {0x04}}), true},
      {"A1-2-3", cat({a1, integer(2), {0x04}, integer(3), {0x04}}), true},
      {"2^A1^2", cat({integer(2), a1, {0x07}, integer(2), {0x07}}), true},
      {"A1/0.25", cat({a1, number(0.25), {0x06}}), true},
      {"A1*1e300", cat({a1, number(1e300), {0x05}}), true},
      {"A1+1/3", cat({a1, number(1.0 / 3), {0x03}}), true},
      {"-A1^2", cat({a1, {0x13}, integer(2), {0x07}}), true},
      {"-(A1+1)", cat({a1, integer(1), {0x03}, {0x13}}), true},
      {"A1&\"x\"\"y\"", cat({a1, text8("x\"y"), {0x08}}), true},
      {"A1<>B2", cat({a1, b2, {0x0E}}), true},
      {"A1=B2+1", cat({a1, b2, integer(1), {0x03}, {0x0B}}), true},
      {"TRUE+1", cat({{0x1D, 1}, integer(1), {0x03}}), true},
      {"SUM(A1:B1)+E5", cat({sum_ab, funcvar(1, X_SUM), cell8(4, 4), {0x03}}), true},
      {"SUM by attribute", cat({sum_ab, attr(0x10)}), true},
      {"ROUND(B2*A1/7,2)", cat({b2, a1, {0x05}, integer(7), {0x06}, integer(2), func(X_ROUND)}),
       true},
      {"IF(A1>B2,SUM(A1:B1),B2)",
       cat({a1, b2, {0x0D}, sum_ab, funcvar(1, X_SUM), b2, funcvar(3, X_IF)}), true},
      {"IF nested", cat({a1, a1, b2, integer(1), funcvar(3, X_IF), integer(3), funcvar(3, X_IF)}),
       true},
      {"VLOOKUP(A1,$N$1:$P$100,2)",
       cat({a1, area8(0, 99, 13, 15, 0), integer(2), funcvar(3, X_VLOOKUP)}), true},
      {"MAX() of many", cat({a1, b2, integer(3), sum_ab, funcvar(4, X_MAX)}), true},
      {"ABS of a negation", cat({a1, {0x13}, func(X_ABS)}), true},
      {"absolute corners mixed",
       cat({area8(2, 4, 1, 3, 0x4000), area8(2, 4, 1, 3, 0x8000), {0x03}}), true},
      {"a row above the cell", cat({cell8(1, 9, true, 0x44), cell8(30000, 200, false), {0x03}}),
       true},
      // Left to the text route.
      {"negative number", cat({a1, number(-2.5), {0x03}}), false},
      {"percent", cat({a1, {0x14}}), false},
      {"unary plus", cat({a1, {0x12}}), false},
      {"range operator", cat({a1, b2, {0x11}}), false},
      {"IF of two", cat({a1, b2, funcvar(2, X_IF)}), false},
      {"a one-cell area", area8(3, 3, 2, 2), false},
      {"corners reversed", area8(5, 3, 2, 2), false},
      {"a row past the sheet", cell8(40000, 1), false},
      {"missing argument", cat({a1, {0x16}, funcvar(2, X_ROUND)}), false},
      {"two operands left", cat({a1, b2}), false},
      {"CHOOSE's attribute", cat({a1, attr(0x04)}), false},
      {"a 3-D cell", cat({{0x3A}, u16(0), u16(0), u16(0xC000)}), false},
      {"a cut list", Bytes{0x24, 0x01}, false},
  };
  for (const Form &f : forms) {
    SCOPED_TRACE(f.what);
    // Checked in both directions: a listed form that the direct route stops taking fails, and so
    // does one that it newly takes.
    EXPECT_EQ(!direct(f.tokens).bytes.empty(), f.direct);
    expect_same(f.tokens);
  }
}

// Shared formulas: relative tokens are offsets from the cell, wrapping
// within the file's rows and columns.
TEST_F(ExcelFormulaCode, SharedOffsetsAsTheTextReadsThem) {
  // Row 0xFFFF and column 0xFF are offsets of minus one. From row 5, column 3, counted from zero,
  // 5 + 65535 wraps at 65536 to row 4, and 3 + 255 wraps at 256 to column 2.
  const Bytes above_left = cat({cell8(0xFFFF, 0xFF, true, 0x2C),
                                area8(0, 2, 1, 1, 0xC000, 0x2D),
                                funcvar(1, X_SUM),
                                {0x03}});
  for (const int row : {0, 5, 300}) {
    current_row = static_cast<int16_t>(row);
    current_column = 3;
    SCOPED_TRACE(row);
    expect_same(above_left, true);
    // At row 0 the offset of minus one wraps to row 65535, so there only agreement is asked for,
    // if the direct route takes the list at all. Further down it must take it.
    if (row > 0) {
      EXPECT_FALSE(direct(above_left, true).bytes.empty());
    }
  }
}

// Random well-formed lists of the forms the direct route takes, at random
// cells: any precedence, parenthesis, folding or jump slip shows.
TEST_F(ExcelFormulaCode, RandomListsGiveTheTextRoutesCode) {
  // A fixed seed, so a failing round comes back on the next run with the same number of rounds or
  // more.
  std::mt19937 random(106);
  const int rounds = fuzz_rounds(3000);
  int taken = 0;
  for (int round = 0; round < rounds; round++) {
    current_row = static_cast<int16_t>(random() % 1000);
    current_column = static_cast<int16_t>(random() % 40);
    // Each entry is a complete operand in postfix form. Operators join the top entries, and the
    // list under test is the one entry left at the end.
    std::vector<Bytes> stack;
    const int steps = 1 + static_cast<int>(random() % 12);
    // The first passes, `steps` of them, build freely; any further ones only wrap or join entries
    // until a single one is left. The first pass finds the stack empty and so pushes an atom.
    for (int i = 0; i < steps || stack.size() != 1; i++) {
      const int pick = static_cast<int>(random() % 10);
      if (stack.size() >= 2 && pick < 4) {
        const uint8_t ops[] = {0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0B, 0x0D, 0x0E};
        // The right operand is on top, being the later one. It is copied before the pop destroys
        // it, and the left operand, then on top, is written first: A and B with 0x04 become A B
        // 0x04, which is A-B.
        Bytes right = stack.back();
        stack.pop_back();
        stack.back() = cat({stack.back(), right, {ops[random() % sizeof ops]}});
      } else if (stack.size() >= 3 && pick == 4) {
        // Popped in reverse: the third argument, then the second, which leaves the condition on
        // top to start the joined list.
        Bytes c = stack.back();
        stack.pop_back();
        Bytes b = stack.back();
        stack.pop_back();
        stack.back() = cat({stack.back(), b, c, funcvar(3, X_IF)});
      } else if (!stack.empty() && pick == 5) {
        // A parenthesis, a negation, SUM of one argument or ABS: each takes one operand and leaves
        // one, so the stack keeps its depth.
        const Bytes wraps[] = {{0x15}, {0x13}, funcvar(1, X_SUM), func(X_ABS)};
        stack.back() = cat({stack.back(), wraps[random() % 4]});
      } else if (i >= steps && stack.size() > 1) {
        // Once the steps are used up, the remaining picks join the top two entries by addition
        // instead of adding atoms, so the stack shrinks to one.
        Bytes right = stack.back();
        stack.pop_back();
        stack.back() = cat({stack.back(), right, {0x03}});
      } else {
        const int r = static_cast<int>(random() % 2000), c = static_cast<int>(random() % 60);
        // Atoms keep to what the direct route takes: an area spans four rows and two columns,
        // never a single cell, and numbers are not negative. Dividing by 64 gives exact binary
        // fractions, at most 9999/64 = 156.234375.
        const Bytes atoms[] = {cell8(r, c, random() % 2), area8(r, r + 3, c, c + 1),
                               integer(static_cast<int>(random() % 100)),
                               number((random() % 10000) / 64.0), text8("t")};
        stack.push_back(atoms[random() % 5]);
      }
      // Seven waiting operands end the round, and the check after the loop then skips it because
      // no single list came out.
      if (stack.size() > 6) break;
    }
    if (stack.size() != 1) continue;
    SCOPED_TRACE(hex(stack[0]));
    taken += !direct(stack[0]).bytes.empty();
    expect_same(stack[0]);
    if (HasFailure()) break;
  }
  // Guards against a run that proves nothing, since declined lists pass silently: with 3000
  // rounds, at least 751 lists must have been taken.
  EXPECT_GT(taken, rounds / 4);
}

// Every formula cell of the Excel test workbooks: opened with the direct
// route and with the text route alone, each cell has the same code, flags
// and value.
class ExcelFormulaCodeFiles : public ExcelOpenTest {
 protected:
  void TearDown() override {
    // The switch is global, so it is put back even when a test ends early, and later tests read
    // formulas by the direct route again.
    excel_read_switches.formulas_as_text = 0;
    ExcelOpenTest::TearDown();
  }

  // The document `path` opens to, or null (a workbook that asks, or one
  // of an old kind the open refuses: both routes must agree).
  static WorksheetDocument *open_quietly(const std::string &path) {
    LenString name[PSTR_MAX_LEN + 2];
    OpenRequest request{.path = to_pstr(path, name)};
    const int opened = open_document(&request);
    // Cleared after each open, so that the error of a refused workbook does not carry over into
    // the next one.
    pending_error = PendingError{};
    return opened ? current_document : nullptr;
  }

  // The documents this test opened and their windows go.
  static void close_opened(const WorksheetDocument *before) {
    // Windows go before their documents. Each loop asks for the first entry again, so it relies on
    // the call in its body to remove that entry.
    while (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET))
      worksheet_window_forget(w);
    while (doc_list != nullptr && doc_list != before) doc_free(doc_list, 1);
    // It may point to a document just freed.
    current_document = nullptr;
  }

  // A copy that holds no pointer into the document, so it can be compared after the document is
  // closed. The code stays empty for a cell without a formula.
  struct Cell {
    uint8_t state;
    Code code;
    std::string value;
  };

  // The cell's value as bytes to compare: a number's or error's own, a
  // text's characters.
  static std::string value_of(const CellImage &image) {
    if (const LenString *text = cell_image_text(&image)) {
      // The first byte is the length and the characters follow it, so the string is built from a
      // count and may contain zero bytes.
      return std::string(reinterpret_cast<const char *>(text + 1), text[0]);
    }
    switch (cell_kind(image.state)) {
      case 4:
        return std::to_string(image.value.error);
      case 5:
        // The eight raw bytes, so numbers must agree bit for bit: 0.0 and -0.0 differ, while a NaN
        // equals an identical NaN.
        return std::string(reinterpret_cast<const char *>(image.value.bytes), 8);
      case 6:
        return image.value.datum;
      default:
        return "";
    }
  }

  static std::vector<Cell> cells(WorksheetDocument *document, int *formulas) {
    std::vector<Cell> out;
    for (int tab = 0; tab < document->sheet_count; tab++) {
      // The larger of the sheet's and the document's last row, so rows counted in either one are
      // read.
      const int last = std::max<int>(document->sheets[tab].last_row, document->last_row);
      for (int row = 0; row <= last; row++) {
        // Every position gets an entry, blank or not, sixteen to a row. An index in a failure
        // message thus leads back to its cell: on the first sheet, 37 is row 2, column 5, counted
        // from zero.
        for (int column = 0; column < 16; column++) {
          cell_lookup(document, document->sheets[tab].sheet_id, row, column);
          const CellImage &image = cell_lookup_state.image;
          Cell c{image.state, {}, value_of(image)};
          if (cell_is_formula(image.state)) {
            size_t length = 0;
            const uint8_t *code = doc_formula_code(document, image.formula, &length);
            // Copied, because the caller closes the document before it compares.
            c.code = Code{std::vector<uint8_t>(code, code + length),
                          doc_formula_flags(document, image.formula)};
            ++*formulas;
          }
          out.push_back(c);
        }
      }
    }
    return out;
  }
};

TEST_F(ExcelFormulaCodeFiles, EveryWorkbookOpensToTheSameCode) {
  const WorksheetDocument *before = doc_list;
  for (const auto &entry : std::filesystem::directory_iterator(fixture(""))) {
    const std::string path = entry.path().string();
    if (entry.path().extension() != ".xls" || path.find("damaged") != std::string::npos) continue;
    SCOPED_TRACE(path);
    int formulas = 0, again = 0;
    // The text route runs first and its cells are collected before its document is closed, so the
    // two documents are not open together.
    excel_read_switches.formulas_as_text = 1;
    WorksheetDocument *text_route = open_quietly(path);
    std::vector<Cell> expected;
    if (text_route != nullptr) {
      expected = cells(text_route, &formulas);
      close_opened(before);
    }
    excel_read_switches.formulas_as_text = 0;
    WorksheetDocument *document = open_quietly(path);
    // Both routes must open the workbook or both refuse it. The first document is already freed
    // here, so its pointer is only tested against null.
    ASSERT_EQ(document == nullptr, text_route == nullptr);
    if (document == nullptr) continue;
    const std::vector<Cell> got = cells(document, &again);
    close_opened(before);
    // Fatal on a mismatch, because the loop below indexes both lists by the same position.
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_EQ(again, formulas);
    for (size_t i = 0; i < got.size(); i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].state, expected[i].state);
      EXPECT_EQ(hex(got[i].code.bytes), hex(expected[i].code.bytes));
      EXPECT_EQ(got[i].code.flags, expected[i].code.flags);
      EXPECT_EQ(got[i].value, expected[i].value);
      // Stops at the first cell that differs, as one slip may repeat through thousands of cells.
      if (HasFailure()) return;
    }
  }
}

}  // namespace
